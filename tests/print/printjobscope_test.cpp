/*
 * Checks that PrintJobScope puts a job back to portrait orientation, no preview and a modal
 * preview window, with no document open, however the printing code inside the scope ends. The ends
 * covered are a normal end, an early return, a throw, a refused start and a throw before any
 * document. It also checks that restoreOrientation called early keeps the scope from resetting the
 * orientation again at its end. A third test shows that an abort whose finish hook throws during
 * the put-back neither ends the program nor skips the remaining resets, and that the first failure
 * is the one that propagates.
 */
#include "print/printjobscope.h"
#include "print/recording.h"
#include "support/fixedmeasurer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace planorix::print;

namespace {

// canStart returning false makes beginDocument fail, which gives the "refused" exit its path.
class RefusableJob : public RecordingJob {
public:
    using RecordingJob::RecordingJob;
    bool refuse = false;

protected:
    bool canStart() override { return !refuse; }
};

// How a printout leaves, after it changed every setting the scope keeps.
struct Exit {
    const char* name;
    bool refuse;
    std::function<void(PrintJobScope&)> rest;
    bool throws;
    // The number of documents the job counts as ended afterwards: only the "ended" exit calls
    // endDocument, so every other exit expects 0 even when a document was begun.
    int ended;
};

}  // namespace

TEST(PrintJobScope, PutsTheJobBackHoweverThePrintoutEnds) {
    // An ASSERT inside one of these lambdas returns only from the lambda, so a failed begin still
    // leaves the scope to clean up.
    const Exit exits[] = {
        {"ended", false, [](PrintJobScope& s) { ASSERT_TRUE(s.beginDocument() && s.endDocument()); }, false,
         1},
        {"returned early in the document", false, [](PrintJobScope& s) { ASSERT_TRUE(s.beginDocument()); },
         false, 0},
        {"thrown out of the document", false,
         [](PrintJobScope& s) {
             ASSERT_TRUE(s.beginDocument());
             throw std::runtime_error("layout");
         },
         true, 0},
        {"refused", true, [](PrintJobScope& s) { ASSERT_FALSE(s.beginDocument()); }, false, 0},
        {"thrown before the document", false, [](PrintJobScope&) { throw std::runtime_error("setup"); }, true,
         0},
    };
    FixedMeasurer measurer;
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.name);
        RefusableJob job(measurer);
        job.refuse = exit.refuse;
        // The three settings are changed after the scope is built, so only its destructor can undo
        // them, on a return as well as on a throw.
        auto print = [&] {
            PrintJobScope scope(job);
            job.setOrientation(Orientation::Landscape);
            job.setPreview(true);
            job.setPreviewWindow(PreviewWindow::Modeless);
            exit.rest(scope);
        };
        if (exit.throws)
            EXPECT_THROW(print(), std::runtime_error);
        else
            print();
        EXPECT_FALSE(job.inDocument());
        EXPECT_EQ(job.documentsEnded(), exit.ended);
        EXPECT_EQ(job.orientation(), Orientation::Portrait);
        EXPECT_FALSE(job.preview());
        EXPECT_EQ(job.previewWindow(), PreviewWindow::Modal);
        // The job takes the next document.
        job.refuse = false;
        EXPECT_TRUE(job.beginDocument());
    }
}

TEST(PrintJobScope, AnOrientationPutBackEarlyIsNotPutBackAgain) {
    FixedMeasurer measurer;
    RecordingJob job(measurer);
    {
        PrintJobScope scope(job);
        job.setOrientation(Orientation::Landscape);
        ASSERT_TRUE(scope.beginDocument());
        // From here on the orientation belongs to the caller: the Landscape set next survives the
        // scope's end and is also the document's orientation.
        scope.restoreOrientation();
        EXPECT_EQ(job.orientation(), Orientation::Portrait);
        // The user's choice while the document is in work stays.
        job.setOrientation(Orientation::Landscape);
        ASSERT_TRUE(scope.endDocument());
    }
    EXPECT_EQ(job.document().orientation, Orientation::Landscape);
    EXPECT_EQ(job.orientation(), Orientation::Landscape);
}

// A job whose abort fails (its finish hook throws) while the scope puts it back: the program goes
// on, the job is put back all the same, and the failure that is reported is the first one.
TEST(PrintJobScope, AnAbortThatThrowsNeitherEndsTheProgramNorStopsThePuttingBack) {
    struct Case {
        const char* name;
        bool layoutThrows;
        const char* reported;
    };
    // An early return leaves the scope to abort an open document, and the hook's "abort" error
    // propagates. When "layout" is already in flight, that error is kept and the abort's error
    // neither replaces it nor ends the program.
    for (const Case& c : {Case{"returned early", false, "abort"}, Case{"thrown out", true, "layout"}}) {
        SCOPED_TRACE(c.name);
        FixedMeasurer measurer;
        RecordingJob job(measurer);
        auto print = [&] {
            PrintJobScope scope(job);
            job.setOrientation(Orientation::Landscape);
            job.setPreview(true);
            job.setPreviewWindow(PreviewWindow::Modeless);
            job.whenFinished([] { throw std::logic_error("abort"); });
            ASSERT_TRUE(scope.beginDocument());
            if (c.layoutThrows)
                throw std::runtime_error("layout");
        };
        try {
            print();
            // Reached only if nothing propagates, which neither case allows.
            ADD_FAILURE() << "nothing reported";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.reported);
        }
        EXPECT_FALSE(job.inDocument());
        EXPECT_EQ(job.orientation(), Orientation::Portrait);
        EXPECT_FALSE(job.preview());
        EXPECT_EQ(job.previewWindow(), PreviewWindow::Modal);
    }
}
