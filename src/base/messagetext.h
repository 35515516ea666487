#pragma once

#include <string>
#include <string_view>

// Parts of the German (Windows-1252) messages that name files and system errors.
namespace planorix {

// A file path as a message names it: in quotes, converted from the UTF-8 of the file system
// to the Windows-1252 of the messages.
std::string quotedPath(std::string_view utf8Path);

// The system error `err` (an errno value) in German for the common ones (no space, quota,
// read-only file system, no permission, not found, input/output error, a folder of that name,
// a name too long); others as the system words them. A phrase without a closing full stop.
std::string systemErrorText(int err);

}  // namespace planorix
