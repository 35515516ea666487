#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace planorix {

// The clear password from the stored value of Allgemein/Passwort, as the INI object reads it.
std::string passwordFromIni(std::string_view stored, std::string_view key);

// The value to store in Allgemein/Passwort so that the next start reads `password` back: its
// scrambled form, or that form between double quotes where the INI rules would trim or strip
// its ends. A scrambled form with a line break, which no INI line can carry, is stored escaped:
// a marker character, then the form's bytes as hexadecimal digits. The marker is the first
// character of a scrambled form beginning with a blank, which no stored (trimmed) password
// has, so plain forms are never taken for escaped ones. Nothing only for a key whose marker
// the INI could not keep (never for the configured key).
std::optional<std::string> passwordIniValue(std::string_view password, std::string_view key);

}  // namespace planorix
