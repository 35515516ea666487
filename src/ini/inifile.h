#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/status.h"

namespace planorix {

// Keys to be written together, in one rewrite of the file (TIni::SetEntries). Typed values
// take the text forms SetEntry gives them.
class IniBatch {
public:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };

    IniBatch& set(std::string_view section, std::string_view key, std::string_view value);
    IniBatch& set(std::string_view section, std::string_view key, const char* value) {
        return set(section, key, std::string_view(value));
    }
    IniBatch& set(std::string_view section, std::string_view key, double value);
    IniBatch& set(std::string_view section, std::string_view key, long value);
    IniBatch& set(std::string_view section, std::string_view key, int value) {
        return set(section, key, long(value));
    }
    IniBatch& set(std::string_view section, std::string_view key, bool value);
    IniBatch& set(std::string_view section, std::string_view key, Date value);

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// One INI file of sections and key=value lines, read and written on every call so that
// another instance's changes are seen. Section and key names match without regard to case.
// Bytes are kept as they are (Windows-1252); CR LF is written, CR LF and LF are read.
class TIni {
public:
    static constexpr std::size_t kMaxValue = 32766;

    TIni() = default;
    explicit TIni(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The INI `name`.ini in `folder`, for a name that is a plain file name (checkPlainName);
    // else `ini` stays as it was and the error says why.
    static Result inFolder(const std::string& folder, std::string_view name, TIni& ini);

    // The value converted to the type of the default; a missing file, section or key gives
    // the default.
    std::string GetEntry(std::string_view section, std::string_view key, std::string_view def = {}) const;
    std::string GetEntry(std::string_view section, std::string_view key, const char* def) const {
        return GetEntry(section, key, std::string_view(def));
    }
    double GetEntry(std::string_view section, std::string_view key, double def) const;
    long GetEntry(std::string_view section, std::string_view key, long def) const;
    int GetEntry(std::string_view section, std::string_view key, int def) const;
    bool GetEntry(std::string_view section, std::string_view key, bool def) const;
    Date GetEntry(std::string_view section, std::string_view key, Date def) const;

    // Stores the values as trimmed text, in one read-modify-rename of the file: it is written
    // whole to a temporary file and renamed into place, under an exclusive lock on the side
    // file "<file>.lock" (never renamed or removed), so that writers of other processes lose
    // none of each other's keys. False when the write failed (the old file is then left as it
    // was), when the file is no regular file, or when an entry was refused: a name that could
    // not be found again (empty, a blank at either end, a section name with "]" or a key with
    // "=" or beginning with "[") or a name or value with a line break, which the file could
    // not keep. The entries not refused are written all the same.
    [[nodiscard]] bool SetEntries(const IniBatch& batch) const;

    // One key, as SetEntries stores it.
    template <typename T>
    [[nodiscard]] bool SetEntry(std::string_view section, std::string_view key, const T& value) const {
        return SetEntries(IniBatch().set(section, key, value));
    }

private:
    // The stored text, or the given text standing in for a missing key, without a pair of
    // enclosing quotes and cut to kMaxValue.
    std::string storedText(std::string_view section, std::string_view key, std::string_view fallback) const;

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
