/*
 * Checks the string, number, date, array and memo helpers. TRM trims whitespace by its own rules,
 * STG writes numbers in a fixed width and fills that width with stars when a number does not fit,
 * and the memo helpers split CRLF text into lines or fields. The last test works in a temporary
 * folder named after the process id: it reads a memo file, creates a symbolic link as a shortcut
 * and then removes the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "base/kptools.h"

using namespace planorix;

TEST(Kptools, TrmAndCaseTrims) {
    struct Case {
        const char* in;
        const char* trm;
    };
    // At the start every space, tab and line break is cut, but at the end only spaces go, so
    // trailing tabs and CRLF stay.
    const Case cases[] = {
        {"\tabc\t", "abc\t"},
        {"  ", ""},
        {"", ""},
        {" \r\n\t x y  ", "x y"},
        {"x\r\n ", "x\r\n"},
        {"a", "a"},
        // padded fields, as tables store them
        {"Abteilung 7                       ", "Abteilung 7"},
        {"        ", ""},
        {"   x             ", "x"},
        {"12345678        ", "12345678"},
        {"ab\t        ", "ab\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRM(c.in), c.trm) << c.in;
    // UPTRIM and LOWTRIM trim both ends and also change the case of the accented bytes, as the
    // expected texts show.
    EXPECT_EQ(UPTRIM("  M\xFCller-\xDF\xE4 x "), "M\xFCLLER-\xDF\xE4 X");
    EXPECT_EQ(LOWTRIM("\t\xC4RGER Ab "), "\xC4rger ab");
}

TEST(Kptools, StgRoundsAndOverflows) {
    struct Case {
        double number;
        int width;
        int decimals;
        const char* text;
    };
    // Rounding is half away from zero: 2.25 gives 2.3 and -2.25 gives -2.3. A result wider than
    // width becomes that many stars: 99.96 rounds to 100.0, which is five characters for width 4.
    // No padding is added, a width of 0 allows ten characters, and negative decimals act as zero.
    const Case cases[] = {
        {7, 2, 0, "7"},
        {2012, 4, 0, "2012"},
        {123, 2, 0, "**"},
        {5.6, 4, 1, "5.6"},
        {10, 4, 1, "10.0"},
        {2.25, 4, 1, "2.3"},
        {-2.25, 4, 1, "-2.3"},
        {-3, 4, 0, "-3"},
        {12345, 4, 0, "****"},
        {0, 5, 0, "0"},
        {2.5, 3, 0, "3"},
        {-0.4, 3, 0, "0"},
        {-10, 2, 0, "**"},
        {99.96, 4, 1, "****"},
        {99.94, 4, 1, "99.9"},
        {3.7, 5, -1, "4"},
        {1234567890, 0, 0, "1234567890"},
        {12345678901.0, 0, 0, "**********"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(STG(c.number, c.width, c.decimals), c.text) << c.number << " " << c.width;
    // Without a decimals argument, 42 is written with no fraction.
    EXPECT_EQ(STG(42, 3), "42");
}

TEST(Kptools, LineBreaksAndDates) {
    EXPECT_EQ(CCRLF(2), "\r\n\r\n");
    EXPECT_EQ(CCRLF(0), "");
    // A negative count gives no line breaks, the same as zero.
    EXPECT_EQ(CCRLF(-1), "");
    struct Case {
        Date day;
        Date monday;
    };
    // Weeks run from Monday to Sunday, so Sunday 7 January 2018 maps to Monday 1 January, and the
    // empty date stays empty.
    const Case cases[] = {
        {Date(2018, 1, 7), Date(2018, 1, 1)},
        {Date(2018, 1, 1), Date(2018, 1, 1)},
        {Date(2018, 1, 6), Date(2018, 1, 1)},
        {Date(2024, 3, 3), Date(2024, 2, 26)},
        {Date(), Date()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GETMONDAYOFDATE(c.day), c.monday) << c.day.toText();
    // Without an argument the current day is used, so only the weekday of the result can be
    // checked.
    EXPECT_EQ(GETMONDAYOFDATE().weekday(), 2);
    EXPECT_EQ(DATETIME2DATE(DateTime{Date(2019, 12, 31), 23 * 3600 + 59 * 60}), Date(2019, 12, 31));
    EXPECT_EQ(DATETIME2DATE(Date(2019, 12, 31)), Date(2019, 12, 31));
    EXPECT_TRUE(DATETIME2DATE(Date()).empty());
    // DOWMONDAY counts from Monday as 1 to Sunday as 7, unlike Date::weekday.
    EXPECT_EQ(DOWMONDAY(Date(2018, 1, 7)), 7);
    EXPECT_EQ(DOWMONDAY(Date(2018, 1, 1)), 1);
    EXPECT_EQ(DTOCSHORT(Date(2024, 3, 5)), "05.03.24");
    EXPECT_EQ(DTOCSHORT(Date()), "  .  .  ");
}

TEST(Kptools, ArraysAndNumberTexts) {
    const std::vector<std::vector<int>> rows = {{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(AGETCOL(rows, 2), (std::vector<int>{2, 5}));
    // AGETCOL counts columns from 1 and throws std::out_of_range past the last column.
    EXPECT_THROW(AGETCOL(rows, 4), std::out_of_range);
    // ACLONEUNIQUE keeps the first occurrence of each value, in the original order.
    EXPECT_EQ(ACLONEUNIQUE(std::vector<std::string>{"b", "a", "b", "c", "a"}),
              (std::vector<std::string>{"b", "a", "c"}));
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"12.500", "12.5"}, {"3.00", "3"}, {"100", "100"}, {"0.0", "0"}, {"7.05", "7.05"}};
    for (const auto& c : cases)
        EXPECT_EQ(DELDECIMALZERO(c.in), c.out) << c.in;
}

TEST(Kptools, UmlautStandInsRoundTrip) {
    EXPECT_EQ(UNIX2WINDOWS("{|}~[\\]x"), "\xE4\xF6\xFC\xDF\xC4\xD6\xDCx");
    EXPECT_EQ(WINDOWS2UNIX("\xE4\xF6\xFC\xDF\xC4\xD6\xDCx"), "{|}~[\\]x");
}

TEST(Kptools, MemoLinesAndFields) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb\x1A", {"a", "", "b"}},
        {"", {""}},
    };
    // Lines split at CRLF: a final CRLF adds no empty line, a trailing 0x1A byte is dropped, and
    // empty text gives one empty line.
    for (const auto& c : cases)
        EXPECT_EQ(MEMOTOARRAY(c.text, false, true), c.lines) << c.text;
    EXPECT_EQ(MEMOTOARRAY("gr{~e", true, true), (std::vector<std::string>{"gr\xE4\xDF"
                                                                          "e"}));

    // MEMOPARSE splits the text into lines, then splits each line at the separator, keeping empty
    // fields.
    const auto rows = MEMOPARSE("a;b;;c\r\nd", ";");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"d"}));
}

TEST(Kptools, MemoFromFileAndShortcut) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kptools_" + std::to_string(::getpid()));
    fs::create_directories(dir / "ziel");
    { std::ofstream(dir / "memo.txt", std::ios::binary) << "eins\r\nzwei\r\n\x1A"; }
    EXPECT_EQ(MEMOTOARRAY((dir / "memo.txt").string()), (std::vector<std::string>{"eins", "zwei"}));
    // A missing file throws std::runtime_error rather than giving no lines.
    EXPECT_THROW(MEMOTOARRAY((dir / "fehlt.txt").string()), std::runtime_error);

    const fs::path link = dir / "verknuepfung";
    // No link is created to a missing target, while a link to an existing folder becomes a
    // symbolic link.
    CREATESHORTCUT(link.string(), (dir / "fehlt").string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    CREATESHORTCUT(link.string(), (dir / "ziel").string());
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::equivalent(link, dir / "ziel"));
    fs::remove_all(dir);
}
