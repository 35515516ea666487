#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"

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

// Ok when `name` can be joined to a folder as one file in it: not empty, no "/", not "." or
// "..", no control character. Else Invalid, naming the name.
Result checkPlainName(std::string_view name);

// Sets `path` to folder/name + extension (".dbf", ".ini", or empty) when `name` is a plain
// name; else leaves it alone and gives checkPlainName's error. Every table and INI named by
// a user or a settings file is joined to its folder here.
Result fileInFolder(const std::string& folder, std::string_view name, std::string_view extension,
                    std::string& path);

}  // namespace planorix
