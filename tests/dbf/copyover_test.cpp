#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dbf/table.h"
#include "goodtable.h"
#include "support/tempdir.h"
#include "support/tornlooks.h"

using namespace planorix;
using planorix::testing::TornLooks;

// A copy over an open table (`cp` of the same files) truncates each file and writes it again:
// a reader that meets a file in between looks again before it takes it for damage.
namespace {

using planorix::testing::kFields;
using planorix::testing::kHeader;
using planorix::testing::kRecord;
using planorix::testing::makeGood;

struct CutCase {
    const char* name;
    const char* file;  // the file the copy has cut short
    std::size_t keep;  // its bytes written so far
    bool whileOpen;  // cut after the open, before the records are read
    bool countFirst = false;  // the header's count read before the records
};

const CutCase kCuts[] = {
    {"table emptied at the open", "x.dbf", 0, false},
    {"table cut in its header at the open", "x.dbf", 40, false},
    {"table cut in its field list at the open", "x.dbf", 70, false},
    {"table cut before its last record at the open", "x.dbf", kHeader + kRecord + 5, false},
    {"memo file emptied at the open", "x.fpt", 0, false},
    {"memo file cut in its header at the open", "x.fpt", 300, false},
    {"table cut before a record is read", "x.dbf", kHeader + kRecord + 5, true},
    {"table cut before its count is read", "x.dbf", kHeader + kRecord + 5, true, true},
    {"table cut in its header before its count is read", "x.dbf", 6, true, true},
};

// Reads every record by number, memos included; the outcome is Ok or the first failure.
Result readAll(Table& t, bool countFirst) {
    if (Result r = countFirst ? t.first() : Result::ok(); !r)
        return r;
    for (long n = 1; n <= 3; ++n) {
        if (Result r = t.goTo(n); !r)
            return r;
        if (t.getString("TEXT") != "Text " + std::to_string(n))
            return {Status::Corrupt, "Satz " + std::to_string(n) + ": " + t.getString("TEXT")};
    }
    return t.damaged() ? t.lastError() : Result::ok();
}

}  // namespace

TEST(CopyOver, AFileCutShortIsReadWholeWhenTheCopyHasWrittenItAgain) {
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeGood(dir);
        const std::string whole = readBytes(dir.file(c.file));
        int looks = 0;
        const TornLooks torn(3, [&] {
            if (++looks == 2)  // the copy is done at the second look
                writeBytes(dir.file(c.file), whole);
        });
        Table t;
        Result opened = c.whileOpen ? t.open(dir.file("x.dbf")) : Result::ok();
        writeBytes(dir.file(c.file), whole.substr(0, c.keep));
        if (!c.whileOpen)
            opened = t.open(dir.file("x.dbf"));
        ASSERT_TRUE(opened) << opened.message();
        const Result r = readAll(t, c.countFirst);
        EXPECT_TRUE(r) << r.message();
        EXPECT_FALSE(t.damaged());
        EXPECT_EQ(looks, 2);
    }
}

// A file that stays cut short is damaged: reported after the looks, and not looked at again
// by the same open.
TEST(CopyOver, AFileThatStaysCutShortIsDamagedAndWaitedForOnce) {
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeGood(dir);
        int looks = 0;
        const TornLooks torn(3, [&] { ++looks; });
        Table t;
        const Result opened = c.whileOpen ? t.open(dir.file("x.dbf")) : Result::ok();
        ASSERT_TRUE(opened) << opened.message();
        std::filesystem::resize_file(dir.file(c.file), c.keep);
        Result r = t.isOpen() ? Result::ok() : t.open(dir.file("x.dbf"));
        if (r)
            r = readAll(t, c.countFirst);
        EXPECT_EQ(r.status(), Status::Corrupt) << r.message();
        EXPECT_NE(r.message().find(dir.file(c.file)), std::string::npos) << r.message();
        EXPECT_EQ(looks, 3);
        if (t.isOpen()) {
            static_cast<void>(readAll(t, c.countFirst));
            static_cast<void>(t.recordCount());
            EXPECT_EQ(looks, 3);
        }
    }
}
