/*
 * Tests the recording print back end. RecordingCanvas stores each drawing call per page as a
 * variant op, together with the style current at the time of the call, and measures text through
 * FixedMeasurer in the current font. RecordingJob wraps a canvas into a document with title,
 * orientation and pages, and runs a finish hook once at the point the document is done with. That
 * point is on return for a printout or a modal preview, on close for a modeless one, and at once
 * for a failed delivery or an abort. Calls out of order throw logic_error: drawing before begin,
 * or beginning, ending or paging outside the right document state.
 */
#include "print/recording.h"
#include "support/fixedmeasurer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace planorix::print;

namespace {

// std::get throws if the op at i is another kind, and at() throws past the end, so a wrong op kind
// or order fails the test with an exception.
template <class T>
const T& opAt(const RecordedPage& page, std::size_t i) {
    return std::get<T>(page.ops.at(i));
}

}  // namespace

TEST(RecordingCanvas, KeepsEachOperationWithTheStyleItWasDrawnIn) {
    FixedMeasurer measurer;
    RecordingCanvas canvas(measurer);
    canvas.begin(PageGeometry::a4(Orientation::Portrait));
    const Font title{"Arial", 12, true, false};
    canvas.setFont(title);
    canvas.drawText({200, 150, 1000, 220.2}, "Titel");
    // Everything from here on is recorded after the first text, so that text keeps the default
    // Left alignment and stays non-opaque: each op holds a copy of the style, not a link to it.
    canvas.setTextAlign(Align::Center);
    canvas.setOpaque(true);
    canvas.setBackgroundColor(0x0000FF);
    canvas.fillRect({200, 258, 270, 312});
    canvas.drawText({200, 258, 270, 312}, "U", 0x00FF00u, TextFlow::WordWrap);
    // An explicit colour is taken for this fill; the fill without one above takes the background
    // colour set before it.
    canvas.fillRect({0, 0, 10, 10}, 0x123456);
    canvas.newPage();
    canvas.drawTextAt(200, 250, "Abteilung:");
    // The x, y and width 200, 500 and 340 are recorded at the right end, x plus width: (540, 500),
    // marked right-aligned.
    canvas.drawTextRightAligned(200, 500, 340, "Urlaubstage");
    canvas.drawLine({200, 215}, {1890, 215});

    const auto& pages = canvas.pages();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].ops.size(), 4u);
    const auto& first = opAt<TextOp>(pages[0], 0);
    EXPECT_EQ(first.rect, (Rect{200, 150, 1000, 220.2}));
    EXPECT_EQ(first.style.font, title);
    EXPECT_EQ(first.style.align, Align::Left);
    EXPECT_FALSE(first.style.opaque);
    EXPECT_FALSE(first.color.has_value());
    EXPECT_EQ(opAt<FillOp>(pages[0], 1).color, 0x0000FFu);  // the background colour then
    const auto& box = opAt<TextOp>(pages[0], 2);
    EXPECT_EQ(box.style.align, Align::Center);
    EXPECT_TRUE(box.style.opaque);
    EXPECT_EQ(box.style.background, 0x0000FFu);
    EXPECT_EQ(box.color, 0x00FF00u);
    EXPECT_EQ(box.flow, TextFlow::WordWrap);
    EXPECT_EQ(opAt<FillOp>(pages[0], 3).color, 0x123456u);

    ASSERT_EQ(pages[1].ops.size(), 3u);
    EXPECT_EQ(opAt<TextAtOp>(pages[1], 0).at, (Point{200, 250}));
    EXPECT_FALSE(opAt<TextAtOp>(pages[1], 0).rightAligned);
    EXPECT_EQ(opAt<TextAtOp>(pages[1], 1).at, (Point{540, 500}));  // its right end
    EXPECT_TRUE(opAt<TextAtOp>(pages[1], 1).rightAligned);
    EXPECT_EQ(opAt<LineOp>(pages[1], 2).to, (Point{1890, 215}));
    EXPECT_EQ(canvas.pageNumber(), 2);
}

TEST(RecordingCanvas, MeasuresInTheCurrentFontAndStartsEachDocumentAfresh) {
    FixedMeasurer measurer;
    RecordingCanvas canvas(measurer);
    // Before begin there is no page, so drawing throws.
    EXPECT_THROW(canvas.drawLine({0, 0}, {1, 1}), std::logic_error);
    canvas.begin(PageGeometry::a4(Orientation::Portrait));
    canvas.setFont({"Arial", 10, false, false});
    // Doubling the font size from 10 to 20 doubles the width of "abc" from 6 to 12.
    EXPECT_DOUBLE_EQ(canvas.textWidth("abc"), 6);
    canvas.setFont({"Arial", 20, false, false});
    EXPECT_DOUBLE_EQ(canvas.textWidth("abc"), 12);
    EXPECT_DOUBLE_EQ(canvas.textHeight(), 8);
    canvas.setOpaque(true);
    canvas.drawTextAt(0, 0, "x");
    canvas.newPage();

    // A second begin drops the earlier pages and the page count, and resets the style to the
    // default, so the opaque setting above does not carry over. Landscape A4 then has length 2100
    // and width 2970.
    canvas.begin(PageGeometry::a4(Orientation::Landscape));
    EXPECT_EQ(canvas.pageNumber(), 1);
    EXPECT_TRUE(canvas.pages()[0].ops.empty());
    EXPECT_EQ(canvas.style(), TextStyle{});
    EXPECT_DOUBLE_EQ(canvas.paperLength(), 2100);
    EXPECT_DOUBLE_EQ(canvas.paperWidth(), 2970);
}

namespace {

// failDelivery makes deliver return false, which endDocument passes on; delivered counts every
// deliver call, including failed ones.
class RefusingJob : public RecordingJob {
public:
    using RecordingJob::RecordingJob;
    bool refuse = false;
    bool failDelivery = false;
    int delivered = 0;

protected:
    bool canStart() override { return !refuse; }
    bool deliver(const RecordedDocument&) override {
        ++delivered;
        return !failDelivery;
    }
};

}  // namespace

TEST(RecordingJob, DocumentTakesTitleOrientationAndPages) {
    FixedMeasurer measurer;
    RecordingJob job(measurer);
    job.setTitle("Liste der Eintragsarten");
    job.setOrientation(Orientation::Landscape);
    EXPECT_DOUBLE_EQ(job.pageGeometry().paperLength, 2100);
    ASSERT_TRUE(job.beginDocument());
    EXPECT_EQ(job.pageNumber(), 1);
    EXPECT_DOUBLE_EQ(job.canvas().paperLength(), 2100);
    job.canvas().drawLine({0, 0}, {10, 10});
    job.newPage();
    // The Portrait set next does not change the open document, which keeps the Landscape paper it
    // began on.
    EXPECT_EQ(job.pageNumber(), 2);
    // The document keeps the paper it began on when the shared orientation changes meanwhile.
    job.setOrientation(Orientation::Portrait);
    // A nested beginDocument, a second endDocument and newPage after the end all throw
    // logic_error.
    EXPECT_THROW(job.beginDocument(), std::logic_error);
    ASSERT_TRUE(job.endDocument());
    EXPECT_THROW(job.endDocument(), std::logic_error);
    EXPECT_THROW(job.newPage(), std::logic_error);

    const auto& doc = job.document();
    EXPECT_EQ(doc.title, "Liste der Eintragsarten");
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    EXPECT_DOUBLE_EQ(doc.geometry.paperWidth, 2970);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].ops.size(), 1u);
    EXPECT_TRUE(doc.pages[1].ops.empty());
}

TEST(RecordingJob, FinishHookRunsOnceWhenTheDocumentIsDoneWith) {
    FixedMeasurer measurer;
    RefusingJob job(measurer);
    int finished = 0;
    auto hook = [&] { ++finished; };

    // Printed, and a modal preview: done when endDocument returns.
    job.whenFinished(hook);
    ASSERT_TRUE(job.beginDocument());
    job.endDocument();
    EXPECT_EQ(finished, 1);
    job.setPreview(true);
    job.whenFinished(hook);
    ASSERT_TRUE(job.beginDocument());
    job.endDocument();
    EXPECT_EQ(finished, 2);

    // A modeless preview: done when it closes.
    job.setPreviewWindow(PreviewWindow::Modeless);
    job.whenFinished(hook);
    ASSERT_TRUE(job.beginDocument());
    job.endDocument();
    // A modeless preview is not done at endDocument: finished stays at 2 until previewClosed, and
    // a second close does not run the hook again.
    EXPECT_EQ(finished, 2);
    job.previewClosed();
    job.previewClosed();
    EXPECT_EQ(finished, 3);

    // A preview that could not be shown is done at once.
    job.failDelivery = true;
    job.whenFinished(hook);
    ASSERT_TRUE(job.beginDocument());
    // The delivery fails, so endDocument returns false and the hook runs at once.
    EXPECT_FALSE(job.endDocument());
    EXPECT_EQ(finished, 4);

    // A job that cannot start draws nothing and forgets its hook.
    job.refuse = true;
    job.whenFinished(hook);
    // A refused start drops the hook set before it, so the document ended next runs none and
    // finished stays at 4.
    EXPECT_FALSE(job.beginDocument());
    EXPECT_FALSE(job.inDocument());
    job.refuse = false;
    ASSERT_TRUE(job.beginDocument());
    job.failDelivery = false;
    job.setPreview(false);
    job.endDocument();
    EXPECT_EQ(finished, 4);
    // Five endDocument calls reached deliver: print, modal preview, modeless preview, failed
    // delivery and the last print.
    EXPECT_EQ(job.delivered, 5);

    // An aborted document is not delivered, and a new one can begin.
    job.whenFinished(hook);
    ASSERT_TRUE(job.beginDocument());
    job.canvas().drawLine({0, 0}, {1, 1});
    // An abort runs the hook but skips deliver, and the canvas refuses drawing until the next
    // beginDocument.
    job.abortDocument();
    EXPECT_EQ(finished, 5);
    EXPECT_EQ(job.delivered, 5);
    EXPECT_THROW(job.canvas().drawLine({0, 0}, {1, 1}), std::logic_error);
    EXPECT_TRUE(job.beginDocument());
}
