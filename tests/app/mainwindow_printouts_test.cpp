/*
 * Tests the evaluation dialog's printouts as started from the main window. It covers the selected
 * employee's sheet printed to a PDF, the entry-type list shown in the preview and exported from
 * it, and the refusals when no row is selected or the plan changes during every read. Folder
 * builds a program folder in a QTemporaryDir with two entry types, one department, no company
 * vacation or holidays, and the plan "Team" of Anna and Ute, which is reopened at start. init
 * points the shared Printer at A4 PDF output with no preview hook before each test. Pages are
 * checked as images 2100 by 2970, so one unit is a tenth of a millimetre.
 */
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "calendar/calendargrid.h"
#include "app/mainwindow.h"
#include "plan/memolines.h"
#include "support/calendartables.h"
#include "gui/messagebox.h"
#include "gui/printer.h"
#include "gui/printpreview.h"
#include "support/pdfread.h"
#include "support/must.h"
#include "plan/wholeread.h"
#include "support/whenmodal.h"
#include "reports/evaluationdialog.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

constexpr long kUrlaubText = 0x0000C0;  // dark red on yellow
// The pane colour the list test expects as the first type's fill.
constexpr long kUrlaubPane = 0x00FFFF;

// A program folder with one plan of two employees, reopened at start.
struct Folder {
    QTemporaryDir dir;
    // QFile::encodeName gives the path in local 8-bit form, the form in which the program takes
    // its root.
    std::string root = QFile::encodeName(dir.path()).toStdString() + "/";
    AppData app;

    Folder() {
        // The INI names the plan by a relative path, so the current folder must be the root.
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath("m1");
        QDir(dir.path()).mkpath("Dateien");
        writeEntryTypes(root + "m1/Eintraege.dbf", {{"U", "Urlaub", kUrlaubText, kUrlaubPane, true, 8},
                                                    {"K", "Krank", 0, 0xFF0000, false, 0}});
        writeDepartments(root + "m1/Abteilungen.dbf", {"Vertrieb"});
        writePeriods(root + "m1/Betriebsurlaub.dbf", {});
        // The predicate marks no day, so no holiday affects the days shown.
        writeHolidays(root + "m1/Feiertage.dbf", 19, [](int, int) { return false; });
        const Date today = Date::today();
        Employee anna("Meier", "Anna", "", "Vertrieb", "Bayern");
        anna.daten = GetEintraege({{"Urlaub", today, today + 2}});
        // The sheet must show the later year with its 28 days.
        anna.urlaub = GetUrlaub({{2012, 30}, {2013, 28}});
        // Monday, Wednesday and Saturday. The sheet must list "Mi" and "Sa" but not "Di".
        anna.works = {true, false, true, false, false, true, false};
        // Ute's department is not among the written departments, and her row is never printed.
        Employee ute("Berg", "Ute", "", "Lager", "Berlin");
        writePlan(root + "Dateien/Team.dbf", {anna, ute});
        app.oIniLocal = TIni(root + "user.ini");
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobName", "Team"), app.oIniLocal.path());
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", "Dateien\\Team.dbf"),
             app.oIniLocal.path());
    }
    // The path of a file inside the temporary folder.
    QString file(const char* name) const { return dir.filePath(name); }
};

// A printout of the evaluation dialog as the user starts it: the dialog opened over the plan,
// its choice made, printed (mode 1) or previewed (mode 2), the dialog closed.
// `before` runs in the dialog just before the print.
void printFromEvaluation(TForm1& w, int choice, int nMode, const std::function<void()>& before = {}) {
    bool seen = false;
    whenModal<TFormAuswerten>(
        [&](TFormAuswerten& d) {
            d.choiceButton(choice)->click();
            // before runs after the choice is made and just before printing, so it sees the dialog
            // in its final state.
            if (before)
                before();
            // Drucken is called directly rather than through a button, so the mode can be chosen.
            d.Drucken(nMode);
            d.controls().oButton2->click();
        },
        &seen);
    w.action(ActionName::DateiAuswerten)->trigger();
    QVERIFY(seen);
}

bool near(double a, double b) { return std::abs(a - b) <= 10; }  // within a millimetre

}  // namespace

class MainWindowPrintoutsTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test, so a test that changes the shared printer does not affect the
    // next one.
    void init();
    void printsTheSelectedEmployeesSheetInPortrait();
    void previewsTheEntryTypeListWithItsColours();
    void sheetWithoutSelectedRowPrintsNothing();
    void sheetOfAPlanChangingDuringEveryReadIsRefused();

private:
    std::unique_ptr<TForm1> open(Folder& f);
};

void MainWindowPrintoutsTest::init() {
    Printer& printer = Printer::shared();
    printer.setPreviewHook({});
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setPageSize(QPageSize(QPageSize::A4));
}

std::unique_ptr<TForm1> MainWindowPrintoutsTest::open(Folder& f) {
    auto w = std::make_unique<TForm1>(f.app, nullptr, f.root);
    w->show();
    return w;
}

void MainWindowPrintoutsTest::printsTheSelectedEmployeesSheetInPortrait() {
    Folder f;
    auto w = open(f);
    QVERIFY(w->state().planShown);
    QCOMPARE(int(w->state().aJobDaten.size()), 2);
    // The first grid row is the selected one; find Anna's row.
    const auto anna = std::find_if(w->state().aJobDaten.begin(), w->state().aJobDaten.end(),
                                   [](const GridRow& r) { return r.nachname == "Meier"; });
    QVERIFY(anna != w->state().aJobDaten.end());
    // The grid order may differ from the plan's order, so Anna's row is found first and then
    // selected.
    w->controls().oBrwDaten->setCurrentIndex(
        w->controls().oBrwDaten->model()->index(int(anna - w->state().aJobDaten.begin()), 0));

    Printer& printer = Printer::shared();
    printer.qprinter().setOutputFileName(f.file("sheet.pdf"));
    ScriptedBoxes boxes;
    printFromEvaluation(*w, TFormAuswerten::MitarbeiterDaten, 1,
                        [&printer] { printer.setOrientation(print::Orientation::Landscape); });
    QVERIFY(boxes.shown().empty());
    // The printer keeps the landscape setting after the sheet; the portrait page applies to that
    // one printout only.
    QCOMPARE(printer.orientation(), print::Orientation::Landscape);
    QCOMPARE(printer.title(), std::string("Mitarbeiterdaten"));

    const QString pdf = f.file("sheet.pdf");
    const QImage page = pdfPage(pdf);
    // A portrait A4 page, 2100 units wide and 2970 high, within one unit.
    QVERIFY(std::abs(page.width() - 2100) <= 1 && std::abs(page.height() - 2970) <= 1);
    const auto words = pdfWords(pdf);
    struct Expect {
        const char* text;
        double x, y;
    };
    const Date today = Date::today();
    const QString from = QString::fromStdString(today.toText());
    // Each label is expected at its left and top edges, in tenths of a millimetre.
    for (const Expect& e : {Expect{"Abteilung:", 200, 250}, Expect{"Vertrieb", 440, 250},
                            Expect{"Bayern", 440, 300}, Expect{"Urlaub", 200, 450}, Expect{"2013", 200, 600},
                            Expect{"28", 340, 600}, Expect{"Daten", 900, 450}, Expect{"von", 1400, 500}}) {
        const PdfWord* word = findWord(words, e.text);
        QVERIFY2(word, e.text);
        QVERIFY2(near(word->xMin, e.x) && near(word->yMin, e.y),
                 qPrintable(QString("%1 at %2/%3").arg(e.text).arg(word->xMin).arg(word->yMin)));
    }
    const PdfWord* days = findWord(words, "Urlaubstage");
    // The label ends at 540, so its right edge is checked instead of its left.
    QVERIFY(days && near(days->xMax, 540));
    const PdfWord* start = findWord(words, from);
    // Anna's entry starts today, so its start date stands under "von".
    QVERIFY(start && near(start->xMin, 1400) && near(start->yMin, 550));
    const PdfWord* mi = findWord(words, "Mi");
    QVERIFY(mi && findWord(words, "Sa") && !findWord(words, "Di"));
    // The title: the display name in 12 pt bold above its rule.
    const PdfWord* name = findWord(words, "Meier,");
    QVERIFY(name && near(name->xMin, 200));
    QVERIFY(name->yMax < 215 && name->yMin > 150);
}

void MainWindowPrintoutsTest::previewsTheEntryTypeListWithItsColours() {
    Folder f;
    auto w = open(f);
    const QString exported = f.file("liste.pdf");
    // The hook supplies the export path so that exportPdf writes without asking. The old hook is
    // restored once the preview is done.
    auto oldSave = setSaveFileHook([&](QWidget*, const QString&) { return exported; });
    Printer& printer = Printer::shared();
    bool seen = false;
    printer.setPreviewHook([&](PrintPreviewWindow& window) {
        // The checks are queued so that they run once the preview's own loop is running, where the
        // preview must be the active modal widget.
        QTimer::singleShot(0, &window, [&] {
            seen = true;
            QCOMPARE(QApplication::activeModalWidget(), &window);
            QCOMPARE(window.windowTitle(), QString("Liste der Eintragsarten"));
            QVERIFY(window.windowState() & Qt::WindowMaximized);
            QVERIFY(window.exportPdf());
            window.close();
        });
    });
    ScriptedBoxes boxes;
    printFromEvaluation(*w, TFormAuswerten::ListeArten, 2);
    QVERIFY(seen);
    QVERIFY(boxes.shown().empty());
    setSaveFileHook(oldSave);

    const auto words = pdfWords(exported);
    const PdfWord* title = findWord(words, "Eintragsarten");
    QVERIFY(title && title->yMax < 221);
    const PdfWord* krank = findWord(words, "Krank");
    // The second type's row is centred at 339, one row of 54 below the first row's top at 285.
    QVERIFY(krank && near(krank->xMin, 300) && near((krank->yMin + krank->yMax) / 2, 312 + 27));
    const PdfWord* u = findWord(words, "U");
    // The abbreviation is centred in its box, whose middle is at 235.
    QVERIFY(u && near((u->xMin + u->xMax) / 2, 235));

    // The first box in the type's pane colour with the abbreviation in its text colour.
    const QImage page = pdfPage(exported);
    // A point just inside the first type's box shows its pane colour.
    QCOMPARE(QColor(page.pixel(203, 261)), QColor(255, 255, 0));
    bool letter = false;
    // The box area is scanned for a reddish pixel, which is the abbreviation drawn in the type's
    // text colour.
    for (int x = 200; x < 270; ++x)
        for (int y = 258; y < 312; ++y) {
            const QColor c(page.pixel(x, y));
            letter |= c.red() > 150 && c.green() < 60 && c.blue() < 60;
        }
    QVERIFY(letter);
    QCOMPARE(QColor(page.pixel(203, 315)), QColor(0, 0, 255));  // the second type's box
    // The white between the box and the name shows that the fill stays within the box.
    QCOMPARE(QColor(page.pixel(280, 285)), QColor(Qt::white));
}

void MainWindowPrintoutsTest::sheetWithoutSelectedRowPrintsNothing() {
    // Just written, the files vouch for nothing: the box comes before any fresh read.
    Folder f;
    auto w = open(f);
    // Clearing the current index leaves no row selected.
    w->controls().oBrwDaten->setCurrentIndex({});
    Printer& printer = Printer::shared();
    const int ended = printer.documentsEnded();
    ScriptedBoxes boxes;
    printFromEvaluation(*w, TFormAuswerten::MitarbeiterDaten, 2);
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QCOMPARE(boxes.shown()[0].text, QString("Es wurden keine Daten gefunden."));
    // No document was ended, so nothing was previewed.
    QCOMPARE(printer.documentsEnded(), ended);
}

// Another program writes the plan's files again during every read: no sheet of rows the files
// changed under, but a box that says so.
void MainWindowPrintoutsTest::sheetOfAPlanChangingDuringEveryReadIsRefused() {
    Folder f;
    auto w = open(f);
    // A row is selected, so the refusal comes from the read and not from a missing selection.
    QVERIFY(w->state().nRowSel >= 1);
    const std::string table = f.root + "Dateien/Team.dbf";
    const std::string bytes = readBytes(table);
    // The hook rewrites the table with its own bytes during every whole read, so each read sees a
    // change.
    setWholeReadHook([&] { writeBytes(table, bytes); });
    Printer& printer = Printer::shared();
    const int ended = printer.documentsEnded();
    ScriptedBoxes boxes;
    printFromEvaluation(*w, TFormAuswerten::MitarbeiterDaten, 2);
    // The hook captures local variables by reference, so it is cleared before any check can return
    // early.
    setWholeReadHook({});
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QVERIFY2(
        boxes.shown()[0].text.contains(QString::fromUtf8("Team.dbf\" wird gerade von einem anderen Programm "
                                                         "ge\u00e4ndert. Bitte versuchen Sie es gleich noch "
                                                         "einmal.")),
        qPrintable(boxes.shown()[0].text));
    // The refusal ended no document.
    QCOMPARE(printer.documentsEnded(), ended);
}

QTEST_MAIN(MainWindowPrintoutsTest)
#include "mainwindow_printouts_test.moc"
