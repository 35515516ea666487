#pragma once

#include "print/canvas.h"
#include "print/printjob.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A canvas that keeps every drawing operation per page. Printouts draw on it once; tests
// read the operations, and the window layer replays them onto printers, the preview and PDF.
namespace planorix::print {

// Text into a rectangle.
struct TextOp {
    Rect rect;
    std::string text;
    TextStyle style;
    std::optional<Color> color;  // none: the default text colour
    TextFlow flow = TextFlow::SingleLine;
    friend bool operator==(const TextOp&, const TextOp&) = default;
};

// Text at a point: x is the left edge, or the right edge when right-aligned.
struct TextAtOp {
    Point at;
    std::string text;
    TextStyle style;
    bool rightAligned = false;
    friend bool operator==(const TextAtOp&, const TextAtOp&) = default;
};

struct FillOp {
    Rect rect;
    Color color = kWhite;
    friend bool operator==(const FillOp&, const FillOp&) = default;
};

struct LineOp {
    Point from;
    Point to;
    friend bool operator==(const LineOp&, const LineOp&) = default;
};

using Operation = std::variant<TextOp, TextAtOp, FillOp, LineOp>;

struct RecordedPage {
    std::vector<Operation> ops;
};

struct RecordedDocument {
    std::string title;
    Orientation orientation = Orientation::Portrait;
    PageGeometry geometry;
    std::vector<RecordedPage> pages;
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(const TextMeasurer& measurer) : measurer_(measurer) {}

    // Forgets what was drawn, resets the style and starts page 1.
    void begin(const PageGeometry& geometry);
    void newPage() override;
    const std::vector<RecordedPage>& pages() const { return pages_; }
    std::vector<RecordedPage> takePages();

    void drawText(const Rect& rect, std::string_view text, std::optional<Color> color = std::nullopt,
                  TextFlow flow = TextFlow::SingleLine) override;
    void drawTextAt(double x, double y, std::string_view text) override;
    void drawTextRightAligned(double x, double y, double width, std::string_view text) override;
    void fillRect(const Rect& rect) override;
    void fillRect(const Rect& rect, Color color) override;
    void drawLine(Point from, Point to) override;
    double textWidth(std::string_view text) const override;
    double textHeight() const override;
    int pageNumber() const override { return int(pages_.size()); }
    const PageGeometry& geometry() const override { return geometry_; }

private:
    void add(Operation op);

    const TextMeasurer& measurer_;
    PageGeometry geometry_;
    std::vector<RecordedPage> pages_;
};

// A print job that records its document. deliver() decides what happens to the finished
// document; by default it is only kept (document()), which is what tests want.
class RecordingJob : public PrintJob {
public:
    explicit RecordingJob(const TextMeasurer& measurer) : canvas_(measurer) {}

    Orientation orientation() const override { return orientation_; }
    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    bool preview() const override { return preview_; }
    void setPreview(bool on) override { preview_ = on; }
    PreviewWindow previewWindow() const override { return previewWindow_; }
    void setPreviewWindow(PreviewWindow window) override { previewWindow_ = window; }
    void whenFinished(std::function<void()> hook) override { onFinished_ = std::move(hook); }
    const std::string& title() const override { return title_; }
    void setTitle(const std::string& title) override { title_ = title; }
    PageGeometry pageGeometry() const override { return geometryFor(orientation()); }

    bool beginDocument() override;
    void newPage() override;
    bool endDocument() override;
    void abortDocument() override;

    Canvas& canvas() override { return canvas_; }
    int pageNumber() const override { return canvas_.pageNumber(); }

    bool inDocument() const { return inDocument_; }
    // The last finished document.
    const RecordedDocument& document() const { return document_; }
    int documentsEnded() const { return documentsEnded_; }
    // A modeless preview of the job was closed: runs the finish hook.
    void previewClosed();

protected:
    // Paper of the device in an orientation; A4 without margins here.
    virtual PageGeometry geometryFor(Orientation orientation) const;
    // Whether the device can take a document now; false reports why and stops the job.
    virtual bool canStart() { return true; }
    // Prints or previews the finished document; a modeless preview calls previewClosed()
    // when it closes.
    virtual bool deliver(const RecordedDocument& document);
    // Hands the finish hook over to a modeless preview that runs it when it closes.
    std::function<void()> takeFinishHook() { return std::exchange(onFinished_, nullptr); }

private:
    RecordingCanvas canvas_;
    Orientation orientation_ = Orientation::Portrait;
    bool preview_ = false;
    PreviewWindow previewWindow_ = PreviewWindow::Modal;
    std::function<void()> onFinished_;
    std::string title_;
    bool inDocument_ = false;
    Orientation documentOrientation_ = Orientation::Portrait;  // the one the document began with
    RecordedDocument document_;
    int documentsEnded_ = 0;
};

}  // namespace planorix::print
