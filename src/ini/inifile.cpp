#include "ini/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "base/fileio.h"
#include "base/files.h"
#include "ini/inilock.h"
#include "base/kptools.h"
#include "base/numbers.h"
#include "base/win1252.h"

namespace planorix {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t npos = std::string::npos;

std::string_view trimBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool sameName(std::string_view a, std::string_view b) { return a.size() == b.size() && upper(a) == upper(b); }

// The file's bytes; empty when there is no file, nullopt when it exists but cannot be read
// or is no regular file (a FIFO or a device would block or never end).
std::optional<std::string> readFile(const std::string& path) {
    if (path.empty())
        return std::string();
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    const long got = fileio::readAt(fd.get(), bytes.data(), bytes.size(), 0);
    if (got < 0)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

Lines splitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    return trimBlanks(line.substr(0, line.find(']')));
}

std::optional<std::string_view> keyName(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == npos || sectionName(line))
        return std::nullopt;
    return trimBlanks(line.substr(0, eq));
}

std::size_t findSection(const Lines& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return npos;
}

// Indexes of the key lines of the section whose header line is `header`.
std::vector<std::size_t> keyLines(const Lines& lines, std::size_t header) {
    std::vector<std::size_t> keys;
    for (std::size_t i = header + 1; i < lines.size() && !sectionName(lines[i]); ++i) {
        if (keyName(lines[i]))
            keys.push_back(i);
    }
    return keys;
}

std::size_t findKey(const Lines& lines, std::size_t header, std::string_view key) {
    for (const std::size_t i : keyLines(lines, header)) {
        if (sameName(*keyName(lines[i]), key))
            return i;
    }
    return npos;
}

// Where a new key goes: after the last key line of the section, or after its header.
std::size_t insertPosition(const Lines& lines, std::size_t header) {
    const std::vector<std::size_t> keys = keyLines(lines, header);
    return keys.empty() ? header + 1 : keys.back() + 1;
}

void setLine(Lines& lines, std::string_view section, std::string_view key, std::string line) {
    const std::size_t header = findSection(lines, section);
    if (header == npos) {
        if (!lines.empty() && !trimBlanks(lines.back()).empty())
            lines.emplace_back();
        std::string title = "[";  // not "[" + ...: a false g++ 12 warning at -O3
        title.append(section);
        title += ']';
        lines.push_back(std::move(title));
        lines.push_back(std::move(line));
        return;
    }
    const std::size_t at = findKey(lines, header, key);
    if (at != npos)
        lines[at] = std::move(line);
    else
        lines.insert(lines.begin() + long(insertPosition(lines, header)), std::move(line));
}

// Beside the file, under a name no other writer uses. Created with mode 0666, which the system
// narrows by the umask (reading the umask would change it for every thread of the process);
// the caller then gives a replacement the mode of the file it replaces.
fileio::Fd createTemporary(const std::string& path, std::string& temp) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", unsigned(random()));
        temp = path + suffix;
        fileio::Fd fd(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.valid() || errno != EEXIST)
            return fd;
    }
    return fileio::Fd();
}

// Writes beside the file and renames into place, so a crash leaves the old or the new file.
bool replaceFile(const std::string& path, const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    std::string temp;
    fileio::Fd fd = createTemporary(path, temp);
    if (!fd.valid())
        return false;
    struct stat old {};
    bool ok = ::stat(path.c_str(), &old) != 0 || ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    ok = ok && fileio::writeAt(fd.get(), bytes.data(), bytes.size(), 0) && ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != npos; }

// A name the reader finds again: not empty, no blank at either end (names are read trimmed),
// no line break, and not taken for a section header.
bool storableName(std::string_view name) {
    return !name.empty() && trimBlanks(name) == name && !hasLineBreak(name) && name.front() != '[';
}

// A stored text as GetEntry gives it: without a pair of enclosing quotes, cut to the limit.
std::string readBackForm(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return std::string(text.substr(0, TIni::kMaxValue));
}

template <typename T>
T clampToInteger(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());
    if (value <= lo)
        return std::numeric_limits<T>::min();
    if (value >= hi)
        return std::numeric_limits<T>::max();
    return T(value);
}

}  // namespace

std::string iniNumberText(double value) {
    if (value == 0)
        return "0";  // no "-0"
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string iniLogicalText(bool value) { return value ? ".T." : ".F."; }

bool iniLogical(std::string_view text) {
    const std::string u = upper(text);
    return u == "." || u == "T" || u == ".T" || u == "T." || u == ".T.";
}

std::string TIni::storedText(std::string_view section, std::string_view key,
                             std::string_view fallback) const {
    std::string_view text = fallback;
    const std::optional<std::string> file = readFile(path_);
    const Lines lines = file ? splitLines(*file) : Lines();
    const std::size_t header = findSection(lines, section);
    const std::size_t at = header == npos ? npos : findKey(lines, header, key);
    if (at != npos) {
        const std::string_view line = lines[at];
        text = trimBlanks(line.substr(line.find('=') + 1));
    }
    return readBackForm(text);
}

std::optional<std::string> iniReadBack(std::string_view value) {
    const std::string text = TRM(value);
    if (hasLineBreak(text))
        return std::nullopt;
    return readBackForm(trimBlanks(text));
}

std::string TIni::GetEntry(std::string_view section, std::string_view key, std::string_view def) const {
    return storedText(section, key, def);
}

double TIni::GetEntry(std::string_view section, std::string_view key, double def) const {
    return readNumber(storedText(section, key, iniNumberText(def)));
}

long TIni::GetEntry(std::string_view section, std::string_view key, long def) const {
    return clampToInteger<long>(GetEntry(section, key, double(def)));
}

int TIni::GetEntry(std::string_view section, std::string_view key, int def) const {
    return clampToInteger<int>(GetEntry(section, key, double(def)));
}

bool TIni::GetEntry(std::string_view section, std::string_view key, bool def) const {
    return iniLogical(storedText(section, key, iniLogicalText(def)));
}

Date TIni::GetEntry(std::string_view section, std::string_view key, Date def) const {
    return Date::fromText(storedText(section, key, def.toText()));
}

bool TIni::SetEntries(const IniBatch& batch) const {
    if (path_.empty())
        return false;
    bool allStorable = true;
    std::vector<const IniBatch::Entry*> storable;
    for (const IniBatch::Entry& e : batch.entries()) {
        const bool ok = storableName(e.section) && storableName(e.key) && !hasLineBreak(e.value) &&
                        e.section.find(']') == npos && e.key.find('=') == npos;
        if (ok)
            storable.push_back(&e);
        allStorable = allStorable && ok;
    }
    if (storable.empty())
        return allStorable;
    const IniWriteLock lock(path_);
    if (!lock.held())
        return false;
    const std::optional<std::string> file = readFile(path_);
    if (!file)
        return false;  // never replace a file that could not be read
    Lines lines = splitLines(*file);
    for (const IniBatch::Entry* e : storable)
        setLine(lines, e->section, e->key, e->key + "=" + e->value);
    return replaceFile(path_, lines) && allStorable;
}

Result TIni::inFolder(const std::string& folder, std::string_view name, TIni& ini) {
    std::string path;
    Result r = fileInFolder(folder, name, ".ini", path);
    if (r)
        ini = TIni(std::move(path));
    return r;
}

IniBatch& IniBatch::set(std::string_view section, std::string_view key, std::string_view value) {
    entries_.push_back({std::string(section), std::string(key), TRM(value)});
    return *this;
}

IniBatch& IniBatch::set(std::string_view section, std::string_view key, double value) {
    return set(section, key, iniNumberText(value));
}

IniBatch& IniBatch::set(std::string_view section, std::string_view key, long value) {
    return set(section, key, std::to_string(value));
}

IniBatch& IniBatch::set(std::string_view section, std::string_view key, bool value) {
    return set(section, key, iniLogicalText(value));
}

IniBatch& IniBatch::set(std::string_view section, std::string_view key, Date value) {
    return set(section, key, value.toText());
}

}  // namespace planorix
