#pragma once

#include <string_view>

namespace planorix {

// Leading blanks skipped, then an optional sign, digits and at most one decimal point,
// up to the first other character; no digits give 0.
double readNumber(std::string_view text);

}  // namespace planorix
