/*
 * Exercises Table against real files in a temporary directory. It covers creating FoxPro tables
 * and their FPT memo files, storing field values at their width and memos of many sizes. It also
 * covers appending, hiding deleted records, packing, and opening files whose names differ in case,
 * whose memo file is missing or whose bytes came from other programs. Most tests close the table
 * and inspect the raw bytes with readBytes, rawField and the byte-order helpers, so they check the
 * file layout as well as what Table reads back. One test stops a pack part way and checks that the
 * next open completes it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "dbf/memofile.h"
#include "dbf/table.h"
#include "support/interruption.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

// Record length is 1 + 10 + 8 + 5 + 1 + 8 + 10 = 43 bytes with the deletion byte, and the header
// is 32 + 6 * 32 + 1 = 225 bytes.
const std::vector<FieldDef> kFields = {
    {"NAME", 'C', 10, 0}, {"BETRAG", 'N', 8, 2}, {"ANZAHL", 'N', 5, 0},
    {"AKTIV", 'L', 1, 0}, {"TAG", 'D', 8, 0},    {"NOTIZ", 'M', 10, 0},
};

// Reads four bytes from at as a little-endian unsigned value, the order of DBF header counts; the
// top byte is cast to unsigned before the shift by 24 so it cannot reach the sign bit of an int.
unsigned little32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
           (static_cast<unsigned char>(b[at + 2]) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(b[at + 3])) << 24);
}
// Reads four bytes as a big-endian value, the order the FPT header uses for its next-free block
// and block size.
unsigned big32(const std::string& b, std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<unsigned char>(b[at + 1]) << 16) | (static_cast<unsigned char>(b[at + 2]) << 8) |
           static_cast<unsigned char>(b[at + 3]);
}

// The raw bytes of field `offset`/`length` in record n of a FoxPro table written by the engine.
std::string rawField(const std::string& dbf, long n, int offset, int length) {
    // Header length sits in bytes 8 and 9 and record length in bytes 10 and 11, both
    // little-endian. Record n is 1-based and offset counts from the deletion byte. With 225 header
    // bytes and 43-byte records, NOTIZ of record 2 starts at 225 + 43 + 33 = 301.
    const unsigned headerLength =
        static_cast<unsigned char>(dbf[8]) | (static_cast<unsigned char>(dbf[9]) << 8);
    const unsigned recordLength =
        static_cast<unsigned char>(dbf[10]) | (static_cast<unsigned char>(dbf[11]) << 8);
    return dbf.substr(headerLength + (n - 1) * recordLength + offset, static_cast<std::size_t>(length));
}

// A closed table of one record holding `memo`.
void makeMemoTable(const std::string& path, const std::string& memo) {
    // The table goes out of scope at the end of the function; callers then open the files it left
    // with a Table of their own.
    Table t;
    ASSERT_TRUE(t.create(path, kFields));
    t.beginAppend();
    t.setString("NOTIZ", memo);
    ASSERT_TRUE(t.writeRecord());
}

}  // namespace

TEST(Table, CreateWritesFoxProHeaderAndEmptyMemoFile) {
    TempDir dir;
    Table t;
    // A bare name gets the .dbf extension, as path() shows.
    ASSERT_TRUE(t.create(dir.file("plan"), kFields));
    EXPECT_EQ(t.path(), dir.file("plan.dbf"));
    EXPECT_EQ(t.fields(), kFields);
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
    t.close();

    const std::string dbf = readBytes(dir.file("plan.dbf"));
    const Date today = Date::today();
    // With no records the file is the 32-byte header, one 32-byte descriptor per field, the 0x0D
    // terminator and the 0x1A end mark: 32 + 192 + 1 + 1 = 226 bytes.
    ASSERT_EQ(dbf.size(), 32u + 32 * kFields.size() + 1 + 1);
    EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 0xF5);
    // Bytes 1 to 3 hold the creation date as years since 1900, month and day.
    EXPECT_EQ(static_cast<unsigned char>(dbf[1]), today.year() - 1900);
    EXPECT_EQ(dbf[2], today.month());
    EXPECT_EQ(dbf[3], today.day());
    EXPECT_EQ(dbf[29], 0x03);
    EXPECT_EQ(dbf[dbf.size() - 2], 0x0D);
    EXPECT_EQ(dbf.back(), 0x1A);
    // NOTIZ is the sixth descriptor, at 32 + 5 * 32 = 192; byte 16 of a descriptor holds the field
    // length.
    EXPECT_EQ(dbf.substr(32 + 5 * 32, 5), std::string("NOTIZ"));
    EXPECT_EQ(dbf[32 + 5 * 32 + 16], 10);

    const std::string fpt = readBytes(dir.file("plan.fpt"));
    // A new memo file is only its 512-byte header; bytes 6 and 7 hold the block size, 64,
    // big-endian.
    ASSERT_EQ(fpt.size(), 512u);
    EXPECT_EQ(big32(fpt, 0), 8u);  // the first block after the 512-byte header
    EXPECT_EQ((static_cast<unsigned char>(fpt[6]) << 8) | static_cast<unsigned char>(fpt[7]), 64);
}

TEST(Table, WithoutMemoFieldsVersionIsPlainAndNoMemoFile) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("a.dbf"), {{"TEXT", 'C', 80, 0}}));
    t.close();
    // Without memo fields the version byte is 0x03 instead of 0xF5, and no .fpt is made.
    EXPECT_EQ(static_cast<unsigned char>(readBytes(dir.file("a.dbf"))[0]), 0x03);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.fpt")));
}

TEST(Table, CreateRefusesBadFieldLists) {
    TempDir dir;
    // Each list breaks one rule: empty, a name of 17 characters, zero width, character width 255,
    // 4 decimals in a width of 5, logical width 2, memo width 4, unknown type X, and two names
    // equal apart from case.
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"NAMEISMUCHTOOLONG", 'C', 10, 0}},
        {{"A", 'C', 0, 0}},
        {{"A", 'C', 255, 0}},
        {{"A", 'N', 5, 4}},
        {{"A", 'L', 2, 0}},
        {{"A", 'M', 4, 0}},
        {{"A", 'X', 4, 0}},
        {{"A", 'C', 4, 0}, {"a", 'C', 4, 0}},
    };
    for (const auto& fields : bad) {
        Table t;
        const Result r = t.create(dir.file("bad"), fields);
        EXPECT_EQ(r.status(), Status::Invalid) << (fields.empty() ? "" : fields[0].name);
        // A refused create leaves no file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("bad.dbf")));
    }
}

// written goes to setValue, stored is compared with the file's bytes, and read is what value
// returns after reopening.
struct FieldCase {
    const char* field;
    Value written;
    const char* stored;  // the bytes in the record
    Value read;
};

TEST(Table, FieldValuesAreStoredInTheirWidthAndReadBack) {
    // 99999.99 exactly fills BETRAG's 8 places, while 99999.995 rounds to 100000.00, nine
    // characters, and is stored as asterisks that read back as 0.0. Monostate writes blanks, and
    // ANZAHL reads its blanks as 0.0.
    const std::vector<FieldCase> cases = {
        {"NAME", std::string("M\xFCller"), "M\xFCller    ", std::string("M\xFCller    ")},
        {"NAME", std::string("Abcdefghijklm"), "Abcdefghij", std::string("Abcdefghij")},
        {"NAME", std::string(""), "          ", std::string("          ")},
        {"BETRAG", 12.5, "   12.50", 12.5},
        {"BETRAG", -3.456, "   -3.46", -3.46},
        {"BETRAG", 99999.99, "99999.99", 99999.99},
        {"BETRAG", 123456.0, "********", 0.0},
        {"ANZAHL", 42.0, "   42", 42.0},
        {"ANZAHL", -9999.0, "-9999", -9999.0},
        {"ANZAHL", 100000.0, "*****", 0.0},
        {"ANZAHL", 2.5, "    3", 3.0},  // halves round away from zero
        {"ANZAHL", -2.5, "   -3", -3.0},
        {"BETRAG", 0.125, "    0.13", 0.13},
        {"BETRAG", 2.675, "    2.68", 2.68},  // as written, not as the binary value lies
        {"BETRAG", -0.001, "    0.00", 0.0},
        {"BETRAG", 99999.995, "********", 0.0},
        {"AKTIV", true, "T", true},
        {"AKTIV", false, "F", false},
        {"TAG", Date(2024, 2, 29), "20240229", Date(2024, 2, 29)},
        {"TAG", Date(), "        ", Date()},
        {"NAME", std::monostate{}, "          ", std::string("          ")},
        {"ANZAHL", std::monostate{}, "     ", 0.0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        Table t;
        // Every round creates over the same name and asserts success, so each case starts from an
        // empty table and writes record 1.
        ASSERT_TRUE(t.create(dir.file("f"), kFields));
        t.beginAppend();
        t.setValue(c.field, c.written);
        ASSERT_TRUE(t.writeRecord());
        const int pos = t.fieldIndex(c.field);
        // Offsets start at 1 to skip the deletion byte; for BETRAG this gives 1 + 10 = 11.
        int offset = 1;
        for (int i = 0; i < pos; ++i)
            offset += kFields[static_cast<std::size_t>(i)].length;
        const int length = kFields[static_cast<std::size_t>(pos)].length;
        t.close();
        EXPECT_EQ(rawField(readBytes(dir.file("f.dbf")), 1, offset, length), c.stored) << c.field;
        // Reading after close and open checks the value as parsed back from the stored bytes.
        ASSERT_TRUE(t.open(dir.file("f.dbf")));
        EXPECT_EQ(t.value(c.field), c.read) << c.field << " stored " << c.stored;
    }
}

TEST(Table, NumbersAreWrittenWithAPointWhateverTheLocale) {
    // The GUI kit takes the desktop's locale, whose decimal separator may be a comma.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("f"), kFields));
    t.beginAppend();
    t.setNumber("BETRAG", 1.5);
    ASSERT_TRUE(t.writeRecord());
    // The C locale is restored as soon as the record is written, so a failing assertion does not
    // leave the German locale set for later tests.
    std::setlocale(LC_NUMERIC, "C");
    t.close();
    // Offset 11 is BETRAG; the bytes must use a point although the locale's separator was a comma.
    EXPECT_EQ(rawField(readBytes(dir.file("f.dbf")), 1, 11, 8), "    1.50");
}

TEST(Table, WrongValueTypeOrUnknownFieldThrows) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("f"), kFields));
    t.beginAppend();
    // A type mismatch raises invalid_argument, while an unknown name or a position past the six
    // fields raises out_of_range.
    EXPECT_THROW(t.setValue("BETRAG", std::string("1")), std::invalid_argument);
    EXPECT_THROW(t.setValue("TAG", true), std::invalid_argument);
    EXPECT_THROW(t.value("NOSUCH"), std::out_of_range);
    EXPECT_THROW(t.value(17), std::out_of_range);
    EXPECT_EQ(t.fieldIndex("notiz"), 5);
}

TEST(Table, MemosOfEverySizeRoundTrip) {
    TempDir dir;
    // Each memo puts 8 header bytes in its first 64-byte block. So 56 is the largest text in one
    // block, 57 needs two and 120 just fills two, while 0 stores no memo.
    const std::vector<std::size_t> sizes = {0, 1, 55, 56, 57, 63, 64, 65, 120, 4096, 70000};
    Table t;
    ASSERT_TRUE(t.create(dir.file("m"), kFields));
    std::vector<std::string> texts;
    for (std::size_t size : sizes) {
        std::string text(size, 'x');
        for (std::size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>(i % 250 + 1 == 0x1A ? 'y' : i % 250 + 1);
        if (size > 2)
            text.replace(0, 2, "\r\n");
        texts.push_back(text);
        t.beginAppend();
        t.setString("NOTIZ", text);
        t.setString("NAME", std::to_string(size));
        ASSERT_TRUE(t.writeRecord());
    }
    t.close();
    ASSERT_TRUE(t.open(dir.file("m.dbf")));
    const std::string dbf = readBytes(dir.file("m.dbf"));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ASSERT_TRUE(t.goTo(static_cast<long>(i + 1)));
        EXPECT_EQ(t.getString("NOTIZ"), texts[i]) << sizes[i];
        // The NOTIZ pointer starts at offset 1 + 10 + 8 + 5 + 1 + 8 = 33 and is 10 bytes wide.
        const std::string pointer = rawField(dbf, static_cast<long>(i + 1), 1 + 10 + 8 + 5 + 1 + 8, 10);
        if (sizes[i] == 0) {
            EXPECT_EQ(pointer, std::string(10, ' '));
        } else {
            // A stored pointer is right-aligned decimal digits, so the first non-blank comes
            // exactly where the digits begin; block 8 puts it at index 9.
            EXPECT_EQ(pointer.find_first_not_of(' '), 10 - std::to_string(std::stoul(pointer)).size());
        }
    }
    // None of the reads above may have left an error behind.
    EXPECT_TRUE(t.lastError());
    // A reader of its own that reads little ahead and jumps backwards gets the same texts,
    // memos longer than its window included.
    std::vector<std::uint32_t> memoBlocks(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ASSERT_TRUE(t.goTo(static_cast<long>(i + 1)));
        // The block numbers are taken from the table so the memo file can be read on its own
        // below.
        memoBlocks[i] = t.memoBlock(5).value_or(~0u);
    }
    MemoFile memo;
    ASSERT_TRUE(memo.open(dir.file("m.fpt"), false));
    // A 100-byte read-ahead window is smaller than most texts here, and the loop runs from the
    // last record back to the first, so each read jumps backwards.
    memo.setReadAhead(100);
    for (std::size_t i = sizes.size(); i-- > 0;) {
        std::string_view text;
        ASSERT_TRUE(memo.view(memoBlocks[i], text, long(i + 1)));
        EXPECT_EQ(text, texts[i]) << sizes[i];
    }
    // Every memo holds its 8-byte block header and is padded to whole 64-byte blocks.
    const std::string fpt = readBytes(dir.file("m.fpt"));
    std::size_t blocks = 0;
    for (std::size_t size : sizes)
        blocks += size == 0 ? 0 : (size + 8 + 63) / 64;
    EXPECT_EQ(fpt.size(), 512 + 64 * blocks);
    // The next-free block is 8, the first after the header, plus every block used.
    EXPECT_EQ(big32(fpt, 0), 8 + blocks);
}

TEST(Table, ChangedMemoGoesToNewBlocksAndEmptyClearsThePointer) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("m"), kFields));
    t.beginAppend();
    t.setString("NOTIZ", "erste Fassung");
    ASSERT_TRUE(t.writeRecord());
    const std::string before = readBytes(dir.file("m.fpt"));
    t.setString("NOTIZ", "zweite");
    ASSERT_TRUE(t.writeRecord());
    // The first 512 bytes are left out because the next-free block changes; every byte of the old
    // memo area must be unchanged, so the new text went to fresh blocks.
    EXPECT_EQ(readBytes(dir.file("m.fpt")).substr(0, before.size()).substr(512), before.substr(512));
    ASSERT_TRUE(t.refresh());
    EXPECT_EQ(t.getString("NOTIZ"), "zweite");
    t.setString("NOTIZ", "");
    ASSERT_TRUE(t.writeRecord());
    ASSERT_TRUE(t.refresh());
    EXPECT_EQ(t.getString("NOTIZ"), "");
}

TEST(Table, AppendKeepsEndMarkAndCountsAfterTheRecord) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("a"), kFields));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.appendBlank());
    EXPECT_EQ(t.recno(), 3);
    const std::string dbf = readBytes(dir.file("a.dbf"));
    // Bytes 4 to 7 hold the record count.
    EXPECT_EQ(little32(dbf, 4), 3u);
    const unsigned headerLength = 32 + 32 * 6 + 1;
    const unsigned recordLength = 1 + 10 + 8 + 5 + 1 + 8 + 10;
    // 225 header bytes and three 43-byte records give 225 + 129 + 1 = 355 bytes with the end mark.
    EXPECT_EQ(dbf.size(), headerLength + 3 * recordLength + 1);
    EXPECT_EQ(dbf.back(), 0x1A);
    EXPECT_EQ(rawField(dbf, 2, 0, 1), " ");
    // A blank record has a blank deletion byte and F in AKTIV, at offset 1 + 10 + 8 + 5 = 24.
    EXPECT_EQ(rawField(dbf, 2, 1 + 10 + 8 + 5, 1), "F");
}

struct NavigationCase {
    bool hide;
    std::vector<long> visible;
};

TEST(Table, DeletedRecordsAreSkippedOnlyWhileHidden) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("d"), {{"N", 'N', 3, 0}}));
    for (int i = 1; i <= 5; ++i) {
        t.beginAppend();
        t.setNumber("N", i);
        // Records 1, 3 and 5 are marked deleted.
        t.setDeleted(i == 1 || i == 3 || i == 5);
        ASSERT_TRUE(t.writeRecord());
    }
    // With deletes hidden, 2 and 4 remain in both directions; shown, all five remain; recordCount
    // stays 5 either way.
    for (const NavigationCase& c : {NavigationCase{true, {2, 4}}, NavigationCase{false, {1, 2, 3, 4, 5}}}) {
        t.setHideDeleted(c.hide);
        std::vector<long> forward, backward;
        for (Result r = t.first(); r && !t.eof(); r = t.next())
            forward.push_back(t.recno());
        // Backward runs from last() until bof, and the list is reversed before the comparison.
        for (Result r = t.last(); r && !t.bof() && !t.eof(); r = t.previous())
            backward.push_back(t.recno());
        EXPECT_EQ(forward, c.visible);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, c.visible);
        EXPECT_EQ(t.recordCount(), 5);
    }
    t.setHideDeleted(true);
    ASSERT_TRUE(t.goTo(3));  // a record number reaches its record, deleted or not
    EXPECT_TRUE(t.isDeleted());
    EXPECT_EQ(t.getNumber("N"), 3);
    // Going one past the last record lands on eof with recno 6, where a numeric field reads 0.
    ASSERT_TRUE(t.goTo(6));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recno(), 6);
    EXPECT_EQ(t.getNumber("N"), 0);
}

TEST(Table, PackRemovesDeletedRecordsWithTheirMemos) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("p"), kFields));
    for (int i = 1; i <= 6; ++i) {
        t.beginAppend();
        t.setString("NAME", "r" + std::to_string(i));
        // Record i holds i * 100 copies of the letter 'a' + i, so a memo mismatch after pack shows
        // which record the memo came from.
        t.setString("NOTIZ", std::string(static_cast<std::size_t>(i * 100), static_cast<char>('a' + i)));
        // Even-numbered records are deleted, so r1, r3 and r5 remain.
        t.setDeleted(i % 2 == 0);
        ASSERT_TRUE(t.writeRecord());
    }
    t.close();
    ASSERT_TRUE(t.open(dir.file("p.dbf"), OpenMode::Shared));
    // A shared open refuses pack with Invalid.
    EXPECT_EQ(t.pack().status(), Status::Invalid);
    ASSERT_TRUE(t.open(dir.file("p.dbf"), OpenMode::Exclusive));
    const auto fptBefore = std::filesystem::file_size(dir.file("p.fpt"));
    ASSERT_TRUE(t.pack());
    EXPECT_EQ(t.recordCount(), 3);
    t.setHideDeleted(false);
    std::vector<std::string> names;
    for (Result r = t.first(); r && !t.eof(); r = t.next()) {
        EXPECT_FALSE(t.isDeleted());
        names.push_back(t.getString("NAME"));
        // The number after r in the padded NAME gives the record's original position, from which
        // its memo is rebuilt.
        const int i = std::stoi(names.back().substr(1));
        EXPECT_EQ(t.getString("NOTIZ"),
                  std::string(static_cast<std::size_t>(i * 100), static_cast<char>('a' + i)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"r1        ", "r3        ", "r5        "}));
    // Three memos of 200, 400 and 600 bytes are dropped, and the memo file must come out smaller.
    EXPECT_LT(std::filesystem::file_size(dir.file("p.fpt")), fptBefore);
    // Still usable, and nothing left beside it.
    ASSERT_TRUE(t.appendBlank());
    t.close();
    // Only the table and its memo file may remain, so no work file of the pack is left.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().extension() == ".dbf" || entry.path().extension() == ".fpt") << entry.path();
    ASSERT_TRUE(t.open(dir.file("p.dbf")));
    // Three packed records plus the blank one appended after the pack.
    EXPECT_EQ(t.recordCount(), 4);
}

TEST(Table, AfterAPackTheMemoFileIsNamedAsItIsNow) {
    TempDir dir;
    makeMemoTable(dir.file("p"), "Text");
    Table t;
    ASSERT_TRUE(t.open(dir.file("p.dbf"), OpenMode::Exclusive));
    ASSERT_TRUE(t.pack());
    // Cutting p.fpt down to its header takes away the memo's blocks. Reading then yields an empty
    // text and a Corrupt error naming p.fpt, so the packed table reads the file now at that name.
    std::filesystem::resize_file(dir.file("p.fpt"), 512);
    EXPECT_EQ(t.getString("NOTIZ"), "");
    EXPECT_EQ(t.lastError().status(), Status::Corrupt);
    EXPECT_NE(t.lastError().message().find("p.fpt\""), std::string::npos) << t.lastError().message();
}

// A pack killed between its renames, of a table whose memo file is named in capitals: the
// open finishes it under that name, and the table reads its new memos.
TEST(Table, OpenFinishesAPackInterruptedAfterItsMemoFileWentIntoPlace) {
    TempDir dir;
    makeMemoTable(dir.file("p"), "alt");
    // Renaming the memo file to capitals lets the test see which name the finished pack keeps.
    std::filesystem::rename(dir.file("p.fpt"), dir.file("P.FPT"));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.file("p.dbf")));
        t.beginAppend();
        // A longer memo on a new record, and record 1 marked deleted, so the pack keeps only
        // record 2 and must carry its memo over.
        t.setString("NOTIZ", "neu und l\xE4nger als vorher");
        ASSERT_TRUE(t.writeRecord());
        ASSERT_TRUE(t.goTo(1));
        ASSERT_TRUE(t.lockRecord(1));
        t.setDeleted(true);
        ASSERT_TRUE(t.writeRecord());
    }
    // The assertion requires the pack run to be stopped at the step labelled swap memo moved.
    ASSERT_TRUE(planorix::testing::killedAtStep("swap memo moved", 1, [&] {
        Table t;
        if (t.open(dir.file("p.dbf"), OpenMode::Exclusive))
            (void)t.pack();
    }));
    Table t;
    // A plain open completes the pack: one record with its memo, the memo path still in capitals,
    // and neither a lower-case memo file nor the .p.swap work file left.
    ASSERT_TRUE(t.open(dir.file("p.dbf")));
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.getString("NOTIZ"), "neu und l\xE4nger als vorher");
    EXPECT_EQ(t.memoPath(), dir.file("P.FPT"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.fpt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file(".p.swap")));
}

TEST(Table, ExistingFileIsFoundWhateverTheCaseOfItsName) {
    TempDir dir;
    Table t;
    makeMemoTable(dir.file("Eintraege.DBF"), "memo");
    // The memo file is renamed to capitals and the table is opened under an all-lower-case name,
    // so both files must be found regardless of case.
    std::filesystem::rename(dir.file("Eintraege.fpt"), dir.file("EINTRAEGE.FPT"));
    ASSERT_TRUE(t.open(dir.file("eintraege.dbf")));
    EXPECT_EQ(t.getString("NOTIZ"), "memo");
    // A name that matches no file in any case gives NotFound.
    EXPECT_EQ(t.open(dir.file("fehlt.dbf")).status(), Status::NotFound);
}

TEST(Table, MissingMemoFileIsReported) {
    TempDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.file("m"), kFields));
    t.close();
    // With the memo file removed, open of a table with memo fields fails with NotFound and a
    // message naming that file.
    std::filesystem::remove(dir.file("m.fpt"));
    const Result r = t.open(dir.file("m.dbf"));
    EXPECT_EQ(r.status(), Status::NotFound);
    EXPECT_NE(r.message().find("m.fpt"), std::string::npos);
}

TEST(Table, ForeignFileWithoutEndMarkAndUnpaddedLastMemoIsReadAndExtended) {
    TempDir dir;
    makeMemoTable(dir.file("f"), "kurz");
    std::string dbf = readBytes(dir.file("f.dbf"));
    ASSERT_EQ(dbf.back(), 0x1A);
    // The 0x1A end-of-file byte is dropped.
    dbf.pop_back();
    writeBytes(dir.file("f.dbf"), dbf);
    std::string fpt = readBytes(dir.file("f.fpt"));
    // 512 + 8 + 4 keeps the header, the memo's 8-byte block header and its four text bytes, with
    // no padding to 64.
    fpt.resize(512 + 8 + 4);  // the last memo ends where its text ends
    fpt[0] = 0;  // and the next-free mark lags behind
    fpt[1] = 0;
    fpt[2] = 0;
    // Bytes 0 to 3 now read big-endian as 2, a block inside the header, while the memo sits in
    // block 8.
    fpt[3] = 2;
    writeBytes(dir.file("f.fpt"), fpt);

    Table t;
    ASSERT_TRUE(t.open(dir.file("f.dbf"), OpenMode::Exclusive));
    EXPECT_EQ(t.getString("NOTIZ"), "kurz");
    t.beginAppend();
    t.setString("NOTIZ", "zweiter");
    // Writing a second memo must not overwrite the first: record 1 still reads kurz afterwards.
    ASSERT_TRUE(t.writeRecord());
    ASSERT_TRUE(t.goTo(1));
    EXPECT_EQ(t.getString("NOTIZ"), "kurz");
    ASSERT_TRUE(t.goTo(2));
    EXPECT_EQ(t.getString("NOTIZ"), "zweiter");
    // The write put the 0x1A end mark back.
    EXPECT_EQ(readBytes(dir.file("f.dbf")).back(), 0x1A);
}
