#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <map>
#include <optional>

#include "base/kptools.h"
#include "dbf/table.h"
#include "dialogs/newplandialog.h"
#include "dialogs/openplandialog.h"
#include "gui/enterfilter.h"
#include "gui/focusreturn.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "support/planfolder.h"
#include "support/typetext.h"
#include "support/must.h"
#include "support/whenmodal.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

const std::string kUebersicht =
    "\xDC"
    "bersicht";

struct Record {
    std::string nachname, daten, urlaub;
    friend bool operator==(const Record&, const Record&) = default;
};

std::vector<Record> records(const std::string& table) {
    Table t;
    if (!t.open(table))
        return {};
    std::vector<Record> out;
    for (Result r = t.first(); r && !t.eof(); r = t.next())
        out.push_back({TRM(t.getString("NACHNAME")), t.getString("DATEN"), t.getString("URLAUB")});
    return out;
}

// A program folder with a template of one record and the plan "Team", the current plan, held
// open as the main window holds the plan it shows.
struct Fixture {
    PlanFolder f;
    Table shown;

    Fixture() {
        writePlan(f.root + "Dateivorlage.dbf", {employee("Vorlage")});
        f.writePlanNamed("Team", {employee("Meier", "Urlaub|01.02.2027|05.02.2027", "2027|30"),
                                  employee("Berg", "Urlaub|01.03.2027|01.03.2027")});
        QVERIFY(shown.open(table("Team")));
    }

    std::string table(const std::string& plan) const { return f.files(plan).table; }
    std::string plans() const { return f.root + "Dateien"; }

    // The new-plan dialog, given the name and clicked; true when it closed. `created` is the
    // plan it handed back.
    bool create(const std::string& name, bool saveAs = false, std::optional<int> staffFrom = std::nullopt) {
        TFormDateiNeu dialog(f.app.cDateiOrdner, "Team", saveAs);
        dialog.FormInitialize();
        dialog.oEditFileName->setText(toQt(name));
        if (staffFrom) {
            dialog.oCbxUebernehmen->setChecked(true);
            dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(*staffFrom, 0));
        }
        dialog.BtnErstellenClick();
        lastEdit = fromQt(dialog.oEditFileName->text());
        created = dialog.createdPlan();
        return dialog.result() == 1;
    }

    int rowOf(const std::string& plan) const {
        const auto names = GETALLJOBFILENAMES(plans());
        return int(std::find(names.begin(), names.end(), plan) - names.begin());
    }

    std::string lastEdit;
    std::optional<std::string> created;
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
        QVERIFY(x.create(" Neu: 2027/Q1 "));
        QCOMPARE(x.lastEdit, std::string(" Neu 2027Q1 "));  // cleaned, blanks kept
        QCOMPARE(x.created, std::optional<std::string>("Neu 2027Q1"));
        QCOMPARE(records(x.table("Neu 2027Q1")), (std::vector<Record>{{"Vorlage", "", ""}}));
        QVERIFY(boxes->shown().empty());
    }

    void newPlanWithTheEmployeesOfAnother() {
        Fixture x;
        const auto source = snapshot(x.plans());
        QVERIFY(x.create("Kopie", false, x.rowOf("Team")));
        QCOMPARE(x.created, std::optional<std::string>("Kopie"));
        QCOMPARE(records(x.table("Kopie")),
                 (std::vector<Record>{{"Meier", "", "2027|30"}, {"Berg", "", ""}}));
        for (const std::string& file : {x.table("Team"), x.f.files("Team").memo})
            QCOMPARE(readBytes(file), source.at(file));
    }

    void saveAsCopiesTheCurrentPlan() {
        Fixture x;
        const auto before = records(x.table("Team"));
        const std::string bytes = readBytes(x.table("Team"));
        QVERIFY(x.create("Team 2027", true));
        QCOMPARE(x.created, std::optional<std::string>("Team 2027"));
        QCOMPARE(records(x.table("Team 2027")), before);
        QCOMPARE(readBytes(x.table("Team")), bytes);
        // Saved under its own name, in any case, nothing is copied and that plan handed back.
        const auto all = snapshot(x.plans());
        TFormDateiNeu again(x.f.app.cDateiOrdner, "Team 2027", true);
        again.FormInitialize();
        again.oEditFileName->setText(QStringLiteral("TEAM 2027"));
        again.BtnErstellenClick();
        QCOMPARE(again.result(), 1);
        QCOMPARE(again.createdPlan(), std::optional<std::string>("Team 2027"));
        QCOMPARE(snapshot(x.plans()), all);
    }

    void overwriteAsksAndKeepsThePlanIni() {
        Fixture x;
        x.f.writePlanNamed("Alt", {employee("Alt")});
        must(TIni(x.f.files("Alt").ini).SetEntry("Allgemein", "Sortierung2", "1"),
             TIni(x.f.files("Alt").ini).path());
        const auto before = snapshot(x.plans());
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::No});
        QVERIFY(!x.create("alt"));
        QVERIFY(!x.created);
        QCOMPARE(boxes->shown().size(), std::size_t(1));
        QCOMPARE(boxes->shown()[0].kind, BoxKind::NoYes);
        QCOMPARE(boxes->shown()[0].text, toQt("Eine Datei mit der Bezeichnung wurde bereits angelegt.\r\n\r\n"
                                              "Soll sie \xFC"
                                              "berschrieben werden?"));
        QCOMPARE(snapshot(x.plans()), before);

        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
        QVERIFY(x.create("alt"));
        QCOMPARE(x.created, std::optional<std::string>("Alt"));  // the spelling of the file
        QCOMPARE(records(x.table("Alt")), (std::vector<Record>{{"Vorlage", "", ""}}));
        QCOMPARE(x.f.plan("Alt", "Sortierung2"), std::string("1"));  // its own INI
        QVERIFY(!std::filesystem::exists(x.f.root + "Dateien/alt.dbf"));
    }

    // From the keyboard, with the box shown and the focus handed back as the application does.
    void afterNeinToOverwritingTheNameFieldHasTheFocus() {
        Fixture x;
        x.f.writePlanNamed("Alt", {employee("Alt")});
        boxes.reset();
        FocusReturnFilter focusReturn;
        qApp->installEventFilter(&focusReturn);
        TFormDateiNeu dialog(x.f.app.cDateiOrdner, "Team", false);
        dialog.FormInitialize();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.oEditFileName->setFocus();
        QTest::keyClicks(dialog.oEditFileName, QStringLiteral("Alt"));
        QTest::keyClick(dialog.oEditFileName, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.oBtnErstellen);
        bool asked = false;
        whenModal<QMessageBox>(
            [](QMessageBox& box) {
                for (QAbstractButton* b : box.buttons())
                    if (b->text() == QStringLiteral("Nein"))
                        b->click();
            },
            &asked);
        QTest::keyClick(dialog.oBtnErstellen, Qt::Key_Space);
        QVERIFY(asked);
        QTest::qWait(20);  // what the box's closing queued
        qApp->removeEventFilter(&focusReturn);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), dialog.oEditFileName);
    }

    void refusedNamesAndTargetsChangeNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");  // 0 template, 1 employees of "Team", 2 save as
        QTest::addColumn<QString>("box");
        const QString refused = QStringLiteral("Die Datei %1 konnte nicht angelegt werden.\r\n%2");
        QTest::newRow("empty") << " :/ " << 0 << "Bitte geben Sie eine Bezeichnung ein.";
        QTest::newRow("hidden") << " .Team.rebuild" << 0
                                << refused.arg(".Team.rebuild",
                                               "Der Name darf nicht mit einem Punkt beginnen.");
        QTest::newRow("too long") << QString(240, 'a') << 0
                                  << refused.arg(QString(240, 'a'), "Der Name ist zu lang.");
        QTest::newRow("employees of itself")
            << "TEAM" << 1 << refused.arg("Team", "Quelle und Ziel sind dieselbe Datei.");
        QTest::newRow("the current plan")
            << "Team" << 0 << refused.arg("Team", "Die Datei wird gerade benutzt.");
        QTest::newRow("open elsewhere")
            << "Offen" << 2 << refused.arg("Offen", "Die Datei wird gerade benutzt.");
        QTest::newRow("table in the way")
            << "Ordner" << 0 << refused.arg("Ordner", toQt("Ein Ordner tr\xE4gt diesen Namen."));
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
        QVERIFY(
            !x.create(fromQt(name), mode == 2, mode == 1 ? std::optional(x.rowOf("Team")) : std::nullopt));
        QVERIFY(!x.created);
        QCOMPARE(boxes->shown().back().kind, BoxKind::Stop);
        QCOMPARE(boxes->shown().back().text, box);
        QCOMPARE(snapshot(x.f.root), before);
    }

    void missingTemplateGivesANewPlanOnly() {
        Fixture x;
        std::filesystem::remove(x.f.root + "Dateivorlage.dbf");
        std::filesystem::remove(x.f.root + "Dateivorlage.fpt");
        // A new name is handed back with nothing copied: the open creates the plan empty.
        const auto untouched = snapshot(x.plans());
        QVERIFY(x.create("Neu"));
        QCOMPARE(x.created, std::optional<std::string>("Neu"));
        QCOMPARE(snapshot(x.plans()), untouched);
        // Over an existing plan that is not in use it is refused: that plan is kept.
        x.shown.close();
        QVERIFY(!x.create("Team"));
        QVERIFY(!x.created);
        QCOMPARE(
            boxes->shown().back().text,
            toQt("Die Datei Team konnte nicht angelegt werden.\r\nDie Quelldatei wurde nicht gefunden."));
        QCOMPARE(snapshot(x.plans()), untouched);
    }

    void umlautPlanIsCreatedUnderItsUtf8Name() {
        Fixture x;
        QVERIFY(x.create(kUebersicht));
        QCOMPARE(x.created, std::optional<std::string>(kUebersicht));
        QVERIFY(std::filesystem::exists(x.f.root + "Dateien/\xC3\x9C"
                                                   "bersicht.dbf"));
        QVERIFY(x.rowOf(kUebersicht) < int(GETALLJOBFILENAMES(x.plans()).size()));  // listed
    }

    void newPlanDialogInBothModes() {
        Fixture x;
        {
            TFormDateiNeu dialog(x.f.app.cDateiOrdner, "", false);
            dialog.FormInitialize();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Neue Datei erstellen"));
            QCOMPARE(dialog.oBtnErstellen->text(), QStringLiteral("Erstellen"));
            QCOMPARE(dialog.oCbxUebernehmen->text(), toQt("Mitarbeiter aus dieser Datei \xFC"
                                                          "bernehmen:"));
            QVERIFY(!dialog.oCbxUebernehmen->isChecked());
            QVERIFY(dialog.oCbxUebernehmen->isEnabled());
            QCOMPARE(dialog.oBrwFiles->nArrayAt(), 1);
            QCOMPARE(dialog.size(), QSize(507, 313));
        }
        {
            TFormDateiNeu dialog(x.f.app.cDateiOrdner, "Team", true);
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
        x.shown.close();
        std::filesystem::remove(x.table("Team"));
        TFormDateiNeu dialog(x.f.app.cDateiOrdner, "", false);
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
        QVERIFY(!dialog.createdPlan());
    }

    // Such characters would be lost in the plan name without a word.
    void nameRefusesCharactersWindows1252LacksAsTyped() {
        Fixture x;
        TFormDateiNeu dialog(x.f.app.cDateiOrdner, "Team", false);
        dialog.FormInitialize();
        typeText(dialog.oEditFileName, QString::fromUtf8("Отпуск 2025 für Łukasz"));
        QCOMPARE(dialog.oEditFileName->text(), QString::fromUtf8(" 2025 für ukasz"));
    }

    void openDialogListsAndHandsBackTheChosenPlan() {
        Fixture x;
        x.f.writePlanNamed(kUebersicht, {employee("Meier")});
        TFormDateiOpen dialog(x.f.app.cDateiOrdner);
        dialog.FormInitialize();
        QCOMPARE(dialog.windowTitle(), toQt("Datei \xF6"
                                            "ffnen"));
        QCOMPARE(dialog.oBrwFiles->names(), GETALLJOBFILENAMES(x.plans()));
        QCOMPARE(dialog.oBrwFiles->nArrayAt(), 1);
        QCOMPARE(dialog.size(), QSize(432, 500));
        QVERIFY(!dialog.chosenPlan());
        dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(x.rowOf(kUebersicht), 0));
        dialog.BtnOpenClick();
        QCOMPARE(dialog.result(), 1);
        QCOMPARE(dialog.chosenPlan(), std::optional<std::string>(kUebersicht));
    }

    void openDialogWithoutPlans() {
        PlanFolder f;
        TFormDateiOpen dialog(f.app.cDateiOrdner);
        dialog.FormInitialize();
        dialog.show();
        QVERIFY(!dialog.oBtnOpen->isEnabled());
        QTest::keyClick(dialog.oBrwFiles, Qt::Key_Return);
        QTest::mouseDClick(dialog.oBrwFiles->viewport(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.chosenPlan());
    }

    void enterOpensOnlyWhenItsPressReachedTheList() {
        Fixture x;
        x.f.writePlanNamed("Zweiter", {employee("Meier")});
        TFormDateiOpen dialog(x.f.app.cDateiOrdner);
        dialog.FormInitialize();
        dialog.show();
        dialog.oBrwFiles->setFocus();
        // A held Enter from the menu: repeated presses and the release arrive, the first
        // press did not.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(dialog.oBrwFiles, &repeat);
        QTest::keyRelease(dialog.oBrwFiles, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.chosenPlan());
        dialog.oBrwFiles->setCurrentIndex(dialog.oBrwFiles->model()->index(x.rowOf("Zweiter"), 0));
        QTest::keyClick(dialog.oBrwFiles, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.chosenPlan(), std::optional<std::string>("Zweiter"));
    }

    // Tab leaves the plan lists for the next control and keeps the plan Enter would open.
    void tabLeavesThePlanLists() {
        Fixture x;
        x.f.writePlanNamed("Zweiter", {employee("Meier")});
        TFormDateiOpen open(x.f.app.cDateiOrdner);
        TFormDateiNeu create(x.f.app.cDateiOrdner, "Team", false);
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
        QVERIFY(!open.chosenPlan() && !create.createdPlan());
    }
};

QTEST_MAIN(PlanDialogsTest)
#include "plandialogs_test.moc"
