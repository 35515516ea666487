/*
 * Qt Test cases for the two totals reports, EintragsartenAuswerten and Urlaubskonten, each run
 * against a test plan and an AppData filled with report types. Messages are caught by
 * ScriptedBoxes. Output goes either to a print::RecordingJob, whose pages can be searched for text
 * ops, or to the shared Printer writing a PDF that pdftotext reads back. The tests cover the
 * messages shown in place of empty reports, which window oActiveForm reports, cancelling from the
 * progress window after page 2, and a modeless preview that stays open after its modal dialog is
 * deleted.
 */
#include "reports/totalsreports.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "gui/messagebox.h"
#include "gui/printer.h"
#include "gui/printpreview.h"
#include "print/recording.h"
#include "reportplan.h"
#include "reports/reportprogress.h"
#include "support/fixedmeasurer.h"
#include "support/pdfread.h"

using namespace planorix;

class TotalsReportsTest : public QObject {
    Q_OBJECT
private slots:
    void messagesInPlaceOfEmptyReports();
    void activeFormIsALiveWindowOnly();
    void cancelAfterTheFirstPage();
    void printedNumbersReadBackFromThePdf();
    void modelessPreviewOutlivesTheDialog();
};

namespace {

// One fixed measurer is shared by every RecordingJob here, so the page breaks that
// cancelAfterTheFirstPage counts are laid out against the same measurements each run.
const FixedMeasurer kMeasurer(2.0, 4.0);

// Builds count employees named from Name100 upward, each with one Krank entry on 01.12.2026; for
// count 200 the names run Name100 to Name299, all with three digits, so sorting by text keeps them
// in numeric order.
std::vector<testing::Employee> manyStaff(int count) {
    std::vector<testing::Employee> staff;
    for (int i = 0; i < count; ++i) {
        staff.emplace_back("Name" + std::to_string(100 + i));
        staff.back().daten = testing::entryLine("Krank", "01.12.2026", "01.12.2026");
    }
    return staff;
}

// Returns the first visible ReportProgressWindow among the top-level widgets, or nullptr; the
// watcher in cancelAfterTheFirstPage waits on nullptr, and the final check uses it to prove the
// window closed.
ReportProgressWindow* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportProgressWindow*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The text lines of the PDF with runs of blanks made single.
QStringList pdfLines(const QString& pdf) {
    QStringList lines;
    // With -layout, pdftotext keeps each printed row with its columns on one text line, and "-"
    // sends the text to stdout; blank lines are dropped, so expected lines compare row by row.
    for (const QString& line : runTool("pdftotext", {"-layout", pdf, "-"}).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

// The expected lines that the PDF file does not hold.
QString missingLines(const QString& pdf, const QStringList& expected) {
    const QStringList lines = pdfLines(pdf);
    QString missing;
    for (const QString& line : expected)
        if (!lines.contains(line))
            missing += line + "\n";
    // Empty when every expected line was found; otherwise the missing lines followed by the whole
    // extracted text, so the QVERIFY2 failure message shows what the PDF really held.
    return missing.isEmpty() ? missing : missing + "not in\n" + lines.join('\n');
}

}  // namespace

// All three calls are refused: the first two have no rows, and the third has rows but no entry
// type counted as vacation; none of them ends a document.
void TotalsReportsTest::messagesInPlaceOfEmptyReports() {
    testing::ReportPlan plan;
    AppData app;
    app.aEintraege = testing::reportTypes();
    QDialog dialog;
    print::RecordingJob job(kMeasurer);
    ScriptedBoxes boxes;
    QVERIFY(!EintragsartenAuswerten(&dialog, job, false, TotalsChoice::Days, std::nullopt, {}, "Mitarbeiter",
                                    app, plan.holidays));
    QVERIFY(!Urlaubskonten(&dialog, job, true, {}, "Mitarbeiter", "Abteilung", app, plan.holidays));
    // Clearing urlaub on every type lets the third call, which does pass plan.rows, fail on the
    // missing vacation type rather than on empty data.
    for (auto& t : app.aEintraege)
        t.urlaub = false;
    QVERIFY(!Urlaubskonten(&dialog, job, true, plan.rows, "Mitarbeiter", "Abteilung", app, plan.holidays));
    QCOMPARE(boxes.shown().size(), std::size_t(3));
    QCOMPARE(boxes.shown()[0].text, QString("Es wurden keine Daten gefunden."));
    QCOMPARE(boxes.shown()[0].kind, BoxKind::Stop);
    QCOMPARE(boxes.shown()[1].text, QString("Es wurden keine Daten gefunden."));
    QCOMPARE(boxes.shown()[2].text, QString("Es wurden keine Eintragsart als Urlaub definiert."));
    QCOMPARE(job.documentsEnded(), 0);
    QVERIFY(oActiveForm() == &dialog);
}

// oActiveForm follows the dialog handed to the latest report, and it falls back to nullptr once
// that dialog is destroyed.
void TotalsReportsTest::activeFormIsALiveWindowOnly() {
    testing::ReportPlan plan;
    AppData app;
    app.aEintraege = testing::reportTypes();
    print::RecordingJob job(kMeasurer);
    ScriptedBoxes boxes;
    auto first = std::make_unique<QDialog>();
    Urlaubskonten(first.get(), job, true, {}, "Mitarbeiter", "Abteilung", app, plan.holidays);
    QVERIFY(oActiveForm() == first.get());
    {
        QDialog second;
        EintragsartenAuswerten(&second, job, false, TotalsChoice::Days, std::nullopt, {}, "Mitarbeiter", app,
                               plan.holidays);
        QVERIFY(oActiveForm() == &second);
        first.reset();  // an earlier window going leaves the current one
        QVERIFY(oActiveForm() == &second);
        Urlaubskonten(&second, job, true, {}, "Mitarbeiter", "Abteilung", app, plan.holidays);
    }
    // second went out of scope at the closing brace, so no live window is left to report.
    QVERIFY(oActiveForm() == nullptr);
}

// The 200 employees need more than two pages. A zero-interval timer fires each time the event loop
// runs during the report; it samples the state of the dialog and progress window, then clicks
// cancel once the page label reads "Seite: 2".
void TotalsReportsTest::cancelAfterTheFirstPage() {
    testing::ReportPlan plan(manyStaff(200));
    AppData app;
    app.aEintraege = testing::reportTypes();
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    print::RecordingJob job(kMeasurer);
    bool dialogDisabled = false;
    bool progressModal = false;
    QString caption;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
        ReportProgressWindow* window = progressWindow();
        if (!window)
            return;
        // These flags are overwritten on every tick while the progress window is visible, so the
        // checks after the report see the last state sampled.
        dialogDisabled = !dialog.isEnabled();
        caption = window->windowTitle();
        progressModal = window->windowModality() == Qt::ApplicationModal;
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == "Seite: 2")
                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    });
    watcher.start(0);
    // The report still returns true after a cancel, because the pages laid out so far are printed.
    QVERIFY(EintragsartenAuswerten(&dialog, job, false, TotalsChoice::Days, std::nullopt, plan.rows,
                                   "Mitarbeiter", app, plan.holidays));
    watcher.stop();
    QVERIFY(dialogDisabled);
    QVERIFY(progressModal);  // the modal dialog does not block its cancel button
    QCOMPARE(caption, QString("tafelplan"));
    QVERIFY(dialog.isEnabled());
    QVERIFY(!progressWindow());

    // Page 2 holds what was laid out before the click, and is finished with its totals.
    const auto& pages = job.document().pages;
    QCOMPARE(pages.size(), std::size_t(2));
    std::vector<std::string> texts;
    for (const auto& op : pages[1].ops)
        if (const auto* t = std::get_if<print::TextOp>(&op))
            texts.push_back(t->text);
    // Page 2 begins with 5 header texts and holds 5 texts per employee line, followed by 4 totals
    // texts; at least one line means at least 14 texts.
    QVERIFY(texts.size() >= 5 + 5 + 4);
    // The first line on page 2 is Name157, so Name100 to Name156, that is 57 lines, filled page 1.
    QCOMPARE(texts[5], std::string("Name157"));  // 57 lines fit on page 1
    // The header and totals texts are removed before dividing; for example, 109 texts give (109 -
    // 9) / 5 = 20 lines.
    const std::size_t linesOnPage2 = (texts.size() - 5 - 4) / 5;
    // Fewer than the 143 lines left after page 1, which shows the cancel cut the report short.
    QVERIFY(linesOnPage2 < 200 - 57);
    // The third-to-last text, the totals count, must cover every line printed: with 20 lines on
    // page 2 it reads 77.
    QCOMPARE(QString::fromStdString(texts[texts.size() - 3]).trimmed().toInt(), int(57 + linesOnPage2));
}

// Uses the shared Printer in PDF mode with no parent window, and reads the printed text back to
// check the numbers and headers.
void TotalsReportsTest::printedNumbersReadBackFromThePdf() {
    testing::ReportPlan plan;
    AppData app;
    app.aEintraege = testing::reportTypes();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("t.pdf");
    Printer& printer = Printer::shared();
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(pdf);
    QVERIFY(EintragsartenAuswerten(nullptr, printer, false, TotalsChoice::Hours,
                                   Period{Date(2026, 12, 12), Date(2026, 12, 31)}, plan.rows, "Mitarbeiter",
                                   app, plan.holidays));
    QString missing = missingLines(
        pdf, {"Auswertung der Eintragsarten (Stunden)", "Zeitraum: 12.12.2026 - 31.12.2026",
              "Druckdatum: " + QDate::currentDate().toString("dd.MM.yyyy") + " Seite: 1", "Mitarbeiter U K X",
              "Arndt, Anna 8,00 22,50 0,00", "Berg, Bernd 48,00 0,00 0,00", "Cramer, Clara 16,00 0,00 0,00",
              "Dietz, Dora 8,00 0,00 0,00", "80,00 22,50 0,00"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    // This report prints to the same output file name, so the second check reads what this report
    // put there.
    QVERIFY(
        Urlaubskonten(nullptr, printer, false, plan.rows, "Mitarbeiter", "Abteilung", app, plan.holidays));
    missing = missingLines(pdf, {QString::fromUtf8("Urlaubskonten\u00fcbersicht"), "Urlaub Urlaub U X",
                                 "Mitarbeiter Abteilung gesamt Rest", "Arndt, Anna Verkauf 58 56 2 0",
                                 "Berg, Bernd Lager 0 -10 10 0", "Cramer, Clara Lager 5 3 2 0",
                                 "Dietz, Dora Verkauf 1 0 1 0", "64 49 15 0"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// The 25 extra entry types make the table too wide for portrait, so the report lays its document
// out in landscape. The preview hook captures the window, and the QPointer turns null once that
// window is destroyed.
void TotalsReportsTest::modelessPreviewOutlivesTheDialog() {
    testing::ReportPlan plan;
    AppData app;
    app.aEintraege = testing::reportTypes();
    for (int k = 0; k < 25; ++k)  // too wide for portrait paper
        app.aEintraege.push_back({"T" + std::to_string(k), "Typ", 0, 0, false, 1});
    Printer& printer = Printer::shared();
    printer.setOrientation(print::Orientation::Portrait);
    QPointer<PrintPreviewWindow> preview;
    // setPreviewHook returns the hook it replaces, which is put back once the report has run.
    const auto previous = printer.setPreviewHook([&](PrintPreviewWindow& w) { preview = &w; });
    auto* dialog = new QDialog;
    dialog->setModal(true);  // as the evaluation dialog runs
    dialog->show();
    QVERIFY(EintragsartenAuswerten(dialog, printer, true, TotalsChoice::Days, std::nullopt, plan.rows,
                                   "Mitarbeiter", app, plan.holidays));
    printer.setPreviewHook(previous);

    // The preview stands beside the dialog, which is usable again; its document is landscape,
    // the shared printer portrait again for what is printed meanwhile.
    QVERIFY(preview && preview->isVisible());
    QVERIFY(dialog->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    QVERIFY(!preview->isModal());
    QVERIFY(!preview->parentWidget());  // not owned by the dialog
    QCOMPARE(preview->document().orientation, print::Orientation::Landscape);
    QCOMPARE(printer.orientation(), print::Orientation::Portrait);
    // Changing the printer while the preview is open lets the check after close confirm that
    // closing the preview leaves this newer orientation alone.
    printer.setOrientation(print::Orientation::Landscape);  // the user's newer choice

    // The preview has no parent, so deleting the dialog must leave it open; processEvents lets any
    // deferred deletion run before the check.
    delete dialog;
    QApplication::processEvents();
    QVERIFY(preview && preview->isVisible());
    QVERIFY(!preview->parentWidget());
    QCOMPARE(preview->document().pages.size(), std::size_t(1));
    QCOMPARE(preview->windowTitle(), QString("Auswertung der Eintragsarten (Tage)"));
    // Repainting after the dialog is gone proves the preview still draws from its own document.
    const int painted = preview->pagesPainted();
    preview->previewWidget()->updatePreview();
    QApplication::processEvents();
    QVERIFY(preview->pagesPainted() > painted);

    preview->close();
    QTRY_VERIFY(!preview);
    QCOMPARE(printer.orientation(), print::Orientation::Landscape);
    // The shared printer outlives this test, so it is put back to portrait.
    printer.setOrientation(print::Orientation::Portrait);
}

QTEST_MAIN(TotalsReportsTest)
#include "totalsreports_test.moc"
