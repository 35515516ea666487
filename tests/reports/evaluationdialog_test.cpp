/*
 * Drives the TFormAuswerten evaluation dialog with Qt Test over a temporary plan folder. Folder
 * writes entry types, holidays and a plan as dbf files, opens them and builds the dialog's Source,
 * reading rows through ReadDaten; prints are recorded by a RecordingJob. ScriptedBoxes catches
 * every message box so tests can read its kind and text, and init and cleanup give each test a
 * fresh one. The tests cover defaults and stored settings, odd stored values, the standard-values
 * link, controls enabled per choice, calendar printing, and failing print runs.
 */
#include "reports/evaluationdialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <stdexcept>
#include <utility>

#include "dbf/dataset.h"
#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "plan/memolines.h"
#include "settings/appdata.h"
#include "support/calendartables.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "print/recording.h"
#include "support/accessible.h"
#include "support/fixedmeasurer.h"
#include "support/unwritable.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// The plan "Team" with its entry types and holidays, and the dialog's source over it as the
// main window fills it: rows sorted by name, the default captions and colours.
struct Folder {
    // Members are built in declaration order, which the initialisers rely on: dir before root,
    // root before ini, alerts before the data sets, feiertage before holidays, measurer before
    // job.
    QTemporaryDir dir;
    std::string root;
    RecordingAlertSink alerts;
    DataSet plan{alerts}, eintraege{alerts}, feiertage{alerts};
    HolidayCalendar holidays{feiertage, AppData::aBundeslaender};
    TIni ini;
    FixedMeasurer measurer;
    print::RecordingJob job{measurer};

    // Makes the folder current, writes one entry type "U", a holiday table whose predicate marks
    // no day, and the plan, then opens all three. A failed QVERIFY here ends the constructor early
    // and fails the test.
    explicit Folder(std::vector<Employee> staff)
        : root(QFile::encodeName(dir.path()).toStdString() + "/"), ini(root + "Team.ini") {
        QDir::setCurrent(dir.path());
        writeEntryTypes(root + "Eintraege.dbf", {{"U", "Urlaub", 255, 65535, true, 0}});
        writeHolidays(root + "Feiertage.dbf", 19, [](int, int) { return false; });
        writePlan(root + "Team.dbf", staff);
        QVERIFY(eintraege.open(root + "Eintraege.dbf"));
        QVERIFY(feiertage.open(root + "Feiertage.dbf"));
        QVERIFY(plan.open(root + "Team.dbf"));
    }
    // Reads through a new TIni on the file, so it shows what reached the disk; "?" marks a missing
    // key.
    std::string stored(const char* key) const {
        return TIni(root + "Team.ini").GetEntry("Auswerten", key, "?");
    }
    void store(const char* key, const char* value) const {
        QVERIFY(TIni(root + "Team.ini").SetEntry("Auswerten", key, value));
    }
    TFormAuswerten::Source source(TFormAuswerten::Printouts p = {}) {
        const AppData defaults;
        TFormAuswerten::Source s;
        s.departments = {"Lager", "Verkauf"};
        s.title1 = "Mitarbeiter";
        s.title2 = "Abteilung";
        s.planIni = &ini;
        // The colours go in the order layoutCalendar uses: today, holiday, Saturday, Sunday,
        // company holiday.
        s.colors = {defaults.nClrPaneHeute, defaults.nClrPaneFeiertag, defaults.nClrPaneSamstag,
                    defaults.nClrPaneSonntag, defaults.nClrPaneBetriebsurlaub};
        s.isHoliday = [this](Date d, std::string_view state) { return IsFeierTag(holidays, d, state); };
        s.hasRecords = [this] { return plan.count() != 0; };
        // Reads every row of the plan for the asked period each time the dialog calls it; the
        // second member of WholeRead stays empty.
        s.rows = [this](Date dVon, Date dBis) {
            return WholeRead{ReadDaten(plan, eintraege, holidays, evaluationRange(dVon, dBis), {true}).rows,
                             {}};
        };
        s.printouts = std::move(p);
        return s;
    }
    std::unique_ptr<TFormAuswerten> dialog(TFormAuswerten::Printouts p = {}) {
        return std::make_unique<TFormAuswerten>(source(std::move(p)), job, nullptr);
    }
};

std::vector<Employee> team() {
    Employee a("Meier", "Anna", "", "Lager", "Bayern");
    // Meier in "Lager" has a vacation today and Berg in "Verkauf" has none; the department test
    // tells them apart by their printed names.
    a.daten = GetEintraege({{"Urlaub", Date::today(), Date::today()}});
    return {a, Employee("Berg", "Ute", "", "Verkauf", "Berlin")};
}

// A job whose drawing fails once, as a layout that throws halfway.
// A job whose printer fails at the end of the document (and has said so).
struct UndeliveredJob : print::RecordingJob {
    using RecordingJob::RecordingJob;
    // Returning false here makes the print call report failure even though the document was ended.
    bool deliver(const print::RecordedDocument&) override { return false; }
};

struct FailingOnceJob : print::RecordingJob {
    using RecordingJob::RecordingJob;
    bool fail = true;
    // std::exchange returns the old flag and clears it, so only the first canvas() call throws and
    // every later print draws normally.
    print::Canvas& canvas() override {
        if (std::exchange(fail, false))
            throw std::runtime_error("drawing failed");
        return RecordingJob::canvas();
    }
};

}  // namespace

class EvaluationDialogTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // Every test gets a new ScriptedBoxes, dropped again after it, so shown() lists only that
    // test's boxes.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void opensWithTheDefaultsAndStoresThemOnClose() {
        Folder f(team());
        auto d = f.dialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Auswertungen"));
        QCOMPARE(d->controls().oCbxSpaltenDrucken->text(),
                 QStringLiteral("Spalten 'Mitarbeiter' und 'Abteilung' drucken"));
        QCOMPARE(d->controls().oLabelAbteilung->text(), QStringLiteral("Abteilung:"));
        QCOMPARE(d->abteilungen(), (std::vector<std::string>{"Lager", "Verkauf"}));
        // The cell width shows with a comma, "5,6", yet is stored as "5.6". oButton2 closes with
        // result 2 and stores the settings, DatumVon as today in Ymd form.
        QCOMPARE(d->controls().oEditBreite->text(), QStringLiteral("5,6"));
        QVERIFY(d->choiceButton(1)->isChecked());
        QVERIFY(!d->controls().oCbxGesZeitraum->isEnabled());
        d->controls().oButton2->click();
        QCOMPARE(d->result(), 2);
        QCOMPARE(f.stored("Zellenbreite"), std::string("5.6"));
        QCOMPARE(f.stored("UmbruchTage"), std::string("60"));
        QCOMPARE(f.stored("DatumVon"), Date::today().toYmd());
    }

    void settingsThatCannotBeStoredAreToldNamingTheFile() {
        Folder f(team());
        auto d = f.dialog();
        // With the ini unwritable, closing shows exactly one Stop box, and its text quotes the ini
        // path.
        makeUnwritable(f.ini.path());
        d->controls().oButton2->click();
        QCOMPARE(boxes->shown().size(), std::size_t(1));
        QCOMPARE(boxes->shown()[0].kind, BoxKind::Stop);
        QVERIFY2(boxes->shown()[0].text.contains("\"" + QString::fromStdString(f.ini.path()) + "\""),
                 qPrintable(boxes->shown()[0].text));
    }

    void readsOddValuesAndTheOrientation() {
        Folder f(team());
        // Odd stored values: "1" checks landscape, ".T." leaves the vertical-lines box clear, 200
        // is limited to 99.9 and "abc" reads as 0. Opening with landscape set turns the job to
        // landscape.
        f.store("Querformat", "1");
        f.store("VertLines", ".T.");
        f.store("Zellenhoehe", "200");
        f.store("UmbruchTage", "abc");
        auto d = f.dialog();
        QVERIFY(d->controls().oCbxQuerformat->isChecked());
        QVERIFY(!d->controls().oCbxVertLines->isChecked());
        QCOMPARE(d->controls().oEditHoehe->value(), 99.9);
        QCOMPARE(d->controls().oEditUmbruchTage->value(), 0);
        QCOMPARE(f.job.orientation(), print::Orientation::Landscape);
        // Blockumbruch switches the printer, the landscape box keeps its mark.
        d->controls().oCbxBlockumbruch->click();
        d->controls().oCbxBlockumbruch->click();
        QCOMPARE(f.job.orientation(), print::Orientation::Portrait);
        QVERIFY(d->controls().oCbxQuerformat->isChecked());
        // However a box changes (here as a screen reader toggles it), it acts and is stored.
        QVERIFY(toggleAccessibly(d->controls().oCbxBlockumbruch));
        QCOMPARE(f.job.orientation(), print::Orientation::Landscape);
        QVERIFY(toggleAccessibly(d->controls().oCbxQuerformat));
        QCOMPARE(f.job.orientation(), print::Orientation::Portrait);
        QVERIFY(toggleAccessibly(d->controls().oCbxQuerformat));
        QCOMPARE(f.job.orientation(), print::Orientation::Landscape);
        // The standard values clear landscape but leave Blockumbruch as toggled, so closing stores
        // "0" for Querformat, "1" for Blockumbruch and the default height "5.0".
        d->HyperLinkStandardClick();
        QVERIFY(!d->controls().oCbxQuerformat->isChecked());
        QCOMPARE(boxes->shown().back().text, QStringLiteral("Die Standardwerte wurden eingestellt."));
        d->close();
        QCOMPARE(f.stored("Zellenhoehe"), std::string("5.0"));
        QCOMPARE(f.stored("VertLines"), std::string("1"));
        QCOMPARE(f.stored("Querformat"), std::string("0"));
        QCOMPARE(f.stored("Blockumbruch"), std::string("1"));
    }

    // "Standardwerte einstellen" is one stop in tab order, a link by its name, run by Enter.
    void standardValuesLinkIsReachedAndRunByKeys() {
        Folder f(team());
        auto d = f.dialog();
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QLabel* link = d->controls().oHyperLinkStandard;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(link);
        QCOMPARE(a->role(), QAccessible::Link);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Standardwerte einstellen"));
        d->controls().oBtnPageSetup->setFocus();
        // Tab from the page setup button lands on the link, and Tab from the link leaves both it
        // and anything inside it, so the link is a single tab stop.
        QTest::keyClick(d->controls().oBtnPageSetup, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        d->controls().oCbxQuerformat->setChecked(true);
        QTest::keyClick(link, Qt::Key_Return);
        QVERIFY(!d->controls().oCbxQuerformat->isChecked());
        QCOMPARE(boxes->shown().back().text, QStringLiteral("Die Standardwerte wurden eingestellt."));
        QTest::keyClick(link, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != link);
        QVERIFY(!link->isAncestorOf(QApplication::focusWidget()));
    }

    void standardValuesAreTheDefaultsOfTheirFields() {
        Folder f(team());
        // Every stored value differs from its default. After the link, only font, cell size,
        // KopfNurErste, VertLines and Querformat return to defaults; RandOben, RandLinks, the
        // block settings and DatumVon keep their stored values.
        for (const auto& [key, value] : {std::pair{"FontName", "Courier"},
                                         {"FontSize", "14"},
                                         {"FontBold", "1"},
                                         {"FontItalic", "1"},
                                         {"Zellenhoehe", "7.0"},
                                         {"Zellenbreite", "8.0"},
                                         {"RandOben", "3.0"},
                                         {"RandLinks", "4.0"},
                                         {"KopfNurErste", "1"},
                                         {"VertLines", "0"},
                                         {"Querformat", "1"},
                                         {"Blockumbruch", "1"},
                                         {"UmbruchTage", "9"},
                                         {"UmbruchArt", "2"},
                                         {"DatumVon", "20260105"}})
            f.store(key, value);
        auto d = f.dialog();
        EvaluationSettings expected = d->settings();
        const EvaluationSettings defaults = defaultEvaluationSettings(Date::today());
        expected.fontName = defaults.fontName;
        expected.fontSize = defaults.fontSize;
        expected.fontBold = defaults.fontBold;
        expected.fontItalic = defaults.fontItalic;
        expected.zellenhoehe = defaults.zellenhoehe;
        expected.zellenbreite = defaults.zellenbreite;
        expected.kopfNurErste = defaults.kopfNurErste;
        expected.vertLines = defaults.vertLines;
        expected.querformat = defaults.querformat;
        d->HyperLinkStandardClick();
        QCOMPARE(d->settings(), expected);
        // Resetting Querformat also turns the job back to portrait.
        QCOMPARE(f.job.orientation(), print::Orientation::Portrait);
    }

    void enabledControlsFollowTheChoice() {
        Folder f(team());
        auto d = f.dialog({[](int) {}, [](int) {}, [](TFormAuswerten&, int, int) {}});
        const struct {
            int choice;
            bool options, panel, whole;
        } rows[] = {{2, true, false, true},
                    {4, false, false, false},
                    {1, true, true, false},
                    {6, false, false, false},
                    {3, true, false, true}};
        // Choice 1 alone enables the vertical-lines box, and choices 2 and 3 enable the
        // whole-period box. Choices 4 and 6 disable the date pickers along with the rest.
        for (const auto& r : rows) {
            d->choiceButton(r.choice)->click();
            QCOMPARE(d->controls().oDatePickerVon->isEnabled(), r.options);
            QCOMPARE(d->controls().oCbxVertLines->isEnabled(), r.panel);
            QCOMPARE(d->controls().oCbxGesZeitraum->isEnabled(), r.whole);
        }
    }

    void calendarPrintsTheChosenDepartments() {
        Folder f(team());
        auto d = f.dialog();
        // A seven-day period. Selecting "Verkauf" in the list checks the department choice by
        // itself, so only Berg is printed.
        d->controls().oDatePickerBis->setDate(d->controls().oDatePickerVon->date().addDays(6));
        d->controls().oLbxAbteilungen->item(1)->setSelected(true);
        QVERIFY(d->controls().oAbteilungAuswahl->isChecked());
        d->controls().oBtnPrint->click();
        const auto& doc = f.job.document();
        QCOMPARE(doc.title, std::string("Kalender"));
        QStringList texts;
        for (const auto& op : doc.pages.at(0).ops)
            if (const auto* t = std::get_if<print::TextOp>(&op))
                texts << toQt(t->text);
        QVERIFY(texts.contains(QStringLiteral("Berg, Ute")));
        QVERIFY(!texts.contains(QStringLiteral("Meier, Anna")));

        // An end before the start stops printing with a message asking the user to revise the
        // period.
        d->controls().oDatePickerBis->setDate(d->controls().oDatePickerVon->date().addDays(-1));
        d->controls().oBtnPrint->click();
        QCOMPARE(boxes->shown().back().text,
                 QStringLiteral("Bitte überarbeiten Sie den eingegebenen Zeitraum."));
    }

    // The calendar takes its paper from "im Querformat drucken" as it prints, whatever the
    // shared printer was turned to meanwhile.
    void calendarOrientationIsTheLandscapeBoxAtPrintTime() {
        Folder f(team());
        auto d = f.dialog();
        for (const bool landscape : {true, false}) {
            d->controls().oCbxQuerformat->setChecked(landscape);
            // The shared printer is turned the opposite way each time, and the document still
            // follows the box.
            f.job.setOrientation(landscape ? print::Orientation::Portrait : print::Orientation::Landscape);
            QVERIFY(d->KalenderDrucken());
            QCOMPARE(f.job.document().orientation,
                     landscape ? print::Orientation::Landscape : print::Orientation::Portrait);
        }
    }

    void aCalendarLayoutThatFailsDropsItsDocument() {
        Folder f(team());
        FailingOnceJob job(f.measurer);
        TFormAuswerten d(f.source(), job, nullptr);
        // The first canvas() call throws and the exception reaches the caller with no document
        // left open. documentsEnded later counts only the successful run.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, d.KalenderDrucken());
        QVERIFY(!job.inDocument());
        QVERIFY(d.KalenderDrucken());  // the next print works
        QCOMPARE(job.documentsEnded(), 1);
        QCOMPARE(job.document().title, std::string("Kalender"));

        // Delivery fails after the document has ended: KalenderDrucken returns false, yet one
        // document was ended.
        UndeliveredJob undelivered(f.measurer);
        QVERIFY(!TFormAuswerten(f.source(), undelivered, nullptr).KalenderDrucken());
        QCOMPARE(undelivered.documentsEnded(), 1);
    }

    // The millimetre fields take a typed "." as the decimal mark as well as ",".
    void millimetreFieldsTakeEitherDecimalMark() {
        Folder f(team());
        auto d = f.dialog();
        const struct {
            const char* typed;
            double value;
        } cases[] = {{"7.5", 7.5}, {"7,5", 7.5}, {"12", 12}, {"1.2.3", 1.2}};
        for (const auto& c : cases) {
            d->controls().oEditHoehe->clear();
            QTest::keyClicks(d->controls().oEditHoehe, QString::fromLatin1(c.typed));
            d->controls().oEditHoehe->interpretText();
            QCOMPARE(d->controls().oEditHoehe->value(), c.value);
        }
        QCOMPARE(d->controls().oEditHoehe->text(), QStringLiteral("1,2"));
    }

    void aPlanWithoutRecordsPrintsNothing() {
        Folder f({});
        auto d = f.dialog();
        // hasRecords is false for an empty plan, so oButton1 shows a message and ends no document.
        d->controls().oButton1->click();
        QCOMPARE(boxes->shown().back().text, QStringLiteral("Es wurde noch kein Datensatz angelegt."));
        QCOMPARE(f.job.documentsEnded(), 0);
        QVERIFY(!d->isHidden() || !d->isVisible());
    }
};

// QTEST_MAIN builds the application and runs each private slot between init and cleanup. The moc
// file supplies the meta-object code for the Q_OBJECT class declared here.
QTEST_MAIN(EvaluationDialogTest)
#include "evaluationdialog_test.moc"
