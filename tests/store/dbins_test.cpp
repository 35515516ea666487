/*
 * GoogleTest cases for FT_DBINS, which puts an empty record into a DBF table at the current
 * record, moving the later records up by one. The fixture writes a table with character, numeric,
 * logical, date and memo fields and opens it; contents() lists every record, deleted ones
 * included, and then restores the record pointer and the hide setting. The tests cover the
 * insertion point, an empty table, moved deletion marks, file and record locks, and tables
 * reopened after the insert was killed at each step.
 */
#include <gtest/gtest.h>

#include "store/dbins.h"
#include "base/kptools.h"
#include "support/interruption.h"
#include "tablefixture.h"

using namespace planorix;
using planorix::testing::Row;
using planorix::testing::writeTable;

namespace {

const std::vector<FieldDef> kFields = {{"TEXT", 'C', 10, 0},
                                       {"ANZAHL", 'N', 5, 0},
                                       {"AKTIV", 'L', 1, 0},
                                       {"AB", 'D', 8, 0},
                                       {"NOTIZ", 'M', 10, 0}};

// Every field gets a value, so a record from row() never reads as blank in contents().
Row row(const std::string& text, bool deleted = false) {
    return {{{"TEXT", text},
             {"ANZAHL", 7.0},
             {"AKTIV", true},
             {"AB", Date(2024, 5, 1)},
             {"NOTIZ", "Notiz " + text}},
            deleted};
}

class Insert : public planorix::testing::TempFolder {
protected:
    // The table is opened exclusively unless told otherwise; a failed ASSERT here only leaves this
    // helper.
    void makeTable(const std::vector<Row>& rows, OpenMode mode = OpenMode::Exclusive) {
        writeTable(path("Liste.dbf"), kFields, rows);
        ASSERT_TRUE(table.open(path("Liste.dbf"), mode));
    }
    // Every record: "text:memo", "*" in front when deleted, "-" for an empty record.
    std::vector<std::string> contents() {
        // contents() walks every record with deleted ones shown, so the position and the hide
        // setting are saved first.
        const long current = table.recno();
        const bool hide = table.hideDeleted();
        table.setHideDeleted(false);
        std::vector<std::string> out;
        for (long n = 1; n <= table.recordCount(); ++n) {
            EXPECT_TRUE(table.goTo(n));
            std::string line = table.isDeleted() ? "*" : "";
            const std::string text = TRM(table.getString("TEXT"));
            // A record counts as blank only when all five fields are empty.
            const bool blank = text.empty() && table.getNumber("ANZAHL") == 0 && !table.getBool("AKTIV") &&
                               table.getDate("AB").empty() && table.getString("NOTIZ").empty();
            line += blank ? "-" : text + ":" + table.getString("NOTIZ");
            out.push_back(line);
        }
        table.setHideDeleted(hide);
        EXPECT_TRUE(table.goTo(current));
        return out;
    }
    Table table;
};

}  // namespace

// For example, start 2 with before false puts the empty record at 3 and leaves the pointer there;
// start 4 lies past the last record, and both directions append.
TEST_F(Insert, MovesRecordsFromTheInsertionPoint) {
    struct Case {
        long start;  // 4 = past the last record
        bool before;
        std::vector<std::string> expected;
        long current;
    };
    const Case cases[] = {
        {1, true, {"-", "A:Notiz A", "B:Notiz B", "C:Notiz C"}, 1},
        {2, true, {"A:Notiz A", "-", "B:Notiz B", "C:Notiz C"}, 2},
        {2, false, {"A:Notiz A", "B:Notiz B", "-", "C:Notiz C"}, 3},
        {3, false, {"A:Notiz A", "B:Notiz B", "C:Notiz C", "-"}, 4},
        {4, true, {"A:Notiz A", "B:Notiz B", "C:Notiz C", "-"}, 4},
        {4, false, {"A:Notiz A", "B:Notiz B", "C:Notiz C", "-"}, 4},
    };
    for (const auto& c : cases) {
        table.close();
        makeTable({row("A"), row("B"), row("C")});
        EXPECT_TRUE(table.goTo(c.start));
        ASSERT_TRUE(FT_DBINS(table, c.before));
        EXPECT_EQ(table.recno(), c.current) << c.start << c.before;
        // The new record is never marked deleted, whatever record sat there before.
        EXPECT_FALSE(table.isDeleted());
        EXPECT_EQ(contents(), c.expected) << c.start << c.before;
    }
}

TEST_F(Insert, EmptyTableGetsOneEmptyRecord) {
    makeTable({});
    EXPECT_TRUE(table.first());
    ASSERT_TRUE(FT_DBINS(table, true));
    EXPECT_EQ(table.recno(), 1);
    EXPECT_EQ(contents(), (std::vector<std::string>{"-"}));
}

// Deleted record B moves to position 3 with its mark, whether hiding is on or off.
TEST_F(Insert, DeletionMarksMoveAndHidingIsRestored) {
    for (bool hide : {true, false}) {
        table.close();
        makeTable({row("A"), row("B", true), row("C")});
        table.setHideDeleted(hide);
        EXPECT_TRUE(table.goTo(1));
        ASSERT_TRUE(FT_DBINS(table, true));
        EXPECT_EQ(table.hideDeleted(), hide);
        EXPECT_EQ(table.recno(), 1);
        EXPECT_EQ(contents(), (std::vector<std::string>{"-", "A:Notiz A", "*B:Notiz B", "C:Notiz C"}));
    }
}

// On a shared open without a lock, FT_DBINS locks the file itself and releases it afterwards; a
// file lock the caller already holds is kept.
TEST_F(Insert, TakesTheFileLockWhenTheCallerHasNot) {
    makeTable({row("A"), row("B")}, OpenMode::Shared);
    EXPECT_TRUE(table.goTo(1));
    ASSERT_TRUE(FT_DBINS(table));
    EXPECT_FALSE(table.fileLocked());
    EXPECT_EQ(contents(), (std::vector<std::string>{"A:Notiz A", "-", "B:Notiz B"}));

    ASSERT_TRUE(table.lockFile());
    EXPECT_TRUE(table.goTo(1));
    ASSERT_TRUE(FT_DBINS(table, true));
    EXPECT_TRUE(table.fileLocked());
    table.unlock();

    // A record lock the caller holds survives the insert's own file lock.
    ASSERT_TRUE(table.lockRecord(2));
    EXPECT_TRUE(table.goTo(1));
    ASSERT_TRUE(FT_DBINS(table));
    EXPECT_FALSE(table.fileLocked());
    EXPECT_TRUE(table.isLocked(2));
    {
        Table probe;
        ASSERT_TRUE(probe.open(path("Liste.dbf"), OpenMode::Shared));
        // Within this block lock attempts give up quickly, so the refused record lock comes back
        // as Status::Locked.
        const EngineOverride wait([](EngineSettings& s) {
            s.lockWait = {std::chrono::milliseconds(10), std::chrono::milliseconds(30)};
        });
        EXPECT_EQ(probe.lockRecord(2).status(), Status::Locked);
        EXPECT_TRUE(probe.lockRecord(3));
    }
    table.unlock();

    // Another open holds the file lock: nothing is changed.
    const EngineOverride wait([](EngineSettings& s) {
        s.lockWait = {std::chrono::milliseconds(10), std::chrono::milliseconds(50)};
    });
    Table other;
    ASSERT_TRUE(other.open(path("Liste.dbf"), OpenMode::Shared));
    ASSERT_TRUE(other.lockFile());
    EXPECT_TRUE(table.goTo(1));
    EXPECT_EQ(FT_DBINS(table, true).status(), Status::Locked);
    // The three inserts that went through raised the 2 records to 5; the refused insert leaves the
    // count at 5.
    EXPECT_EQ(table.recordCount(), 5);
}

// Killed at any step (the journal, the append, each record moved and each move noted, the
// emptied record), the next writable open leaves the table as before the insert or with the
// empty record in place, every other record once and in order.
TEST_F(Insert, KilledAtAnyStepTheNextOpenFinishesOrDropsTheShift) {
    // For each step name, nth counts up until the run finishes without being killed. After each
    // reopen, the table must be either fully before or fully after the insert.
    const std::vector<std::string> before = {"A:Notiz A", "*B:Notiz B", "C:Notiz C", "D:Notiz D"};
    const std::vector<std::string> after = {"A:Notiz A", "-", "*B:Notiz B", "C:Notiz C", "D:Notiz D"};
    for (const char* step : {"append written", "append counted", "insert"}) {
        bool killed = true;
        for (int nth = 1; killed; ++nth) {
            SCOPED_TRACE(std::string(step) + " " + std::to_string(nth));
            table.close();
            makeTable({row("A"), row("B", true), row("C"), row("D")}, OpenMode::Shared);
            EXPECT_TRUE(table.goTo(2));
            killed = planorix::testing::killedAtStep(
                step, nth, [&] { (void)FT_DBINS(table, true); });  // killed on the way
            table.close();
            ASSERT_TRUE(table.open(path("Liste.dbf"), OpenMode::Shared));
            const auto now = contents();
            std::string shown;
            for (const auto& line : now)
                shown += line + ", ";
            EXPECT_TRUE(now == before || now == after) << shown;
            if (!killed) {
                EXPECT_EQ(now, after);
            }
            // No dot-prefixed work file, such as the insert journal, may be left in the folder.
            for (const auto& entry : std::filesystem::directory_iterator(dir_))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
    }
}
