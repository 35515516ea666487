#pragma once

#include <string>
#include <utility>

#include "base/status.h"
#include "store/planfiles.h"

// Copying one plan's files onto another's, for the new-plan and save-as dialog. No Qt here.
namespace planorix {

// A copy's result, with the system's error code (errno) when a system call refused it.
class CopyResult : public Result {
public:
    CopyResult(Result result, int systemError) : Result(std::move(result)), systemError_(systemError) {}
    int systemError() const { return systemError_; }

private:
    int systemError_ = 0;
};

// Copies the source's table and memo file onto the target's: afterwards both target files
// are the fresh copy, or nothing changed. Both are written in a hidden work folder beside the
// target and handed over by the engine's file swap, so that a copy killed after its marker
// is finished by the target's next open, its next copy or the next start; work
// folders of killed copies are removed then. A source without a memo file removes the
// target's. With `emptyEntries` the copy's entries (DATEN) are emptied and the copy packed
// before it goes into place, so it keeps no trace of the source's entries.
// Refused, with nothing changed: a source missing or damaged (its table is opened and
// file-locked while it is read, so no half-written record is copied), source and target
// being the same file (Invalid), a target table open anywhere (Busy), a target that may not
// be written or a folder in its place (IoError).
CopyResult copyPlanFiles(const PlanFiles& source, const PlanFiles& target, bool emptyEntries);

// Why a copy was refused, in a short German sentence: a file in use, no permission, no space,
// and so on.
std::string copyRefusalText(const CopyResult& result);

}  // namespace planorix
