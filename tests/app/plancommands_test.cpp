/*
 * Checks how the main window's plan commands open what the new-plan, save-as and open dialogs hand
 * back, and where view options are stored on a switch. Each test builds a Fixture: a program
 * folder with a one-record template and the plan Team, which the started window shows.
 * Fixture::create and Fixture::open register a whenModal handler that fills in and confirms the
 * dialog, then trigger the window's action. ScriptedBoxes, renewed for each test, records the
 * message boxes and supplies the answers that a test gives it.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "base/kptools.h"
#include "calendar/calendargrid.h"
#include "dbf/table.h"
#include "dialogs/newplandialog.h"
#include "dialogs/openplandialog.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "support/programfolder.h"
#include "support/whenmodal.h"
#include "support/must.h"

// The main window's plan commands: it opens what the new-plan, save-as and open dialogs hand
// back, and saves the view options of the plan shown before.
using namespace planorix;
using namespace planorix::testing;

namespace {

// The name in the program's single-byte spelling, split after the hex escape because a following b
// would otherwise be read as part of it.
const std::string kUebersicht =
    "\xDC"
    "bersicht";

// Trimmed surnames in record order. A table that fails to open gives the same empty list as an
// empty table, so a test that needs the difference also checks that the file exists.
std::vector<std::string> surnames(const std::string& table) {
    Table t;
    if (!t.open(table))
        return {};
    std::vector<std::string> out;
    for (Result r = t.first(); r && !t.eof(); r = t.next())
        out.push_back(TRM(t.getString("NACHNAME")));
    return out;
}

void selectPlan(PlanList& list, const std::string& plan) {
    const auto& names = list.names();
    const int row = int(std::find(names.begin(), names.end(), plan) - names.begin());
    list.setCurrentIndex(list.model()->index(row, 0));
}

// A program folder with a template of one record and the plan "Team", which the window shows.
struct Fixture {
    ProgramFolder f;
    std::unique_ptr<TForm1> w;

    Fixture() {
        // The template's one record is what a new plan without copied staff shows; remember makes
        // Team the plan that the start reopens.
        writePlan(f.root + "Dateivorlage.dbf", {employee("Vorlage")});
        f.writePlanNamed("Team", {employee("Meier", "Urlaub|01.02.2027|05.02.2027", "2027|30"),
                                  employee("Berg", "Urlaub|01.03.2027|01.03.2027")});
        f.remember("Team", "Dateien/Team.dbf");
        w = f.start();
    }

    std::string plans() const { return f.root + "Dateien"; }

    // "Neu" or "Speichern unter", the dialog given the name and clicked; false when it did not
    // come up.
    bool create(const std::string& name, bool saveAs = false,
                std::optional<std::string> staffFrom = std::nullopt) {
        bool seen = false;
        whenModal<TFormDateiNeu>(
            [&](TFormDateiNeu& d) {
                d.oEditFileName->setText(toQt(name));
                // Copying staff checks the take-over box and picks the source plan in the dialog's
                // list before the create click.
                if (staffFrom) {
                    d.oCbxUebernehmen->setChecked(true);
                    selectPlan(*d.oBrwFiles, *staffFrom);
                }
                d.BtnErstellenClick();
            },
            &seen);
        // The handler is registered first because the action shows the dialog modally and returns
        // only after it closes.
        saveAs ? w->action(ActionName::DateiSpeichernUnter)->trigger()
               : w->action(ActionName::DateiNeu)->trigger();
        return seen;
    }

    // "Öffnen" with the plan chosen.
    bool open(const std::string& plan) {
        bool seen = false;
        whenModal<TFormDateiOpen>(
            [&](TFormDateiOpen& d) {
                selectPlan(*d.oBrwFiles, plan);
                d.BtnOpenClick();
            },
            &seen);
        w->action(ActionName::DateiOeffnen)->trigger();
        return seen;
    }
};

}  // namespace

class PlanCommandsTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void newPlanOpensWithTheDefaultViewOptions() {
        Fixture x;
        x.w->action(ActionName::OptionSortiert2)
            ->trigger();  // changed on the plan shown, never stored by the switch
        // Leading and trailing spaces are dropped and the colon and slash removed, so " Neu:
        // 2027/Q1 " becomes "Neu 2027Q1", which then names the window, the table and the
        // remembered path.
        QVERIFY(x.create(" Neu: 2027/Q1 "));
        QCOMPARE(x.w->state().cJobName, std::string("Neu 2027Q1"));
        QCOMPARE(x.w->windowTitle(), QStringLiteral("Neu 2027Q1 - tafelplan"));
        // One row, from the template.
        QCOMPARE(x.w->controls().gridModel->rowCount(), 1);
        QVERIFY(x.w->action(ActionName::OptionSortiert1)->isChecked());  // the default view options
        QVERIFY(!x.w->action(ActionName::OptionSortiert2)->isChecked());
        // Team's second sort option was never written by the switch to the new plan.
        QCOMPARE(x.f.plan("Team", "Sortierung2"), std::string("?"));
        QCOMPARE(x.f.app.oIniLocal.GetEntry("Allgemein", "LastJobFileName", ""),
                 std::string("Dateien/Neu 2027Q1.dbf"));
        // With the employees of another plan.
        QVERIFY(x.create("Kopie", false, "Team"));
        QCOMPARE(x.w->state().cJobName, std::string("Kopie"));
        // Both of Team's employees are taken over.
        QCOMPARE(x.w->controls().gridModel->rowCount(), 2);
        QVERIFY(boxes->shown().empty());
    }

    void saveAsOpensTheCopyAndItsOwnNameReopens() {
        Fixture x;
        QVERIFY(x.create("Team 2027", true));
        QCOMPARE(x.w->windowTitle(), QStringLiteral("Team 2027 - tafelplan"));
        // The copy holds Team's records in their original order.
        QCOMPARE(surnames(x.f.files("Team 2027").table), (std::vector<std::string>{"Meier", "Berg"}));
        // Saved under its own name, in any case, the plan is opened again unchanged.
        const auto all = snapshot(x.plans());
        // Differs only in letter case from the plan shown, so that plan is reopened: the name
        // keeps its first spelling and no file in the plans folder changes.
        QVERIFY(x.create("TEAM 2027", true));
        QCOMPARE(x.w->state().cJobName, std::string("Team 2027"));
        QCOMPARE(x.w->controls().gridModel->rowCount(), 2);
        QCOMPARE(snapshot(x.plans()), all);
    }

    void overwrittenPlanOpensWithItsOwnIni() {
        Fixture x;
        x.f.writePlanNamed("Alt", {employee("Alt")});
        must(TIni(x.f.files("Alt").ini).SetEntry("Allgemein", "Sortierung2", "1"),
             TIni(x.f.files("Alt").ini).path());
        // Answering No to the overwrite question keeps Team shown; answering Yes opens Alt with
        // its own ini, whose second sort option is then checked.
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::No});
        QVERIFY(x.create("alt"));
        QCOMPARE(x.w->state().cJobName, std::string("Team"));
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
        QVERIFY(x.create("alt"));
        QCOMPARE(x.w->state().cJobName, std::string("Alt"));  // the spelling of the file
        QVERIFY(x.w->action(ActionName::OptionSortiert2)->isChecked());
    }

    // The window's own data set holds the plan shown: overwriting it is refused, and the
    // window stays as it was.
    void refusedPlanLeavesTheWindowAsItWas() {
        Fixture x;
        x.w->action(ActionName::OptionSortiert2)->trigger();
        const auto before = snapshot(x.f.root);
        QVERIFY(x.create("Team"));
        // The last box explains the refusal; the folder, plan name, view option and rows are then
        // all as before.
        QCOMPARE(boxes->shown().back().text, QStringLiteral("Die Datei Team konnte nicht angelegt werden.\r\n"
                                                            "Die Datei wird gerade benutzt."));
        QCOMPARE(snapshot(x.f.root), before);
        QCOMPARE(x.w->state().cJobName, std::string("Team"));
        QVERIFY(x.w->action(ActionName::OptionSortiert2)->isChecked());
        QCOMPARE(x.w->controls().gridModel->rowCount(), 2);
    }

    void newPlanWithoutTemplateIsCreatedEmptyByTheOpen() {
        Fixture x;
        std::filesystem::remove(x.f.root + "Dateivorlage.dbf");
        // With the template files gone and a stale memo of the new name already present, the plan
        // is created empty; the existence check tells an empty table from one that failed to open.
        std::filesystem::remove(x.f.root + "Dateivorlage.fpt");
        writeBytes(x.f.files("Neu").memo, "stale");
        QVERIFY(x.create("Neu"));
        QVERIFY(surnames(x.f.files("Neu").table).empty());
        QVERIFY(std::filesystem::exists(x.f.files("Neu").table));
        QCOMPARE(x.w->state().cJobName, std::string("Neu"));
        QCOMPARE(x.w->controls().gridModel->rowCount(), 0);
    }

    void umlautPlanIsCreatedAndReopenedAtTheNextStart() {
        Fixture x;
        QVERIFY(x.create(kUebersicht));
        // Closing and restarting goes through the remembered path, so the umlaut must survive both
        // the ini and the file name.
        x.w->close();
        x.w.reset();
        x.w = x.f.start();
        QCOMPARE(x.w->windowTitle(), toQt(kUebersicht + " - tafelplan"));
        QCOMPARE(x.w->controls().gridModel->rowCount(), 1);
        QVERIFY(boxes->shown().empty());
    }

    void menuAndToolbarOpenThePlanDialogs() {
        Fixture x;
        struct Command {
            QAction* action;
            QString caption;
        };
        const std::vector<Command> commands = {
            {x.w->action(ActionName::DateiNeu), QStringLiteral("Neue Datei erstellen")},
            {x.w->action(ActionName::ToolNeueDatei), QStringLiteral("Neue Datei erstellen")},
            {x.w->action(ActionName::DateiOeffnen), toQt("Datei \xF6"
                                                         "ffnen")},
            {x.w->action(ActionName::ToolDateiOeffnen), toQt("Datei \xF6"
                                                             "ffnen")},
            {x.w->action(ActionName::DateiSpeichernUnter), QStringLiteral("Datei speichern unter")},
        };
        for (const Command& c : commands) {
            QString seen;
            // Queued before the trigger, the zero-delay timer runs inside the dialog's modal loop,
            // records its title and closes it; with no modal dialog the title stays empty and the
            // comparison fails.
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                if (dialog) {
                    seen = dialog->windowTitle();
                    dialog->close();
                }
            });
            c.action->trigger();
            QCOMPARE(seen, c.caption);
        }
        QCOMPARE(x.w->state().cJobName, std::string("Team"));  // closed, nothing opened
        QVERIFY(boxes->shown().empty());
    }

    void openSavesTheViewOptionsBeforeTheSwitch() {
        Fixture x;
        x.f.writePlanNamed(kUebersicht, {employee("Meier")});
        x.w->action(ActionName::OptionSortiert2)->trigger();
        QVERIFY(x.open(kUebersicht));
        QCOMPARE(x.f.plan("Team", "Sortierung2"), std::string("1"));  // saved before the switch
        QCOMPARE(x.w->windowTitle(), toQt(kUebersicht + " - tafelplan"));
        // The opened plan starts without Team's option.
        QVERIFY(!x.w->action(ActionName::OptionSortiert2)->isChecked());
    }

    void planThatFailsToOpenFromTheDialogLeavesTheEmptyState() {
        Fixture x;
        x.f.writePlanNamed("Kaputt", {employee("Meier")});
        // Without its memo file the plan fails to open. This shows an error box with retry and
        // leaves the window with no plan, the bare caption, no rows and adding disabled.
        std::filesystem::remove(x.f.files("Kaputt").memo);
        QVERIFY(x.open("Kaputt"));
        QCOMPARE(boxes->shown().back().kind, BoxKind::ErrorWithRetry);
        QVERIFY(!x.w->state().planShown);
        QVERIFY(x.w->state().cJobName.empty());
        QCOMPARE(x.w->windowTitle(), QStringLiteral("tafelplan"));
        QCOMPARE(x.w->controls().gridModel->rowCount(), 0);
        QVERIFY(!x.w->action(ActionName::ToolHinzufuegen)->isEnabled());
    }

    void readOnlyModeOpensWithoutStoringViewOptions() {
        ProgramFolder f;
        // Restricted mode is built without Fixture so the flag is set before the start; opening
        // another plan then writes nothing to Team's ini.
        f.app.lEingeschraenkt = true;
        f.writePlanNamed("Team", {employee("Meier")});
        f.writePlanNamed("Zweiter", {employee("Berg")});
        f.remember("Team", "Dateien/Team.dbf");
        auto w = f.start();
        w->action(ActionName::OptionSortiert2)->trigger();
        bool seen = false;
        whenModal<TFormDateiOpen>(
            [](TFormDateiOpen& d) {
                selectPlan(*d.oBrwFiles, "Zweiter");
                d.BtnOpenClick();
            },
            &seen);
        w->action(ActionName::DateiOeffnen)->trigger();
        QVERIFY(seen);
        QCOMPARE(w->state().cJobName, std::string("Zweiter"));
        QCOMPARE(f.plan("Team", "Sortierung2"), std::string("?"));
    }
};

QTEST_MAIN(PlanCommandsTest)
#include "plancommands_test.moc"
