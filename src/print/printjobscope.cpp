#include "print/printjobscope.h"

#include <utility>

namespace planorix::print {

PrintJobScope::PrintJobScope(PrintJob& job)
    : job_(job),
      orientation_(job.orientation()),
      preview_(job.preview()),
      previewWindow_(job.previewWindow()) {}

PrintJobScope::~PrintJobScope() {
    if (inDocument_)
        job_.abortDocument();
    restoreOrientation();
    job_.setPreview(preview_);
    job_.setPreviewWindow(previewWindow_);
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
    if (orientation_)
        job_.setOrientation(*std::exchange(orientation_, std::nullopt));
}

}  // namespace planorix::print
