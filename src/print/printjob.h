#pragma once

#include "print/canvas.h"

#include <functional>
#include <string>

// One print document: a printout sets the job up, begins the document, draws on the canvas,
// starts new pages as it needs and ends the document, which prints it or shows the preview.
namespace planorix::print {

enum class PreviewWindow { Modal, Modeless };

class PrintJob {
public:
    virtual ~PrintJob() = default;

    // The orientation is shared by every printout of the run.
    virtual Orientation orientation() const = 0;
    virtual void setOrientation(Orientation orientation) = 0;
    virtual bool preview() const = 0;
    virtual void setPreview(bool on) = 0;
    // Modal (the default): endDocument returns when the preview window is closed.
    // Modeless: endDocument returns at once and the preview stays open beside the caller.
    virtual PreviewWindow previewWindow() const = 0;
    virtual void setPreviewWindow(PreviewWindow window) = 0;
    // Runs once when the next document is done with: printed, aborted, or its preview closed
    // (for a modeless preview that is after endDocument has returned). Not run when
    // beginDocument fails.
    virtual void whenFinished(std::function<void()> hook) = 0;
    virtual const std::string& title() const = 0;  // Windows-1252
    virtual void setTitle(const std::string& title) = 0;
    // Paper and printable area in the current orientation, also outside a document.
    virtual PageGeometry pageGeometry() const = 0;

    // Starts the document with its first page. False when the job cannot start; the reason
    // has been reported to the user and nothing is drawn.
    virtual bool beginDocument() = 0;
    // Ends the current page and starts the next one.
    virtual void newPage() = 0;
    // Ends the last page and the document, then prints it or shows the preview. False when
    // printing failed (reported to the user).
    virtual bool endDocument() = 0;
    // Drops the document in work without printing it (a printout that failed halfway).
    virtual void abortDocument() = 0;

    virtual Canvas& canvas() = 0;
    virtual int pageNumber() const = 0;  // 1 on the first page
};

}  // namespace planorix::print
