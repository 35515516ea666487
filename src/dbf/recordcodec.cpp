/*
 * Turns a record's bytes into Values and back, field by field, at the layout's offsets and
 * lengths. get decodes and set encodes after check has accepted the value. memoBlock and
 * putMemoBlock read and write a memo reference in binary or decimal text form. formatNumber builds
 * the fixed-width text of N and F fields. A bad field name or position, or a value that does not
 * fit the field, is reported by throwing.
 */
#include "dbf/recordcodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/messagetext.h"
#include "base/numbers.h"
#include "base/win1252.h"

namespace planorix {

namespace {

// Any other byte, a blank or '?' among them, reads as false.
bool isTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

}  // namespace

int RecordCodec::fieldIndex(std::string_view name) const {
    // Only the wanted name is upper-cased, so a stored name matches only if it is already in upper
    // case; the first match wins.
    const std::string wanted = upper(name);
    for (std::size_t i = 0; i < layout_.fields.size(); ++i)
        if (layout_.fields[i].name == wanted)
            return static_cast<int>(i);
    return -1;
}

int RecordCodec::checkedPos(std::string_view name) const {
    const int pos = fieldIndex(name);
    if (pos < 0)
        throw std::out_of_range("Das Feld \"" + std::string(name) + "\" fehlt in " + quotedPath(path_));
    return pos;
}

void RecordCodec::outOfRange(int pos) const {
    throw std::out_of_range("Feldposition " + std::to_string(pos) + " fehlt in " + quotedPath(path_));
}

Value RecordCodec::get(std::string_view record, int pos) const {
    const FieldDef& f = field(pos);
    const std::string_view text = raw(record, pos);
    switch (f.type) {
    case 'N':
    case 'F': return readNumber(text);
    // Only the field's first byte decides.
    case 'L': return isTrue(text[0]);
    case 'D': return Date::fromYmd(text);
    default: return std::string(text);
    }
}

void RecordCodec::check(int pos, const Value& value) const {
    const FieldDef& f = field(pos);
    // The empty value fits every known type, but the default branch rejects even that for an
    // unknown type.
    bool fits = std::holds_alternative<std::monostate>(value);
    switch (f.type) {
    case 'C':
    case 'M': fits = fits || std::holds_alternative<std::string>(value); break;
    case 'N':
    case 'F': fits = fits || std::holds_alternative<double>(value); break;
    case 'L': fits = fits || std::holds_alternative<bool>(value); break;
    case 'D': fits = fits || std::holds_alternative<Date>(value); break;
    default: fits = false;
    }
    if (!fits)
        throw std::invalid_argument("Falscher Wert f\xFCr das Feld " + f.name + " in " + quotedPath(path_));
}

void RecordCodec::set(std::string& record, int pos, const Value& value) const {
    check(pos, value);
    const FieldDef& f = field(pos);
    char* p = bytes(record, pos);
    const auto len = static_cast<std::size_t>(f.length);
    if (std::holds_alternative<std::monostate>(value)) {
        // The field's bytes are copied out of a freshly blanked record, so an emptied field looks
        // exactly as blank() makes it.
        const std::string empty = blank();
        std::memcpy(p, empty.data() + layout_.offsets[static_cast<std::size_t>(pos)], len);
        return;
    }
    switch (f.type) {
    case 'C': {
        const std::string& text = std::get<std::string>(value);
        // Pads with blanks and cuts off a longer text: "AB" in a 5-byte field becomes "AB   ".
        std::memset(p, ' ', len);
        std::memcpy(p, text.data(), std::min(len, text.size()));
        return;
    }
    case 'N':
    case 'F': std::memcpy(p, formatNumber(std::get<double>(value), f.length, f.decimals).data(), len); return;
    case 'L': p[0] = std::get<bool>(value) ? 'T' : 'F'; return;
    // At most the 8 bytes of the YYYYMMDD form are copied.
    case 'D': std::memcpy(p, std::get<Date>(value).toYmd().data(), std::min<std::size_t>(8, len)); return;
    default: return;  // 'M': the reference follows when the text is stored
    }
}

bool RecordCodec::memoBlock(std::string_view record, int pos, std::uint32_t& block) const {
    const std::string_view text = raw(record, pos);
    block = 0;
    // A 4-byte field holds the block as binary little-endian; any other length holds decimal text.
    if (text.size() == 4) {
        block = static_cast<std::uint32_t>(
            dbfheader::little32(reinterpret_cast<const unsigned char*>(text.data())));
        return true;
    }
    auto blank = [](char c) { return c == ' ' || c == '\0'; };
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        block = block * 10 + static_cast<std::uint32_t>(text[i] - '0');
        // The bound is checked after each digit, so block * 10 + 9 stays below 2^32: 0x0FFFFFFF *
        // 10 + 9 = 2684354559. An all-blank field reads as block 0.
        if (block > 0x0FFFFFFF)
            return false;
    }
    for (; i < text.size(); ++i)
        if (!blank(text[i]))
            return false;
    return true;
}

void RecordCodec::putMemoBlock(std::string& record, int pos, std::uint32_t block) const {
    const auto len = static_cast<std::size_t>(field(pos).length);
    char* p = bytes(record, pos);
    if (len == 4) {
        dbfheader::putLittle32(reinterpret_cast<unsigned char*>(p), block);
    } else if (block == 0) {
        // Block 0 is written as blanks, which memoBlock reads back as 0.
        std::memset(p, ' ', len);
    } else {
        char digits[16];
        // "%10u" right-aligns the number in 10 characters, which the decimal parser accepts as
        // leading blanks.
        std::snprintf(digits, sizeof digits, "%10u", static_cast<unsigned>(block));
        std::memcpy(p, digits, std::min<std::size_t>(10, len));
    }
}

// Rounds the shortest decimal form of the number half away from zero, so that 2.675 stores
// as 2.68 as written; to_chars keeps the point whatever locale the GUI kit has set.
std::string RecordCodec::formatNumber(double number, int length, int decimals) {
    // Without a precision, to_chars gives the shortest fixed-point text that reads back as the
    // same double.
    const std::string stars(static_cast<std::size_t>(length), '*');
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::fixed);
    if (!std::isfinite(number) || ec != std::errc())
        return stars;
    const std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
    const auto point = shortest.find('.');
    std::string digits(shortest.substr(0, point));
    std::string fraction(point == std::string_view::npos ? "" : shortest.substr(point + 1));
    // Only the first dropped digit decides, and the digits are those of the absolute value, so
    // rounding goes away from zero. For 2.675 with 2 decimals, fraction "675" has '5' at index 2.
    const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    digits += fraction;
    // Adds one from the last digit leftwards: "267" becomes "268", and "999" becomes "000" and
    // then "1000" once the carry runs past the first digit.
    for (auto i = digits.size(); roundUp; --i) {
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            break;
        }
        const bool carry = digits[i - 1] == '9';
        digits[i - 1] = carry ? '0' : static_cast<char>(digits[i - 1] + 1);
        if (!carry)
            break;
    }
    // Tested before the sign is added, so -0.001 with 2 decimals becomes "0.00", not "-0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    if (number < 0 && !zero)
        digits.insert(digits.begin(), '-');
    // Example: 12345.6 with 2 decimals is "12345.60", 8 characters, so length 6 yields "******".
    if (static_cast<int>(digits.size()) > length)
        return stars;
    return std::string(static_cast<std::size_t>(length) - digits.size(), ' ') + digits;
}

}  // namespace planorix
