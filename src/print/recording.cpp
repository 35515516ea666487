/*
 * RecordingCanvas keeps each drawing call as an Operation on its current page, and RecordingJob
 * wraps it in a document life cycle. beginDocument asks canStart, fixes the document's orientation
 * and starts page 1. endDocument packs the pages into document_, counts it and hands it to
 * deliver. abortDocument throws the pages away. The finish hook set by whenFinished runs at most
 * once per document through previewClosed, at its end, unless a modeless preview takes it over
 * with takeFinishHook.
 */
#include "print/recording.h"

#include <stdexcept>
#include <utility>

namespace planorix::print {

// One empty page right away, so pageNumber() is 1 after begin and drawing needs no newPage first.
void RecordingCanvas::begin(const PageGeometry& geometry) {
    geometry_ = geometry;
    pages_.assign(1, RecordedPage{});
    style_ = TextStyle{};
}

void RecordingCanvas::newPage() {
    // Pages are empty before the first begin and after takePages, so a page break there is
    // refused.
    if (pages_.empty())
        throw std::logic_error("new page outside a print document");
    // Pages of one printout are much alike: room for as many operations as the last one had
    // spares the regrowth of large pages.
    const std::size_t last = pages_.back().ops.size();
    pages_.emplace_back().ops.reserve(last);
}

// Leaves pages_ empty, so drawing and newPage throw until the next begin.
std::vector<RecordedPage> RecordingCanvas::takePages() { return std::exchange(pages_, {}); }

// Every drawing call ends here and lands on the last page; the style in force is copied into the
// operation then, so later style changes do not reach it.
void RecordingCanvas::add(Operation op) {
    if (pages_.empty())
        throw std::logic_error("drawing outside a print document");
    pages_.back().ops.push_back(std::move(op));
}

void RecordingCanvas::drawText(const Rect& rect, std::string_view text, std::optional<Color> color,
                               TextFlow flow) {
    add(TextOp{rect, std::string(text), style_, color, flow});
}

void RecordingCanvas::drawTextAt(double x, double y, std::string_view text) {
    add(TextAtOp{{x, y}, std::string(text), style_, false});
}

void RecordingCanvas::drawTextRightAligned(double x, double y, double width, std::string_view text) {
    // The right edge is kept: x 100 and width 500 record the point 600.
    add(TextAtOp{{x + width, y}, std::string(text), style_, true});
}

// Uses the style's background at the time of the call.
void RecordingCanvas::fillRect(const Rect& rect) { add(FillOp{rect, style_.background}); }

void RecordingCanvas::fillRect(const Rect& rect, Color color) { add(FillOp{rect, color}); }

void RecordingCanvas::drawLine(Point from, Point to) { add(LineOp{from, to}); }

double RecordingCanvas::textWidth(std::string_view text) const {
    return measurer_.textWidth(style_.font, text);
}

double RecordingCanvas::textHeight() const { return measurer_.textHeight(style_.font); }

bool RecordingJob::beginDocument() {
    if (inDocument_)
        throw std::logic_error("print document begun twice");
    // A refused start drops the finish hook without running it.
    if (!canStart()) {
        onFinished_ = nullptr;
        return false;
    }
    // Kept apart from orientation_, so a later setOrientation leaves this document's paper as it
    // began.
    documentOrientation_ = orientation();
    canvas_.begin(geometryFor(documentOrientation_));
    inDocument_ = true;
    return true;
}

void RecordingJob::newPage() {
    if (!inDocument_)
        throw std::logic_error("new page outside a print document");
    canvas_.newPage();
}

bool RecordingJob::endDocument() {
    if (!inDocument_)
        throw std::logic_error("print document ended twice");
    // Cleared before delivery, so a deliver that throws leaves no document in work.
    inDocument_ = false;
    document_ = RecordedDocument{title_, documentOrientation_, canvas_.geometry(), canvas_.takePages()};
    ++documentsEnded_;
    const bool delivered = deliver(document_);
    // The hook runs now, except when a modeless preview shows the delivered document; that preview
    // calls previewClosed when it closes.
    if (!delivered || !preview_ || previewWindow_ == PreviewWindow::Modal)
        previewClosed();
    return delivered;
}

void RecordingJob::abortDocument() {
    // Nothing in work: no effect and no hook, so it may be called after an end or a refused start.
    if (!inDocument_)
        return;
    inDocument_ = false;
    canvas_.takePages();
    previewClosed();
}

void RecordingJob::previewClosed() {
    // The hook is taken out before it runs, so a second or nested call finds none.
    if (auto hook = std::exchange(onFinished_, nullptr))
        hook();
}

PageGeometry RecordingJob::geometryFor(Orientation orientation) const {
    return PageGeometry::a4(orientation);
}

// The default keeps the document only and reports success.
bool RecordingJob::deliver(const RecordedDocument&) { return true; }

}  // namespace planorix::print
