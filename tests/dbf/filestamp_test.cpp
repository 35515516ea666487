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
    void SetUp() override {
        setChangeSettle(0ms);
        Table t;
        ASSERT_TRUE(t.create(dbf, kFields));
        for (const char* name : {"Anna", "Bert"}) {
            t.beginAppend();
            t.setString("NAME", name);
            t.setString("NOTIZ", "Notiz");
            ASSERT_TRUE(t.writeRecord());
        }
    }
    void TearDown() override { setChangeSettle(2000ms); }

    std::optional<TableStamp> stamp() const { return stampTable(dbf, fpt); }

    // The stamp before and after `change`, past the file system's time resolution.
    bool changes(const std::function<void(Table&)>& change) {
        std::this_thread::sleep_for(30ms);
        const auto before = stamp();
        Table t;
        EXPECT_TRUE(t.open(dbf));
        EXPECT_TRUE(t.lockFile());
        change(t);
        t.close();
        const auto after = stamp();
        EXPECT_TRUE(before && after);
        return before && after && !(*before == *after);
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
    const auto before = stamp();
    ASSERT_TRUE(before);
    // Same bytes under the same name, as a rebuild's rename leaves them.
    std::filesystem::copy_file(fpt, fpt + ".new");
    std::filesystem::rename(fpt + ".new", fpt);
    const auto after = stamp();
    ASSERT_TRUE(after);
    EXPECT_FALSE(*before == *after);
}

TEST_F(TableStamps, DoubtGivesNoStamp) {
    setChangeSettle(2000ms);
    EXPECT_FALSE(stamp());  // just written: a further write could keep the times
    setChangeSettle(0ms);
    EXPECT_TRUE(stamp());
    EXPECT_FALSE(stampTable(dbf, dir.file("missing.fpt")));
    EXPECT_FALSE(stampTable(dir.file("missing.dbf"), ""));
    EXPECT_FALSE(stampTable(dir.path().string(), ""));  // a folder is no table
    std::filesystem::resize_file(dbf, 4);  // shorter than the header it reads
    EXPECT_FALSE(stamp());
}

}  // namespace
