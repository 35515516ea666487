#pragma once

#include <string>

#include "base/status.h"

// Putting a new table and its memo file in place of the old pair, for every writer that
// replaces a table whole (pack, structure upgrade, plan copy). The new files are written
// beside the old ones, in the table's folder or in a hidden folder of the table's in it, and
// made durable; then a marker ".<name>.swap" beside the table names what goes where, the memo
// file and then the table are renamed into place, and the marker goes. Whoever opens the table
// writably next finishes a marked swap; leftovers of one killed before its marker are removed.
// Until then the pair may not match, and readers are refused. <name> is the DBF's name as
// spelled on disk, without ".dbf". The caller keeps everybody else out of the table meanwhile.
namespace planorix::fileswap {

// Where a new table and memo file are written beside the table itself (the pack's).
std::string newDbfBeside(const std::string& dbfPath);
std::string newFptBeside(const std::string& dbfPath);

// The table a file of the protocol belongs to (its name without ".dbf"), from the file's name;
// empty for any other name.
std::string tableOf(const std::string& fileName);

enum class Left {
    Nothing,
    Leftovers,  // new files or a marker cut short: the old pair is whole
    Pending,  // a whole marker: the swap must be finished before the pair is read
};
Left left(const std::string& dbfPath);

// Puts `newDbf` and `newFpt` (none when empty) in place of the table and its memo file.
// Refused without a change until the marker is written; from then on an error leaves the swap
// for the next finish.
Result swapIn(const std::string& dbfPath, const std::string& newDbf, const std::string& newFpt);

// Finishes a marked swap, or removes the leftovers of one killed before its marker. Ok when
// there is none.
Result finish(const std::string& dbfPath);

}  // namespace planorix::fileswap
