#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"

namespace planorix {

// One INI file of sections and key=value lines, read and written on every call so that
// another instance's changes are seen. Section and key names match without regard to case.
// Bytes are kept as they are (Windows-1252); CR LF is written, CR LF and LF are read.
class TIni {
public:
    static constexpr std::size_t kMaxValue = 32766;

    TIni() = default;
    explicit TIni(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value converted to the type of the default; a missing file, section or key gives
    // the default.
    std::string GetEntry(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
    std::string GetEntry(std::string_view section, std::string_view key, const char* def) const {
        return GetEntry(section, key, std::string_view(def));
    }
    double GetEntry(std::string_view section, std::string_view key, double def) const;
    long GetEntry(std::string_view section, std::string_view key, long def) const;
    int GetEntry(std::string_view section, std::string_view key, int def) const;
    bool GetEntry(std::string_view section, std::string_view key, bool def) const;
    Date GetEntry(std::string_view section, std::string_view key, Date def) const;

    // Stores the value as trimmed text. The file is written whole to a temporary file and
    // renamed into place; false when that failed (the old file is then left as it was) or
    // when a name or the value holds a line break, which the file could not keep.
    bool SetEntry(std::string_view section, std::string_view key, std::string_view value) const;
    bool SetEntry(std::string_view section, std::string_view key, const char* value) const {
        return SetEntry(section, key, std::string_view(value));
    }
    bool SetEntry(std::string_view section, std::string_view key, double value) const;
    bool SetEntry(std::string_view section, std::string_view key, long value) const;
    bool SetEntry(std::string_view section, std::string_view key, int value) const {
        return SetEntry(section, key, long(value));
    }
    bool SetEntry(std::string_view section, std::string_view key, bool value) const;
    bool SetEntry(std::string_view section, std::string_view key, Date value) const;

private:
    // The stored text, or the given text standing in for a missing key, without a pair of
    // enclosing quotes and cut to kMaxValue.
    std::string storedText(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    std::string path_;
};

// What GetEntry gives for a value stored by SetEntry; nullopt when SetEntry refuses it.
std::optional<std::string> iniReadBack(std::string_view value);

// Text forms the INI object writes for typed values.
std::string iniNumberText(double value);
std::string iniLogicalText(bool value);
// True for ".", "T", ".T", "T." and ".T.", whatever the case.
bool iniLogical(std::string_view text);

}  // namespace planorix
