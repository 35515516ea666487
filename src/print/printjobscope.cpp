/*
 * Records a print job's orientation and preview settings when the scope is made and puts them back
 * when the scope ends. It also aborts a document that was begun but never ended. The destructor
 * runs every undo step even when one of them throws. It rethrows the first failure only when no
 * exception newer than the scope is in flight.
 */
#include "print/printjobscope.h"

#include <exception>
#include <utility>

namespace planorix::print {

PrintJobScope::PrintJobScope(PrintJob& job)
    : job_(job),
      orientation_(job.orientation()),
      preview_(job.preview()),
      previewWindow_(job.previewWindow()),
      unwinding_(std::uncaught_exceptions()) {}

PrintJobScope::~PrintJobScope() noexcept(false) {
    std::exception_ptr failed;
    const auto step = [&failed](auto&& undo) {
        try {
            undo();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    };
    if (std::exchange(inDocument_, false))
        step([this] { job_.abortDocument(); });
    step([this] { restoreOrientation(); });
    step([this] { job_.setPreview(preview_); });
    step([this] { job_.setPreviewWindow(previewWindow_); });
    if (failed && std::uncaught_exceptions() == unwinding_)
        std::rethrow_exception(failed);
}

bool PrintJobScope::beginDocument() {
    inDocument_ = job_.beginDocument();
    return inDocument_;
}

bool PrintJobScope::endDocument() {
    const bool printed = job_.endDocument();
    inDocument_ = false;  // an end that threw is aborted with the scope
    return printed;
}

void PrintJobScope::restoreOrientation() {
    // The orientation is restored at most once, because the exchange empties it.
    if (orientation_)
        job_.setOrientation(*std::exchange(orientation_, std::nullopt));
}

}  // namespace planorix::print
