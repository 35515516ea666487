#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace planorix {

// The entry a stored text stands for: the first one equal to it (both trimmed, a-z case
// ignored), else the first one that begins with the trimmed text; -1 when none. With
// `prefixIgnoresCase` the second pass compares trimmed and a-z case ignored as well, else
// the entries as they stand with case distinguished.
int entryFor(const std::vector<std::string>& entries, std::string_view text, bool prefixIgnoresCase);

}  // namespace planorix
