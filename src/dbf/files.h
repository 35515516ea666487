#pragma once

#include <optional>
#include <string>

#include "dbf/status.h"

namespace planorix {

// The existing file whose name matches the last part of `path` ignoring a-z/A-Z case, in the
// folder `path` names (that folder is taken as spelled). An exact match wins; nothing when none.
std::optional<std::string> findFileCaseInsensitive(const std::string& path);

// True when a file of that name exists, whatever the case of its name.
bool fileExists(const std::string& path);

// Copies `from` byte for byte to `to` and gives the target the source's time of last change.
// The copy is written beside the target and renamed over it, so a failure (source missing,
// target not creatable, short write) leaves the target as it was. The source is found
// case-insensitively; an existing target of another case is replaced under its own name.
Result copyFile(const std::string& from, const std::string& to);

// Deletes the file (found case-insensitively); a file that does not exist is no error.
Result removeFile(const std::string& path);

// Renames `from` to `to`, replacing `to`.
Result renameFile(const std::string& from, const std::string& to);

}  // namespace planorix
