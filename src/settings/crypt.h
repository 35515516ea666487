#pragma once

#include <string>
#include <string_view>

namespace planorix {

// Setting: the key with which the edit-mode password is stored in and read from the program INI.
inline constexpr std::string_view kPasswordKey = "qevo";

// Combines the text with a key stream that depends only on the key and the position, so applying
// it twice with the same key gives the text back. Same length as the text; "" for a key shorter
// than 2 bytes.
std::string CRYPT(std::string_view text, std::string_view key);

}  // namespace planorix
