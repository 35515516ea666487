#include "plan/memolines.h"

#include <gtest/gtest.h>

#include "base/kptools.h"

namespace planorix {
namespace {

Date d(int y, int m, int day) { return Date(y, m, day); }

TEST(MemoLines, LineBreaks) {
    struct Case {
        std::string memo;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a\rb\nc"}},  // CR or LF alone is a character
        {"ab\x8d\ncd\r\n", {"abcd"}},  // soft break dropped
        {"a\r\x8d\n\nb", {"a", "b"}},  // dropping it can join a CR LF
        {"a|b", {"a |b"}},  // "|" takes two columns
        {"\tx", {"    x"}},
        {"ab\tx", {"ab  x"}},
        {"a|\tx", {"a | x"}},  // the blank before "|" counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoLines(c.memo), c.lines) << c.memo;
}

TEST(MemoLines, WrapsAt250Columns) {
    const std::string word(200, 'a');
    const std::string rest(60, 'b');
    // After the last blank within the width, the blank dropped.
    EXPECT_EQ(memoLines(word + " " + rest), (std::vector<std::string>{word, rest}));
    // No blank: a hard break after 250 columns.
    const std::string longWord(300, 'c');
    EXPECT_EQ(memoLines(longWord), (std::vector<std::string>{std::string(250, 'c'), std::string(50, 'c')}));
    // A blank in the first column does not count.
    const std::string lead = std::string(1, ' ').append(longWord);
    EXPECT_EQ(memoLines(lead), (std::vector<std::string>{lead.substr(0, 250), lead.substr(250)}));
    EXPECT_EQ(lead.substr(250), std::string(51, 'c'));
    // Exactly 250 columns is no wrap.
    EXPECT_EQ(memoLines(std::string(250, 'd')).size(), 1u);
}

TEST(MemoLines, FieldsOfAPaddedLine) {
    EXPECT_EQ(memoFields("a |b").size(), 2u);
    EXPECT_EQ(memoFields("a ||b").size(), 3u);  // empty inner field kept
    EXPECT_EQ(memoFields("2012 |").size(), 2u);  // the padding makes a blank field
    // A final "|" in column 250 leaves no field after it.
    const std::string full = std::string(248, 'x') + " |";
    EXPECT_EQ(memoFields(full).size(), 1u);
}

TEST(MemoEntries, ReadsTrimsAndSorts) {
    const auto list = ReadEintraege(
        "Urlaub|02.01.2012|06.01.2012\r\n"
        "  Krank  |1.2.12|3.2.12\r\n"
        "Urlaub|01.01.2012|01.01.2012");  // no final CR LF
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].type, "Krank");
    EXPECT_EQ(list[0].from, d(2012, 2, 1));
    EXPECT_EQ(list[0].to, d(2012, 2, 3));
    EXPECT_EQ(list[1].from, d(2012, 1, 1));
    EXPECT_EQ(list[2].to, d(2012, 1, 6));
    EXPECT_EQ(ReadEintraege("Urlaub|02.01.2012|06.01.2012"),
              ReadEintraege("Urlaub|02.01.2012|06.01.2012\r\n"));
}

TEST(MemoEntries, OddFields) {
    // An invalid date reads as empty and sorts first within its type.
    auto list = ReadEintraege("U|05.01.2012|06.01.2012\r\nU|31.02.2012|xx\r\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].from.empty());
    EXPECT_TRUE(list[0].to.empty());
    EXPECT_EQ(GetEintraege({list[0]}), "U|  .  .    |  .  .    \r\n");

    // "|" inside a type text shifts the fields.
    list = ReadEintraege(GetEintraege({{"A|B", d(2012, 1, 1), d(2012, 1, 5)}}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].type, "A");
    EXPECT_TRUE(list[0].from.empty());
    EXPECT_EQ(list[0].to, d(2012, 1, 1));

    // A tab becomes blanks up to the next multiple of four columns.
    list = ReadEintraege("A\tB|01.01.2012|02.01.2012\r\n");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].type, "A   B");

    // Short lines are skipped.
    EXPECT_TRUE(ReadEintraege("\r\n\r\nno bar\r\nU|01.01.2012\r\n").empty());
}

TEST(MemoEntries, DatesReadAsTheDateReaderReadsThem) {
    // Plain "dd.mm.yyyy" texts take a shorter way than the others; both must agree.
    const char* texts[] = {"02.01.2012", "29.02.2012", "29.02.2013", "29.02.2000", "29.02.2100",
                           "31.04.2012", "31.12.9999", "00.01.2012", "01.13.2012", "01.00.2012",
                           "01.01.0000", "01.01.0001", "1.2.12",     "01.02.12",   " 1. 2.2012",
                           "01-02-2012", "0a.02.2012", "  .  .    "};
    for (const char* text : texts) {
        const std::string memo = std::string("T|") + text + "|" + text + "\r\n";
        const auto entries = ReadEintraege(memo);
        ASSERT_EQ(entries.size(), 1u) << text;
        EXPECT_EQ(entries[0].from, Date::fromText(text)) << text;
        EXPECT_EQ(entries[0].to, Date::fromText(text)) << text;
    }
}

TEST(MemoEntries, SortKeyCutsAt20Bytes) {
    const std::string a = "Fortbildungsmassnahme A";  // agree in the first 20 bytes
    const std::string b = "Fortbildungsmassnahme B";
    const auto list = ReadEintraege(GetEintraege({{b, d(2012, 3, 1), d(2012, 3, 1)},
                                                  {a, d(2012, 4, 1), d(2012, 4, 1)},
                                                  {b, d(2012, 2, 1), d(2012, 2, 1)},
                                                  {a, d(2012, 1, 1), d(2012, 1, 1)}}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].type, a);
    EXPECT_EQ(list[1].type, b);
    EXPECT_EQ(list[2].type, b);
    EXPECT_EQ(list[3].type, a);
    // Byte order: "Z" before "a", umlauts after "z"; a shorter text first.
    const auto order = ReadEintraege(
        "\xC4rzte|01.01.2012|01.01.2012\r\nab|01.01.2012|01.01.2012\r\n"
        "Zz|01.01.2012|01.01.2012\r\na|01.01.2012|01.01.2012\r\n");
    std::vector<std::string> types;
    for (const auto& e : order)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<std::string>{"Zz", "a", "ab", "\xC4rzte"}));
}

// The entries as the general reader makes them: the wrapped lines, their fields, trimmed.
std::vector<Entry> entriesOfLines(const std::string& memo) {
    std::vector<Entry> entries;
    for (const auto& line : memoLines(memo)) {
        const auto f = memoFields(line);
        if (f.size() >= 3)
            entries.push_back({TRM(f[0]), Date::fromText(f[1]), Date::fromText(f[2])});
    }
    sortEntries(entries);
    return entries;
}

TEST(MemoEntries, EveryLineReadsAsItsWrappedFields) {
    const std::string wide(226, 'x');  // with "|dd.mm.yyyy|dd.mm.yyyy" 248 bytes, 250 columns
    const std::vector<std::string> lines = {
        "Urlaub|02.01.2012|06.01.2012",
        "  Krank  |01.02.2012|03.02.2012",
        "\tKrank|01.02.2012|03.02.2012",
        "Kr\tank|01.02.2012|03.02.2012",
        "Krank|01.02.2012|03.02.20\t2",
        "A|B|01.02.2012|03.02.2012",
        "A|01.02.2012|03.02.2012|",
        "A|01.02|2012|03.02.2012",
        "|01.02.2012|03.02.2012",
        "U|01.02.2012|",
        "U|01.02.2012",
        "U| 1. 2.2012|03.02.2012",
        "U|01.02.2012| 3.02.12   ",
        "U|31.02.2012|29.02.2012",
        "U|00.01.2012|01.13.2012",
        "U|01.02.2012|03.02.2012 ",
        "U|0l.02.2012|03.02.2012",
        "U\xE4|01.02.2012|03.02.2012",
        wide + "|01.02.2012|03.02.2012",
        wide + "x|01.02.2012|03.02.2012",
        std::string(240, ' ') + "U|01.02.2012|03.02.2012",
        std::string(300, 'y') + "|01.02.2012|03.02.2012",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadEintraege(line + "\r\n"), entriesOfLines(line + "\r\n"));
        EXPECT_EQ(ReadEintraege(line), entriesOfLines(line));
    }
    std::string all;
    for (const auto& line : lines)
        all += line + "\r\n";
    EXPECT_EQ(ReadEintraege(all), entriesOfLines(all));
    EXPECT_EQ(ReadEintraege("U|01.02.2012|03.02.2012\x8d\nK|01.02.2012|03.02.2012\r\n"),
              entriesOfLines("U|01.02.2012|03.02.2012\x8d\nK|01.02.2012|03.02.2012\r\n"));
}

TEST(MemoEntries, TiesDependOnTheMemoOnly) {
    const std::string memo =
        "U|01.01.2012|02.01.2012\r\nU|01.01.2012|09.01.2012\r\nU|01.01.2012|05.01.2012\r\n";
    const auto first = ReadEintraege(memo);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadEintraege(memo), first);
}

TEST(MemoEntries, WriterKeepsOrder) {
    EXPECT_EQ(GetEintraege({}), "");
    EXPECT_EQ(GetEintraege({{"T", d(2012, 1, 2), d(2012, 1, 6)}, {" A ", d(2012, 1, 1), Date()}}),
              "T|02.01.2012|06.01.2012\r\nA|01.01.2012|  .  .    \r\n");
}

TEST(MemoEntitlements, ReadAndWrite) {
    const auto list = ReadUrlaub("2013|5\r\n2012|30\r\n2012|\r\n2011\r\n2014|2|9");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].year, 2012);
    EXPECT_EQ(list[1].year, 2012);
    EXPECT_EQ(list[0].days + list[1].days, 30);  // both kept, "2012|" reads as 0 days
    EXPECT_EQ(list[2].year, 2013);
    EXPECT_EQ(list[3].days, 2);
    EXPECT_TRUE(ReadUrlaub("").empty());
    EXPECT_EQ(GetUrlaub({}), "");
    EXPECT_EQ(GetUrlaub({{2012, 30}, {2013, 5}, {2014, 2.5}, {2015, 12.4}}),
              "2012|30\r\n2013|5\r\n2014|3\r\n2015|12\r\n");
}

}  // namespace
}  // namespace planorix
