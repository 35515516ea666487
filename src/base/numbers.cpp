#include "base/numbers.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace planorix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A sign and up to 15 digits, which a double holds exactly, read without the general reader;
// nothing when a point or more digits follow.
std::optional<double> wholeNumber(std::string_view text) {
    const bool negative = text[0] == '-';
    const std::size_t from = negative || text[0] == '+' ? 1 : 0;
    std::size_t end = from;
    std::uint64_t whole = 0;
    for (; end < text.size() && end - from < 15 && isDigit(text[end]); ++end)
        whole = whole * 10 + std::uint64_t(text[end] - '0');
    if (end == from || (end < text.size() && (text[end] == '.' || isDigit(text[end]))))
        return std::nullopt;
    return negative ? -double(whole) : double(whole);
}

}  // namespace

double readNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return 0;
    if (const auto whole = wholeNumber(text.substr(i)))
        return *whole;
    std::string taken;
    if (text[i] == '+' || text[i] == '-')
        taken += text[i++];
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        taken += c;
    }
    if (!digits)
        return 0;
    // from_chars ignores the C locale, which Qt sets from the desktop.
    double value = 0;
    const char* first = taken.data() + (taken[0] == '+' ? 1 : 0);
    std::from_chars(first, taken.data() + taken.size(), value);
    return value;
}

}  // namespace planorix
