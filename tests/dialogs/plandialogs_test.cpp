#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <map>
#include <optional>

#include "base/kptools.h"
#include "calendar/calendargrid.h"
#include "support/programfolder.h"
#include "dbf/table.h"
#include "dialogs/newplandialog.h"
#include "dialogs/openplandialog.h"
#include "gui/enterfilter.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "support/typetext.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

const std::string kUebersicht = "\xDC" "bersicht";

// Every file below the folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? readBytes(e.path().string()) : "<dir>";
    return files;
}

struct Record {
    std::string nachname, daten, urlaub;
    friend bool operator==(const Record&, const Record&) = default;
};

std::vector<Record> records(const std::string& table) {
    Table t;
    if (!t.open(table))
        return {};
    std::vector<Record> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back({TRM(t.getString("NACHNAME")), t.getString("DATEN"), t.getString("URLAUB")});
    return out;
}

// A program folder with a template of one record and the plan "Team", which the window shows.
struct Fixture {
    ProgramFolder f;
    std::unique_ptr<TForm1> w;

    explicit Fixture(bool openTeam = true) {
        writePlan(f.root + "Dateivorlage.dbf", {employee("Vorlage")});
        f.writePlanNamed("Team", {employee("Meier", "Urlaub|01.02.2027|05.02.2027", "2027|30"),
                                  employee("Berg", "Urlaub|01.03.2027|01.03.2027")});
        if (openTeam)
            f.remember("Team", "Dateien/Team.dbf");
        w = f.start();
    }

    std::string table(const std::string& plan) const { return f.files(plan).table; }
    std::string plans() const { return f.root + "Dateien"; }

    // The new-plan dialog, given the name and clicked; true when it closed.
    bool create(const std::string& name, bool saveAs = false,
                std::optional<int> staffFrom = std::nullopt) {
        TFormDateiNeu dialog(*w);
        dialog.lSpeichernUnter = saveAs;
        dialog.FormInitialize();
        dialog.oEditFileName->setText(toQt(name));
        if (staffFrom) {
            dialog.oCbxUebernehmen->setChecked(true);
            dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(*staffFrom, 0));
        }
        dialog.BtnErstellenClick();
        lastEdit = fromQt(dialog.oEditFileName->text());
        return dialog.result() == 1;
    }

    int rowOf(const std::string& plan) const {
        const auto names = GETALLJOBFILENAMES(plans());
        return int(std::find(names.begin(), names.end(), plan) - names.begin());
    }

    std::string lastEdit;
};

}  // namespace

class PlanDialogsTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void newPlanFromTheTemplate() {
        Fixture x;
        x.w->PopupSortItem2Click();  // changed on the plan shown, never stored by the switch
        QVERIFY(x.create(" Neu: 2027/Q1 "));
        QCOMPARE(x.lastEdit, std::string(" Neu 2027Q1 "));  // cleaned, blanks kept
        QCOMPARE(x.w->cJobName, std::string("Neu 2027Q1"));
        QCOMPARE(x.w->windowTitle(), QStringLiteral("Neu 2027Q1 - tafelplan"));
        QCOMPARE(records(x.table("Neu 2027Q1")), (std::vector<Record>{{"Vorlage", "", ""}}));
        QVERIFY(x.w->optionChecked(OptionPos::Sort1));  // the default view options
        QVERIFY(!x.w->optionChecked(OptionPos::Sort2));
        QCOMPARE(x.f.plan("Team", "Sortierung2"), std::string("?"));
        QCOMPARE(x.f.app.oIniLocal.GetEntry("Allgemein", "LastJobFileName", ""),
                 std::string("Dateien/Neu 2027Q1.dbf"));
        QVERIFY(boxes->shown().empty());
    }

    void newPlanWithTheEmployeesOfAnother() {
        Fixture x;
        const auto source = snapshot(x.plans());
        QVERIFY(x.create("Kopie", false, x.rowOf("Team")));
        QCOMPARE(x.w->cJobName, std::string("Kopie"));
        QCOMPARE(records(x.table("Kopie")),
                 (std::vector<Record>{{"Meier", "", "2027|30"}, {"Berg", "", ""}}));
        for (const std::string& file : {x.table("Team"), x.f.files("Team").memo})
            QCOMPARE(readBytes(file), source.at(file));
        QCOMPARE(x.w->gridModel()->rowCount(), 2);
    }

    void saveAsCopiesTheOpenPlan() {
        Fixture x;
        const auto before = records(x.table("Team"));
        const std::string bytes = readBytes(x.table("Team"));
        QVERIFY(x.create("Team 2027", true));
        QCOMPARE(records(x.table("Team 2027")), before);
        QCOMPARE(readBytes(x.table("Team")), bytes);
        QCOMPARE(x.w->windowTitle(), QStringLiteral("Team 2027 - tafelplan"));
        // Saved under its own name, in any case, the plan is opened again unchanged.
        const auto all = snapshot(x.plans());
        QVERIFY(x.create("TEAM 2027", true));
        QCOMPARE(x.w->cJobName, std::string("Team 2027"));
        QCOMPARE(x.w->gridModel()->rowCount(), 2);
        QCOMPARE(snapshot(x.plans()), all);
    }

    void overwriteAsksAndKeepsThePlanIni() {
        Fixture x;
        x.f.writePlanNamed("Alt", {employee("Alt")});
        TIni(x.f.files("Alt").ini).SetEntry("Allgemein", "Sortierung2", "1");
        const auto before = snapshot(x.plans());
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::No});
        QVERIFY(!x.create("alt"));
        QCOMPARE(boxes->shown().size(), std::size_t(1));
        QCOMPARE(boxes->shown()[0].kind, BoxKind::NoYes);
        QCOMPARE(boxes->shown()[0].text,
                 toQt("Eine Datei mit der Bezeichnung wurde bereits angelegt.\r\n\r\n"
                      "Soll sie \xFC" "berschrieben werden?"));
        QCOMPARE(snapshot(x.plans()), before);
        QCOMPARE(x.w->cJobName, std::string("Team"));

        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
        QVERIFY(x.create("alt"));
        QCOMPARE(x.w->cJobName, std::string("Alt"));  // the spelling of the file
        QCOMPARE(records(x.table("Alt")), (std::vector<Record>{{"Vorlage", "", ""}}));
        QVERIFY(x.w->optionChecked(OptionPos::Sort2));  // its own INI
        QVERIFY(!std::filesystem::exists(x.f.root + "Dateien/alt.dbf"));
    }

    void refusedNamesAndTargetsChangeNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");  // 0 template, 1 employees of "Team", 2 save as
        QTest::addColumn<QString>("box");
        const QString refused = QStringLiteral("Die Datei %1 konnte nicht angelegt werden.\r\n%2");
        QTest::newRow("empty") << " :/ " << 0 << "Bitte geben Sie eine Bezeichnung ein.";
        QTest::newRow("hidden") << " .Team.rebuild" << 0
                                << refused.arg(".Team.rebuild", "Der Name darf nicht mit einem Punkt beginnen.");
        QTest::newRow("too long") << QString(240, 'a') << 0 << refused.arg(QString(240, 'a'), "Der Name ist zu lang.");
        QTest::newRow("employees of itself") << "TEAM" << 1
                                             << refused.arg("Team", "Quelle und Ziel sind dieselbe Datei.");
        QTest::newRow("open here") << "Team" << 0 << refused.arg("Team", "Die Datei wird gerade benutzt.");
        QTest::newRow("open elsewhere") << "Offen" << 2 << refused.arg("Offen", "Die Datei wird gerade benutzt.");
        QTest::newRow("table in the way") << "Ordner" << 0
                                          << refused.arg("Ordner", toQt("Ein Ordner tr\xE4gt diesen Namen."));
    }
    void refusedNamesAndTargetsChangeNothing() {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(QString, box);
        Fixture x;
        x.f.writePlanNamed("Offen", {employee("Alt")});
        Table elsewhere;
        QVERIFY(elsewhere.open(x.table("Offen")));
        // A folder where the table should go: the memo file is written, the table cannot be.
        std::filesystem::create_directories(x.table("Ordner") + "/x");
        const auto before = snapshot(x.f.root);
        x.w->PopupSortItem2Click();
        QVERIFY(!x.create(fromQt(name), mode == 2, mode == 1 ? std::optional(x.rowOf("Team"))
                                                               : std::nullopt));
        QCOMPARE(boxes->shown().back().kind, BoxKind::Stop);
        QCOMPARE(boxes->shown().back().text, box);
        QCOMPARE(snapshot(x.f.root), before);
        QCOMPARE(x.w->cJobName, std::string("Team"));
        QVERIFY(x.w->optionChecked(OptionPos::Sort2));  // the window as it was
    }

    void missingTemplateGivesAnEmptyNewPlanOnly() {
        Fixture x;
        std::filesystem::remove(x.f.root + "Dateivorlage.dbf");
        std::filesystem::remove(x.f.root + "Dateivorlage.fpt");
        writeBytes(x.f.files("Neu").memo, "stale");
        QVERIFY(x.create("Neu"));
        QVERIFY(records(x.table("Neu")).empty());
        QCOMPARE(x.w->cJobName, std::string("Neu"));
        // Over an existing plan it is refused: that plan is kept.
        const auto before = snapshot(x.plans());
        QVERIFY(!x.create("Team"));
        QCOMPARE(boxes->shown().back().text,
                 toQt("Die Datei Team konnte nicht angelegt werden.\r\nDie Quelldatei wurde nicht gefunden."));
        QCOMPARE(snapshot(x.plans()), before);
        QCOMPARE(x.w->cJobName, std::string("Neu"));
    }

    void umlautPlanIsCreatedAndReopenedAtTheNextStart() {
        Fixture x;
        QVERIFY(x.create(kUebersicht));
        QVERIFY(std::filesystem::exists(x.f.root + "Dateien/\xC3\x9C" "bersicht.dbf"));
        x.w->close();
        x.w.reset();
        x.w = x.f.start();
        QCOMPARE(x.w->windowTitle(), toQt(kUebersicht + " - tafelplan"));
        QCOMPARE(x.w->gridModel()->rowCount(), 1);
        QVERIFY(boxes->shown().empty());
    }

    void newPlanDialogInBothModes() {
        Fixture x(false);
        {
            TFormDateiNeu dialog(*x.w);
            dialog.FormInitialize();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Neue Datei erstellen"));
            QCOMPARE(dialog.oBtnErstellen->text(), QStringLiteral("Erstellen"));
            QCOMPARE(dialog.oCbxUebernehmen->text(),
                     toQt("Mitarbeiter aus dieser Datei \xFC" "bernehmen:"));
            QVERIFY(!dialog.oCbxUebernehmen->isChecked());
            QVERIFY(dialog.oCbxUebernehmen->isEnabled());
            QCOMPARE(dialog.oBrwFiles->nArrayAt(), 1);
            QCOMPARE(dialog.size(), QSize(507, 313));
        }
        {
            TFormDateiNeu dialog(*x.w);
            dialog.lSpeichernUnter = true;
            dialog.FormInitialize();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Datei speichern unter"));
            QCOMPARE(dialog.oBtnErstellen->text(), QStringLiteral("&Speichern"));
            QVERIFY(dialog.oCbxUebernehmen->isHidden());
            QVERIFY(dialog.oBrwFiles->isHidden());
            QCOMPARE(dialog.height(), 103);
            dialog.show();  // showing keeps the short height
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.height(), 103);
        }
        std::filesystem::remove(x.table("Team"));
        TFormDateiNeu dialog(*x.w);
        dialog.FormInitialize();
        QVERIFY(!dialog.oCbxUebernehmen->isEnabled());  // no plan to take employees from
        dialog.show();
        QTest::keyClick(dialog.oEditFileName, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // No default button: Enter moves on and creates nothing.
        EnterAsTabFilter enterAsTab;
        qApp->installEventFilter(&enterAsTab);
        dialog.activateWindow();
        dialog.oEditFileName->setFocus();
        dialog.oEditFileName->setText(QStringLiteral("Neu"));
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.oEditFileName->hasFocus());
        QTest::keyClick(dialog.oEditFileName, Qt::Key_Return);
        qApp->removeEventFilter(&enterAsTab);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.oEditFileName->hasFocus());
        QVERIFY(GETALLJOBFILENAMES(x.plans()).empty());
    }

    // Such characters would be lost in the plan name without a word.
    void nameRefusesCharactersWindows1252LacksAsTyped() {
        Fixture x;
        TFormDateiNeu dialog(*x.w);
        dialog.FormInitialize();
        typeText(dialog.oEditFileName, QString::fromUtf8("Отпуск 2025 für Łukasz"));
        QCOMPARE(dialog.oEditFileName->text(), QString::fromUtf8(" 2025 für ukasz"));
    }

    void menuAndToolbarOpenThePlanDialogs() {
        Fixture x;
        struct Command {
            QAction* action;
            QString caption;
        };
        const std::vector<Command> commands = {
            {x.w->fileItem(1), QStringLiteral("Neue Datei erstellen")},
            {x.w->toolItem(1), QStringLiteral("Neue Datei erstellen")},
            {x.w->fileItem(2), toQt("Datei \xF6" "ffnen")},
            {x.w->toolItem(2), toQt("Datei \xF6" "ffnen")},
            {x.w->fileItem(3), QStringLiteral("Datei speichern unter")},
        };
        for (const Command& c : commands) {
            QString seen;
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
        QVERIFY(boxes->shown().empty());
    }

    void openDialogListsAndOpensAfterSaving() {
        Fixture x;
        x.f.writePlanNamed(kUebersicht, {employee("Meier")});
        TFormDateiOpen dialog(*x.w);
        dialog.FormInitialize();
        QCOMPARE(dialog.windowTitle(), toQt("Datei \xF6" "ffnen"));
        QCOMPARE(dialog.oBrwFiles->names(), GETALLJOBFILENAMES(x.plans()));
        QCOMPARE(dialog.oBrwFiles->nArrayAt(), 1);
        QCOMPARE(dialog.size(), QSize(432, 500));
        x.w->PopupSortItem2Click();
        dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(x.rowOf(kUebersicht), 0));
        dialog.BtnOpenClick();
        QCOMPARE(dialog.result(), 1);
        QCOMPARE(x.f.plan("Team", "Sortierung2"), std::string("1"));  // saved before the switch
        QCOMPARE(x.w->windowTitle(), toQt(kUebersicht + " - tafelplan"));
        QVERIFY(!x.w->optionChecked(OptionPos::Sort2));
    }

    void openDialogWithoutPlans() {
        ProgramFolder f;
        auto w = f.start();
        TFormDateiOpen dialog(*w);
        dialog.FormInitialize();
        dialog.show();
        QVERIFY(!dialog.oBtnOpen->isEnabled());
        QTest::keyClick(dialog.oBrwFiles, Qt::Key_Return);
        QTest::mouseDClick(dialog.oBrwFiles->viewport(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(!w->planShown());
    }

    void enterOpensOnlyWhenItsPressReachedTheList() {
        Fixture x;
        x.f.writePlanNamed("Zweiter", {employee("Meier")});
        TFormDateiOpen dialog(*x.w);
        dialog.FormInitialize();
        dialog.show();
        dialog.oBrwFiles->setFocus();
        // A held Enter from the menu: repeated presses and the release arrive, the first
        // press did not.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(dialog.oBrwFiles, &repeat);
        QTest::keyRelease(dialog.oBrwFiles, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(x.w->cJobName, std::string("Team"));
        dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(x.rowOf("Zweiter"), 0));
        QTest::keyClick(dialog.oBrwFiles, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(x.w->cJobName, std::string("Zweiter"));
    }

    // Tab leaves the plan lists for the next control and keeps the plan Enter would open.
    void tabLeavesThePlanLists() {
        Fixture x;
        x.f.writePlanNamed("Zweiter", {employee("Meier")});
        TFormDateiOpen open(*x.w);
        TFormDateiNeu create(*x.w);
        for (QDialog* d : {static_cast<QDialog*>(&open), static_cast<QDialog*>(&create)}) {
            PlanList* list = d == &open ? open.oBrwFiles : create.oBrwFiles;
            d == &open ? open.FormInitialize() : create.FormInitialize();
            d->show();
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->nArrayAt(), 2);
            QTest::keyClick(list, Qt::Key_Up);
            QCOMPARE(list->nArrayAt(), 1);
            QTest::keyClick(list, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != list);
            QCOMPARE(list->nArrayAt(), 1);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Backtab);
            QVERIFY(QApplication::focusWidget() != list);
            QCOMPARE(list->nArrayAt(), 1);
            d->hide();
        }
        QVERIFY(x.w->cJobName == "Team");
    }

    void planThatFailsToOpenFromTheDialogLeavesTheEmptyState() {
        Fixture x;
        x.f.writePlanNamed("Kaputt", {employee("Meier")});
        std::filesystem::remove(x.f.files("Kaputt").memo);
        TFormDateiOpen dialog(*x.w);
        dialog.FormInitialize();
        dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(x.rowOf("Kaputt"), 0));
        dialog.BtnOpenClick();
        QCOMPARE(boxes->shown().back().kind, BoxKind::ErrorWithRetry);
        QVERIFY(!x.w->planShown());
        QVERIFY(x.w->cJobName.empty());
        QCOMPARE(x.w->windowTitle(), QStringLiteral("tafelplan"));
        QCOMPARE(x.w->gridModel()->rowCount(), 0);
        QVERIFY(!x.w->toolItem(4)->isEnabled());
    }

    void readOnlyModeOpensWithoutStoringViewOptions() {
        ProgramFolder f;
        f.app.lEingeschraenkt = true;
        f.writePlanNamed("Team", {employee("Meier")});
        f.writePlanNamed("Zweiter", {employee("Berg")});
        f.remember("Team", "Dateien/Team.dbf");
        auto w = f.start();
        w->PopupSortItem2Click();
        TFormDateiOpen dialog(*w);
        dialog.FormInitialize();
        const auto names = dialog.oBrwFiles->names();
        const int row = int(std::find(names.begin(), names.end(), "Zweiter") - names.begin());
        dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(row, 0));
        dialog.BtnOpenClick();
        QCOMPARE(w->cJobName, std::string("Zweiter"));
        QCOMPARE(f.plan("Team", "Sortierung2"), std::string("?"));
    }
};

QTEST_MAIN(PlanDialogsTest)
#include "plandialogs_test.moc"
