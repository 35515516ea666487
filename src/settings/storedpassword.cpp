#include "settings/storedpassword.h"

#include <cstdio>

#include "ini/inifile.h"
#include "settings/crypt.h"

namespace planorix {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

char escapeMarker(std::string_view key) {
    const std::string marked = CRYPT(" ", key);
    return marked.empty() ? '\0' : marked[0];
}

bool needsEscape(std::string_view scrambled) {
    return scrambled.find_first_of("\r\n") != std::string_view::npos;
}

std::string escaped(std::string_view scrambled, std::string_view key) {
    std::string out(1, escapeMarker(key));
    for (const char c : scrambled) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

// The scrambled form an escaped value stands for; nothing for any other value.
std::optional<std::string> unescaped(std::string_view stored, std::string_view key) {
    if (stored.size() < 3 || stored.size() % 2 == 0 || stored[0] != escapeMarker(key))
        return std::nullopt;
    std::string scrambled;
    for (std::size_t i = 1; i < stored.size(); i += 2) {
        const std::size_t high = kDigits.find(stored[i]);
        const std::size_t low = kDigits.find(stored[i + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos)
            return std::nullopt;
        scrambled += static_cast<char>(high << 4 | low);
    }
    if (!needsEscape(scrambled))
        return std::nullopt;  // never written escaped
    return scrambled;
}

}  // namespace

// The INI object has already dropped the blanks around the value; what is left, also between
// quotes, is the scrambled form as it was stored, or its escaped form.
std::string passwordFromIni(std::string_view stored, std::string_view key) {
    return CRYPT(unescaped(stored, key).value_or(std::string(stored)), key);
}

std::optional<std::string> passwordIniValue(std::string_view password, std::string_view key) {
    const std::string scrambled = CRYPT(password, key);
    for (const std::string& value : {scrambled, "\"" + scrambled + "\"", escaped(scrambled, key)}) {
        const std::optional<std::string> back = iniReadBack(value);
        if (back && passwordFromIni(*back, key) == password)
            return value;
    }
    return std::nullopt;
}

}  // namespace planorix
