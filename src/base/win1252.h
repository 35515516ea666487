#pragma once

#include <string>
#include <string_view>

// Text below the window code is Windows-1252 bytes in std::string.
namespace planorix {

// Only a-z / A-Z change; umlauts and other bytes stay as they are.
std::string upper(std::string_view text);
std::string lower(std::string_view text);

// Byte-wise comparison by unsigned byte value; a text that begins a longer one sorts first.
int compareBytes(std::string_view a, std::string_view b);
inline bool lessBytes(std::string_view a, std::string_view b) { return compareBytes(a, b) < 0; }

// True when `text` begins with `prefix` (the plain, non-exact comparison of lookups).
bool beginsWith(std::string_view text, std::string_view prefix);

// True when the text holds nothing but blanks, tabs, carriage returns and line feeds.
bool isBlank(std::string_view text);

std::string win1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become '?'. Invalid UTF-8 bytes too.
std::string utf8ToWin1252(std::string_view text);

}  // namespace planorix
