#pragma once

#include <QPageSize>
#include <functional>
#include <memory>

#include "print/recording.h"

class QPrinter;
class QString;
class QWidget;

// The one printer object of the run. Printouts draw on its recording canvas; the finished
// document is replayed onto the chosen printer or shown in the preview window.
namespace planorix {

class PrintPreviewWindow;

class Printer : public print::RecordingJob {
public:
    Printer();
    ~Printer() override;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Made on first use, after the application object; lives until the application ends.
    static Printer& shared();

    // The chosen printer: at start the system's default one; the print and page-setup
    // dialogs change it (print to a PDF file included). It is never started itself: every
    // print goes to a fresh device set up like it, so that a failed start leaves it usable.
    QPrinter& qprinter() { return *printer_; }

    print::Orientation orientation() const override;
    void setOrientation(print::Orientation orientation) override;

    // Puts a finished document on the chosen printer; a job that cannot start shows the stop
    // box "Der Ausdruck konnte nicht gestartet werden.", a PDF file not written whole (a full
    // disk) a stop box naming the file; both give false.
    bool printDocument(const print::RecordedDocument& document);

    // Called with every preview window before it is shown (tests look at it there).
    using PreviewHook = std::function<void(PrintPreviewWindow&)>;
    PreviewHook setPreviewHook(PreviewHook hook);

protected:
    print::PageGeometry geometryFor(print::Orientation orientation) const override;
    bool canStart() override;
    bool deliver(const print::RecordedDocument& document) override;

private:
    bool printerReady() const;
    void reportNotStarted() const;
    void reportNotWritten(const QString& file) const;
    void showPreview(const print::RecordedDocument& document);

    std::unique_ptr<QPrinter> printer_;
    PreviewHook previewHook_;
};

}  // namespace planorix
