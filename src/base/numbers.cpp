#include "base/numbers.h"

#include <charconv>
#include <string>

namespace planorix {

double readNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return 0;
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
