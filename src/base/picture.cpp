#include "base/picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace planorix {
namespace {

bool isDigitPlace(char c) { return c == '9' || c == '#'; }

// The shortest decimal text that reads back as the value, never in exponent form. Rounding
// works on this text, so 1.005 rounds as the 1.005 the user sees, not as its binary neighbour.
std::string shortestFixed(double value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

struct Digits {
    std::string integer;  // without leading zeros; "0" for none
    std::string fraction;  // exactly the wanted decimals
    bool negative = false;
};

// |value| rounded half away from zero to `decimals` places.
Digits roundedDigits(double value, int decimals) {
    std::string text = shortestFixed(std::fabs(value));
    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    fraction.resize(static_cast<std::size_t>(decimals) + 1, '0');
    const bool up = fraction.back() >= '5';
    fraction.pop_back();
    std::string all = integer + fraction;
    if (up) {
        std::size_t i = all.size();
        while (i > 0 && all[i - 1] == '9')
            all[--i] = '0';
        if (i == 0)
            all.insert(all.begin(), '1');
        else
            ++all[i - 1];
    }
    Digits d;
    d.fraction = all.substr(all.size() - fraction.size());
    d.integer = all.substr(0, all.size() - fraction.size());
    d.integer.erase(0, d.integer.find_first_not_of('0'));
    if (d.integer.empty())
        d.integer = "0";
    d.negative = value < 0 && (d.integer != "0" || d.fraction.find_first_not_of('0') != std::string::npos);
    return d;
}

// Fills the places before the decimal point from the right; false when the digits or the
// sign find no room.
bool fillInteger(std::string& out, const Picture& p, std::size_t point, const Digits& d) {
    const char thousands = p.swapMarks ? '.' : ',';
    // A zero integer part shows as "0" only where the template has a place for it.
    const std::string digits = d.integer == "0" && p.integerPlaces == 0 ? "" : d.integer;
    std::size_t left = digits.size();  // digits still to place
    bool placed = false;
    bool sign = !d.negative;
    for (std::size_t i = point; i-- > 0;) {
        const char c = p.mask[i];
        const bool slot = isDigitPlace(c) || c == ',';
        if (isDigitPlace(c) && left > 0) {
            out[i] = digits[--left];
            placed = true;
        } else if (c == ',' && left > 0 && placed) {
            out[i] = thousands;
        } else if (slot && left == 0 && !sign) {
            out[i] = '-';
            sign = true;
        } else if (!slot) {
            out[i] = c;
        }
    }
    return left == 0 && sign;
}

}  // namespace

Picture parsePicture(std::string_view picture) {
    Picture p;
    std::string_view mask = picture;
    if (!picture.empty() && picture.front() == '@') {
        const std::size_t blank = picture.find(' ');
        const std::string_view functions =
            picture.substr(1, blank == picture.npos ? picture.npos : blank - 1);
        p.swapMarks = functions.find_first_of("Ee") != functions.npos;
        mask = blank == picture.npos ? std::string_view() : picture.substr(blank + 1);
    }
    p.mask = std::string(mask);
    bool point = false;
    for (const char c : p.mask) {
        if (isDigitPlace(c))
            ++(point ? p.decimals : p.integerPlaces);
        else if (c == '.')
            point = true;
    }
    return p;
}

std::string formatPicture(double value, std::string_view picture) {
    const Picture p = parsePicture(picture);
    if (p.mask.empty())
        return plainNumber(value);
    const std::string overflow(p.mask.size(), '*');
    if (!std::isfinite(value))
        return overflow;
    const Digits d = roundedDigits(value, p.decimals);
    std::string out(p.mask.size(), ' ');
    const std::size_t point = std::min(p.mask.find('.'), p.mask.size());
    if (!fillInteger(out, p, point, d))
        return overflow;
    std::size_t next = 0;
    for (std::size_t i = point; i < p.mask.size(); ++i) {
        const char c = p.mask[i];
        if (i == point)
            out[i] = p.swapMarks ? ',' : '.';
        else if (isDigitPlace(c))
            out[i] = d.fraction[next++];
        else
            out[i] = c;
    }
    return out;
}

std::string plainNumber(double value) {
    std::string text = shortestFixed(value);
    return text == "-0" ? "0" : text;
}

}  // namespace planorix
