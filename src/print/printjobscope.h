#pragma once

#include <optional>

#include "print/printjob.h"

// The print job is shared by every printout of the run, so a printout that changes its
// settings or begins a document must leave it as it found it however it ends: returned early,
// refused, or thrown out of halfway.
namespace planorix::print {

// Remembers the job's orientation and preview settings when made and puts them back when it
// ends. A document begun through the scope and not ended by then is aborted, else every later
// print would find a document in work. Make it where the settings to come back to stand.
//
// Every step of that runs, also after one of them threw. What threw there goes on to the
// caller (and the error handler) when the scope ends normally; while an exception already
// leaves the scope, that one goes on and the later failure is dropped, rather than ending
// the program.
class PrintJobScope {
public:
    explicit PrintJobScope(PrintJob& job);
    ~PrintJobScope() noexcept(false);
    PrintJobScope(const PrintJobScope&) = delete;
    PrintJobScope& operator=(const PrintJobScope&) = delete;

    bool beginDocument();
    bool endDocument();
    // Puts the orientation back now rather than when the scope ends: a document keeps the one
    // it began with, and what the user chooses while its preview stays open is kept.
    void restoreOrientation();

private:
    PrintJob& job_;
    std::optional<Orientation> orientation_;  // none once put back
    bool preview_;
    PreviewWindow previewWindow_;
    bool inDocument_ = false;
    int unwinding_;  // exceptions in flight when the scope was made
};

}  // namespace planorix::print
