#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace planorix {

// The text as TRM leaves it, as a view of the same bytes: leading blanks, tabs, CR and LF and
// trailing blanks cut off.
inline std::string_view trimmedView(std::string_view text) {
    const auto leading = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0;
    while (first < text.size() && leading(text[first]))
        ++first;
    std::size_t end = text.size();
    // Fields are padded with many blanks: eight at a time first.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    for (std::uint64_t word = 0; end >= first + 8; end -= 8) {
        std::memcpy(&word, text.data() + end - 8, 8);
        if (word != kBlanks)
            break;
    }
    while (end > first && text[end - 1] == ' ')
        --end;
    return text.substr(first, end - first);
}

}  // namespace planorix
