#include "dbf/filestamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "dbf/table.h"
#include "support/tempdir.h"

using namespace planorix;
using namespace std::chrono_literals;

namespace {

const std::vector<FieldDef> kFields = {{"NAME", 'C', 10, 0}, {"NOTIZ", 'M', 10, 0}};

class TableStamps : public ::testing::Test {
protected:
    const EngineOverride settle_{EngineOverride::settle(0ms)};
    void SetUp() override {
        Table t;
        ASSERT_TRUE(t.create(dbf, kFields));
        for (const char* name : {"Anna", "Bert"}) {
            t.beginAppend();
            t.setString("NAME", name);
            t.setString("NOTIZ", "Notiz");
            ASSERT_TRUE(t.writeRecord());
        }
    }

    TableLook look() const { return TableLook::take(dbf, fpt); }

    // The stamp before and after `change`, past the file system's time resolution.
    bool changes(const std::function<void(Table&)>& change) {
        std::this_thread::sleep_for(30ms);
        const TableLook before = look();
        Table t;
        EXPECT_TRUE(t.open(dbf));
        EXPECT_TRUE(t.lockFile());
        change(t);
        t.close();
        const TableLook after = look();
        EXPECT_TRUE(before.vouches() && after.readable());
        EXPECT_EQ(before.unchangedNow(), before.sameAs(after));
        return !before.sameAs(after);
    }

    TempDir dir;
    std::string dbf = dir.file("plan.dbf");
    std::string fpt = dir.file("plan.fpt");
};

TEST_F(TableStamps, EveryWriteChangesTheStamp) {
    EXPECT_FALSE(changes([](Table&) {}));  // opened and locked, nothing written
    // A record rewritten in place keeps both sizes and the header's count.
    EXPECT_TRUE(changes([](Table& t) {
        ASSERT_TRUE(t.goTo(1));
        t.setString("NAME", "Anne");
        ASSERT_TRUE(t.writeRecord());
    }));
    EXPECT_TRUE(changes([](Table& t) {
        ASSERT_TRUE(t.goTo(2));
        t.setString("NOTIZ", "Neu");
        ASSERT_TRUE(t.writeRecord());
    }));
    EXPECT_TRUE(changes([](Table& t) { ASSERT_TRUE(t.appendBlank()); }));
}

TEST_F(TableStamps, AReplacedFileChangesTheStamp) {
    std::this_thread::sleep_for(30ms);
    const TableLook before = look();
    ASSERT_TRUE(before.vouches());
    // Same bytes under the same name, as a rebuild's rename leaves them.
    std::filesystem::copy_file(fpt, fpt + ".new");
    std::filesystem::rename(fpt + ".new", fpt);
    EXPECT_FALSE(before.sameAs(look()));
    EXPECT_FALSE(before.unchangedNow());
}

// A look that cannot tell a later write from none vouches for nothing.
TEST_F(TableStamps, DoubtVouchesForNothing) {
    {
        const EngineOverride settle(EngineOverride::settle(2000ms));
        const TableLook fresh = look();  // just written: a further write could keep the times
        EXPECT_TRUE(fresh.readable());
        EXPECT_FALSE(fresh.vouches());
        EXPECT_FALSE(fresh.unchangedNow());
    }
    EXPECT_TRUE(look().vouches());
    EXPECT_TRUE(look().unchangedNow());
    {
        const EngineOverride remote(
            [](EngineSettings& s) { s.remote = [](const std::string&) { return true; }; });
        const TableLook shared = look();
        EXPECT_TRUE(shared.readable() && shared.remote());
        EXPECT_FALSE(shared.vouches());
        EXPECT_FALSE(shared.unchangedNow());
    }
    EXPECT_FALSE(look().remote());  // a local folder, and the override put back
    for (const TableLook& unread :
         {TableLook::take(dbf, dir.file("missing.fpt")), TableLook::take(dir.file("missing.dbf"), ""),
          TableLook::take(dir.path().string(), "")}) {  // a folder is no table
        EXPECT_FALSE(unread.readable());
        EXPECT_FALSE(unread.vouches());
        EXPECT_FALSE(unread.unchangedNow());
    }
    std::filesystem::resize_file(dbf, 4);  // shorter than the header it reads
    EXPECT_FALSE(look().readable());
}

}  // namespace

namespace {

// Overrides nest, each putting back what was there when it began, not the defaults.
TEST(EngineOverrides, PutBackWhatWasThere) {
    const EngineSettings before = engineSettings();
    {
        const EngineOverride outer([](EngineSettings& s) {
            s.changeSettle = 5ms;
            s.lockWait = {1ms, 2ms};
        });
        {
            const EngineOverride inner(EngineOverride::settle(7ms));
            EXPECT_EQ(changeSettle(), 7ms);
            EXPECT_EQ(lockWait().total, 2ms);
        }
        EXPECT_EQ(changeSettle(), 5ms);
        EXPECT_EQ(lockWait().total, 2ms);
    }
    EXPECT_EQ(changeSettle(), before.changeSettle);
    EXPECT_EQ(lockWait().total, before.lockWait.total);
    EXPECT_EQ(engineWaits().memoLooks, before.waits.memoLooks);
}

}  // namespace
