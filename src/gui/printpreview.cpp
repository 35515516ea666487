/*
 * Implements the print preview window and its three outputs: printing through a supplied callback,
 * saving a PDF chosen in a save dialog, and handing a temporary PDF to xdg-email. The window keeps
 * its own copy of the recorded document and a QPrinter that only carries the paper.
 * QPrintPreviewWidget asks for pages through paintRequested and reports page changes, which update
 * the page box. Hooks can replace the save dialog and the process start. Function-local statics
 * hold the hooks, the last export folder and the mail attachments' temporary folders, which last
 * until their send fails or removeMailAttachments clears them.
 */
#include "gui/printpreview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "gui/messagebox.h"
#include "gui/pdfsavedialog.h"
#include "gui/printpainter.h"
#include "gui/qtext.h"
#include "gui/tabkeys.h"

namespace planorix {

namespace {

SaveFileHook& saveFileHook() {
    static SaveFileHook hook;
    return hook;
}

StartProcessHook& startProcessHook() {
    static StartProcessHook hook;
    return hook;
}

QString askSaveFile(QWidget* parent, const QString& suggested) {
    // A set hook answers instead of the dialog; an empty string from either means nothing was
    // chosen.
    if (saveFileHook())
        return saveFileHook()(parent, suggested);
    // The unique_ptr deletes the dialog once the answer is read; with no selected file the answer
    // is an empty string.
    const std::unique_ptr<QFileDialog> dialog(newPdfSaveDialog(parent, suggested));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

// The folder of the last PDF exported in this run.
QString& lastPdfFolder() {
    static QString folder;
    return folder;
}

QString pdfStartFolder() {
    // The remembered folder is used only while it still exists; otherwise the documents folder, or
    // the home folder if that is missing.
    if (!lastPdfFolder().isEmpty() && QFileInfo(lastPdfFolder()).isDir())
        return lastPdfFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// `failedLater` runs when the program started but ended with an error (xdg-email exits non-zero
// when no mail program is set up).
bool startProcess(const QString& program, const QStringList& args, const std::function<void()>& failedLater) {
    if (startProcessHook())
        return startProcessHook()(program, args);
    auto* process = new QProcess;  // no parent: a mail program still open keeps running when we close
    process->setProgram(program);
    process->setArguments(args);
    // The child writes to this program's own standard output and error.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The process itself is the connection's context, so the connection goes with it; deleteLater
    // because the signal is still being emitted from that object.
    QObject::connect(process, &QProcess::finished, process,
                     [process, failedLater](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         // A crash or a non-zero exit counts as failure; failedLater then runs
                         // from the event loop, long after this function returned true.
                         if (status != QProcess::NormalExit || code != 0)
                             failedLater();
                     });
    process->start();
    // A program that cannot be found fails here; no finished signal will come to free the object,
    // so it is deleted at once.
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

// The folders of the PDFs handed to the mail program, which reads them after we return: each
// stays until its send fails or the program ends (even through exit()), and none outlives it.
std::vector<std::unique_ptr<QTemporaryDir>>& mailFolders() {
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    return folders;
}

void removeMailFolder(const QTemporaryDir* folder) {
    auto& folders = mailFolders();
    // Erasing the unique_ptr destroys the QTemporaryDir, which removes the folder and the PDF in
    // it.
    std::erase_if(folders, [folder](const auto& kept) { return kept.get() == folder; });
}

}  // namespace

// Clearing the vector removes every attachment folder still held, including ones a running mail
// program may still read.
void removeMailAttachments() { mailFolders().clear(); }

SaveFileHook setSaveFileHook(SaveFileHook hook) { return std::exchange(saveFileHook(), std::move(hook)); }

StartProcessHook setStartProcessHook(StartProcessHook hook) {
    return std::exchange(startProcessHook(), std::move(hook));
}

PrintPreviewWindow::PrintPreviewWindow(print::RecordedDocument document, const QPageSize& pageSize,
                                       PrintFunction print, QWidget* parent)
    : QDialog(parent, Qt::Window),
      document_(std::move(document)),
      pageSize_(pageSize),
      print_(std::move(print)),
      previewPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The page size, zero margins, full-page mode and orientation set below match writePdf and
    // replayDocument, so the preview lays out pages as printing and export do.
    setWindowTitle(toQt(document_.title));
    // The preview's own printer only carries the paper; it is never started.
    previewPrinter_->setOutputFormat(QPrinter::PdfFormat);
    previewPrinter_->setPageSize(pageSize_);
    previewPrinter_->setPageMargins(QMarginsF(0, 0, 0, 0));
    previewPrinter_->setFullPage(true);
    previewPrinter_->setPageOrientation(toQt(document_.orientation));
    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    // The preview calls paintPages each time it builds its pages, with its own printer as the
    // device.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewWindow::paintPages);
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewWindow::showPageNumber);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must come after the layout is made: the bar is added through layout(), and adding it before
    // the preview puts it above the pages.
    createToolBar();
    layout->addWidget(preview_, 1);
    namePageView();
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    layout->addWidget(status_);
    // The screen's size too, for a desktop whose window manager does not maximise.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::createToolBar() {
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout()->addWidget(bar);
    auto add = [&](const QString& text, auto slot) {
        QAction* action = bar->addAction(text);
        // The object name is the button text, so each action can be looked up by its label.
        action->setObjectName(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("Drucken"), [this] { printDocument(); });
    add(QStringLiteral("PDF exportieren"), [this] { exportPdf(); });
    add(QStringLiteral("Per E-Mail senden"), [this] { sendMail(); });
    bar->addSeparator();
    add(QStringLiteral("Erste Seite"), [this] { preview_->setCurrentPage(1); });
    add(QStringLiteral("Vorherige Seite"), [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
    bar->addWidget(new QLabel(QStringLiteral(" Seite "), bar));
    pageBox_ = new QSpinBox(bar);
    pageBox_->setAccessibleName(QStringLiteral("Seite"));
    // Without keyboard tracking the page changes when typing ends, not on each digit.
    pageBox_->setKeyboardTracking(false);
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(bar);
    bar->addWidget(pageCount_);
    connect(pageBox_, &QSpinBox::valueChanged, preview_, &QPrintPreviewWidget::setCurrentPage);
    add(toQt("N\xE4"
             "chste Seite"),
        [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    add(QStringLiteral("Letzte Seite"), [this] { preview_->setCurrentPage(preview_->pageCount()); });
    bar->addSeparator();
    add(toQt("Vergr\xF6\xDF"
             "ern"),
        [this] { preview_->zoomIn(); });
    add(QStringLiteral("Verkleinern"), [this] { preview_->zoomOut(); });
    add(QStringLiteral("Ganze Seite"), [this] { preview_->fitInView(); });
    add(QStringLiteral("Seitenbreite"), [this] { preview_->fitToWidth(); });
    bar->addSeparator();
    add(toQt("Schlie\xDF"
             "en"),
        [this] { close(); });
    buttonsTakeFocus(bar);  // the keyboard alone reaches every command: no menu holds them
}

// The view of the pages has the focus when the window opens: a screen reader says what it is.
void PrintPreviewWindow::namePageView() {
    const QString name = QStringLiteral("Seitenansicht");
    preview_->setAccessibleName(name);
    for (QGraphicsView* view : preview_->findChildren<QGraphicsView*>())
        view->setAccessibleName(name);
}

void PrintPreviewWindow::showPageNumber() {
    const int count = preview_->pageCount();
    // Blocked so that setting the range and value here sends no valueChanged back to the preview.
    const QSignalBlocker block(pageBox_);
    // With no pages the range is 0 to 0; a 3-page document allows 1 to 3.
    pageBox_->setRange(count > 0 ? 1 : 0, count);
    pageBox_->setValue(preview_->currentPage());
    pageCount_->setText(QStringLiteral(" von %1 ").arg(count));
}

void PrintPreviewWindow::paintPages(QPrinter* printer) {
    QPainter painter(printer);
    // The preview paints on a canvas larger than the sheet; cut at the paper as a printer does.
    painter.setClipRect(printer->paperRect(QPrinter::DevicePixel));
    for (std::size_t i = 0; i < document_.pages.size(); ++i) {
        // A new page before each page after the first: N pages give N-1 page breaks.
        if (i > 0)
            printer->newPage();
        replayPage(painter, document_.pages[i]);
        // Counts pages over every repaint; nothing in this file resets it.
        ++pagesPainted_;
    }
}

// False without a callback; otherwise the callback's answer.
bool PrintPreviewWindow::printDocument() { return print_ && print_(document_); }

QString PrintPreviewWindow::suggestedFileName() const {
    QString name = toQt(document_.title).trimmed();
    // A slash would read as a folder, so a title " Plan A/B " gives "Plan A_B.pdf", and an empty
    // title "Ausdruck.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return (name.isEmpty() ? QStringLiteral("Ausdruck") : name) + QStringLiteral(".pdf");
}

bool PrintPreviewWindow::exportPdf() {
    QString path = askSaveFile(this, QDir(pdfStartFolder()).filePath(suggestedFileName()));
    if (path.isEmpty())
        return false;
    // The suffix check ignores case: "plan.PDF" keeps its name, while "plan" becomes "plan.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (writePdf(document_, pageSize_, path)) {
        // Remembered only after a successful write, so a failed export keeps the previous start
        // folder.
        lastPdfFolder() = QFileInfo(path).absolutePath();
        status_->showMessage(QStringLiteral("PDF-Datei gespeichert: %1").arg(QDir::toNativeSeparators(path)));
        return true;
    }
    stopBox(QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden.")
                .arg(QDir::toNativeSeparators(path)));
    return false;
}

bool PrintPreviewWindow::sendMail() {
    // Staff absences: the folder (made for the owner alone) and the file are the owner's only.
    auto dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("planorix-mail-XXXXXX")));
    const QString path = dir->filePath(suggestedFileName());
    // If any of the three steps fails, the local unique_ptr still owns the folder and removes it
    // on return.
    if (!dir->isValid() || !writePdf(document_, pageSize_, path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)) {
        stopBox(toQt("Die PDF-Datei f\xFCr die E-Mail konnte nicht geschrieben werden."));
        return false;
    }
    // The raw pointer only names the folder later; the vector now owns it, so the file outlives
    // this call while the mail program reads it.
    const QTemporaryDir* folder = dir.get();
    mailFolders().push_back(std::move(dir));
    // Serves both an immediate start failure and a later error exit, so either case removes the
    // folder and shows the same message.
    const auto failed = [folder] {
        removeMailFolder(folder);
        stopBox(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden (xdg-email)."));
    };
    if (startProcess(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), path}, failed))
        return true;
    failed();
    return false;
}

}  // namespace planorix
