/*
 * Tests of the employee dialog, run through showEmployeeDialog over a real plan table on disk.
 * Plan writes the table, opens a DataSet on it and offers edit(), which puts the set into a
 * pending edit, queues a callback for once the modal dialog shows, and then blocks in the dialog
 * until it closes. The callback drives the dialog's controls. Afterwards the tests read the files
 * again with fresh Table objects. Some tests add a second writer while the dialog is open: a
 * forked process through its own DataSet, or new files moved over the plan. They then check the
 * alert, what the dialog shows, and what finally lands on disk.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "dialogs/employeedialog.h"
#include "gui/celleditors.h"
#include "gui/listgrid.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "store/schemas.h"
#include "support/accessible.h"
#include "support/tempdir.h"
#include "support/must.h"

using namespace planorix;
using planorix::testing::must;

namespace {

// One employee as the plan table receives it; daten and urlaub are memo text of CRLF-ended lines
// whose values are separated by "|".
struct Person {
    const char* nachname;
    const char* vorname;
    const char* abteilung;
    const char* bundesland;
    const char* daten;
    const char* urlaub;
};

// A plan table made through the engine, its data set and the lists the dialog shows.
struct Plan {
    // Holds plan.dbf and its memo plan.fpt; replaceFiles swaps both inside this folder.
    TempDir dir;
    std::string path = dir.file("plan.dbf");
    RecordingAlertSink alerts;
    // Built on alerts, so the conflict and deletion messages that tests compare end up in
    // alerts.messages.
    DataSet set{alerts};
    AppData app;

    explicit Plan(const std::vector<Person>& staff) {
        write(path, staff);
        // Starts with an empty entry; pickingAnEntryWritesItsText relies on record 2 keeping
        // "Lager" when index 1 is set by code.
        app.aAbteilungen = {"", "Verkauf Nord", "Verkauf", "Lager"};
        app.cDefaultBundesland = "Hessen";
        if (!set.open(path))
            qFatal("plan not open");
    }

    // Creates the table with kPlanLayout and appends one record per Person in order, so staff()[0]
    // becomes record 1.
    static void write(const std::string& path, const std::vector<Person>& staff) {
        Table t;
        if (!t.create(path, kPlanLayout))
            qFatal("no plan table");
        for (const Person& p : staff) {
            t.beginAppend();
            t.setString("NACHNAME", p.nachname);
            t.setString("VORNAME", p.vorname);
            t.setString("ABTEILUNG", p.abteilung);
            t.setString("BUNDESLAND", p.bundesland);
            // Every employee starts with Monday ticked; checkBoxesStoreTheirStateHoweverChanged
            // expects MONTAG false after toggling box 0.
            t.setBool("MONTAG", true);
            t.setString("DATEN", p.daten);
            t.setString("URLAUB", p.urlaub);
            // qFatal stops the whole run, since every check after a failed write would read a
            // wrong table.
            if (!t.writeRecord())
                qFatal("no record");
        }
    }

    // Another tool puts new files in place of the plan's (a copy moved over it, or a pack).
    void replaceFiles(const std::vector<Person>& staff) {
        // The new table is written beside the plan under another name, so both its files exist in
        // full before anything is replaced.
        write(dir.file("neu.dbf"), staff);
        // The memo goes first, so that once the new .dbf takes the plan's name its memo blocks are
        // already in place; rename replaces an existing target.
        std::filesystem::rename(dir.file("neu.fpt"), dir.file("plan.fpt"));
        std::filesystem::rename(dir.file("neu.dbf"), path);
    }

    // Memo bytes are included, so "no byte changed" checks also cover DATEN and URLAUB text.
    std::string bytes() const { return readBytes(path) + readBytes(dir.file("plan.fpt")); }

    // Runs the dialog on a pending edit of record `recno`; `act` works it and ends it.
    int edit(long recno, const std::function<void(TFormMitarbeiter&)>& act,
             TFormMitarbeiter::Openers openers = {}) {
        // The set must stand on the record in a pending edit before the dialog opens, because the
        // dialog works on that pending edit.
        set.goTo(recno);
        set.edit();
        // showEmployeeDialog blocks in the modal loop, so the action is queued with a zero timer
        // and runs only once that loop spins and the dialog is the active modal widget.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TFormMitarbeiter*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(*dialog);
            if (dialog->isVisible())
                dialog->controls().oBtnBmp2->click();  // a failed check must not leave it open
        });
        // Third argument false edits the current record; takingOverWritesTheFilesNowInPlace passes
        // true after set.append() for a new one. The result is what the tests compare: 1 for
        // Übernehmen, 2 for oBtnBmp2, 0 for the close box.
        return showEmployeeDialog(set, app, false, alerts, nullptr, std::move(openers));
    }

    // Opens the table anew on each call, so it reports what is on disk and not the set's buffer.
    bool flag(long recno, const char* name) {
        Table t;
        must(t.open(path));
        must(t.goTo(recno));
        return t.getBool(name);
    }

    std::string field(long recno, const char* name) {
        Table t;
        must(t.open(path));
        must(t.goTo(recno));
        std::string s = t.getString(name);
        // Character fields come back blank-padded; an all-blank value gives npos, and npos + 1
        // wraps to 0, so the result is an empty string.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

// Stored unsorted, with Urlaub before Krank; the dialog lists them by start date, Krank first.
const char* kEntries = "Urlaub|10.03.2026|12.03.2026\r\nKrank|01.03.2026|01.03.2026\r\n";

std::vector<Person> staff() {
    // Record 1 has a lower-case Bundesland so the display can differ from the stored text. Record
    // 2 has empty first name, entries and entitlements.
    return {{"Meier", "Anna", "Verkauf", "bayern", kEntries, "2026|30\r\n2025|28\r\n"},
            {"Berg", "", "Lager", "Berlin", "", ""}};
}

// Another process stores `text` into `field` (or, without a field, deletes the record) while
// the dialog is open.
void otherProcess(const std::string& path, long recno, const char* field, const char* text = "") {
    // The child acts as a second user with its own DataSet and handles; _exit skips the exit
    // handlers and Qt teardown copied from the parent.
    const pid_t pid = fork();
    if (pid == 0) {
        RecordingAlertSink quiet;
        DataSet other(quiet);
        // Each step runs only if the earlier ones succeeded, so any failure ends in exit code 1.
        bool ok = other.open(path) && other.goTo(recno);
        if (field) {
            other.setString(field, text);
            ok = ok && other.post();
        } else {
            ok = ok && other.deleteRecord();
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting makes the other user's change reach the disk before the dialog takes its next step;
    // a nonzero code fails the calling test.
    waitpid(pid, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
}

// Reads each cell's display text through the model, so the result follows any sorting in the grid.
// Rows are joined by ";" and cells by "|".
QString shown(const ListGrid* grid) {
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells << grid->model()->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

}  // namespace

class EmployeeDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Record 1 shows "Bayern" capitalised while "bayern" is stored, and taking over must still
    // leave every byte of both files alone.
    void takingOverUnchangedChangesNoByte() {
        Plan plan(staff());
        const std::string before = plan.bytes();
        const int result = plan.edit(1, [](TFormMitarbeiter& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Mitarbeiter bearbeiten"));
            QCOMPARE(d.controls().oEditName->text(), QStringLiteral("Meier"));
            QCOMPARE(d.controls().oCbxAbteilung->currentText(), QStringLiteral("Verkauf"));
            QCOMPARE(d.controls().oCbxBundesland->currentText(), QStringLiteral("Bayern"));
            QCOMPARE(shown(d.controls().oBrwDaten),
                     QStringLiteral("Krank|01.03.2026|01.03.2026;Urlaub|10.03.2026|12.03.2026"));
            QCOMPARE(shown(d.controls().oBrwUrlaub), QStringLiteral("2025|28;2026|30"));
            d.controls().oBtnTake->click();
        });
        QCOMPARE(result, 1);
        QVERIFY(plan.bytes() == before);
    }

    // Two pixels of slack absorb the rounding when an odd dialog size is centred.
    void opensCentredAtTheSizeItsLayoutNeeds() {
        Plan plan(staff());
        plan.edit(1, [](TFormMitarbeiter& d) {
            QVERIFY(d.width() >= d.minimumSizeHint().width());
            QVERIFY(d.height() >= d.minimumSizeHint().height());
            const QPoint offset =
                d.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
            QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
                     qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
        });
    }

    // The record's raw bytes are taken before the edit; afterwards VORNAME is set back in memory
    // only, so any other changed byte makes the comparison fail.
    void aChangedFirstNameStoresOnlyThat() {
        Plan plan(staff());
        Table before;
        must(before.open(plan.path));
        must(before.goTo(1));
        const std::string oldRecord = before.recordBytes();
        before.close();
        plan.edit(1, [](TFormMitarbeiter& d) {
            d.controls().oEditVorname->selectAll();
            QTest::keyClicks(d.controls().oEditVorname, QStringLiteral("Anne"));
            d.controls().oBtnTake->click();
        });
        QCOMPARE(plan.field(1, "VORNAME"), std::string("Anne"));
        Table after;
        must(after.open(plan.path));
        must(after.goTo(1));
        after.setString("VORNAME", "Anna");  // in memory only: the rest must be the same bytes
        QVERIFY(after.recordBytes() == oldRecord);
    }

    // A change made by code is not written, while a key press is. Down from "Berlin" picks
    // "Brandenburg", and box 6 is Sunday.
    void pickingAnEntryWritesItsText() {
        Plan plan(staff());
        plan.edit(2, [](TFormMitarbeiter& d) {
            d.controls().oCbxAbteilung->setCurrentIndex(1);  // set by a program: not written
            QCOMPARE(d.controls().oCbxAbteilung->currentIndex(), 1);
            QTest::keyClick(d.controls().oCbxBundesland, Qt::Key_Down);  // the user's pick
            d.controls().oCbxTage[6]->click();
            d.controls().oBtnTake->click();
        });
        QCOMPARE(plan.field(2, "ABTEILUNG"), std::string("Lager"));
        QCOMPARE(plan.field(2, "BUNDESLAND"), std::string("Brandenburg"));
        Table t;
        must(t.open(plan.path));
        must(t.goTo(2));
        QVERIFY(t.getBool("SONNTAG"));
    }

    // Escape, on the dialog or in a field, must not close it. oBtnBmp2 gives 2, the close box
    // gives 0, and neither writes anything or leaves the set pending.
    void escLeavesItOpenAndCancelWritesNothing() {
        Plan plan(staff());
        const std::string before = plan.bytes();
        const int result = plan.edit(1, [](TFormMitarbeiter& d) {
            QTest::keyClicks(d.controls().oEditName, QStringLiteral("x"));
            d.controls().oCbxInaktiv->click();
            // Opens an edit in the entitlement grid, as aCellStillOpenIsTakenOver shows, so
            // cancelling must also discard an open cell.
            d.EditDaten(1, 1);
            QTest::keyClick(&d, Qt::Key_Escape);
            QTest::keyClick(d.controls().oEditName, Qt::Key_Escape);
            QVERIFY(d.isVisible());
            d.controls().oBtnBmp2->click();
            QCOMPARE(d.result(), 2);
        });
        QCOMPARE(result, 2);
        QCOMPARE(plan.edit(1,
                           [](TFormMitarbeiter& d) {
                               QTest::keyClicks(d.controls().oEditName, QStringLiteral("y"));
                               d.close();  // the close box
                           }),
                 0);
        QVERIFY(plan.bytes() == before);
        QVERIFY(!plan.set.pending());
    }

    // Rows given to selectRow count from 1. After the descending sort, row 2 is Krank, so Urlaub
    // stays.
    void sortedEntriesDeleteTheRowShownAndStoreInTheShownOrder() {
        Plan plan(staff());
        ScriptedBoxes boxes({BoxAnswer::Yes});
        plan.edit(1, [](TFormMitarbeiter& d) {
            d.controls().oBrwDaten->sortByColumn(1);
            // A second sort on the same column reverses it.
            d.controls().oBrwDaten->sortByColumn(1);  // "von" descending: Urlaub first
            d.controls().oBrwDaten->selectRow(2);
            d.controls().oBtnBmp4->click();
            QCOMPARE(shown(d.controls().oBrwDaten), QStringLiteral("Urlaub|10.03.2026|12.03.2026"));
            d.controls().oBrwUrlaub->sortByColumn(1);
            d.controls().oBrwUrlaub->sortByColumn(1);  // days descending: 2026 before 2025
            d.controls().oBtnTake->click();
        });
        // Exactly one confirmation box is shown, for the single deletion; its scripted answer is
        // Yes.
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("Soll der Datensatz wirklich gelöscht werden?"));
        QCOMPARE(plan.field(1, "DATEN"), std::string("Urlaub|10.03.2026|12.03.2026\r\n"));
        // Stored in the order shown: after the descending sort by days, 2026|30 comes before
        // 2025|28.
        QCOMPARE(plan.field(1, "URLAUB"), std::string("2026|30\r\n2025|28\r\n"));
    }

    // EditDaten(1, 1) adds an entitlement row with its editor open. The typed year has to reach
    // the record even though the cell was never closed before the mouse click.
    void aCellStillOpenIsTakenOver() {
        Plan plan(staff());
        plan.edit(2, [](TFormMitarbeiter& d) {
            d.EditDaten(1, 1);
            auto* editor = qobject_cast<CellEditor*>(
                d.controls().oBrwUrlaub->indexWidget(d.controls().oBrwUrlaub->currentIndex()));
            QVERIFY(editor);
            QTest::keyClicks(editor->control(), QStringLiteral("2031"));
            QTest::mouseClick(d.controls().oBtnTake, Qt::LeftButton);
        });
        // The new row has only its year typed, so its days stay 0.
        QCOMPARE(ReadUrlaub(plan.field(2, "URLAUB")), (std::vector<Entitlement>{{2031, 0}}));
    }

    // Both users changed the entries: the alert, then the dialog stands on the record as stored,
    // shows their entries and keeps the rest of the input; the next "Übernehmen" stores.
    void entriesChangedMeanwhileAreShownAndTheRestIsKept() {
        // The user deletes an entry and an entitlement and types a personnel number, while the
        // other process rewrites DATEN.
        Plan plan(staff());
        const char* theirs = "Schule|02.03.2026|02.03.2026\r\n";
        ScriptedBoxes boxes;
        const int result = plan.edit(1, [&](TFormMitarbeiter& d) {
            otherProcess(plan.path, 1, "DATEN", theirs);
            d.controls().oBrwDaten->selectRow(1);
            // EditDaten(x, 2) deletes the selected row: 2 acts on the entries grid, 1 on the
            // entitlement grid.
            d.EditDaten(2, 2);
            d.controls().oBrwUrlaub->selectRow(1);
            d.EditDaten(1, 2);
            QTest::keyClicks(d.controls().oEditPersonalNr, QStringLiteral("17"));
            // The first take hits the conflict and must not close; the second, made after the
            // fresh state is shown, stores.
            d.controls().oBtnTake->click();
            QVERIFY(d.isVisible());
            QCOMPARE(plan.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
            QCOMPARE(shown(d.controls().oBrwDaten), QStringLiteral("Schule|02.03.2026|02.03.2026"));
            // Their DATEN replaces the user's, but the user's deletion of 2025|28 from the
            // entitlements stays.
            QCOMPARE(shown(d.controls().oBrwUrlaub), QStringLiteral("2026|30"));
            QCOMPARE(d.controls().oEditPersonalNr->text(), QStringLiteral("17"));
            d.controls().oBtnTake->click();
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(result, 1);
        QCOMPARE(plan.alerts.messages.size(), std::size_t(1));
        QCOMPARE(plan.field(1, "DATEN"), std::string(theirs));
        QCOMPARE(plan.field(1, "URLAUB"), std::string("2026|30\r\n"));
        QCOMPARE(plan.field(1, "PERSONALNR"), std::string("17"));
        QVERIFY(!plan.set.pending());
    }

    // Only the entitlements and the personnel number change here, not DATEN, so the other user's
    // DATEN is kept without any conflict alert.
    void entriesChangedMeanwhileStayWhenOnlyOtherValuesChanged() {
        Plan plan(staff());
        const char* theirs = "Schule|02.03.2026|02.03.2026\r\n";
        ScriptedBoxes boxes;
        const int result = plan.edit(1, [&](TFormMitarbeiter& d) {
            otherProcess(plan.path, 1, "DATEN", theirs);
            d.controls().oBrwUrlaub->selectRow(1);
            d.EditDaten(1, 2);
            d.controls().oEditPersonalNr->setFocus();
            QTest::keyClicks(d.controls().oEditPersonalNr, QStringLiteral("17"));
            d.controls().oBtnTake->click();
        });
        QCOMPARE(result, 1);
        QCOMPARE(plan.field(1, "DATEN"), std::string(theirs));
        QCOMPARE(plan.field(1, "URLAUB"), std::string("2026|30\r\n"));
        QCOMPARE(plan.field(1, "PERSONALNR"), std::string("17"));
        QCOMPARE(boxes.shown().size(), std::size_t(1));  // the delete question only
        QVERIFY(plan.alerts.messages.empty());
    }

    // Both users changed the first name: theirs is shown, the last name typed here stays.
    void aFieldChangedMeanwhileIsShownAndTheRestIsKept() {
        // Both sides write VORNAME, so the take conflicts and the other user's value wins; the
        // typed last name is carried into the second take.
        Plan plan(staff());
        const int result = plan.edit(1, [&](TFormMitarbeiter& d) {
            otherProcess(plan.path, 1, "VORNAME", "Ute");
            d.controls().oEditVorname->selectAll();
            QTest::keyClicks(d.controls().oEditVorname, QStringLiteral("Anne"));
            d.controls().oEditName->selectAll();
            QTest::keyClicks(d.controls().oEditName, QStringLiteral("Brandt"));
            d.controls().oBtnTake->click();
            QVERIFY(d.isVisible());
            QCOMPARE(plan.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
            QCOMPARE(d.controls().oEditVorname->text(), QStringLiteral("Ute"));
            QCOMPARE(d.controls().oEditName->text(), QStringLiteral("Brandt"));
            d.controls().oBtnTake->click();
        });
        QCOMPARE(result, 1);
        QCOMPARE(plan.alerts.messages.size(), std::size_t(1));
        QCOMPARE(plan.field(1, "VORNAME"), std::string("Ute"));
        QCOMPARE(plan.field(1, "NACHNAME"), std::string("Brandt"));
        // DATEN was touched by neither side and keeps its original text.
        QCOMPARE(plan.field(1, "DATEN"), std::string(kEntries));
    }

    // The other process deletes record 2 before the take; typing into the name field gives the
    // dialog a change to store.
    void aRecordDeletedMeanwhileIsNotWritten() {
        Plan plan(staff());
        const int result = plan.edit(2, [&](TFormMitarbeiter& d) {
            otherProcess(plan.path, 2, nullptr);
            QTest::keyClicks(d.controls().oEditName, QStringLiteral("x"));
            d.controls().oBtnTake->click();
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(result, 1);  // the caller rebuilds: the employee is gone
        QVERIFY(!plan.set.pending());
        QCOMPARE(plan.alerts.messages,
                 std::vector<std::string>{
                     "Der Datensatz wurde inzwischen von einem anderen Benutzer gel\xF6scht."});
        // A deleted record can still be read by number, and it still holds "Berg", not the typed
        // change.
        QCOMPARE(plan.field(2, "NACHNAME"), std::string("Berg"));
    }

    // New files moved over the plan while the dialog is open: a change and a new employee go
    // into them, not into the files that were replaced.
    void takingOverWritesTheFilesNowInPlace() {
        // After the swap the set must write into the new files. Box 5 is Saturday, and the other
        // fields come from the new record 1.
        Plan plan(staff());
        const int result = plan.edit(1, [&](TFormMitarbeiter& d) {
            plan.replaceFiles(staff());
            d.controls().oCbxTage[5]->click();
            d.controls().oBtnTake->click();
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(result, 1);
        QVERIFY(plan.flag(1, "SAMSTAG"));
        QCOMPARE(plan.field(1, "NACHNAME"), std::string("Meier"));

        // A second swap, then a new employee: staff() has two records, so the appended one must
        // land as record 3 in the new files, with no alert.
        plan.replaceFiles(staff());
        plan.set.append();
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<TFormMitarbeiter*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QTest::keyClicks(d->controls().oEditName, QStringLiteral("Adam"));
            d->controls().oBtnTake->click();
        });
        QCOMPARE(showEmployeeDialog(plan.set, plan.app, true, plan.alerts, nullptr), 1);
        QCOMPARE(plan.field(3, "NACHNAME"), std::string("Adam"));
        QVERIFY(plan.alerts.messages.empty());
    }

    // An outside pack while the dialog is open: the record read holds another employee now.
    // The user's change reaches only their own employee, found where the pack put them; with
    // two records that may be theirs, nothing is stored and the dialog closes.
    void afterAnOutsidePackTheChangeReachesOnlyTheUsersEmployee() {
        // Anna, Ute and Jens are written; the user edits record 2 (Ute), and the new files hold
        // only Ute and Jens, so Ute now sits at record 1.
        const Person anna{"Meier", "Anna", "Verkauf", "Bayern", kEntries, ""};
        const Person ute{"Berg", "Ute", "Lager", "Berlin", "", ""};
        const Person jens{"Sturm", "Jens", "Lager", "Berlin", "", ""};
        {  // records Anna, Ute, Jens; Anna deleted outside: Ute 1, Jens 2
            Plan plan({anna, ute, jens});
            const int result = plan.edit(2, [&](TFormMitarbeiter& d) {
                plan.replaceFiles({ute, jens});
                d.controls().oCbxTage[5]->click();
                d.controls().oBtnTake->click();
                // The first take finds another employee at record 2 and conflicts; the dialog
                // moves to Ute at record 1 and keeps the Saturday tick.
                QVERIFY(d.isVisible());
                QCOMPARE(plan.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
                QCOMPARE(d.controls().oEditName->text(), QStringLiteral("Berg"));
                QVERIFY(d.controls().oCbxTage[5]->isChecked());
                d.controls().oBtnTake->click();
                QVERIFY(!d.isVisible());
            });
            QCOMPARE(result, 1);
            QCOMPARE(plan.field(1, "NACHNAME"), std::string("Berg"));
            QVERIFY(plan.flag(1, "SAMSTAG"));
            QCOMPARE(plan.field(2, "NACHNAME"), std::string("Sturm"));
            // Jens, who now holds the record number the dialog started on, is left untouched.
            QVERIFY(!plan.flag(2, "SAMSTAG"));
        }
        {  // two namesakes, no personnel number, the user's changed outside too: which one is
            // the user's cannot be told
            const Person hans{"Name05", "Hans", "Lager", "Berlin", "", "2026|30\r\n"};
            // The three Hans records match in every field but URLAUB; since the user's own record
            // changed outside as well, two records remain possible.
            const Person changed{"Name05", "Hans", "Lager", "Berlin", "", "2026|25\r\n"};
            const Person namesake{"Name05", "Hans", "Lager", "Berlin", "", "2026|20\r\n"};
            Plan plan({anna, hans, namesake});
            std::string before;
            const int result = plan.edit(2, [&](TFormMitarbeiter& d) {
                plan.replaceFiles({changed, namesake});
                // Taken after the swap, so equality below shows the take wrote nothing into the
                // new files.
                before = plan.bytes();
                d.controls().oCbxTage[5]->click();
                d.controls().oBtnTake->click();
                QVERIFY(!d.isVisible());
            });
            QCOMPARE(result, 1);
            QCOMPARE(plan.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
            QVERIFY(plan.bytes() == before);
        }
    }

    // What is stored is the boxes' state, however it was changed.
    void checkBoxesStoreTheirStateHoweverChanged() {
        // Box 6 (Sunday) and box 0 (Monday) are toggled through the accessibility action, Inaktiv
        // by setChecked and box 2 (Wednesday) by toggle. Every kind of change must reach the
        // record.
        Plan plan(staff());
        plan.edit(1, [](TFormMitarbeiter& d) {
            QVERIFY(toggleAccessibly(d.controls().oCbxTage[6]));
            QVERIFY(toggleAccessibly(d.controls().oCbxTage[0]));
            d.controls().oCbxInaktiv->setChecked(true);
            d.controls().oCbxTage[2]->toggle();
            QVERIFY(d.controls().oCbxTage[6]->isChecked() && !d.controls().oCbxTage[0]->isChecked());
            d.controls().oBtnTake->click();
        });
        Table t;
        must(t.open(plan.path));
        must(t.goTo(1));
        QVERIFY(t.getBool("SONNTAG"));
        QVERIFY(!t.getBool("MONTAG"));
        QVERIFY(t.getBool("MITTWOCH"));
        QVERIFY(t.getBool("INAKTIV"));
    }

    // A screen reader names each field by its label, not by the group box around it.
    void fieldsAreNamedByTheirLabels() {
        // Each field's first Label relation must be its own label text.
        Plan plan(staff());
        plan.edit(1, [](TFormMitarbeiter& dialog) {
            const auto d = dialog.controls();
            const std::pair<QWidget*, const char*> fields[] = {{d.oEditVorname, "Vorname:"},
                                                               {d.oEditName, "Name:"},
                                                               {d.oEditPersonalNr, "Personalnr.:"},
                                                               {d.oCbxAbteilung, "Abteilung:"},
                                                               {d.oCbxBundesland, "Bundesland:"}};
            for (const auto& [field, label] : fields) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
                QVERIFY(a);
                const auto labels = a->relations(QAccessible::Label);  // its label, then the box
                QVERIFY(!labels.isEmpty());
                QCOMPARE(labels[0].first->text(QAccessible::Name), QString::fromLatin1(label));
            }
            // A list names its current item, or, showing none, its label.
            d.oCbxBundesland->setCurrentIndex(-1);
            // With no current item, the combo box falls back to its label for its name.
            QCOMPARE(QAccessible::queryAccessibleInterface(d.oCbxBundesland)->text(QAccessible::Name),
                     QStringLiteral("Bundesland:"));
        });
    }

    // The two lists' tools of the same caption say which list they act on; the caption shows.
    void listToolsSayWhichListTheyActOn() {
        // Both lists have tools captioned "Bearbeiten" and "Löschen", so their accessible names
        // must name the list while the visible caption stays short.
        Plan plan(staff());
        plan.edit(1, [](TFormMitarbeiter& dialog) {
            const auto d = dialog.controls();
            const std::pair<QToolButton*, const char*> tools[] = {{d.oBtnBmp7, "Urlaubsanspruch l\xF6schen"},
                                                                  {d.oBtnBmp8, "Urlaubsanspruch bearbeiten"},
                                                                  {d.oBtnBmp4, "Eintrag l\xF6schen"},
                                                                  {d.oBtnBmp5, "Eintrag bearbeiten"}};
            for (const auto& [tool, name] : tools)
                QCOMPARE(QAccessible::queryAccessibleInterface(tool)->text(QAccessible::Name), toQt(name));
            QCOMPARE(d.oBtnBmp8->text(), QStringLiteral("Bearbeiten"));
            QCOMPARE(d.oBtnBmp4->text(), toQt("L\xF6schen"));
        });
    }

    // The opener replaces the entry dialog: it records whether it was called to edit and the row
    // in focus, then appends one "Schule" entry.
    void theEntryDialogWorksOnTheEntriesGrid() {
        Plan plan(staff());
        std::vector<std::pair<bool, int>> calls;
        const auto openEntryDialog = [&](TFormMitarbeiter& host, bool lEdit) {
            calls.emplace_back(lEdit, host.nArrayAt());
            std::vector<Entry> list = host.entries();
            list.push_back({"Schule", Date(2026, 4, 1), Date(2026, 4, 2)});
            host.SetArray(list);
        };
        plan.edit(
            2,
            [&](TFormMitarbeiter& d) {
                // Record 2 has no entries, so editing opens nothing. oBtnBmp3 then adds and calls
                // the opener with (false, 0).
                d.EditEintraege();  // an empty list: nothing opens
                d.controls().oBtnBmp3->click();
                d.controls().oBrwDaten->selectRow(1);
                const QPoint at =
                    d.controls().oBrwDaten->visualRect(d.controls().oBrwDaten->model()->index(0, 0)).center();
                // Press, a double-click event and release reproduce a real double click on row 1,
                // which opens the opener with (true, 1).
                QTest::mousePress(d.controls().oBrwDaten->viewport(), Qt::LeftButton, {}, at);
                QMouseEvent twice(QEvent::MouseButtonDblClick, at,
                                  d.controls().oBrwDaten->viewport()->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(d.controls().oBrwDaten->viewport(), &twice);
                QTest::mouseRelease(d.controls().oBrwDaten->viewport(), Qt::LeftButton, {}, at);
                d.controls().oBtnTake->click();
            },
            {openEntryDialog, {}});
        QCOMPARE(calls, (std::vector<std::pair<bool, int>>{{false, 0}, {true, 1}}));
        // Each of the two calls appended one entry to the empty list, so two are stored.
        QCOMPARE(ReadEintraege(plan.field(2, "DATEN")).size(), std::size_t(2));
    }

    // The first print shows the stored values. The second reflects the unsaved input, with the
    // first name trimmed, the number in brackets and "inaktiv" appended. Cancelling afterwards
    // leaves the files unchanged.
    void printingShowsTheValuesAsTheyStand() {
        Plan plan(staff());
        std::vector<EmployeeSheet> sheets;
        const std::string before = plan.bytes();
        const auto printSheet = [&](const EmployeeSheet& s) { sheets.push_back(s); };
        plan.edit(2,
                  [&](TFormMitarbeiter& d) {
                      d.controls().oBtnDrucken->click();
                      d.controls().oCbxInaktiv->click();
                      QTest::keyClicks(d.controls().oEditVorname, QStringLiteral(" Ute "));
                      QTest::keyClicks(d.controls().oEditPersonalNr, QStringLiteral("9"));
                      d.controls().oBtnDrucken->click();
                      d.controls().oBtnBmp2->click();
                  },
                  {{}, printSheet});
        QCOMPARE(sheets.size(), std::size_t(2));
        QCOMPARE(sheets[0].name, std::string("Berg"));
        QCOMPARE(sheets[0].abteilung, std::string("Lager"));
        QCOMPARE(sheets[0].bundesland, std::string("Berlin"));
        // Index 0 is Monday, which write() sets for every employee.
        QCOMPARE(sheets[0].works[0], true);
        QCOMPARE(sheets[1].name, std::string("Berg, Ute (9) - inaktiv"));
        QVERIFY(plan.bytes() == before);
    }
};

// Creates the QApplication the widgets need; the .moc include is required because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(EmployeeDialogTest)
#include "employeedialog_test.moc"
