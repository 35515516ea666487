/*
 * Tests postMerged and rebaseEdit on one plan record that two DataSet handles share through the
 * same file. SetUp writes that record, opens both handles, starts the edit on `mine` and keeps its
 * values as `base`, the common start that postMerged is given. otherStores then edits and posts
 * through `other`, so the stored record moves away from `base` while `mine` is still editing. Each
 * test checks three things: the MergedPost result, what `other` reads after refresh, and the texts
 * that reached the shared RecordingAlertSink.
 */
#include <gtest/gtest.h>

#include "store/employeeidentity.h"
#include "store/recordmerge.h"
#include "store/schemas.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

// Cuts trailing blanks. If the text is all blanks, find_last_not_of returns npos, and npos + 1
// wraps to 0, so the result is empty. Name fields are compared through this, while the memo DATEN
// is compared whole.
std::string trimmed(DataSet& ds, const char* field) {
    std::string s = ds.getString(field);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Two users on one plan record: `mine` opens its edit, `other` stores something in between.
class RecordMerge : public ::testing::Test {
protected:
    void SetUp() override {
        Table t;
        ASSERT_TRUE(t.create(dir.file("plan"), kPlanLayout));
        t.beginAppend();
        t.setString("NACHNAME", "Meier");
        t.setString("VORNAME", "Anna");
        t.setString("DATEN", "Urlaub|01.02.2026|03.02.2026\r\n");
        ASSERT_TRUE(t.writeRecord());
        t.close();
        ASSERT_TRUE(mine.open(dir.file("plan.dbf")));
        ASSERT_TRUE(other.open(dir.file("plan.dbf")));
        mine.edit();
        // Taken after edit() and before either side changes anything, so it holds the values both
        // sides started from.
        base = recordValues(mine);
    }

    void otherStores(const char* field, const char* text) {
        other.edit();
        other.setString(field, text);
        ASSERT_TRUE(other.post());
    }

    TempDir dir;
    RecordingAlertSink alerts;
    // Both data sets report into one sink, so alerts.messages gathers texts from either of them.
    DataSet mine{alerts}, other{alerts};
    std::vector<Value> base;
};

}  // namespace

TEST_F(RecordMerge, OtherFieldsChangedMeanwhileStayBesideMine) {
    otherStores("DATEN", "Krank|05.02.2026|05.02.2026\r\n");
    mine.setString("VORNAME", "Anne");
    // Only VORNAME differs from base on my side and only DATEN on the stored side. No field was
    // changed by both, so the expectation is Stored, no alert, and both changes in the file.
    EXPECT_EQ(postMerged(mine, base, alerts), MergedPost::Stored);
    ASSERT_TRUE(other.refresh());
    EXPECT_EQ(trimmed(other, "VORNAME"), "Anne");
    EXPECT_EQ(other.getString("DATEN"), "Krank|05.02.2026|05.02.2026\r\n");
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(RecordMerge, TheSameFieldChangedMeanwhileStoresNothing) {
    otherStores("VORNAME", "Ute");
    mine.setString("VORNAME", "Anne");
    mine.setString("NACHNAME", "Berg");
    // VORNAME was changed on both sides, so the whole post is refused. The checks below show that
    // NACHNAME, changed only by mine, was not written either, and that exactly one conflict text
    // was raised.
    EXPECT_EQ(postMerged(mine, base, alerts), MergedPost::Conflict);
    ASSERT_TRUE(other.refresh());
    EXPECT_EQ(trimmed(other, "VORNAME"), "Ute");
    EXPECT_EQ(trimmed(other, "NACHNAME"), "Meier");
    EXPECT_EQ(alerts.messages, std::vector<std::string>{DataSet::kConflictText});
}

// After an outside pack the record holds another employee: without keys the entries would
// merge onto them; with the identity as keys nothing is stored.
TEST_F(RecordMerge, ARecordWhoseKeysChangedTakesNothingOfMine) {
    otherStores("NACHNAME", "Schulz");
    mine.setString("DATEN", "Krank|05.02.2026|05.02.2026\r\n");
    // With kIdentityFields passed as keys, the stored NACHNAME no longer equals the one in base.
    // Mine's DATEN change is refused even though the other side never touched DATEN.
    EXPECT_EQ(postMerged(mine, base, alerts, kIdentityFields), MergedPost::Conflict);
    ASSERT_TRUE(other.refresh());
    EXPECT_EQ(other.getString("DATEN"), "Urlaub|01.02.2026|03.02.2026\r\n");
    EXPECT_EQ(alerts.messages, std::vector<std::string>{DataSet::kConflictText});
}

TEST_F(RecordMerge, ARecordDeletedMeanwhileIsNotWritten) {
    ASSERT_TRUE(other.deleteRecord());
    mine.setString("VORNAME", "Anne");
    // The record is expected to stay in the file, marked deleted, with its old VORNAME. The alert
    // is kDeletedText rather than the conflict text.
    EXPECT_EQ(postMerged(mine, base, alerts), MergedPost::Deleted);
    Table t;
    ASSERT_TRUE(t.open(dir.file("plan.dbf")));
    ASSERT_TRUE(t.goTo(1));
    EXPECT_TRUE(t.isDeleted());
    EXPECT_EQ(t.getString("VORNAME").substr(0, 4), "Anna");
    EXPECT_EQ(alerts.messages, std::vector<std::string>{kDeletedText});
}

// After a clash the edit starts again on the stored record: what only I changed is carried
// over, what both changed shows theirs, and the next post stores without a conflict.
TEST_F(RecordMerge, ARebasedEditKeepsWhatDidNotClash) {
    otherStores("VORNAME", "Ute");
    otherStores("DATEN", "Krank|05.02.2026|05.02.2026\r\n");
    mine.setString("VORNAME", "Anne");
    mine.setString("NACHNAME", "Berg");
    // Kept before the refused post, because rebaseEdit needs mine's typed values to tell them
    // apart from base and from the stored record.
    const std::vector<Value> typed = recordValues(mine);
    ASSERT_EQ(postMerged(mine, base, alerts), MergedPost::Conflict);
    // Traced: VORNAME was changed by both, so theirs (Ute) shows. NACHNAME was changed only by
    // mine, so Berg is carried over. DATEN was changed only by them, so their memo shows.
    const Rebased rebased = rebaseEdit(mine, base, typed);
    EXPECT_TRUE(rebased.clashed);
    const Value& storedName = rebased.stored.at(std::size_t(mine.table().fieldIndex("VORNAME")));
    EXPECT_EQ(std::get<std::string>(storedName).substr(0, 3), "Ute");
    EXPECT_TRUE(mine.pending());
    EXPECT_EQ(trimmed(mine, "VORNAME"), "Ute");
    EXPECT_EQ(trimmed(mine, "NACHNAME"), "Berg");
    EXPECT_EQ(mine.getString("DATEN"), "Krank|05.02.2026|05.02.2026\r\n");
    // rebased.stored replaces base here. The stored record now equals it, so only mine's
    // carried-over NACHNAME counts as a change and nothing clashes.
    EXPECT_EQ(postMerged(mine, rebased.stored, alerts), MergedPost::Stored);
    ASSERT_TRUE(other.refresh());
    EXPECT_EQ(trimmed(other, "VORNAME"), "Ute");
    EXPECT_EQ(trimmed(other, "NACHNAME"), "Berg");
    // Two posts were made, but only the first raised a conflict text.
    EXPECT_EQ(alerts.messages, std::vector<std::string>{DataSet::kConflictText});
}

TEST_F(RecordMerge, ANewRecordThatFailedIsPendingAgainWithItsValues) {
    mine.cancel();
    mine.append();
    mine.setString("NACHNAME", "Neu");
    const std::vector<Value> typed = recordValues(mine);
    mine.cancel();  // as a refused append leaves it
    // With an empty base, the expectation is an empty stored list, and the append is pending again
    // with the typed NACHNAME.
    EXPECT_TRUE(rebaseEdit(mine, {}, typed).stored.empty());
    EXPECT_TRUE(mine.appendPending());
    EXPECT_EQ(postMerged(mine, {}, alerts), MergedPost::Stored);
    // Two records: the one SetUp wrote plus the appended one.
    EXPECT_EQ(mine.table().recordCount(), 2);
    EXPECT_EQ(trimmed(mine, "NACHNAME"), "Neu");
}

TEST_F(RecordMerge, AnUnchangedEditWritesNoByte) {
    // Both the table file and its memo file are read first, so a byte written to either would
    // change the joined text.
    const std::string before = readBytes(dir.file("plan.dbf")) + readBytes(dir.file("plan.fpt"));
    mine.setString("VORNAME", "Anna");  // typed over with the same text
    // Typing the same text leaves the record equal to base; the post still reports Stored while
    // neither file changes.
    EXPECT_EQ(postMerged(mine, base, alerts), MergedPost::Stored);
    EXPECT_EQ(readBytes(dir.file("plan.dbf")) + readBytes(dir.file("plan.fpt")), before);
}
