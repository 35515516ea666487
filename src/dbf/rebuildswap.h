#pragma once

#include <string>

#include "base/status.h"

// The hand-over of a rebuilt table: the structure upgrade writes the new table into a hidden
// work folder beside the old one and renames its files into place, the memo file first. An
// interruption between those renames is finished by whoever next opens the table writably.
namespace planorix::rebuildswap {

// ".<name>.rebuild" beside the table, <name> the DBF's name as spelled on disk without ".dbf".
std::string workFolder(const std::string& dbfPath);
std::string newDbf(const std::string& dbfPath);
std::string newFpt(const std::string& dbfPath);

// True when a complete new table waits in the work folder to be put in place.
bool pending(const std::string& dbfPath);

// Renames the waiting memo file and then the waiting table into place (the caller keeps
// everybody else out of the table) and removes the work folder with whatever else it holds.
Result finish(const std::string& dbfPath);

}  // namespace planorix::rebuildswap
