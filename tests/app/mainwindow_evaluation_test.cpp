/*
 * Checks the evaluation dialog as the main window's DateiAuswerten action opens it over the shown
 * plan "Team", which holds two employees in two departments. Each test arms whenModal before
 * firing the action. The queued callback therefore runs inside the dialog's modal loop, works its
 * controls, and sets `seen` so that a dialog that never opened fails the test. A ScriptedBoxes
 * instance is created in init and dropped in cleanup, so each test records only its own message
 * boxes. Printouts go through the shared Printer, set to PDF output, and are read back as words
 * with positions or as a rendered page image.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <optional>

#include "gui/messagebox.h"
#include "gui/printer.h"
#include "plan/memolines.h"
#include "plan/wholeread.h"
#include "reports/evaluationdialog.h"
#include "support/pdfread.h"
#include "support/programfolder.h"
#include "support/whenmodal.h"

// The main window's side of the evaluations: the dialog over the plan shown.
using namespace planorix;
using namespace planorix::testing;

namespace {

// The plan "Team" of two employees in two departments, opened in the main window.
struct Folder {
    ProgramFolder f;
    std::unique_ptr<TForm1> main;

    Folder() {
        // These departments are the ones the dialog must list, in this order.
        writeDepartments(f.root + "m1/Abteilungen.dbf", {"Lager", "Verkauf"});
        Employee a("Meier", "Anna", "", "Lager", "Bayern");
        // A one-day vacation today gives the printed calendar a filled cell within the range
        // chosen below.
        a.daten = GetEintraege({{"Urlaub", Date::today(), Date::today()}});
        f.writePlanNamed("Team", {a, Employee("Berg", "Ute", "", "Verkauf", "Berlin")});
        f.remember("Team", "Dateien\\Team.dbf");
        main = f.start();
    }
    // The lookup falls back to "?" so that a missing key is told apart from an empty value.
    std::string stored(const char* key) const {
        return TIni(f.files("Team").ini).GetEntry("Auswerten", key, "?");
    }
};

}  // namespace

class MainWindowEvaluationTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // A fresh instance per test keeps shown() from counting boxes of earlier tests.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void menuOpensTheDialogOverThePlan() {
        Folder f;
        QVERIFY(f.main->state().planShown);
        bool seen = false;
        whenModal<TFormAuswerten>(
            [](TFormAuswerten& d) {
                QCOMPARE(d.controls().oCbxSpaltenDrucken->text(),
                         QStringLiteral("Spalten 'Mitarbeiter' und 'Abteilung' drucken"));
                QCOMPARE(d.controls().oLabelAbteilung->text(), QStringLiteral("Abteilung:"));
                QCOMPARE(d.abteilungen(), (std::vector<std::string>{"Lager", "Verkauf"}));
                // oButton2 ends the dialog so that trigger() returns.
                d.controls().oButton2->click();
            },
            &seen);
        f.main->action(ActionName::DateiAuswerten)->trigger();
        QVERIFY(seen);
        QCOMPARE(f.f.app.aAbteilungen.size(), std::size_t(3));  // the shared list keeps its "" entry
        QCOMPARE(f.stored("FontName"), std::string("Arial"));  // into the plan INI
    }

    void calendarPrintsToAPdfThroughTheSharedPrinter() {
        Folder f;
        Printer& printer = Printer::shared();
        // Without a preview hook, the print goes straight to the output file set below.
        printer.setPreviewHook({});
        printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
        printer.qprinter().setPageSize(QPageSize(QPageSize::A4));
        const QString pdf = QString::fromStdString(f.f.root + "kalender.pdf");
        printer.qprinter().setOutputFileName(pdf);
        const QDate today = QDate::currentDate();
        bool seen = false;
        whenModal<TFormAuswerten>(
            [&](TFormAuswerten& d) {
                d.controls().oDatePickerVon->setDate(today);
                // The range runs from today over ten days, so today's vacation falls inside it.
                d.controls().oDatePickerBis->setDate(today.addDays(9));
                d.controls().oBtnPrint->click();
                d.controls().oButton2->click();
            },
            &seen);
        f.main->action(ActionName::DateiAuswerten)->trigger();
        QVERIFY(seen);
        // No box means that printing reported no failure.
        QVERIFY(boxes->shown().empty());
        const auto words = pdfWords(pdf);
        const PdfWord* meier = findWord(words, QStringLiteral("Meier,"));
        const PdfWord* berg = findWord(words, QStringLiteral("Berg,"));
        QVERIFY(meier && berg);
        // Sorted by name as the grid: Berg's row spans 300 to 350, Meier's 350 to 400, the
        // names inset by 10.
        QVERIFY(std::abs(meier->xMin - 110) < 10);
        QVERIFY(berg->yMin > 300 && berg->yMax < 350);
        QVERIFY(meier->yMin > 350 && meier->yMax < 400);
        const PdfWord* abbr = findWord(words, QStringLiteral("U"));
        QVERIFY(abbr);
        // The abbreviation sits in Meier's row band, so it is printed on the row of the employee
        // who has the entry.
        QVERIFY(abbr->yMin > 350 && abbr->yMax < 400);
        // Today's day number appears among the column headings.
        QVERIFY(findWord(words, QString::number(today.day())));
        // The entry's cell is filled in the type's background colour (65535: yellow).
        const QImage page = pdfPage(pdf);
        QVERIFY(!page.isNull());
        // The sample point is 8 units left of the abbreviation's left edge, at its vertical
        // middle: inside the cell but off the letter.
        const QColor cell = page.pixelColor(int(abbr->xMin) - 8, int((abbr->yMin + abbr->yMax) / 2));
        QCOMPARE(cell, QColor(255, 255, 0));
    }

    // A PDF that cannot be written whole (a full disk) is told for the calendar and the totals
    // report alike, naming the file.
    void printoutsThatCannotBeWrittenWholeSaySo() {
        Folder f;
        Printer& printer = Printer::shared();
        printer.setPreviewHook({});
        printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QString::fromStdString(f.f.root + "voll.pdf");
        // Writes through this link land on /dev/full, which refuses them for lack of space, so the
        // PDF cannot be completed.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), pdf));
        printer.qprinter().setOutputFileName(pdf);
        bool seen = false;
        whenModal<TFormAuswerten>(
            [&](TFormAuswerten& d) {
                // The first print uses the dialog's initial choice, and the second uses choice 2.
                // That gives one failed write for each report.
                d.controls().oBtnPrint->click();
                d.choiceButton(2)->click();
                d.controls().oBtnPrint->click();
                d.controls().oButton2->click();
            },
            &seen);
        f.main->action(ActionName::DateiAuswerten)->trigger();
        QVERIFY(seen);
        const QString told =
            QString::fromUtf8("Der Ausdruck konnte nicht vollständig geschrieben werden: ") + pdf;
        // Each failed print raised exactly one box, and both boxes carry the same text, including
        // the path.
        QCOMPARE(boxes->shown().size(), std::size_t(2));
        for (const BoxRequest& box : boxes->shown())
            QCOMPARE(box.text, told);
    }

    // Another program writes the plan's files again during every read: the totals reports are
    // refused with a box that says so, never printed from rows of several versions.
    void reportsOfAPlanChangingDuringEveryReadAreRefused() {
        Folder f;
        const std::string table = f.f.files("Team").table;
        const std::string bytes = readBytes(table);
        // The hook rewrites the table with its own bytes during each whole read, so every read
        // sees the file written under it.
        setWholeReadHook([&] { writeBytes(table, bytes); });
        Printer& printer = Printer::shared();
        // The count of finished documents is taken first, so the test can show that the refusals
        // ended none.
        const int ended = printer.documentsEnded();
        for (const int choice : {TFormAuswerten::TageJeArt, TFormAuswerten::Urlaubskonten}) {
            bool seen = false;
            whenModal<TFormAuswerten>(
                [&](TFormAuswerten& d) {
                    d.choiceButton(choice)->click();
                    // Mode 2 previews. The refusal must come before any document starts.
                    d.Drucken(2);
                    d.controls().oButton2->click();
                },
                &seen);
            f.main->action(ActionName::DateiAuswerten)->trigger();
            QVERIFY(seen);
        }
        // The hook captures local variables by reference, so it is cleared before they go out of
        // scope.
        setWholeReadHook({});
        QCOMPARE(boxes->shown().size(), std::size_t(2));
        for (const BoxRequest& box : boxes->shown())
            QVERIFY2(
                box.text.contains(QString::fromUtf8("Team.dbf\" wird gerade von einem anderen Programm")),
                qPrintable(box.text));
        // Neither report ended a document.
        QCOMPARE(printer.documentsEnded(), ended);
    }
};

QTEST_MAIN(MainWindowEvaluationTest)
#include "mainwindow_evaluation_test.moc"
