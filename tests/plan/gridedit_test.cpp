/*
 * Tests the steps behind editing a plan cell. findOverlap and entryNotice decide whether a new
 * date range collides with an employee's entries, and cellEntry maps a grid column back to the
 * entry shown there. applyEntryChange applies an old/new pair to a list by value, and
 * storeEntryList and deleteEmployeeRecord write a record only after checking that it still holds
 * the same employee and memo. recnoAfterPack predicts a record number after packing. The
 * StoreEntries fixture changes record 2 through its own Table before a store runs.
 */
#include "plan/gridedit.h"

#include <gtest/gtest.h>

#include <chrono>

#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "plan/memolines.h"
#include "support/calendartables.h"
#include "dbf/dataset.h"
#include "dbf/table.h"
#include "settings/appdata.h"

namespace planorix {
namespace {

using namespace std::chrono_literals;
using testing::Employee;

// Every date in this file falls in 2026, given as day then month.
Date d(int day, int month) { return Date(2026, month, day); }

struct OverlapCase {
    const char* name;
    std::vector<Entry> entries;
    Date from, to;
    std::optional<std::size_t> expected;
};

// Range and entries are closed intervals that meet when each starts on or before the other's end,
// so 12.3–14.3 meets 10.3–12.3 and 13.3–15.3 does not. The result is the index of the first entry
// met.
TEST(EntryOverlap, InclusiveThreeWayTestAgainstEveryType) {
    const std::vector<Entry> one = {{"Urlaub", d(10, 3), d(12, 3)}};
    // An empty Date() counts as earlier than every day, on either side. A stored entry whose start
    // is after its end is met by 1.4–20.5, which reaches back over both its dates, but not by
    // 11.5–12.5, which lies after its start 10.5.
    const std::vector<OverlapCase> cases = {
        {"start inside", one, d(12, 3), d(14, 3), 0},
        {"end inside", one, d(8, 3), d(10, 3), 0},
        {"enclosing", one, d(9, 3), d(13, 3), 0},
        {"inside", one, d(11, 3), d(11, 3), 0},
        {"adjacent after", one, d(13, 3), d(15, 3), std::nullopt},
        {"adjacent before", one, d(7, 3), d(9, 3), std::nullopt},
        {"one day on one day", {{"Krank", d(12, 3), d(12, 3)}}, d(12, 3), d(12, 3), 0},
        {"stored empty start lies before every day", {{"Urlaub", Date(), d(5, 3)}}, d(1, 3), d(2, 3), 0},
        {"new empty start, end inside", one, Date(), d(11, 3), 0},
        {"new empty start, end before", one, Date(), d(9, 3), std::nullopt},
        {"two conflicts: the first", {{"A", d(1, 3), d(5, 3)}, {"B", d(4, 3), d(8, 3)}}, d(3, 3), d(6, 3), 0},
        {"second of two", {{"A", d(1, 3), d(2, 3)}, {"B", d(4, 3), d(8, 3)}}, d(3, 3), d(6, 3), 1},
        {"stored reversed entry is enclosed", {{"U", d(10, 5), d(1, 5)}}, d(1, 4), d(20, 5), 0},
        {"stored reversed entry, range after its start",
         {{"U", d(10, 5), d(1, 5)}},
         d(11, 5),
         d(12, 5),
         std::nullopt},
        {"empty list", {}, d(1, 1), d(31, 12), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findOverlap(c.entries, c.from, c.to), c.expected) << c.name;
}

TEST(EntryOverlap, NoticeNamesTheFirstConflictOrTheReversedRange) {
    // The two entries overlap each other. The range 3.3–6.3 meets both, and the notice names only
    // Urlaub, the first.
    const std::vector<Entry> two = {{"Urlaub", d(1, 3), d(5, 3)}, {"Krank", d(4, 3), d(8, 3)}};
    EXPECT_EQ(entryNotice(two, d(3, 3), d(6, 3)),
              "Der Eintrag \xFC"
              "berschneidet sich zeitlich mit diesem Eintrag:\r\n"
              "Urlaub, 01.03.2026 - 05.03.2026");
    // 9.3 lies after both entries, so there is nothing to report and the text is empty.
    EXPECT_EQ(entryNotice(two, d(9, 3), d(9, 3)), "");
    // A reversed range is refused even where it meets nothing, and before any overlap.
    EXPECT_EQ(entryNotice({}, d(10, 5), d(1, 5)), kReversedNotice);
    EXPECT_EQ(entryNotice(two, d(5, 3), d(4, 3)), kReversedNotice);
}

TEST(CellEntry, TakesTheShownEntryFromTheRowsOwnList) {
    TempDir dir;
    // Neither type carries the vacation flag and no state keeps a holiday, so the entries show on
    // every weekday read.
    testing::writeEntryTypes(dir.file("Eintraege.dbf"),
                             {{"U", "Urlaub", 0, 65535, false, 8}, {"K", "Krank", 255, 0, false, 8}});
    testing::writeHolidays(dir.file("Feiertage.dbf"), 19, [](int, int) { return false; });
    Employee anna("Meier", "Anna");
    anna.daten = GetEintraege({{"Urlaub", d(3, 3), d(4, 3)}, {"Krank", d(2, 3), d(2, 3)}});
    testing::writePlan(dir.file("plan.dbf"), {anna});
    RecordingAlertSink alerts;
    DataSet plan(alerts), types(alerts), feiertage(alerts);
    ASSERT_TRUE(plan.open(dir.file("plan.dbf")) && types.open(dir.file("Eintraege.dbf")) &&
                feiertage.open(dir.file("Feiertage.dbf")));
    HolidayCalendar holidays(feiertage, AppData::aBundeslaender);
    // Columns 0 and 1 are fixed, so column 2 is Monday 2.3 and column 4 is Wednesday 4.3.
    auto rows = ReadDaten(plan, types, holidays, {d(2, 3), 7, 7}, {}).rows;  // from Monday 2.3.
    ASSERT_EQ(rows.size(), 1u);
    GridRow& row = rows[0];
    EXPECT_EQ(cellEntry(row, 2), (Entry{"Krank", d(2, 3), d(2, 3)}));
    EXPECT_EQ(cellEntry(row, 4), (Entry{"Urlaub", d(3, 3), d(4, 3)}));
    EXPECT_EQ(cellEntry(row, 5), std::nullopt);  // empty cell
    EXPECT_EQ(cellEntry(row, 0), std::nullopt);  // name column
    EXPECT_EQ(cellEntry(row, 99), std::nullopt);  // past the row's columns
    // The row's list is sorted with Krank first, so pop_back removes Urlaub and column 4 then
    // refers past the list's end.
    row.daten.pop_back();  // a list shorter than the cell's index: never read past its end
    EXPECT_EQ(cellEntry(row, 4), std::nullopt);
    EXPECT_EQ(cellEntry(row, 2), (Entry{"Krank", d(2, 3), d(2, 3)}));
}

TEST(EntryChangeByValue, AddReplaceRemoveAndVanished) {
    // a and c share the type Urlaub and b is Krank. Each case starts from the list {a, b}.
    const Entry a{"Urlaub", d(1, 3), d(2, 3)}, b{"Krank", d(5, 3), d(6, 3)}, c{"Urlaub", d(9, 3), d(9, 3)};
    struct Case {
        const char* name;
        EntryChange change;
        bool applied;
        std::vector<Entry> expected;
    };
    // An EntryChange is an old/new pair: no old value adds, no new value removes, and both
    // replace. The old value is found by equality; if it is missing, the call returns false and
    // the list stays as it was. After a change the list is sorted by type, Krank before Urlaub,
    // then by start.
    const std::vector<Case> cases = {
        {"add, sorted by type then start", {std::nullopt, c}, true, {b, a, c}},
        {"replace the equal entry", {a, c}, true, {b, c}},
        {"remove", {b, std::nullopt}, true, {a}},
        {"replace a vanished entry", {c, a}, false, {a, b}},
        {"remove a vanished entry", {c, std::nullopt}, false, {a, b}},
    };
    for (const auto& k : cases) {
        std::vector<Entry> list = {a, b};
        EXPECT_EQ(applyEntryChange(list, k.change), k.applied) << k.name;
        EXPECT_EQ(list, k.expected) << k.name;
    }
}

// A plan of three employees; memo DATEN of record 2 is changed through a second open, as
// another instance would.
class StoreEntries : public ::testing::Test {
protected:
    // Lock waits in this fixture use 10 ms and 50 ms, so the locked-record case ends quickly.
    const EngineOverride lockWait_{[](EngineSettings& s) { s.lockWait = {10ms, 50ms}; }};
    void SetUp() override {
        std::vector<Employee> staff(3);
        staff[1].nachname = "Meier";
        staff[1].daten = GetEintraege({mine});
        testing::writePlan(path(), staff);
        ASSERT_TRUE(plan.open(path()));
        // The row as it was read: record 2, its memo text at read time, the parsed entries and
        // Meier's identity.
        read = {2, staff[1].daten, {mine}, {"", "Meier", ""}};
    }

    std::string path() const { return dir.file("plan.dbf"); }
    // A second Table locks record 2, applies the change and writes the record while `plan` stays
    // untouched.
    void storeElsewhere(const std::function<void(Table&)>& change) {
        Table other;
        testing::check(other.open(path()));
        testing::check(other.lockRecord(2));
        testing::check(other.goTo(2));
        change(other);
        testing::check(other.writeRecord());
    }
    // Reads record 2's DATEN through a fresh open, so the result does not depend on the state of
    // `plan`.
    std::vector<Entry> stored() {
        Table t;
        testing::check(t.open(path()));
        testing::check(t.goTo(2));
        return ReadEintraege(t.getString("DATEN"));
    }

    TempDir dir;
    Table plan;
    EntryListRead read;
    const Entry mine{"Urlaub", d(1, 3), d(2, 3)};
    const Entry theirs{"Krank", d(10, 3), d(10, 3)};
    const Entry added{"Urlaub", d(20, 3), d(21, 3)};
};

TEST_F(StoreEntries, UnchangedMemoTakesTheGivenList) {
    const std::vector<Entry> list = {mine, added};
    // The memo on disk still equals read.memo, so the given list is written as it is.
    const auto r = storeEntryList(plan, read, list, {std::nullopt, added});
    EXPECT_EQ(r.outcome, EntryStore::Written);
    EXPECT_EQ(stored(), list);
    EXPECT_FALSE(plan.isLocked(2));
}

TEST_F(StoreEntries, ChangeMeanwhileIsMergedByValue) {
    const std::string theirMemo = GetEintraege({mine, theirs});
    storeElsewhere([&](Table& t) { t.setString("DATEN", theirMemo); });
    // A new entry joins the other user's entries.
    auto r = storeEntryList(plan, read, {mine, added}, {std::nullopt, added});
    EXPECT_EQ(r.outcome, EntryStore::Written);
    // The stored memo differs from read.memo, so the change is applied by value to the stored
    // list, and theirs (Krank) sorts first.
    EXPECT_EQ(stored(), (std::vector<Entry>{theirs, mine, added}));

    // An edit replaces the entry equal to the old one and keeps theirs.
    const Entry moved{"Urlaub", d(3, 3), d(4, 3)};
    // Setting read.memo to an older text makes the store see a changed memo again and merge.
    read.memo = GetEintraege({mine});
    r = storeEntryList(plan, read, {moved}, {mine, moved});
    EXPECT_EQ(r.outcome, EntryStore::Written);
    EXPECT_EQ(stored(), (std::vector<Entry>{theirs, moved, added}));

    // The entry to edit was removed meanwhile: nothing is written.
    read.memo = GetEintraege({theirs, moved, added});
    storeElsewhere([&](Table& t) { t.setString("DATEN", GetEintraege({theirs, added})); });
    const std::string memoBefore = readBytes(dir.file("plan.fpt"));
    // The stored memo no longer holds moved, the change's old value, so the merge has nothing to
    // replace and the memo file keeps its bytes.
    r = storeEntryList(plan, read, {theirs, mine, added}, {moved, mine});
    EXPECT_EQ(r.outcome, EntryStore::Vanished);
    EXPECT_EQ(readBytes(dir.file("plan.fpt")), memoBefore);
    EXPECT_FALSE(plan.isLocked(2));
}

TEST_F(StoreEntries, DeletedOrLockedRecordIsNotWritten) {
    const std::string before = readBytes(path());
    const std::string memoBefore = readBytes(dir.file("plan.fpt"));
    {
        Table other;
        ASSERT_TRUE(other.open(path()));
        // While this Table holds the lock on record 2, the store cannot lock it and reports Failed
        // with Status::Locked.
        ASSERT_TRUE(other.lockRecord(2));
        const auto r = storeEntryList(plan, read, {mine, added}, {std::nullopt, added});
        EXPECT_EQ(r.outcome, EntryStore::Failed);
        EXPECT_EQ(r.result.status(), Status::Locked);
    }
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(readBytes(dir.file("plan.fpt")), memoBefore);

    // Once `other` has left its block, record 2 can be locked again here, and it is marked
    // deleted.
    storeElsewhere([](Table& t) { t.setDeleted(true); });
    const std::string deleted = readBytes(path());
    const std::string memoDeleted = readBytes(dir.file("plan.fpt"));
    EXPECT_EQ(storeEntryList(plan, read, {mine, added}, {std::nullopt, added}).outcome, EntryStore::Deleted);
    EXPECT_EQ(readBytes(path()), deleted);
    EXPECT_EQ(readBytes(dir.file("plan.fpt")), memoDeleted);
    EXPECT_FALSE(plan.isLocked(2));
}

// An outside pack or a backup copied over the plan puts another employee into the record the
// row was read from: neither an entry list nor a deletion may reach that employee.
TEST_F(StoreEntries, RecordHoldingAnotherEmployeeIsNotWritten) {
    storeElsewhere([&](Table& t) {
        t.setString("NACHNAME", "Schulz");
        t.setString("DATEN", GetEintraege({mine}));
    });
    const std::string before = readBytes(path());
    const std::string memoBefore = readBytes(dir.file("plan.fpt"));
    // NACHNAME no longer matches read.who, so both calls report Replaced and neither file changes.
    EXPECT_EQ(storeEntryList(plan, read, {mine, added}, {std::nullopt, added}).outcome, EntryStore::Replaced);
    EXPECT_EQ(deleteEmployeeRecord(plan, 2, read.who).outcome, EntryStore::Replaced);
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(readBytes(dir.file("plan.fpt")), memoBefore);
    EXPECT_FALSE(plan.isLocked(2));

    const EmployeeIdentity schulz{"", "Schulz", ""};
    // With the identity the record now holds, the deletion goes through, and a second call finds
    // the record already deleted.
    EXPECT_EQ(deleteEmployeeRecord(plan, 2, schulz).outcome, EntryStore::Written);
    EXPECT_EQ(deleteEmployeeRecord(plan, 2, schulz).outcome, EntryStore::Deleted);
    Table t;
    ASSERT_TRUE(t.open(path()));
    ASSERT_TRUE(t.goTo(2));
    EXPECT_TRUE(t.isDeleted());
    EXPECT_FALSE(plan.isLocked(2));
}

TEST(RecnoAfterPack, CountsTheDeletedRecordsBefore) {
    TempDir dir;
    std::vector<Employee> staff;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        staff.emplace_back(name);
        // B and D become deleted records at record numbers 2 and 4.
        staff.back().deleted = std::string(name) == "B" || std::string(name) == "D";
    }
    testing::writePlan(dir.file("plan.dbf"), staff);
    Table t;
    ASSERT_TRUE(t.open(dir.file("plan.dbf"), OpenMode::Exclusive));
    // The result is the record number less the deleted records before it: 3 loses B and becomes 2,
    // 5 loses B and D and becomes 3, and 0 stays 0.
    EXPECT_EQ(recnoAfterPack(t, 0), 0);
    EXPECT_EQ(recnoAfterPack(t, 1), 1);
    EXPECT_EQ(recnoAfterPack(t, 3), 2);
    const long e = recnoAfterPack(t, 5);
    EXPECT_EQ(e, 3);
    ASSERT_TRUE(t.pack());
    ASSERT_TRUE(t.goTo(e));
    EXPECT_EQ(t.getString("NACHNAME").substr(0, 1), "E");
}

}  // namespace
}  // namespace planorix
