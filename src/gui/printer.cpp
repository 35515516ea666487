/*
 * Holds the run's single printer and turns recorded documents into printed pages, PDF files or a
 * preview window. The shared instance is made lazily and deleted by a post routine when the
 * application object goes. The inherited recording job asks canStart before a print and deliver
 * afterwards. deliver either replays the document onto a fresh QPrinter copied from the chosen
 * one, checking that a PDF output was written whole, or opens a preview whose print command calls
 * back into printDocument.
 */
#include "gui/printer.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWindow>

#include "gui/messagebox.h"
#include "gui/printpainter.h"
#include "gui/printpreview.h"
#include "gui/qtext.h"

namespace planorix {

using print::Orientation;

namespace {

// A raw pointer rather than a static object, so that the post routine deletes it while the
// application object still exists.
Printer* sharedPrinter = nullptr;

// A device that prints like `source`. QPrinter cannot be copied, and one whose start failed
// stays active for good, so each print gets its own.
std::unique_ptr<QPrinter> printerLike(const QPrinter& source) {
    auto target = std::make_unique<QPrinter>(QPrinter::HighResolution);
    target->setOutputFormat(source.outputFormat());
    // The printer name matters only for native output; a PDF device goes by its output file name.
    if (source.outputFormat() == QPrinter::NativeFormat)
        target->setPrinterName(source.printerName());
    target->setOutputFileName(source.outputFileName());
    target->setPageLayout(source.pageLayout());
    target->setCopyCount(source.copyCount());
    target->setCollateCopies(source.collateCopies());
    target->setDuplex(source.duplex());
    target->setColorMode(source.colorMode());
    target->setPageOrder(source.pageOrder());
    return target;
}

}  // namespace

Printer::Printer()
    : RecordingJob(qtTextMeasurer()), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setFullPage(true);
}

Printer::~Printer() = default;

Printer& Printer::shared() {
    if (!sharedPrinter) {
        sharedPrinter = new Printer;
        qAddPostRoutine([] {
            delete sharedPrinter;
            sharedPrinter = nullptr;
        });
    }
    return *sharedPrinter;
}

Orientation Printer::orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                          : Orientation::Portrait;
}

void Printer::setOrientation(Orientation orientation) { printer_->setPageOrientation(toQt(orientation)); }

Printer::PreviewHook Printer::setPreviewHook(PreviewHook hook) {
    // Gives back the previous hook, so a caller can put it back afterwards.
    return std::exchange(previewHook_, std::move(hook));
}

print::PageGeometry Printer::geometryFor(Orientation orientation) const {
    // Works on a copy of the layout, so asking for the other orientation leaves the chosen printer
    // as it is.
    QPageLayout layout = printer_->pageLayout();
    layout.setOrientation(toQt(orientation));
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    // The minimum margins come in the layout's units; a layout built with them converts them to
    // millimetres. Multiplying by 10 gives tenths of a millimetre: a sheet 210 mm wide gives
    // paperWidth 2100, and a 5 mm left margin puts printable.left at 50.
    const QMarginsF least = layout.minimumMargins();  // in the layout's units
    const QMarginsF mm = QPageLayout(layout.pageSize(), layout.orientation(), least, layout.units())
                             .margins(QPageLayout::Millimeter);
    print::PageGeometry g;
    g.paperWidth = paper.width() * 10;
    g.paperLength = paper.height() * 10;
    g.printable = {mm.left() * 10, mm.top() * 10, g.paperWidth - mm.right() * 10,
                   g.paperLength - mm.bottom() * 10};
    return g;
}

bool Printer::printerReady() const {
    // A PDF target needs only a file name; a native one needs a name that the system still lists
    // as a printer.
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        return !printer_->outputFileName().isEmpty();
    return !printer_->printerName().isEmpty() && !QPrinterInfo::printerInfo(printer_->printerName()).isNull();
}

void Printer::reportNotStarted() const {
    stopBox(QStringLiteral("Der Ausdruck konnte nicht gestartet werden."));
}

bool Printer::canStart() {
    // A preview needs no ready printer yet: readiness is checked again when the preview's print
    // command calls printDocument.
    if (preview() || printerReady())
        return true;
    reportNotStarted();
    return false;
}

void Printer::reportNotWritten(const QString& file) const {
    stopBox(toQt("Der Ausdruck konnte nicht vollst\xE4ndig geschrieben werden: ") +
            QDir::toNativeSeparators(file));
}

bool Printer::printDocument(const print::RecordedDocument& document) {
    // A printer that is not ready gives no device and ends in the same not-started report as a
    // painter that cannot begin.
    auto device = printerReady() ? printerLike(*printer_) : nullptr;
    if (!device || !replayDocument(*device, document)) {
        reportNotStarted();
        return false;
    }
    // Only PDF output can be checked after the fact; a native job counts as printed once the
    // replay succeeded.
    if (device->outputFormat() == QPrinter::PdfFormat && !pdfWrittenWhole(device->outputFileName())) {
        reportNotWritten(device->outputFileName());
        return false;
    }
    return true;
}

bool Printer::deliver(const print::RecordedDocument& document) {
    // True after a preview means the document was shown, not that it was printed.
    if (!preview())
        return printDocument(document);
    showPreview(document);
    return true;
}

void Printer::showPreview(const print::RecordedDocument& document) {
    auto print = [this](const print::RecordedDocument& doc) { return printDocument(doc); };
    const QPageSize paper = printer_->pageLayout().pageSize();
    // Over the window that asked for it: a modal dialog blocks every window but its own.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    // The modal branch blocks in exec until the window closes and destroys it on return; the
    // finish hook is not taken there.
    if (previewWindow() == print::PreviewWindow::Modal) {
        PrintPreviewWindow window(document, paper, print, parent);
        if (previewHook_)
            previewHook_(window);
        window.exec();
        return;
    }
    // Beside its caller and not owned by it, so that it outlives a dialog that closes. Being
    // the caller's transient window keeps the caller's modality from blocking it; that link
    // drops by itself when the caller's window goes.
    auto* window = new PrintPreviewWindow(document, paper, print);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the last open preview must not quit the application.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (parent) {
        window->winId();  // the native window, to link it before it is shown
        window->windowHandle()->setTransientParent(parent->window()->windowHandle());
    }
    // Whatever takeFinishHook hands over runs, if set, only when the window is destroyed, which
    // WA_DeleteOnClose brings about when the user closes it.
    QObject::connect(window, &QObject::destroyed, [done = takeFinishHook()] {
        if (done)
            done();
    });
    if (previewHook_)
        previewHook_(*window);
    window->show();
}

}  // namespace planorix
