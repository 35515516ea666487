#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "dbf/dataset.h"
#include "support/tempdir.h"

using namespace planorix;
using namespace std::chrono_literals;

namespace {

class DataSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLockWait({5ms, 30ms});
        Table t;
        ASSERT_TRUE(t.create(dir.file("abt"), {{"TEXT", 'C', 20, 0}, {"NR", 'N', 4, 0}, {"INFO", 'M', 10, 0}}));
        const char* names[] = {"Vertrieb", "Einkauf", "\xC4mter", "Lager"};
        for (int i = 0; i < 4; ++i) {
            t.beginAppend();
            t.setString("TEXT", names[i]);
            t.setNumber("NR", i + 1);
            t.setDeleted(i == 3);
            ASSERT_TRUE(t.writeRecord());
        }
    }
    void TearDown() override { setLockWait({}); }

    std::vector<std::string> texts(DataSet& ds)
    {
        std::vector<std::string> out;
        for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
            out.push_back(ds.getString("TEXT").substr(0, ds.getString("TEXT").find_last_not_of(' ') + 1));
        return out;
    }

    TempDir dir;
    RecordingAlertSink alerts;
};

}  // namespace

TEST_F(DataSets, OrderByColumnIsKeptUntilClearedAndTakesInNewRecords)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "Einkauf", "\xC4mter"}));
    EXPECT_EQ(ds.count(), 3);
    ds.setOrder("TEXT", true);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Einkauf", "Vertrieb", "\xC4mter"}));
    ds.append();
    ds.setString("TEXT", "Buchhaltung");
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.recno(), 5);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Buchhaltung", "Einkauf", "Vertrieb", "\xC4mter"}));
    ds.setOrder("NR", false);
    EXPECT_EQ(texts(ds).front(), "\xC4mter");
    EXPECT_EQ(texts(ds).back(), "Buchhaltung");
    ASSERT_TRUE(ds.last());
    ASSERT_TRUE(ds.previous());
    EXPECT_EQ(ds.recno(), 1);
    ds.clearOrder();
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "Einkauf", "\xC4mter", "Buchhaltung"}));
    ds.setHideDeleted(false);
    EXPECT_EQ(ds.count(), 5);
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(DataSets, CountingAnOrderThatAnotherOpenOutgrewKeepsTheCurrentRecord)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setOrder("TEXT", true);
    ASSERT_EQ(ds.recno(), 2);
    Table other;
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    other.beginAppend();
    other.setString("TEXT", "Buchhaltung");
    ASSERT_TRUE(other.writeRecord());
    EXPECT_EQ(ds.count(), 4);
    EXPECT_EQ(ds.recno(), 2);
    EXPECT_EQ(ds.getString("TEXT").substr(0, 7), "Einkauf");
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.getString("TEXT").substr(0, 8), "Vertrieb");
}

TEST_F(DataSets, PendingRecordsAreStoredByPostAndDroppedByCancel)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.append();
    ds.setString("TEXT", "verworfen");
    EXPECT_EQ(ds.getString("TEXT"), "verworfen");
    EXPECT_EQ(ds.getNumber("NR"), 0);
    ds.cancel();
    EXPECT_EQ(ds.table().recordCount(), 4);
    EXPECT_EQ(ds.recno(), 1);
    EXPECT_EQ(ds.getString("TEXT").substr(0, 8), "Vertrieb");

    ds.edit();
    ds.setNumber("NR", 77);
    ds.setString("INFO", "neue Notiz");
    EXPECT_EQ(ds.getNumber("NR"), 77);
    ds.cancel();
    EXPECT_EQ(ds.getNumber("NR"), 1);

    ds.setNumber("NR", 78);  // a setter opens the edit itself
    ds.setString("INFO", "neue Notiz");
    ASSERT_TRUE(ds.next());  // moving on stores it
    EXPECT_FALSE(ds.pending());
    Table check;
    ASSERT_TRUE(check.open(dir.file("abt.dbf")));
    EXPECT_EQ(check.getNumber("NR"), 78);
    EXPECT_EQ(check.getString("INFO"), "neue Notiz");
    EXPECT_FALSE(check.isLocked(1));
}

TEST_F(DataSets, PostOfALockedRecordAlertsAndStoresNothing)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    Table other;
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    ASSERT_TRUE(other.lockRecord(1));
    ds.setString("TEXT", "ge\xE4ndert");
    EXPECT_FALSE(ds.post());
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_NE(alerts.messages[0].find("Satz 1"), std::string::npos);
    EXPECT_FALSE(ds.pending());
    EXPECT_EQ(ds.getString("TEXT").substr(0, 8), "Vertrieb");

    ASSERT_TRUE(other.lockFile());
    ds.append();
    ds.setString("TEXT", "neu");
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_FALSE(ds.deleteRecord());
    EXPECT_EQ(alerts.messages.size(), 3u);
    other.close();
    EXPECT_EQ(ds.table().recordCount(), 4);
    ASSERT_TRUE(ds.first());
    EXPECT_FALSE(ds.isDeleted());
}

// Another process changes record 1 while this one edits it; its exit code tells whether it did.
int changeInChild(const std::string& path, bool deleteIt)
{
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(DataSets, AnEditOfARecordChangedElsewhereMeanwhileStoresNothingAndCanBeRetried)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setNumber("NR", 10);
    ASSERT_EQ(changeInChild(dir.file("abt.dbf"), false), 0);
    EXPECT_EQ(ds.postChecked(), DataSet::PostResult::Conflict);
    EXPECT_EQ(alerts.messages, std::vector<std::string>{
        "Der Datensatz wurde inzwischen von einem anderen Benutzer ge\xE4ndert. Die \xC4nderung wird nicht gespeichert."});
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

TEST_F(DataSets, AnEditOfARecordDeletedElsewhereIsAConflictAndCanBeQuiet)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.edit();
    ds.setString("TEXT", "ge\xE4ndert");
    ASSERT_EQ(changeInChild(dir.file("abt.dbf"), true), 0);
    EXPECT_EQ(ds.postChecked(DataSet::ConflictAlert::Quiet), DataSet::PostResult::Conflict);
    EXPECT_TRUE(alerts.messages.empty());
    EXPECT_TRUE(ds.isDeleted());
    Table check;
    check.setHideDeleted(false);
    ASSERT_TRUE(check.open(dir.file("abt.dbf")));
    EXPECT_TRUE(check.isDeleted());
    EXPECT_EQ(check.getString("TEXT").substr(0, 8), "Vertrieb");
}

TEST_F(DataSets, DeleteHidesTheRecordAndPackRemovesIt)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ASSERT_TRUE(ds.goTo(2));
    ASSERT_TRUE(ds.deleteRecord());
    EXPECT_EQ(ds.recno(), 3);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "\xC4mter"}));

    DataSet other(alerts);
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    EXPECT_FALSE(ds.pack());  // the other data set holds the table open
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_NE(alerts.messages[0].find("abt.dbf"), std::string::npos);
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.table().recordCount(), 4);
    other.close();

    ASSERT_TRUE(ds.pack());
    EXPECT_EQ(ds.table().recordCount(), 2);
    EXPECT_EQ(ds.table().mode(), OpenMode::Shared);
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "\xC4mter"}));
}

TEST_F(DataSets, DeleteInAnOrderMovesToTheNextRecordOfThatOrder)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setOrder("TEXT");
    ASSERT_EQ(ds.recno(), 2);
    ASSERT_TRUE(ds.deleteRecord());
    EXPECT_EQ(ds.recno(), 1);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"Vertrieb", "\xC4mter"}));
}

TEST_F(DataSets, OpenFailureGoesToTheAlert)
{
    DataSet ds(alerts);
    Table exclusive;
    ASSERT_TRUE(exclusive.open(dir.file("abt.dbf"), OpenMode::Exclusive));
    EXPECT_FALSE(ds.open(dir.file("abt.dbf")));
    EXPECT_FALSE(ds.open(dir.file("fehlt.dbf")));
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_FALSE(ds.isOpen());
}

// A value of the wrong type (a master table of an unexpected layout) throws; the record must
// not stay locked against every other user afterwards.
TEST_F(DataSets, PostOfAValueOfTheWrongTypeThrowsAndLeavesNoLock)
{
    DataSet ds(alerts);
    ASSERT_TRUE(ds.open(dir.file("abt.dbf")));
    ds.setString("TEXT", "Verkauf");
    ds.setValue("NR", std::string("zwei"));
    EXPECT_THROW(ds.postChecked(), std::invalid_argument);
    EXPECT_FALSE(ds.table().isLocked(1));
    Table other;
    ASSERT_TRUE(other.open(dir.file("abt.dbf")));
    EXPECT_TRUE(other.lockRecord(1));
    EXPECT_EQ(other.getString("TEXT").substr(0, 8), "Vertrieb");
}
