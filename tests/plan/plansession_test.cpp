#include "plan/plansession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "plan/entryediting.h"
#include "plan/memolines.h"
#include "support/calendartables.h"
#include "support/tempdir.h"
#include "dbf/filestamp.h"
#include "dbf/table.h"

namespace planorix {
namespace {

using namespace std::chrono_literals;
using testing::Employee;

const DayRange kDecember = {Date(2026, 12, 7), 37, 102};
const Entry kMeiers{"Urlaub", Date(2026, 12, 14), Date(2026, 12, 16)};

// A program folder with the plan "Team": Meier (1), Berg (2), Cäsar (3), in the table's order.
class Session : public ::testing::Test {
protected:
    const EngineOverride settle_{EngineOverride::settle(0ms)};
    void SetUp() override {
        testing::writeProgramFolder(root(), {{"U", "Urlaub", 255, 65535, false, 8}}, {"Lager"});
        Employee meier("Meier");
        meier.daten = GetEintraege({kMeiers});
        staff = {meier, Employee("Berg"), Employee("C\xE4sar")};
        testing::writePlan(root() + "Dateien/Team.dbf", staff);
        session.openMasterTables(false);
        ASSERT_TRUE(session.resolve("Dateien", "Team"));
        session.readRows(kDecember, {}, false);
        ASSERT_EQ(session.rows().size(), 3u);
    }

    std::string root() const { return dir.path().string() + "/"; }
    // Another tool deletes Meier and packs, putting new files in place of the plan's.
    void packAside() {
        testing::writePlan(root() + "packed.dbf", {staff[1], staff[2]});
        std::filesystem::rename(root() + "packed.fpt", root() + "Dateien/Team.fpt");
        std::filesystem::rename(root() + "packed.dbf", root() + "Dateien/Team.dbf");
    }

    TempDir dir;
    RecordingAlertSink alerts;
    PlanSession session{alerts, root()};
    EntryEditing editing{session};
    std::vector<Employee> staff;
};

TEST_F(Session, ThePlansFilesAreResolvedOnceInTheProgramsPlanFolder) {
    const PlanFiles& files = *session.files();
    EXPECT_EQ(files.table, root() + "Dateien/Team.dbf");
    EXPECT_EQ(files.ini, root() + "Dateien/Team.ini");
    EXPECT_EQ(session.plan().path(), files.table);
    EXPECT_FALSE(session.resolve("Dateien", "../Team"));  // no plan name: nothing resolved
    EXPECT_FALSE(session.files());
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(Session, AMissingMasterTableCountsAsEmptyOnlyInReadOnlyMode) {
    std::filesystem::remove(root() + "m1/Abteilungen.dbf");
    PlanSession reader(alerts, root());
    reader.openMasterTables(true);
    EXPECT_TRUE(alerts.messages.empty());
    EXPECT_FALSE(reader.abteilungen().isOpen());
    PlanSession writer(alerts, root());
    writer.openMasterTables(false);
    EXPECT_EQ(alerts.messages.size(), 1u);
}

// An outside pack gives the row's record number to Cäsar: Berg is found where the pack put
// him, and Cäsar's record is never written.
TEST_F(Session, AnEmployeeMovedByAnOutsidePackIsWrittenWhereItWent) {
    const GridRow berg = session.rows().shown().asRead(1);
    ASSERT_EQ(berg.nachname, "Berg");
    EntryEditing::Reach reach{};
    const auto read = editing.readEntries(berg, reach);
    ASSERT_TRUE(read);
    packAside();
    const auto caesar = [&] {  // wherever a pack puts him
        Table t;
        testing::check(t.open(root() + "Dateien/Team.dbf"));
        for (Result r = t.first(); r && !t.eof(); r = t.next())
            if (t.getString("NACHNAME").rfind("C\xE4sar", 0) == 0)
                return t.getString("DATEN") + t.getString("URLAUB") + t.getString("VORNAME");
        return std::string("gone");
    };
    const std::string caesarBefore = caesar();
    const Entry added{"Urlaub", Date(2026, 12, 21), Date(2026, 12, 22)};
    const auto stored = editing.store(*read, {added}, {std::nullopt, added});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->outcome, EntryStore::Written);
    EXPECT_EQ(stored->recno, 1);
    EXPECT_EQ(editing.goToRecord(berg), EntryEditing::Reach::Here);
    EXPECT_EQ(session.plan().recno(), 1);
    EXPECT_EQ(ReadEintraege(session.plan().getString("DATEN")), std::vector<Entry>{added});
    EXPECT_EQ(editing.deleteEmployee(berg, 0)->result.outcome, EntryStore::Written);
    EXPECT_EQ(caesar(), caesarBefore);
    EXPECT_TRUE(alerts.messages.empty());
}

// Two employees of the same name and no personnel number; an outside pack moves the first
// one's row record to the second. The first is found by what was read of him; when he was
// changed too, nothing tells the two apart, and nothing is written.
TEST_F(Session, NamesakesMovedByAnOutsidePackAreToldApartByWhatWasReadOrNotWritten) {
    const Entry his{"Urlaub", Date(2026, 12, 8), Date(2026, 12, 8)};
    const Entry theirs{"Urlaub", Date(2026, 12, 10), Date(2026, 12, 10)};
    const Entry added{"Urlaub", Date(2026, 12, 21), Date(2026, 12, 22)};
    for (const bool changedToo : {false, true}) {
        SCOPED_TRACE(changedToo ? "changed too" : "as read");
        Employee first("Name05", "Hans"), second("Name05", "Hans");
        first.daten = GetEintraege({his});
        second.daten = GetEintraege({theirs});
        testing::writePlan(root() + "Dateien/Team.dbf", {staff[0], first, second});
        session.readRows(kDecember, {}, false);
        const GridRow hans = session.rows().shown().asRead(1);
        ASSERT_EQ(hans.recno, 2);
        EntryEditing::Reach reach{};
        const auto read = editing.readEntries(hans, reach);
        ASSERT_TRUE(read);
        if (changedToo)
            first.urlaub = "2026|30\r\n";
        testing::writePlan(root() + "packed.dbf", {first, second});  // Meier deleted and packed
        std::filesystem::rename(root() + "packed.fpt", root() + "Dateien/Team.fpt");
        std::filesystem::rename(root() + "packed.dbf", root() + "Dateien/Team.dbf");
        const std::string before =
            readBytes(root() + "Dateien/Team.dbf") + readBytes(root() + "Dateien/Team.fpt");
        const auto stored = editing.store(*read, {his, added}, {std::nullopt, added});
        ASSERT_TRUE(stored);
        Table t;
        ASSERT_TRUE(t.open(root() + "Dateien/Team.dbf"));
        ASSERT_TRUE(t.goTo(2));
        EXPECT_EQ(ReadEintraege(t.getString("DATEN")), std::vector<Entry>{theirs});
        if (changedToo) {
            EXPECT_EQ(stored->outcome, EntryStore::Replaced);
            EXPECT_EQ(readBytes(root() + "Dateien/Team.dbf") + readBytes(root() + "Dateien/Team.fpt"),
                      before);
            EXPECT_EQ(editing.goToRecord(hans), EntryEditing::Reach::Other);
            EXPECT_EQ(editing.deleteEmployee(hans, 0)->result.outcome, EntryStore::Replaced);
        } else {
            EXPECT_EQ(stored->outcome, EntryStore::Written);
            ASSERT_TRUE(t.goTo(1));
            EXPECT_EQ(ReadEintraege(t.getString("DATEN")), (std::vector<Entry>{his, added}));
        }
    }
}

TEST_F(Session, ADeleteWhileThePlanIsInUsePacksLaterWithoutAWord) {
    const GridRow caesar = session.rows().shown().asRead(2);
    {
        Table other;  // another instance
        ASSERT_TRUE(other.open(root() + "Dateien/Team.dbf"));
        const auto deleted = editing.deleteEmployee(caesar, 2);
        ASSERT_TRUE(deleted);
        EXPECT_EQ(deleted->result.outcome, EntryStore::Written);
        EXPECT_EQ(deleted->select, 2);
        EXPECT_TRUE(alerts.messages.empty());
    }
    Table t;
    t.setHideDeleted(false);
    ASSERT_TRUE(t.open(root() + "Dateien/Team.dbf"));
    EXPECT_EQ(t.recordCount(), 3);
    ASSERT_TRUE(t.goTo(3));
    EXPECT_TRUE(t.isDeleted());
    t.close();
    // The plan free, the next delete packs, the earlier one too.
    const auto deleted = editing.deleteEmployee(session.rows().shown().asRead(1), 1);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->select, 1);
    ASSERT_TRUE(t.open(root() + "Dateien/Team.dbf"));
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(Session, TheCopiedEntryIsTheOneTheCellShows) {
    const GridRow& meier = session.rows()[0];
    editing.copy(meier, 2 + 8);  // 15.12., a day of Meier's vacation
    EXPECT_EQ(editing.copied(), kMeiers);
    editing.copy(meier, 2 + 0);  // an empty day keeps what was copied
    EXPECT_EQ(editing.copied(), kMeiers);
}

// An alert sink whose box is open while `whileShown` runs, as another program goes on meanwhile.
struct BoxAlerts : AlertSink {
    void alert(const std::string& message) override {
        messages.push_back(message);
        if (whileShown)
            whileShown();
    }
    std::vector<std::string> messages;
    std::function<void()> whileShown;
};

// A copy over the plan that cut it short at the open has finished by the time the box is
// closed: the plan is read again rather than left empty. A plan that stays cut short is
// damaged, and told once.
TEST_F(Session, AReadFailedBesideACopyIsReadAgainOnceItsBoxIsClosed) {
    const std::string table = root() + "Dateien/Team.dbf";
    const std::string whole = readBytes(table);
    for (const bool copyFinishes : {true, false}) {
        SCOPED_TRACE(copyFinishes);
        BoxAlerts boxes;
        PlanSession reader(boxes, root());
        reader.openMasterTables(false);
        ASSERT_TRUE(reader.resolve("Dateien", "Team"));
        writeBytes(table, whole.substr(0, 20));
        if (copyFinishes)
            boxes.whileShown = [&] { writeBytes(table, whole); };
        reader.readRows(kDecember, {}, false);
        EXPECT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(reader.rows().size(), copyFinishes ? 3u : 0u);
        writeBytes(table, whole);
    }
}

TEST_F(Session, TheSheetIsOfTheEmployeeTheRowShowsAsStoredNow) {
    EmployeeSheet sheet;
    const GridRow meier = session.rows().shown().asRead(0);
    ASSERT_TRUE(session.readSheet(meier, kDecember, {}, sheet));
    EXPECT_EQ(sheet.daten, std::vector<Entry>{kMeiers});
    // Another tool deletes Meier and packs: record 1 holds Berg now.
    packAside();
    const Result r = session.readSheet(meier, kDecember, {}, sheet);
    EXPECT_EQ(r.status(), Status::Busy);
    EXPECT_NE(r.message().find("Team.dbf\" wird gerade"), std::string::npos) << r.message();
}

}  // namespace
}  // namespace planorix
