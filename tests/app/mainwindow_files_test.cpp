/*
 * Tests how the main window opens plans and what it leaves behind when opening fails. The failures
 * covered are a missing memo file, a damaged table, a table held exclusively elsewhere, and INI
 * keys edited by hand to point outside the plan folder; a plan whose name has an umlaut is also
 * reopened. Every failure is judged by verifyEmptyState, which requires that no plan name, rows,
 * plan INI, title suffix or plan actions remain. Message boxes are recorded by a ScriptedBoxes
 * instance made anew for each test; one test sets its own hook to answer Retry. Two closing tests
 * check keyboard moves across the shown day columns and the width of the step-count spin box.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <optional>

#include "calendar/calendargrid.h"
#include "plan/calendarview.h"
#include "plan/memolines.h"
#include "support/programfolder.h"
#include "support/tableholder.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// The plan name is kept in single-byte form, while the test expects the file on disk under its
// UTF-8 bytes. The literal is split because 'b' is a hex digit and would otherwise be absorbed
// into the escape.
const std::string kUebersicht =
    "\xDC"
    "bersicht";

// The empty state of a window whose plan could not be opened: nothing of a plan is left.
void verifyEmptyState(TForm1& w) {
    QVERIFY(!w.state().planShown);
    QCOMPARE(w.windowTitle(), QStringLiteral("tafelplan"));
    QVERIFY(w.state().cJobName.empty());
    QVERIFY(w.state().aJobDaten.empty());
    QCOMPARE(w.controls().gridModel->rowCount(), 0);
    // No plan INI may stay open after a failure.
    QVERIFY(!w.session().planIni());
    for (const char* name : {ActionName::ToolHinzufuegen, ActionName::ToolLoeschen,
                             ActionName::ToolBearbeiten, ActionName::ToolAuswerten})
        QVERIFY2(!w.action(name)->isEnabled(), name);
    QVERIFY(!w.controls().oMenuBearbeiten->menuAction()->isEnabled());
    // The Datei menu updates its actions when it is about to show, so the signal is sent before
    // their state is checked.
    emit w.controls().oMenuDatei->aboutToShow();
    QVERIFY(!w.action(ActionName::DateiSpeichernUnter)->isEnabled());
    QVERIFY(!w.action(ActionName::DateiAuswerten)->isEnabled());
}

// Sorted, so two listings compare equal whatever order the directory yields.
std::vector<std::string> folderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class MainWindowFilesTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void lastPlanThatFailsToOpenLeavesTheEmptyState_data() {
        QTest::addColumn<bool>("memoMissing");
        QTest::newRow("memo file missing") << true;
        QTest::newRow("damaged table") << false;
    }
    void lastPlanThatFailsToOpenLeavesTheEmptyState() {
        QFETCH(bool, memoMissing);
        ProgramFolder f;
        f.writePlanNamed("Team", {employee("Meier")});
        // One row removes the memo file. The other overwrites the table with 40 bytes that do not
        // form a valid table.
        if (memoMissing)
            std::filesystem::remove(f.files("Team").memo);
        else
            writeBytes(f.files("Team").table, std::string(40, '\x03'));
        f.remember("Team", "Dateien\\Team.dbf");
        auto w = f.start();
        // Exactly one error box is shown; the window does not go on to ask a second time.
        QCOMPARE(int(boxes->shown().size()), 1);
        QCOMPARE(boxes->shown()[0].kind, BoxKind::ErrorWithRetry);  // answered "Ignorieren"
        verifyEmptyState(*w);
    }

    void retryOpensThePlanAgain() {
        ProgramFolder f;
        f.writePlanNamed("Team", {employee("Meier"), employee("Berg")});
        const std::string memo = f.files("Team").memo;
        const std::string kept = readBytes(memo);
        std::filesystem::remove(memo);
        f.remember("Team", "Dateien/Team.dbf");
        int errors = 0;
        // The scripted boxes are dropped so that the hook set next is the one that answers.
        boxes.reset();
        // The previous hook is kept and restored right after start, so later boxes are handled as
        // before.
        const BoxHook previous = setMessageBoxHook([&](const BoxRequest& r) {
            if (r.kind != BoxKind::ErrorWithRetry)
                return BoxAnswer::Ok;
            ++errors;
            writeBytes(memo, kept);  // put back while the box is up
            return BoxAnswer::Retry;
        });
        auto w = f.start();
        setMessageBoxHook(previous);
        // One error box, answered Retry, was enough, because the memo was back by the second
        // attempt.
        QCOMPARE(errors, 1);
        QVERIFY(w->state().planShown);
        QCOMPARE(w->windowTitle(), QStringLiteral("Team - tafelplan"));
        QCOMPARE(w->controls().gridModel->rowCount(), 2);
        QVERIFY(w->controls().oMenuBearbeiten->menuAction()->isEnabled());
    }

    void planThatFailsToOpenLaterShowsNothingOfThePlanBefore() {
        ProgramFolder f;
        f.writePlanNamed("Team", {employee("Meier")});
        f.writePlanNamed("Kaputt", {employee("Berg")});
        // Team stays intact; only Kaputt's table is broken.
        writeBytes(f.files("Kaputt").table, "damaged");
        f.remember("Team", "Dateien/Team.dbf");
        auto w = f.start();
        QVERIFY(w->state().planShown);
        // openPlan reports the failure. The plan shown before is dropped as well, not kept on
        // screen.
        QVERIFY(!w->openPlan("Kaputt"));
        QCOMPARE(boxes->shown().back().kind, BoxKind::ErrorWithRetry);
        verifyEmptyState(*w);
        // A plan that failed to open is not stored as the last plan.
        QCOMPARE(f.app.oIniLocal.GetEntry("Allgemein", "LastJobName", ""), std::string("Team"));
        // The empty state is left as usual.
        QVERIFY(w->openPlan("Team"));
        QCOMPARE(w->controls().gridModel->rowCount(), 1);
    }

    void planHeldExclusivelyElsewhereLeavesTheEmptyState() {
        ProgramFolder f;
        f.writePlanNamed("Team", {employee("Meier")});
        f.writePlanNamed("Andere", {employee("Berg")});
        f.remember("Andere", "Dateien/Andere.dbf");
        {
            // At start: the last plan is held.
            TableHolder holder(f.files("Andere").table, OpenMode::Exclusive);
            QVERIFY(holder.ok());
            auto w = f.start();
            QCOMPARE(int(boxes->shown().size()), 1);
            QCOMPARE(boxes->shown()[0].kind, BoxKind::Stop);  // the data layer's alert
            verifyEmptyState(*w);
        }
        f.remember("Team", "Dateien/Team.dbf");
        auto w = f.start();
        QVERIFY(w->state().planShown);
        // The boxes are reset so the count below covers only the second attempt.
        boxes.emplace();
        {
            // From the open dialog: the plan shown before is left for the empty state.
            TableHolder holder(f.files("Andere").table, OpenMode::Exclusive);
            QVERIFY(holder.ok());
            QVERIFY(!w->openPlan("Andere"));
            QCOMPARE(int(boxes->shown().size()), 1);
            verifyEmptyState(*w);
            // Both keys still name Team, so the next start reopens the plan that last opened
            // cleanly.
            QCOMPARE(f.app.oIniLocal.GetEntry("Allgemein", "LastJobName", ""), std::string("Team"));
            QCOMPARE(f.app.oIniLocal.GetEntry("Allgemein", "LastJobFileName", ""),
                     std::string("Dateien/Team.dbf"));
        }
        QVERIFY(w->openPlan("Andere"));  // free again: opens as usual
        QCOMPARE(w->controls().gridModel->rowCount(), 1);
    }

    void umlautPlanIsReopenedAtStart() {
        ProgramFolder f;
        f.writePlanNamed(kUebersicht, {employee("Meier")});
        QVERIFY(std::filesystem::exists(f.root + "Dateien/\xC3\x9C"
                                                 "bersicht.dbf"));
        // The file's spelling and an uppercase variant are both tried; each must find the same
        // plan.
        for (const std::string& stored : {kUebersicht, std::string("\xDC"
                                                                   "BERSICHT")}) {
            f.remember(stored, "Dateien\\" + stored + ".dbf");
            auto w = f.start();
            QVERIFY(w->state().planShown);
            // The title takes the name as the file spells it, not as the INI stored it.
            QCOMPARE(w->windowTitle(), toQt(kUebersicht + " - tafelplan"));  // the file's spelling
            QCOMPARE(w->controls().gridModel->rowCount(), 1);
            // Closing writes the last plan back to the INI, now in the file's spelling.
            w->close();
            QCOMPARE(f.app.oIniLocal.GetEntry("Allgemein", "LastJobName", ""), kUebersicht);
            // The plan's own INI is created under the same UTF-8 file name as its table.
            QVERIFY(std::filesystem::exists(f.root + "Dateien/\xC3\x9C"
                                                     "bersicht.ini"));
        }
        QVERIFY(boxes->shown().empty());
    }

    void handEditedLastPlanGivesTheEmptyStateSilently_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // Each row is a pair of keys that must not be followed: a path leaving the plan folder,
        // another folder, an absolute path, a name that disagrees with the path, a leading blank,
        // and a line break.
        QTest::newRow("up to the master tables") << "../m1/Eintraege"
                                                 << "Dateien/../m1/Eintraege.dbf";
        QTest::newRow("another folder") << "Eintraege"
                                        << "m1\\Eintraege.dbf";
        const QString temp = QString::fromStdString(std::filesystem::temp_directory_path().string());
        QTest::newRow("absolute") << temp + "/x" << temp + "/x.dbf";
        QTest::newRow("keys disagree") << "Team"
                                       << "Dateien/Other.dbf";
        QTest::newRow("leading blank") << " Team"
                                       << "Dateien/ Team.dbf";
        QTest::newRow("line break") << "Te\nam"
                                    << "Dateien/Te\nam.dbf";
    }
    void handEditedLastPlanGivesTheEmptyStateSilently() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        ProgramFolder f;
        f.writePlanNamed("Team", {employee("Meier")});
        f.writePlanNamed("Other", {employee("Berg")});
        // Written by hand, past the INI object's own checks.
        writeBytes(f.root + "user.ini", "[Allgemein]\r\nLastJobName=" + fromQt(name) +
                                            "\r\nLastJobFileName=" + fromQt(path) + "\r\n");
        // The master folder is snapshotted to prove that refusing the keys created and changed
        // nothing there, even where they pointed into it.
        const auto masters = folderListing(f.root + "m1");
        const std::string types = readBytes(f.root + "m1/Eintraege.dbf");
        auto w = f.start();
        // These cases end in the empty state without any box.
        QVERIFY(boxes->shown().empty());
        verifyEmptyState(*w);
        QCOMPARE(folderListing(f.root + "m1"), masters);
        QCOMPARE(readBytes(f.root + "m1/Eintraege.dbf"), types);
    }

    void keyboardKeepsTheSelectionInTheShownDays() {
        ProgramFolder f;
        f.writePlanNamed("Team", {employee("Meier"), employee("Berg")});
        f.remember("Team", "Dateien/Team.dbf");
        auto w = f.start();
        const int last = kNameColumns + w->state().nGanttDays;  // 1-based column of the last shown day
        // At least one day must be shown and the grid must have columns beyond the last one, so a
        // blocked move is a real limit and not the grid's end.
        QVERIFY(w->state().nGanttDays > 0 && last < CalendarGridModel::kColumns);
        w->controls().oBrwDaten->setFocus();
        // Model indices start at 0, while nColSel starts at 1.
        w->controls().oBrwDaten->setCurrentIndex(w->controls().gridModel->index(0, last - 1));
        // Both Right and End stop on the last shown day, not on the hidden columns after it.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_End}) {
            QTest::keyClick(w->controls().oBrwDaten, key);
            QCOMPARE(w->state().nColSel, last);
        }
        QCOMPARE(w->controls().oLabelAktTag->text(),
                 toQt(aktTagText(firstShownDay(w->state().dCurDate), last, w->controls().gridModel->row(0)->name)));
        // A wider area shows more days to move into; a narrower one takes the selection back.
        w->action(ActionName::OptionLegende)->trigger();
        QVERIFY(kNameColumns + w->state().nGanttDays > last);
        QTest::keyClick(w->controls().oBrwDaten, Qt::Key_End);
        QCOMPARE(w->state().nColSel, kNameColumns + w->state().nGanttDays);
        w->action(ActionName::OptionLegende)->trigger();
        // Taking the area back clamps the selection to the last day that is shown again.
        QCOMPARE(w->state().nColSel, last);
    }

    void stepCountShowsItsWidestValue() {
        ProgramFolder f;
        auto w = f.start();
        // The widest value the box can hold is set, so that its text is at its longest.
        w->controls().oEditVorZurueck->setValue(w->controls().oEditVorZurueck->maximum());
        const QSpinBox* box = w->controls().oEditVorZurueck;
        const QLineEdit* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit);
        // The part of the edit that the box shows holds the whole number.
        const QRect shown = QRect(edit->mapTo(box, QPoint(0, 0)), edit->size()).intersected(box->rect());
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) < shown.width(),
                 qPrintable(QString::number(shown.width())));
    }
};

QTEST_MAIN(MainWindowFilesTest)
#include "mainwindow_files_test.moc"
