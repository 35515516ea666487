/*
 * Damages a known good table and memo file in many ways and checks that a whole scan reports
 * Corrupt naming the right file, record and field, that an open table refuses every write once it
 * has seen the damage, and that neither file's bytes change. Further tests run stored fuzz inputs
 * through a scan and a write of every field, damage files under an already open table, and bound
 * memory and memo-file growth around very long memos.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>
#include <functional>

#include "dbf/table.h"
#include "goodtable.h"
#include "scan.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

using planorix::testing::kFields;
using planorix::testing::kHeader;
using planorix::testing::kRecord;
using planorix::testing::makeGood;

// Stores v as two little-endian bytes at `at`, the low byte first; bits above the sixteenth are
// dropped, so 60000 fits but 70000 would not.
void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Overwrites the 10 bytes at offset 11 inside record `recno`, which the cases use as that record's
// memo pointer; `pointer` must be exactly 10 characters, or the record's length and every later
// record would shift.
void setPointer(std::string& dbf, long recno, const std::string& pointer) {
    dbf.replace(kHeader + (recno - 1) * kRecord + 11, 10, pointer);
}

// One way to spoil the good files; the damage is applied to copies in memory, which are then
// written over both files.
struct DamageCase {
    const char* name;
    std::function<void(std::string& dbf, std::string& fpt)> damage;
    const char* namedFile;  // the file the message names
    long record;  // the record the message names, 0 for none
    const char* field = nullptr;  // the field the message names
};

}  // namespace

TEST(Damaged, EveryDamageIsReportedAsCorruptNamingFileAndRecordAndNothingIsWritten) {
    const std::vector<DamageCase> cases = {
        {"empty file", [](std::string& d, std::string&) { d.clear(); }, "x.dbf", 0},
        {"cut inside the header", [](std::string& d, std::string&) { d.resize(40); }, "x.dbf", 0},
        {"header longer than the file", [](std::string& d, std::string&) { put16(d, 8, 60000); }, "x.dbf", 0},
        {"header length too small", [](std::string& d, std::string&) { put16(d, 8, 20); }, "x.dbf", 0},
        {"record length not the fields'", [](std::string& d, std::string&) { put16(d, 10, 22); }, "x.dbf", 0},
        {"field of length 0", [](std::string& d, std::string&) { d[32 + 16] = 0; }, "x.dbf", 0},
        {"no end of the field list", [](std::string& d, std::string&) { d[kHeader - 1] = 'A'; }, "x.dbf", 0},
        {"more records counted than stored", [](std::string& d, std::string&) { d[4] = 9; }, "x.dbf", 4},
        {"cut inside a record", [](std::string& d, std::string&) { d.resize(kHeader + kRecord + 5); },
         "x.dbf", 2},
        {"memo pointer past the end", [](std::string& d, std::string&) { setPointer(d, 2, "     99999"); },
         "x.fpt", 2},
        {"memo pointer into the header", [](std::string& d, std::string&) { setPointer(d, 2, "         3"); },
         "x.fpt", 2},
        {"memo pointer not a number", [](std::string& d, std::string&) { setPointer(d, 3, "    12ab  "); },
         "x.dbf", 3},
        {"memo pointer absurdly large", [](std::string& d, std::string&) { setPointer(d, 1, "9999999999"); },
         "x.dbf", 1},
        {"memo length absurd",
         [](std::string&, std::string& f) { f.replace(9 * 64 + 4, 4, "\x7F\xFF\xFF\xF0"); }, "x.fpt", 2},
        {"memo cut short",
         [](std::string&, std::string& f) {
             // The cut is meant to fall inside record 3's memo, the record the message must name;
             // the same four leading bytes that the next-free-block case changes are rewritten as
             // well, so that only the memo itself is short.
             f.resize(10 * 64 + 9);
             f.replace(0, 4, std::string("\0\0\0\x0B", 4));
         },
         "x.fpt", 3},
        {"next free block beyond the end",
         [](std::string&, std::string& f) { f.replace(0, 4, "\x7F\xFF\xFF\xFF"); }, "x.fpt", 0},
        {"memo field of length 2",
         [](std::string& d, std::string&) {
             // The record length is lowered along with the second field's length byte, so that the
             // sum still matches and the only fault left is the memo field's own length; the
             // message must then name TEXT.
             d[64 + 16] = 2;
             put16(d, 10, 13);
         },
         "x.dbf", 0, "TEXT"},
        {"date field of length 3",
         [](std::string& d, std::string&) {
             // The first field becomes a date of length 3, and the record length is adjusted to
             // match, so that the message has to name NAME.
             d[32 + 11] = 'D';
             d[32 + 16] = 3;
             put16(d, 10, 14);
         },
         "x.dbf", 0, "NAME"},
        {"memo header cut", [](std::string&, std::string& f) { f.resize(300); }, "x.fpt", 0},
        {"memo block size 0",
         [](std::string&, std::string& f) {
             // Zeroes the two bytes that this case treats as the memo file's block size.
             f[6] = 0;
             f[7] = 0;
         },
         "x.fpt", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeGood(dir);
        std::string dbf = readBytes(dir.file("x.dbf"));
        std::string fpt = readBytes(dir.file("x.fpt"));
        // Both strings are kept after the damage, because the final checks compare the files on
        // disk with them byte for byte.
        c.damage(dbf, fpt);
        writeBytes(dir.file("x.dbf"), dbf);
        writeBytes(dir.file("x.fpt"), fpt);

        const Result r = scanWholeTable(dir.file("x.dbf"));
        EXPECT_EQ(r.status(), Status::Corrupt) << r.message();
        EXPECT_NE(r.message().find(dir.file(c.namedFile)), std::string::npos) << r.message();
        if (c.record > 0) {
            // Records are named as "Satz n" in messages, so a wrong record number fails here even
            // if the file is named correctly.
            EXPECT_NE(r.message().find("Satz " + std::to_string(c.record)), std::string::npos) << r.message();
        }
        if (c.field) {
            EXPECT_NE(r.message().find(c.field), std::string::npos) << r.message();
        }

        // Whatever still opens refuses every write once the damage is seen.
        Table t;
        // The table is opened exclusively so that no lock wait decides the outcome; damage that
        // stops the open skips the write checks, but the byte comparison below still runs.
        if (t.open(dir.file("x.dbf"), OpenMode::Exclusive)) {
            // Reading every record, memos included, is what makes the table meet damage that sits
            // in a record or in the memo file.
            for (Result s = t.first(); s && !t.eof(); s = t.next())
                t.getString("TEXT");
            ASSERT_TRUE(t.damaged());
            // The write attempts below are made on record 1 whichever record was damaged, so the
            // refusal has to come from the table's damaged state and not from the bad record.
            ASSERT_TRUE(t.goTo(1));
            t.setString("NAME", "neu");
            EXPECT_EQ(t.writeRecord().status(), Status::Corrupt);
            EXPECT_EQ(t.appendBlank().status(), Status::Corrupt);
            EXPECT_EQ(t.pack().status(), Status::Corrupt);
        }
        t.close();
        EXPECT_EQ(readBytes(dir.file("x.dbf")), dbf);
        EXPECT_EQ(readBytes(dir.file("x.fpt")), fpt);
    }
}

TEST(Damaged, FuzzFoundInputsAreReadAndWrittenWithoutHarm) {
    const std::filesystem::path folder = std::filesystem::path(PLANORIX_TEST_DATA) / "fixtures" / "fuzz";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string input = readBytes(entry.path().string());
        // Each fuzz input holds both files, which splitFuzzInput separates.
        const FuzzFiles files =
            splitFuzzInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        TempDir dir;
        writeBytes(dir.file("f.dbf"), files.dbf);
        writeBytes(dir.file("f.fpt"), files.fpt);
        const Result r = scanWholeTable(dir.file("f.dbf"));
        // NotFound is allowed because an input may leave out a file that the table needs.
        EXPECT_TRUE(r.isOk() || r.status() == Status::Corrupt || r.status() == Status::NotFound)
            << r.message();
        EXPECT_EQ(readBytes(dir.file("f.dbf")), files.dbf);
        const Result w = writeEveryField(dir.file("f.dbf"));
        EXPECT_TRUE(w.isOk() || w.status() == Status::Corrupt || w.status() == Status::NotFound ||
                    w.status() == Status::Invalid)
            << w.message();
        std::error_code ec;
        // The error_code overload returns a huge value instead of throwing when the memo file is
        // absent, which then fails the bound; writing every field may grow the memo file by at
        // most 1 MiB over its input.
        EXPECT_LT(std::filesystem::file_size(dir.file("f.fpt"), ec), files.fpt.size() + (1u << 20));
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(Damaged, TableCutShortWhileOpenKeepsTheFailureForTheCaller) {
    TempDir dir;
    makeGood(dir);
    Table t;
    ASSERT_TRUE(t.open(dir.file("x.dbf")));
    std::filesystem::resize_file(dir.file("x.dbf"), kHeader + kRecord + 5);
    // The count is ignored; asking for it makes the open table read the file again and meet the
    // cut.
    t.recordCount();
    EXPECT_TRUE(t.damaged());
    EXPECT_EQ(t.lastError().status(), Status::Corrupt);
    EXPECT_NE(t.lastError().message().find("x.dbf"), std::string::npos) << t.lastError().message();
}

TEST(Damaged, NextFreeBlockMovedBeyondTheEndWhileOpenIsRefusedWithoutGrowingTheFile) {
    TempDir dir;
    makeGood(dir);
    Table t;
    ASSERT_TRUE(t.open(dir.file("x.dbf")));
    std::string fpt = readBytes(dir.file("x.fpt"));
    fpt.replace(0, 4, "\x7F\xFF\xFF\xFF");
    writeBytes(dir.file("x.fpt"), fpt);
    ASSERT_TRUE(t.lockRecord(1));
    t.setString("TEXT", "neu");
    const Result r = t.writeRecord();
    EXPECT_EQ(r.status(), Status::Corrupt);
    EXPECT_NE(r.message().find(dir.file("x.fpt")), std::string::npos) << r.message();
    EXPECT_TRUE(t.damaged());
    EXPECT_EQ(std::filesystem::file_size(dir.file("x.fpt")), fpt.size());
}

// A sparse memo file in a shared folder can make a memo's length look plausible up to the
// file's size; no memo here comes near 16 MiB.
TEST(Damaged, MemoLongerThan16MiBIsDamageThoughTheFileHoldsIt) {
    TempDir dir;
    makeGood(dir);
    std::string fpt = readBytes(dir.file("x.fpt"));
    // Rewrites the four bytes this test treats as record 2's memo length.
    fpt.replace(9 * 64 + 4, 4, std::string("\x01\0\0\x01", 4));  // record 2: 16 MiB and a byte
    writeBytes(dir.file("x.fpt"), fpt);
    // The file is made large enough to hold the claimed length, so only the 16 MiB limit can turn
    // the memo down.
    std::filesystem::resize_file(dir.file("x.fpt"), 20u << 20);
    Table t;
    ASSERT_TRUE(t.open(dir.file("x.dbf")));
    ASSERT_TRUE(t.goTo(2));
    EXPECT_TRUE(t.getString("TEXT").empty());
    EXPECT_TRUE(t.damaged());
    EXPECT_EQ(t.lastError().status(), Status::Corrupt);
    for (const std::string& part : {dir.file("x.fpt"), std::string("Satz 2"), std::string("16 MiB")})
        EXPECT_NE(t.lastError().message().find(part), std::string::npos) << t.lastError().message();
}

TEST(Damaged, OneLongMemoDoesNotGrowTheReadAheadForGood) {
    TempDir dir;
    makeGood(dir);
    const std::string longText(12u << 20, 'x');
    {
        Table t;
        ASSERT_TRUE(t.open(dir.file("x.dbf")));
        ASSERT_TRUE(t.goTo(2));
        ASSERT_TRUE(t.lockRecord());
        t.setString("TEXT", longText);
        ASSERT_TRUE(t.writeRecord());
    }
    const auto inUse = [] {
        // mallinfo2 is glibc's; uordblks counts bytes in allocated heap chunks and hblkhd counts
        // bytes in mmapped blocks, so their sum covers small and large allocations alike.
        const struct mallinfo2 m = ::mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    Table t;
    ASSERT_TRUE(t.open(dir.file("x.dbf")));
    // The first memo is read before the baseline is taken, so the buffer that ordinary memos need
    // is already counted in `before`.
    t.memoView(1);
    const std::size_t before = inUse();
    ASSERT_TRUE(t.goTo(2));
    EXPECT_EQ(t.memoView(1).size(), longText.size());
    ASSERT_TRUE(t.goTo(3));
    EXPECT_EQ(t.memoView(1), "Text 3");
    EXPECT_FALSE(t.damaged());
    // After the 12 MiB memo and a short one, the memory in use must be within 1 MiB of the
    // baseline, so a buffer enlarged for the long memo has to be given back.
    EXPECT_LT(inUse(), before + (1u << 20));
}
