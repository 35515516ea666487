/*
 * Tests printing and the print preview: the shared Printer writes jobs to a PDF file in a
 * temporary folder, a PrintPreviewWindow replays a recorded document to show, export, mail or
 * print it, and the PDF save dialog lists files the German way. Dialogs and processes are replaced
 * through hooks: the save-file hook returns a chosen path, the start-process hook records the mail
 * program's arguments, the preview hook runs checks while the preview is open, and ScriptedBoxes
 * records message boxes. Written PDFs are read back with pdfWords and findWord. Because
 * Printer::shared keeps its state between tests, init resets its hooks, output file and
 * orientation before each one, and twoPages counts its runs to show that repaints replay the
 * recorded pages instead of laying them out again.
 */
#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "gui/messagebox.h"
#include "gui/pdfsavedialog.h"
#include "gui/printer.h"
#include "gui/printpreview.h"
#include "support/pdfread.h"

using namespace planorix;
using namespace planorix::print;

// QtTest runs initTestCase once, then init before each test slot, in declaration order.
class PrinterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pdfExportStartsInTheDocumentsFolderThenTheLastOne();
    void pdfSaveDialogShowsGermanDatesAndWholeColumns();
    void geometryAndOrientationFollowTheChosenPrinter();
    void printsToTheChosenPdfFile();
    void reportsAJobThatCannotStart();
    void aPdfNotWrittenWholeIsReported_data();
    void aPdfNotWrittenWholeIsReported();
    void modalPreviewRepaintsByReplayAndExports();
    void modelessPreviewStaysOpenAndFinishesOnClose();
    void previewCommandsAreReachedByTab();
    void previewNamesItsViewAndSaysWhereThePdfWent();
    void mailFailureIsReported();
    void mailAttachmentIsTheOwnersAndRemoved();
    void mailProgramEndingWithAnErrorIsReported_data();
    void mailProgramEndingWithAnErrorIsReported();

private:
    // One temporary folder for the whole test object: it holds the config and documents folders
    // set up once and each test's output PDF.
    QTemporaryDir dir_;
};

namespace {

// Reset by init; a preview repaint that replays the recorded pages leaves it at 1.
int layoutRuns = 0;

// A two-page printout; counts how often it runs.
void twoPages(Canvas& canvas) {
    ++layoutRuns;
    // Coordinates use the units in which A4 measures 2100 by 2970, so 200, 150 lies near the
    // page's top-left corner.
    canvas.setFont(Font{"Arial", 12, true, false});
    canvas.drawTextAt(200, 150, "Erste");
    canvas.newPage();
    canvas.drawTextAt(200, 150, "Zweite");
}

bool runJob(Printer& printer, bool preview) {
    printer.setPreview(preview);
    printer.setTitle("Liste der Eintragsarten");
    // A job that cannot start returns here, before the layout runs, so layoutRuns stays 0.
    if (!printer.beginDocument())
        return false;
    twoPages(printer.canvas());
    return printer.endDocument();
}

// Collects the texts of every tool bar's commands, skipping separators and actions without text.
QStringList actionTexts(QWidget& window) {
    QStringList texts;
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && !a->text().isEmpty())
                texts << a->text();
    return texts;
}

// Triggers the first tool-bar action with this text and stops there; the test fails when no action
// has it.
void trigger(QWidget& window, const QString& text) {
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == text)
                return a->trigger();
    QFAIL(qPrintable("no action " + text));
}

// A document of one empty page, enough to send by mail.
RecordedDocument onePage(const char* title) {
    RecordedDocument doc;
    doc.title = title;
    // One default page and nothing drawn; mailing and exporting only need a page to exist.
    doc.pages.resize(1);
    return doc;
}

}  // namespace

// The user's documents folder, as the desktop names it, is "Dokumente" in the test folder.
void PrinterTest::initTestCase() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("config")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("Dokumente")));
    QFile dirs(dir_.filePath("config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The file maps the documents entry to the test's Dokumente folder; setting XDG_CONFIG_HOME
    // makes Qt's standard paths read this file instead of the user's.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(dir_.filePath("Dokumente")) + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
}

void PrinterTest::init() {
    Printer& printer = Printer::shared();
    // Clears any preview hook left by an earlier test; the printer is shared, so its settings
    // would otherwise carry over.
    printer.setPreviewHook({});
    printer.setPreviewWindow(PreviewWindow::Modal);
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    // Every job goes to out.pdf in the test folder unless a test names another file; the old file
    // is removed so that no check can pass on earlier output.
    printer.qprinter().setOutputFileName(dir_.filePath("out.pdf"));
    printer.setOrientation(Orientation::Portrait);
    QFile::remove(dir_.filePath("out.pdf"));
    layoutRuns = 0;
}

// Never the program folder, which is shared: the documents folder, then where the last PDF of
// this run went.
void PrinterTest::pdfExportStartsInTheDocumentsFolderThenTheLastOne() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("Ablage")));
    QStringList suggested;
    // The hook records each suggested path and returns one without an extension; the export adds
    // .pdf to it.
    auto oldSave = setSaveFileHook([&](QWidget*, const QString& path) {
        suggested << path;
        return dir_.filePath("Ablage/Urlaub 2027");
    });
    PrintPreviewWindow window(onePage("Mitarbeiterdaten"), QPageSize(QPageSize::A4), {});
    QVERIFY(window.exportPdf());
    QVERIFY(QFile::exists(dir_.filePath("Ablage/Urlaub 2027.pdf")));
    // The second export suggests the folder the first one used, under the same name built from the
    // document title.
    QVERIFY(window.exportPdf());
    setSaveFileHook(oldSave);
    QCOMPARE(suggested, (QStringList{dir_.filePath("Dokumente/Mitarbeiterdaten.pdf"),
                                     dir_.filePath("Ablage/Mitarbeiterdaten.pdf")}));
}

void PrinterTest::pdfSaveDialogShowsGermanDatesAndWholeColumns() {
    const QString folder = dir_.filePath("Liste");
    // A folder with a long name beside the PDF, so the listing has two rows.
    QVERIFY(QDir().mkpath(folder + "/Archiv mit langem Namen"));
    QFile pdf(folder + "/Urlaubsliste.pdf");
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    // 2500 bytes, compared below with the size as the German locale formats it.
    pdf.write(QByteArray(2500, 'x'));
    QVERIFY(pdf.flush());
    // A fixed modification time gives the date column a known text.
    QVERIFY(pdf.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(14, 5)), QFileDevice::FileModificationTime));
    pdf.close();
    const std::unique_ptr<QFileDialog> dialog(newPdfSaveDialog(nullptr, folder + "/Liste.pdf"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("PDF exportieren"));
    QCOMPARE(dialog->directory().absolutePath(), folder);
    QCOMPARE(dialog->locale().language(), QLocale::German);
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(list && list->isVisible());
    // The file system model fills the view asynchronously, so QTRY waits for both rows.
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
    const auto cell = [&](int row, int column) {
        return list->model()->index(row, column, list->rootIndex());
    };
    // The order of the folder and the file is not fixed, so the PDF's row is found by its name.
    const int pdfRow = cell(0, 0).data().toString() == "Urlaubsliste.pdf" ? 0 : 1;
    QCOMPARE(cell(pdfRow, 3).data().toString(), QStringLiteral("16.12.2026 14:05"));
    QCOMPARE(cell(pdfRow, 1).data().toString(), QLocale(QLocale::German).formattedDataSize(2500));
    // The size, type and date columns must each be wider than their text in both rows, so no entry
    // is cut short.
    for (int row : {0, 1})
        for (int column : {1, 2, 3}) {
            const QString text = cell(row, column).data().toString();
            QVERIFY2(list->header()->sectionSize(column) > list->fontMetrics().horizontalAdvance(text),
                     qPrintable(text));
        }
}

void PrinterTest::geometryAndOrientationFollowTheChosenPrinter() {
    Printer& printer = Printer::shared();
    // Lengths are in tenths of a millimetre, so A4 measures 2100 by 2970.
    printer.qprinter().setPageSize(QPageSize(QPageSize::A4));
    QCOMPARE(printer.pageGeometry().paperWidth, 2100.0);
    QCOMPARE(printer.pageGeometry().paperLength, 2970.0);
    // A print dialog turning the paper is the printer object's orientation.
    printer.qprinter().setPageOrientation(QPageLayout::Landscape);
    QCOMPARE(printer.orientation(), Orientation::Landscape);
    QCOMPARE(printer.pageGeometry().paperLength, 2100.0);
    // Setting the orientation on Printer passes it on to the QPrinter.
    printer.setOrientation(Orientation::Portrait);
    QCOMPARE(printer.qprinter().pageLayout().orientation(), QPageLayout::Portrait);
    const Rect area = printer.pageGeometry().printable;
    // The printable area lies inside the portrait paper and is more than 1500 wide, so both side
    // margins together take less than 600.
    QVERIFY(area.left >= 0 && area.right <= 2100 && area.bottom <= 2970 && area.width() > 1500);
}

void PrinterTest::printsToTheChosenPdfFile() {
    Printer& printer = Printer::shared();
    // Landscape so the page-width check can tell the orientation: a portrait page would be 2100
    // wide, not 2970.
    printer.setOrientation(Orientation::Landscape);
    ScriptedBoxes boxes;
    QVERIFY(runJob(printer, false));
    QVERIFY(boxes.shown().empty());
    const QString pdf = dir_.filePath("out.pdf");
    const auto words = pdfWords(pdf);
    const PdfWord* first = findWord(words, "Erste", 1);
    QVERIFY(first);
    // The word must lie within 10 units of where twoPages drew it.
    QVERIFY(std::abs(first->xMin - 200) < 10 && std::abs(first->yMin - 150) < 10);
    QVERIFY(findWord(words, "Zweite", 2));
    QVERIFY(std::abs(pdfPage(pdf).width() - 2970) <= 1);
}

void PrinterTest::reportsAJobThatCannotStart() {
    Printer& printer = Printer::shared();
    // No printer set up: the job stops before anything is drawn.
    printer.qprinter().setOutputFileName({});
    {
        ScriptedBoxes boxes;
        QVERIFY(!runJob(printer, false));
        // The layout never ran, so nothing was drawn for a job that could not start.
        QCOMPARE(layoutRuns, 0);
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].kind, BoxKind::Stop);
        QCOMPARE(boxes.shown()[0].text, QString("Der Ausdruck konnte nicht gestartet werden."));
    }
    // A device that refuses to start when printing; the printer stays usable afterwards.
    printer.qprinter().setOutputFileName(dir_.filePath("no/such/folder/out.pdf"));
    {
        ScriptedBoxes boxes;
        QVERIFY(!runJob(printer, false));
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].text, QString("Der Ausdruck konnte nicht gestartet werden."));
    }
    // Back to a writable file: the next job must succeed and show no box.
    printer.qprinter().setOutputFileName(dir_.filePath("out.pdf"));
    ScriptedBoxes boxes;
    QVERIFY(runJob(printer, false));
    QVERIFY(boxes.shown().empty());
    QVERIFY(findWord(pdfWords(dir_.filePath("out.pdf")), "Zweite", 2));
}

void PrinterTest::aPdfNotWrittenWholeIsReported_data() {
    QTest::addColumn<bool>("smallDisk");
    // Two ways for the writing to fail after the job has started.
    QTest::newRow("a device that is always full") << false;
    QTest::newRow("a file system that fills up") << true;
}

// Qt's PDF printer says nothing of a write that fails: the file is looked at afterwards. The
// print and the preview's export name the file; no cut-off file is left.
void PrinterTest::aPdfNotWrittenWholeIsReported() {
    QFETCH(bool, smallDisk);
    // In the small-disk row a 4 KiB tmpfs is mounted over this folder and fills up while the PDF
    // is written; mount needs root, and any nonzero result from execute skips the row.
    QTemporaryDir disk;
    const QString target = disk.filePath(QStringLiteral("Kalender.pdf"));
    // A symbolic link with the target's name points at the device that fails every write for lack
    // of space.
    if (!smallDisk)
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), target));
    else if (QProcess::execute(QStringLiteral("mount"),
                               {"-t", "tmpfs", "-o", "size=4k", "tmpfs", disk.path()}))
        QSKIP("a small file system needs mount (root)");
    // Unmounts on every exit, including a failed check.
    const auto unmount = qScopeGuard([&] {
        if (smallDisk)
            QProcess::execute(QStringLiteral("umount"), {disk.path()});
    });
    Printer& printer = Printer::shared();
    printer.qprinter().setOutputFileName(target);
    {
        ScriptedBoxes boxes;
        QVERIFY(!runJob(printer, false));
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].kind, BoxKind::Stop);
        QCOMPARE(boxes.shown()[0].text,
                 QString::fromUtf8("Der Ausdruck konnte nicht vollständig geschrieben werden: ") + target);
        // Afterwards the target is gone on the small file system, while the link to the full
        // device still exists.
        QCOMPARE(QFileInfo::exists(target), !smallDisk);
    }
    auto oldSave = setSaveFileHook([&](QWidget*, const QString&) { return target; });
    const auto restore = qScopeGuard([&] { setSaveFileHook(oldSave); });
    // The preview exports the document the failed job recorded, to the same target, and must fail
    // the same way.
    PrintPreviewWindow window(printer.document(), QPageSize(QPageSize::A4), {});
    ScriptedBoxes boxes;
    QVERIFY(!window.exportPdf());
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QVERIFY(boxes.shown()[0].text.contains(target));
}

void PrinterTest::modalPreviewRepaintsByReplayAndExports() {
    Printer& printer = Printer::shared();
    const QString exported = dir_.filePath("export");
    auto oldSave = setSaveFileHook([&](QWidget*, const QString& suggested) {
        // QCOMPARE returns from the enclosing function when it fails; wrapping it in a lambda that
        // returns void lets the hook, which must return a QString, use it.
        [&] { QCOMPARE(QFileInfo(suggested).fileName(), QString("Liste der Eintragsarten.pdf")); }();
        return exported;
    });
    QStringList started;
    // Records the program and its arguments instead of starting anything, and reports the start as
    // successful.
    auto oldStart = setStartProcessHook([&](const QString& program, const QStringList& args) {
        started = QStringList{program} + args;
        return true;
    });
    bool checked = false;
    // The hook gets the preview window once it is shown; the zero-delay timer runs the checks
    // inside the window's modal loop.
    printer.setPreviewHook([&](PrintPreviewWindow& window) {
        QTimer::singleShot(0, &window, [&] {
            QCOMPARE(QApplication::activeModalWidget(), &window);
            QCOMPARE(window.windowTitle(), QString("Liste der Eintragsarten"));
            QVERIFY(window.windowState() & Qt::WindowMaximized);
            const QStringList texts = actionTexts(window);
            for (const char* t : {"Drucken", "PDF exportieren", "Per E-Mail senden", "Nächste Seite",
                                  "Vergrößern", "Schließen"})
                QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
            QPrintPreviewWidget* view = window.previewWidget();
            QTRY_COMPARE(view->pageCount(), 2);
            // pagesPainted counts page paints; turning the page, zooming and refreshing must paint
            // more while layoutRuns stays at 1, so a repaint replays the recorded pages instead of
            // running the layout again.
            const int painted = window.pagesPainted();
            QVERIFY(painted >= 2);
            trigger(window, QString::fromUtf8("Nächste Seite"));
            QCOMPARE(view->currentPage(), 2);
            trigger(window, QString::fromUtf8("Vergrößern"));
            view->updatePreview();
            QTRY_VERIFY(window.pagesPainted() > painted);
            QCOMPARE(layoutRuns, 1);

            trigger(window, "PDF exportieren");
            // The export added .pdf to the returned path.
            QVERIFY(findWord(pdfWords(exported + ".pdf"), "Erste", 1));
            trigger(window, "Per E-Mail senden");
            // The program plus two arguments: the attach option and the file.
            QCOMPARE(started.size(), 3);
            QCOMPARE(started[0], QString("xdg-email"));
            QCOMPARE(started[1], QString("--attach"));
            QVERIFY(started[2].endsWith("/Liste der Eintragsarten.pdf"));
            QVERIFY(findWord(pdfWords(started[2]), "Zweite", 2));
            // The attachment and the folder holding it are removed here, so they do not stay in
            // the temporary folder.
            QFile::remove(started[2]);
            QDir().rmdir(QFileInfo(started[2]).path());

            // "Drucken" puts the recorded pages on the chosen printer.
            trigger(window, "Drucken");
            QVERIFY(findWord(pdfWords(dir_.filePath("out.pdf")), "Zweite", 2));
            checked = true;
            // Closing ends the modal loop, and runJob returns.
            window.close();
        });
    });
    ScriptedBoxes boxes;
    QVERIFY(runJob(printer, true));  // returns once the window is closed
    QVERIFY(checked);
    QVERIFY(boxes.shown().empty());
    // Still one layout run after all the repaints, exports and the print.
    QCOMPARE(layoutRuns, 1);
    setSaveFileHook(oldSave);
    setStartProcessHook(oldStart);
}

void PrinterTest::modelessPreviewStaysOpenAndFinishesOnClose() {
    Printer& printer = Printer::shared();
    QPointer<PrintPreviewWindow> shown;
    // The hook keeps only a guarded pointer, which turns null once the window is deleted.
    printer.setPreviewHook([&](PrintPreviewWindow& window) { shown = &window; });
    printer.setPreviewWindow(PreviewWindow::Modeless);
    printer.setOrientation(Orientation::Landscape);
    int finished = 0;
    // Runs once the preview closes; the reset orientation lets the test see afterwards that the
    // callback ran.
    printer.whenFinished([&] {
        ++finished;
        printer.setOrientation(Orientation::Portrait);
    });
    // Opened from a modal dialog, which stays usable beside it.
    QDialog caller;
    caller.setModal(true);
    caller.show();
    // The modal dialog must be the active modal widget before the job, so the check after it shows
    // that the preview did not take its place.
    QTRY_COMPARE(QApplication::activeModalWidget(), &caller);
    // A modeless preview returns at once, with the window still open.
    QVERIFY(runJob(printer, true));
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    QCOMPARE(QApplication::activeModalWidget(), &caller);
    // A window of its own that the dialog's modality does not block: its keys reach it.
    QVERIFY(!shown->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(finished, 0);
    // The open preview keeps its document's paper while the printer moves on.
    QCOMPARE(shown->document().orientation, Orientation::Landscape);
    // Escape sent to the preview's own window closes it; QTRY waits until the window is deleted
    // and the pointer is null.
    QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!shown);
    QCOMPARE(finished, 1);
    QCOMPARE(printer.orientation(), Orientation::Portrait);
}

void PrinterTest::previewCommandsAreReachedByTab() {
    QString asked;
    auto oldSave = setSaveFileHook([&](QWidget*, const QString& suggested) {
        asked = suggested;
        // An empty path, as from a cancelled dialog, so the export writes nothing.
        return QString();
    });
    PrintPreviewWindow window(onePage("Mitarbeiterdaten"), QPageSize(QPageSize::A4), {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* button = nullptr;
    // Finds the tool button that shows the export action.
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("PDF exportieren"))
                button = bar->widgetForAction(a);
    QVERIFY(button);
    // Tabs at most 30 times until the button has the focus; while nothing has the focus, the key
    // goes to the window.
    for (int i = 0; i < 30 && QApplication::focusWidget() != button; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    // Space on the focused tool button runs the export, which asks the hook with the suggested
    // path.
    QTest::keyClick(button, Qt::Key_Space);
    setSaveFileHook(oldSave);
    QVERIFY(asked.endsWith(QStringLiteral("/Mitarbeiterdaten.pdf")));
}

// The window opens on the view of the pages; an export ends with a word on where it went.
void PrinterTest::previewNamesItsViewAndSaysWhereThePdfWent() {
    auto oldSave = setSaveFileHook([&](QWidget*, const QString&) { return dir_.filePath("Urlaub 2027"); });
    PrintPreviewWindow window(onePage("Mitarbeiterdaten"), QPageSize(QPageSize::A4), {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The widget focused on opening must lie inside the preview widget and carry the accessible
    // name.
    QWidget* view = QApplication::focusWidget();
    QVERIFY(view && window.previewWidget()->isAncestorOf(view));
    QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
             QStringLiteral("Seitenansicht"));
    QVERIFY(window.statusLine()->currentMessage().isEmpty());
    QVERIFY(window.exportPdf());
    setSaveFileHook(oldSave);
    QCOMPARE(window.statusLine()->currentMessage(),
             QStringLiteral("PDF-Datei gespeichert: ") + dir_.filePath("Urlaub 2027.pdf"));
    // The status line is shown with the message, not hidden.
    QVERIFY(window.statusLine()->isVisible());
}

void PrinterTest::mailFailureIsReported() {
    // Every start fails, so sendMail returns false and reports it with a Stop box.
    auto old = setStartProcessHook([](const QString&, const QStringList&) { return false; });
    PrintPreviewWindow window(onePage("Mitarbeiterdaten"), QPageSize(QPageSize::A4), {});
    ScriptedBoxes boxes;
    QVERIFY(!window.sendMail());
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QCOMPARE(boxes.shown()[0].kind, BoxKind::Stop);
    // A cancelled save dialog writes nothing and says nothing.
    auto oldSave = setSaveFileHook([](QWidget*, const QString&) { return QString(); });
    QVERIFY(!window.exportPdf());
    // Still one box: the cancelled export added none.
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    setSaveFileHook(oldSave);
    setStartProcessHook(old);
}

// The PDF of staff absences: readable by its owner alone, never left in the temporary folder.
void PrinterTest::mailAttachmentIsTheOwnersAndRemoved() {
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // The attachment is written under TMPDIR, here a folder the test can inspect and clear.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QString attached;
    bool starts = true;
    auto old = setStartProcessHook([&](const QString&, const QStringList& args) {
        // args holds the attach option and then the file path, so the path is at index 1.
        attached = args.value(1);
        return starts;
    });
    PrintPreviewWindow window(onePage("Mitarbeiterdaten"), QPageSize(QPageSize::A4), {});
    ScriptedBoxes boxes;
    QVERIFY(window.sendMail());
    QVERIFY2(attached.startsWith(temp.path()), qPrintable(attached));
    QVERIFY(QFile::exists(attached));
    // Any group or other permission bit, on the file or on its folder, fails the check.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(attached) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(QFileInfo(attached).path()) & others, QFile::Permissions());
    // A send that fails takes its file away at once; the program's end takes the others.
    const QString sent = attached;
    // The next start fails.
    starts = false;
    QVERIFY(!window.sendMail());
    // Each send writes a new attachment.
    QVERIFY(attached != sent);
    QVERIFY(!QFileInfo::exists(QFileInfo(attached).path()));
    // The earlier attachment, which was sent, stays until removeMailAttachments clears those that
    // remain.
    QVERIFY(QFile::exists(sent));
    removeMailAttachments();
    // Nothing is left in the temporary folder afterwards.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    setStartProcessHook(old);
    qputenv("TMPDIR", oldTemp);
}

void PrinterTest::mailProgramEndingWithAnErrorIsReported_data() {
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("boxes");
    // The exit code and the number of boxes expected afterwards: an error exit gives one Stop box,
    // a clean exit none.
    QTest::newRow("no mail program set up") << 3 << 1;
    QTest::newRow("mail program opened") << 0 << 0;
}

// The real xdg-email starts and then exits 3 when no mail program is set up.
void PrinterTest::mailProgramEndingWithAnErrorIsReported() {
    QFETCH(int, exitCode);
    QFETCH(int, boxes);
    QTemporaryDir bin;
    QFile script(bin.filePath("xdg-email"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // A shell script named xdg-email that only exits with the row's code.
    script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exitCode).toLatin1());
    script.close();
    // Executable by its owner, so it can be run.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The script's folder goes first on PATH, so it is found before any xdg-email installed on the
    // system.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    // An empty hook makes sendMail start the program for real.
    auto old = setStartProcessHook({});
    PrintPreviewWindow window(onePage("Kalender"), QPageSize(QPageSize::A4), {});
    ScriptedBoxes shown;
    // sendMail reports success once the program has started; its exit code arrives later.
    QVERIFY(window.sendMail());
    // The fixed wait lets a late box show up in the clean-exit row, where QTRY_COMPARE against 0
    // would pass at once.
    QTest::qWait(300);
    QTRY_COMPARE(int(shown.shown().size()), boxes);
    if (boxes)
        QCOMPARE(shown.shown()[0].kind, BoxKind::Stop);
    setStartProcessHook(old);
    qputenv("PATH", path);
}

// QTEST_MAIN creates the QApplication the preview windows and dialogs need and runs every test
// slot.
QTEST_MAIN(PrinterTest)
#include "printer_test.moc"
