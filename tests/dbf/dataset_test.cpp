/*
 * Tests the DataSet layer over a four-record table whose fourth record is deleted: ordering,
 * counting, pending edits and appends with post, cancel and implicit stores on moving, locks held
 * elsewhere, conflicts with changes made by other processes, deletion and pack. Every failure is
 * expected to reach the RecordingAlertSink as a message. Later tests find records again by their
 * bytes, and write while other tools replace the files on disk; there, edits must only land on a
 * record that still holds the bytes the edit began from.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "dbf/dataset.h"
#include "support/tempdir.h"

using namespace planorix;
using namespace std::chrono_literals;

namespace {

class DataSets : public ::testing::Test {
protected:
    // Shortens the lock wait settings for the fixture's lifetime, so attempts against a record or
    // file locked by another Table give up quickly instead of stalling the tests.
    const EngineOverride lockWait_{[](EngineSettings& s) { s.lockWait = {5ms, 30ms}; }};
    void SetUp() override {
        Table t;
        ASSERT_TRUE(
            t.create(dir.file("abt"), {{"TEXT", 'C', 20, 0}, {"NR", 'N', 4, 0}, {"INFO", 'M', 10, 0}}));
        // The third name starts with a byte above 0x7F, which the ordered tests expect after the
        // ASCII names; "Lager" is written deleted, so it is hidden by default.
        const char* names[] = {"Vertrieb", "Einkauf", "\xC4mter", "Lager"};
        for (int i = 0; i < 4; ++i) {
            t.beginAppend();
            t.setString("TEXT", names[i]);
            t.setNumber("NR", i + 1);
            t.setDeleted(i == 3);
            ASSERT_TRUE(t.writeRecord());
        }
    }

    // Collects TEXT over the visible records in the current order with trailing blanks cut; an
    // all-blank value becomes empty, because npos + 1 wraps to 0.
    std::vector<std::string> texts(DataSet& ds) {
        std::vector<std::string> out;
        for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
            out.push_back(ds.getString("TEXT").substr(0, ds.getString("TEXT").find_last_not_of(' ') + 1));
        return out;
    }

    TempDir dir;
    RecordingAlertSink alerts;
};

}  // namespace

// Another tool cuts the table short behind the data set: a count cannot go back to the
// record shown and says so.
TEST_F(DataSets, AScanThatCannotReturnToTheRecordShownIsAlerted) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ASSERT_TRUE(ds.goTo(2));
    // One deletion byte plus the widths of the three fields: 1 + 20 + 4 + 10 = 35.
    const auto record = 1 + 20 + 4 + 10;
    const auto size = std::filesystem::file_size(dir.file("abt.dbf"));
    // Cutting three records and one more byte off the end leaves only record 1, so record 2, the
    // one shown, no longer exists.
    std::filesystem::resize_file(dir.file("abt.dbf"), size - 3 * record - 1);  // record 1 left
    // The count has to go back to record 2 afterwards and cannot; the result is ignored, and only
    // the alert is checked.
    ds.count();
    ASSERT_FALSE(alerts.messages.empty());
    EXPECT_NE(alerts.messages.back().find("abt.dbf\" ist besch\xE4"
                                          "digt (Satz 2)"),
              std::string::npos)
        << alerts.messages.back();
}

TEST_F(DataSets, OrderByColumnIsKeptUntilClearedAndTakesInNewRecords) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "Einkauf", "\xC4mter"}));
    // The deleted fourth record is neither shown nor counted while deleted records are hidden.
    EXPECT_EQ(ds.count(), 3);
    ds.setOrder("TEXT", true);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Einkauf", "Vertrieb", "\xC4mter"}));
    ds.append();
    ds.setString("TEXT", "Buchhaltung");
    ASSERT_TRUE(ds.post());
    // The appended record takes number 5, after the hidden deleted record 4.
    EXPECT_EQ(ds.recno(), 5);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Buchhaltung", "Einkauf", "Vertrieb", "\xC4mter"}));
    ds.setOrder("NR", false);
    // In descending NR, "Buchhaltung", whose NR was never set, comes after Vertrieb's 1, so the
    // order reads Ämter 3, Einkauf 2, Vertrieb 1, Buchhaltung.
    EXPECT_EQ(texts(ds).front(), "\xC4mter");
    EXPECT_EQ(texts(ds).back(), "Buchhaltung");
    ASSERT_TRUE(ds.last());
    // One step back from the last record (Buchhaltung, record 5) in that order reaches Vertrieb,
    // record 1.
    ASSERT_TRUE(ds.previous());
    EXPECT_EQ(ds.recno(), 1);
    ds.clearOrder();
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "Einkauf", "\xC4mter", "Buchhaltung"}));
    ds.setHideDeleted(false);
    // With deleted records shown, the deleted Lager counts as well: 4 + 1 = 5.
    EXPECT_EQ(ds.count(), 5);
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(DataSets, CountingAnOrderThatAnotherOpenOutgrewKeepsTheCurrentRecord) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setOrder("TEXT", true);
    // Ordered by TEXT, Einkauf comes first, and the data set moves to it, record 2.
    ASSERT_EQ(ds.recno(), 2);
    Table other;
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    other.beginAppend();
    other.setString("TEXT", "Buchhaltung");
    ASSERT_TRUE(other.writeRecord());
    // The count takes in the record appended through the other Table, but the data set stays on
    // Einkauf; next then gives Vertrieb, because Buchhaltung sorts before the current record.
    EXPECT_EQ(ds.count(), 4);
    EXPECT_EQ(ds.recno(), 2);
    EXPECT_EQ(ds.getString("TEXT").substr(0, 7), "Einkauf");
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.getString("TEXT").substr(0, 8), "Vertrieb");
}

TEST_F(DataSets, PendingRecordsAreStoredByPostAndDroppedByCancel) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.append();
    ds.setString("TEXT", "verworfen");
    EXPECT_EQ(ds.getString("TEXT"), "verworfen");
    EXPECT_EQ(ds.getNumber("NR"), 0);
    ds.cancel();
    // Cancelling an append writes nothing, so the table still holds four records, and the data set
    // falls back to record 1.
    EXPECT_EQ(ds.table().recordCount(), 4);
    EXPECT_EQ(ds.recno(), 1);
    EXPECT_EQ(ds.getString("TEXT").substr(0, 8), "Vertrieb");

    ds.edit();
    ds.setNumber("NR", 77);
    ds.setString("INFO", "neue Notiz");
    EXPECT_EQ(ds.getNumber("NR"), 77);
    ds.cancel();
    // Cancelling an edit restores the stored values, NR 1 here, and drops the memo text set
    // alongside.
    EXPECT_EQ(ds.getNumber("NR"), 1);

    ds.setNumber("NR", 78);  // a setter opens the edit itself
    ds.setString("INFO", "neue Notiz");
    ASSERT_TRUE(ds.next());  // moving on stores it
    EXPECT_FALSE(ds.pending());
    Table check;
    ASSERT_TRUE(check.open(dir.file("abt.dbf")));
    EXPECT_EQ(check.getNumber("NR"), 78);
    EXPECT_EQ(check.getString("INFO"), "neue Notiz");
    // Storing on a move must also release the record lock the implicit edit took.
    EXPECT_FALSE(check.isLocked(1));
}

TEST_F(DataSets, PostOfALockedRecordAlertsAndStoresNothing) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    Table other;
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    ASSERT_TRUE(other.lockRecord(1));
    ds.setString("TEXT", "ge\xE4ndert");
    // The other Table holds record 1, so the post fails after the short lock wait; exactly one
    // alert names the record, the edit is dropped, and the stored text shows again.
    EXPECT_FALSE(ds.post());
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_NE(alerts.messages[0].find("Satz 1"), std::string::npos);
    EXPECT_FALSE(ds.pending());
    EXPECT_EQ(ds.getString("TEXT").substr(0, 8), "Vertrieb");

    // With the whole file locked elsewhere, an append and a delete are refused as well, each with
    // an alert of its own.
    ASSERT_TRUE(other.lockFile());
    ds.append();
    ds.setString("TEXT", "neu");
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_FALSE(ds.deleteRecord());
    EXPECT_EQ(alerts.messages.size(), 3u);
    other.close();
    // Neither refused operation changed the table: there are still four records, and record 1 is
    // not deleted.
    EXPECT_EQ(ds.table().recordCount(), 4);
    ASSERT_TRUE(ds.first());
    EXPECT_FALSE(ds.isDeleted());
}

// Another process changes record 1 while this one edits it; its exit code tells whether it did.
int changeInChild(const std::string& path, bool deleteIt) {
    const pid_t pid = fork();
    if (pid == 0) {
        RecordingAlertSink quiet;
        DataSet other(quiet);
        bool ok = other.open(path);
        if (deleteIt) {
            ok = ok && other.deleteRecord();
        } else {
            other.setString("INFO", "vom anderen");
            ok = ok && other.post();
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child's exit code (0 when the change was stored, 1 when not) is passed on; 100 stands
    // for a child that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(DataSets, AnEditOfARecordChangedElsewhereMeanwhileStoresNothingAndCanBeRetried) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    // The setter opens the edit, which is based on record 1 as read before the child changes it.
    ds.setNumber("NR", 10);
    ASSERT_EQ(changeInChild(dir.file("abt.dbf"), false), 0);
    // The record no longer holds the bytes the edit began from, so nothing is stored and the
    // conflict text is alerted.
    EXPECT_EQ(ds.postChecked(), DataSet::PostResult::Conflict);
    EXPECT_EQ(alerts.messages,
              std::vector<std::string>{"Der Datensatz wurde inzwischen von einem anderen Benutzer "
                                       "ge\xE4ndert. Die \xC4nderung wird nicht gespeichert."});
    EXPECT_FALSE(ds.pending());
    // The data set now shows what the other process stored; nothing of this edit went in.
    EXPECT_EQ(ds.getString("INFO"), "vom anderen");
    EXPECT_EQ(ds.getNumber("NR"), 1);
    Table check;
    ASSERT_TRUE(check.open(dir.file("abt.dbf")));
    EXPECT_EQ(check.getNumber("NR"), 1);
    EXPECT_EQ(check.getString("INFO"), "vom anderen");
    EXPECT_FALSE(check.isLocked(1));

    // A retry starts from the stored values and goes through.
    ds.setNumber("NR", 10);
    ASSERT_EQ(ds.postChecked(), DataSet::PostResult::Stored);
    ASSERT_TRUE(check.refresh());
    EXPECT_EQ(check.getNumber("NR"), 10);
    EXPECT_EQ(check.getString("INFO"), "vom anderen");
    EXPECT_EQ(alerts.messages.size(), 1u);
}

TEST_F(DataSets, AnEditOfARecordDeletedElsewhereIsAConflictAndCanBeQuiet) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.edit();
    ds.setString("TEXT", "ge\xE4ndert");
    ASSERT_EQ(changeInChild(dir.file("abt.dbf"), true), 0);
    // The Quiet variant reports the conflict without an alert; the data set then shows the record
    // as deleted.
    EXPECT_EQ(ds.postChecked(DataSet::ConflictAlert::Quiet), DataSet::PostResult::Conflict);
    EXPECT_TRUE(alerts.messages.empty());
    EXPECT_TRUE(ds.isDeleted());
    Table check;
    // Deleted records must be shown before the open, or the deleted record 1 would not be current.
    check.setHideDeleted(false);
    ASSERT_TRUE(check.open(dir.file("abt.dbf")));
    EXPECT_TRUE(check.isDeleted());
    EXPECT_EQ(check.getString("TEXT").substr(0, 8), "Vertrieb");
}

TEST_F(DataSets, DeleteHidesTheRecordAndPackRemovesIt) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ASSERT_TRUE(ds.goTo(2));
    ASSERT_TRUE(ds.deleteRecord());
    // Deleting moves on to the next visible record, 3.
    EXPECT_EQ(ds.recno(), 3);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "\xC4mter"}));

    DataSet other(alerts);
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    // Pack is refused while another data set has the table open; the table stays open and keeps
    // its four records.
    EXPECT_FALSE(ds.pack());  // the other data set holds the table open
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_NE(alerts.messages[0].find("abt.dbf"), std::string::npos);
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.table().recordCount(), 4);
    other.close();

    ASSERT_TRUE(ds.pack());
    EXPECT_EQ(ds.table().recordCount(), 2);
    // After a pack the table is open shared again, and the two records still hidden as deleted are
    // gone from the file.
    EXPECT_EQ(ds.table().mode(), OpenMode::Shared);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "\xC4mter"}));
}

TEST_F(DataSets, DeleteInAnOrderMovesToTheNextRecordOfThatOrder) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setOrder("TEXT");
    ASSERT_EQ(ds.recno(), 2);
    // Ordered by TEXT (Einkauf, Vertrieb, Ämter), deleting Einkauf, record 2, moves to Vertrieb,
    // record 1, the next record in that order.
    ASSERT_TRUE(ds.deleteRecord());
    EXPECT_EQ(ds.recno(), 1);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "\xC4mter"}));
}

TEST_F(DataSets, OpenFailureGoesToTheAlert) {
    DataSet ds(alerts);
    Table exclusive;
    ASSERT_TRUE(exclusive.open(dir.file("abt.dbf"), OpenMode::Exclusive));
    // One open fails on the exclusive hold, and the other on a missing file; each failure gives
    // one alert, and the data set ends closed.
    EXPECT_FALSE(ds.open(dir.file("abt.dbf")));
    EXPECT_FALSE(ds.open(dir.file("fehlt.dbf")));
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_FALSE(ds.isOpen());
}

// A value of the wrong type (a master table of an unexpected layout) throws; the record must
// not stay locked against every other user afterwards.
TEST_F(DataSets, PostOfAValueOfTheWrongTypeThrowsAndLeavesNoLock) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setString("TEXT", "Verkauf");
    // NR is numeric, so the string value makes the post throw invalid_argument.
    ds.setValue("NR", std::string("zwei"));
    EXPECT_THROW(ds.postChecked(), std::invalid_argument);
    // The lock the post took has to be released on the way out of the throw, so that another Table
    // can lock record 1 and still reads the old text.
    EXPECT_FALSE(ds.table().isLocked(1));
    Table other;
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    EXPECT_TRUE(other.lockRecord(1));
    EXPECT_EQ(other.getString("TEXT").substr(0, 8), "Vertrieb");
}

// A caller that read record 2 earlier (a grid) and let the data set move on edits or deletes it
// as it read it: stored only while the record still holds those bytes, under its record lock.
TEST_F(DataSets, AnEditAsReadEarlierIsStoredOnlyWhileTheRecordHoldsWhatWasRead) {
    enum Meanwhile { Nothing, Changed, Deleted };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        // Case 1 is a record holding other bytes, and case 9 is past the fourth and last record.
        long recno;  // where the caller saw record 2's bytes
        bool deleteIt;
        bool stored;
    } cases[] = {
        {"untouched", Nothing, 2, false, true},
        {"untouched, deleted", Nothing, 2, true, true},
        {"changed elsewhere", Changed, 2, false, false},
        {"changed elsewhere, deleted", Changed, 2, true, false},
        {"deleted elsewhere", Deleted, 2, false, false},
        {"another record there now", Nothing, 1, false, false},
        {"past the last record", Nothing, 9, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the four records before each case, so that one case's writes do not carry over
        // into the next.
        SetUp();
        alerts.messages.clear();
        DataSet ds(alerts);
        ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
        ASSERT_TRUE(ds.goTo(2));
        const std::string shown = ds.table().recordBytes();
        // The data set moves off record 2, so editAsRead has to find it again by number and bytes.
        ASSERT_TRUE(ds.first());
        Table other;
        ASSERT_TRUE(other.open(dir.file("abt.dbf")));
        if (c.meanwhile != Nothing) {
            ASSERT_TRUE(other.lockRecord(2));
            ASSERT_TRUE(other.goTo(2));
            if (c.meanwhile == Changed)
                other.setString("INFO", "vom anderen");
            else
                other.setDeleted(true);
            ASSERT_TRUE(other.writeRecord());
            other.unlock();
        }
        const std::string before = readBytes(dir.file("abt.dbf"));

        // editAsRead only sets up the edit; the comparison with `shown` under the record lock
        // happens when postChecked runs.
        ASSERT_TRUE(ds.editAsRead(c.recno, shown));
        if (c.deleteIt)
            ds.markDeleted();
        else
            ds.setNumber("NR", 20);
        const DataSet::PostResult result = ds.postChecked();

        EXPECT_EQ(result, c.stored ? DataSet::PostResult::Stored : DataSet::PostResult::Conflict);
        EXPECT_EQ(alerts.messages,
                  c.stored ? std::vector<std::string>{} : std::vector<std::string>{DataSet::kConflictText});
        EXPECT_FALSE(ds.pending());
        other.setHideDeleted(false);
        ASSERT_TRUE(other.goTo(2));
        if (c.stored) {
            EXPECT_EQ(other.isDeleted(), c.deleteIt);
            // A delete stores only the deletion mark, so NR stays 2; an edit stores 20.
            EXPECT_EQ(other.getNumber("NR"), c.deleteIt ? 2 : 20);
            EXPECT_EQ(other.getString("TEXT").substr(0, 7), "Einkauf");
        } else {
            EXPECT_EQ(readBytes(dir.file("abt.dbf")), before);
        }
        // A record lock must be available afterwards; for the out-of-range case record 2 is locked
        // instead of a record that does not exist.
        EXPECT_TRUE(other.lockRecord(c.recno > 4 ? 2 : c.recno));  // no lock left behind
    }
}

TEST_F(DataSets, ARecordIsFoundByItsBytesNearestToWhereItWasShown) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    const std::string first = ds.table().recordBytes();
    Table other;  // a copy of record 1 at record 5
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    other.beginAppend();
    other.setString("TEXT", "Vertrieb");
    other.setNumber("NR", 1);
    ASSERT_TRUE(other.writeRecord());
    ASSERT_TRUE(ds.goTo(3));
    // recnoHolding returns the record number nearest to the given one that holds the bytes: from
    // 1, record 1 (distance 0); from 4, record 5 (distance 1), not record 1 (distance 3).
    EXPECT_EQ(ds.recnoHolding(first, 1), 1);
    EXPECT_EQ(ds.recnoHolding(first, 4), 5);
    ASSERT_TRUE(ds.goTo(2));
    const std::string second = ds.table().recordBytes();
    EXPECT_EQ(ds.recnoHolding(second, 4), 2);
    ASSERT_TRUE(other.lockRecord(2));
    ASSERT_TRUE(other.goTo(2));
    other.setNumber("NR", 7);
    ASSERT_TRUE(other.writeRecord());
    // No record holds the old bytes of record 2 any more, so the result is 0; the search neither
    // moves the data set nor alerts.
    EXPECT_EQ(ds.recnoHolding(second, 2), 0);  // held by no record any more
    EXPECT_EQ(ds.recno(), 2);
    EXPECT_TRUE(alerts.messages.empty());
}

namespace {

// Another tool puts new files at the table's paths (`cp abt.dbf t && mv t abt.dbf`, the same for
// the memo), changed by `change` before they go in.
void copyInPlace(const TempDir& dir, const std::function<void(Table&)>& change = {}) {
    std::filesystem::copy_file(dir.file("abt.dbf"), dir.file("neu.dbf"));
    std::filesystem::copy_file(dir.file("abt.fpt"), dir.file("neu.fpt"));
    if (change) {
        Table t;
        // Changes are made through an exclusive open of the copy before it is renamed into place.
        ASSERT_TRUE(t.open(dir.file("neu.dbf"), OpenMode::Exclusive));
        change(t);
    }
    std::filesystem::rename(dir.file("neu.fpt"), dir.file("abt.fpt"));
    std::filesystem::rename(dir.file("neu.dbf"), dir.file("abt.dbf"));
}

// Opens a fresh Table with deleted records shown and returns the text with trailing blanks cut,
// prefixed with "*" when the record is deleted.
std::string storedText(const TempDir& dir, long recno) {
    Table t;
    t.setHideDeleted(false);
    EXPECT_TRUE(t.open(dir.file("abt.dbf")));
    EXPECT_TRUE(t.goTo(recno));
    const std::string text = t.getString("TEXT");
    return (t.isDeleted() ? "*" : "") + text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

// Writes that hold their lock on files no longer at the table's paths would miss the table:
// the engine refuses them, before and after writing.
TEST_F(DataSets, AWriteToFilesReplacedOnDiskIsRefused) {
    Table t;
    ASSERT_TRUE(t.open(dir.file("abt.dbf")));
    ASSERT_TRUE(t.lockRecord(1));
    ASSERT_TRUE(t.goTo(1));
    t.setString("TEXT", "Nord");
    t.setString("INFO", "neu");
    copyInPlace(dir);
    // The lock taken before the replacement belongs to the old files, so the write is refused as
    // Replaced instead of going into files no longer at the path.
    EXPECT_EQ(t.writeRecord().status(), Status::Replaced);
    t.beginAppend();
    t.setString("TEXT", "Neu");
    EXPECT_EQ(t.writeRecord().status(), Status::Replaced);
    // Neither the refused edit nor the refused append reached the new files: record 1 keeps its
    // text, and the count stays 4.
    EXPECT_EQ(storedText(dir, 1), "Vertrieb");
    Table count;
    ASSERT_TRUE(count.open(dir.file("abt.dbf")));
    EXPECT_EQ(count.recordCount(), 4);
}

// The data set writes into the files now at the table's paths: an edit only while the record
// there holds the bytes the edit began on, else a conflict and nothing stored.
TEST_F(DataSets, PostAppendAndDeleteGoToTheFilesNowInPlace) {
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ASSERT_TRUE(ds.goTo(1));
    ds.setString("TEXT", "Nord");
    copyInPlace(dir);
    // Record 1 in the new files still holds the bytes the edit began from, so the edit is stored
    // there.
    EXPECT_EQ(ds.postChecked(), DataSet::PostResult::Stored);
    EXPECT_EQ(storedText(dir, 1), "Nord");

    copyInPlace(dir);
    ds.append();
    ds.setString("TEXT", "Neu");
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(storedText(dir, 5), "Neu");

    ASSERT_TRUE(ds.goTo(2));
    copyInPlace(dir);
    ASSERT_TRUE(ds.deleteRecord());
    EXPECT_EQ(storedText(dir, 2), "*Einkauf");
    EXPECT_TRUE(alerts.messages.empty());

    // Record 3 holds another text in the new files (a pack moved the records, say).
    ASSERT_TRUE(ds.goTo(3));
    ds.setNumber("NR", 30);
    copyInPlace(dir, [](Table& t) {
        ASSERT_TRUE(t.goTo(3));
        t.setString("TEXT", "Lager");
        ASSERT_TRUE(t.writeRecord());
    });
    const std::string before = readBytes(dir.file("abt.dbf"));
    // Record 3 now reads "Lager" in the new files, which is not what the edit began from, so the
    // post is a conflict and the file stays byte for byte the same.
    EXPECT_EQ(ds.postChecked(), DataSet::PostResult::Conflict);
    EXPECT_EQ(alerts.messages, std::vector<std::string>{DataSet::kConflictText});
    EXPECT_EQ(readBytes(dir.file("abt.dbf")), before);
    ASSERT_TRUE(ds.goTo(1));
    // Moving away and back re-reads record 3 as "Lager", so the later delete begins from those
    // bytes before the next replacement changes them to "Amt".
    ASSERT_TRUE(ds.goTo(3));
    copyInPlace(dir, [](Table& t) {
        ASSERT_TRUE(t.goTo(3));
        t.setString("TEXT", "Amt");
        ASSERT_TRUE(t.writeRecord());
    });
    // The record no longer holds the bytes the delete began from, so the delete is refused and
    // "Amt" stays unmarked.
    EXPECT_FALSE(ds.deleteRecord());
    EXPECT_EQ(storedText(dir, 3), "Amt");
}
