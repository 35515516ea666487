#pragma once

#include "dbf/status.h"
#include "store/planfiles.h"

// Copying one plan's files onto another's, for the new-plan and save-as dialog. No Qt here.
namespace planorix {

// Copies the source's table and memo file onto the target's: afterwards both target files
// are the fresh copy, or nothing changed. Both are written in a hidden work folder beside the
// target and renamed into place, the memo file first and the table last; a source without a
// memo file removes the target's. With `emptyEntries` the copy's entries (DATEN) are emptied
// and the copy packed before it goes into place, so it keeps no trace of the source's entries.
// Refused, with nothing changed: a source missing or damaged (its table is opened and
// file-locked while it is read, so no half-written record is copied), source and target
// being the same file (Invalid), a target table open anywhere (Busy).
Result copyPlanFiles(const PlanFiles& source, const PlanFiles& target, bool emptyEntries);

// Empties DATEN in every record of the table and packs it; the table must be held by nobody.
Result emptyEntries(const std::string& table);

}  // namespace planorix
