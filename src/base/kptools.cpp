/*
 * Text, number and date helpers: trimming and case, fixed-width number text, CRLF line handling,
 * and weekday arithmetic with Monday as the first day. Also the swap between seven-bit characters
 * and Windows-1252 umlauts, and a shortcut made as a symbolic link. MEMOPARSE builds on
 * MEMOTOARRAY, which reads the file or takes the text and splits it on CRLF.
 */
#include "base/kptools.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/trim.h"
#include "base/win1252.h"

namespace planorix {

std::string TRM(std::string_view text) { return std::string(trimmedView(text)); }

// Defaults: a width below 1 becomes 10, and negative decimals become 0.
std::string STG(double number, int width, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (width < 1)
        width = 10;
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(number * scale) / scale;  // std::round rounds halves away from 0
    // STG(-0.004, 10, 2): round(-0.4) is -0, and -0 / 100 compares equal to 0, so it becomes +0
    // and prints "0.00".
    if (rounded == 0)
        rounded = 0;  // no "-0"
    std::string text;
    if (std::isfinite(rounded)) {
        const int size = std::snprintf(nullptr, 0, "%.*f", decimals, rounded);
        text.resize(static_cast<std::size_t>(size) + 1);
        std::snprintf(text.data(), text.size(), "%.*f", decimals, rounded);
        text.resize(static_cast<std::size_t>(size));
    }
    // Text wider than width becomes width stars. STG(12345.6, 6, 1) gives "12345.6", seven
    // characters, so "******". Infinities and NaN also give stars.
    if (text.empty() || text.size() > static_cast<std::size_t>(width))
        return std::string(static_cast<std::size_t>(width), '*');
    return text;
}

std::string UPTRIM(std::string_view text) { return upper(TRM(text)); }

std::string LOWTRIM(std::string_view text) { return lower(TRM(text)); }

std::string CCRLF(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "\r\n";
    return out;
}

Date GETMONDAYOFDATE(Date d) {
    const int w = d.weekday();
    // Sunday (1) goes back six days to its Monday, and any other day goes back weekday - 2. An
    // empty date gives d + 2, which stays empty.
    return w == 1 ? d - 6 : d - (w - 2);
}

Date DATETIME2DATE(Date d) { return d; }

Date DATETIME2DATE(const DateTime& t) { return t.date; }

int DOWMONDAY(Date d) {
    const int w = d.weekday();
    if (w == 0)
        return 0;
    // Monday 1 to Sunday 7, and 0 for the empty date.
    return w == 1 ? 7 : w - 1;
}

std::string DTOCSHORT(Date d) {
    const std::string text = d.toText();
    // Drops the century: "05.03.2024" becomes "05.03.24", and the empty date's ten characters
    // become eight.
    return text.substr(0, 6) + text.substr(8);
}

namespace {

// Each pair: the 7-bit stand-in and its Windows-1252 umlaut.
constexpr std::pair<char, char> kUmlauts[] = {
    {'{', '\xE4'}, {'|', '\xF6'}, {'}', '\xFC'}, {'~', '\xDF'}, {'[', '\xC4'}, {'\\', '\xD6'}, {']', '\xDC'},
};

std::string replaceBytes(std::string_view text, bool toWindows) {
    std::string out(text);
    for (char& c : out)
        for (const auto& [sevenBit, windows] : kUmlauts) {
            if (c == (toWindows ? sevenBit : windows)) {
                c = toWindows ? windows : sevenBit;
                break;
            }
        }
    return out;
}

std::string readWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("Die Datei " + name + " kann nicht gelesen werden.");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> splitFields(const std::string& line, std::string_view delimiter) {
    std::vector<std::string> fields;
    // An empty delimiter cannot split, so the whole line is one field. Otherwise empty fields
    // stay: "a;;b" with ";" gives "a", "", "b".
    if (delimiter.empty())
        return {line};
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(delimiter, start)) != std::string::npos;
         start = at + delimiter.size())
        fields.push_back(line.substr(start, at - start));
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

std::string UNIX2WINDOWS(std::string_view text) { return replaceBytes(text, true); }

std::string WINDOWS2UNIX(std::string_view text) { return replaceBytes(text, false); }

std::vector<std::string> MEMOTOARRAY(const std::string& fileOrText, bool convertUmlauts, bool isText) {
    std::string text = isText ? fileOrText : readWholeFile(fileOrText);
    if (convertUmlauts)
        text = UNIX2WINDOWS(text);
    // A trailing 0x1A end-of-file byte is dropped before the last line is ended.
    if (!text.empty() && text.back() == '\x1A')
        text.pop_back();
    // A last line without CRLF gets one so the loop below takes it: "a\r\nb" gives "a" and "b",
    // and empty text gives one empty line. A lone "\n" stays inside its line.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        text += "\r\n";
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    return lines;
}

std::vector<std::vector<std::string>> MEMOPARSE(std::string_view text, std::string_view delimiter) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : MEMOTOARRAY(std::string(text), false, true))
        rows.push_back(splitFields(line, delimiter));
    return rows;
}

std::string DELDECIMALZERO(std::string_view text) {
    std::string out(text);
    // Without a point, "100" keeps its zeros; with one, "12.500" gives "12.5" and "3.000" gives
    // "3".
    if (out.find('.') == std::string::npos)
        return out;  // "100" keeps its zeros
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

void CREATESHORTCUT(const std::string& linkPath, const std::string& targetFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // No link is made to a folder that does not exist, and every error is dropped through ec.
    if (!fs::is_directory(targetFolder, ec))
        return;
    // An old link is replaced like a saved shortcut; any other file stays untouched.
    if (fs::is_symlink(fs::symlink_status(linkPath, ec)))
        fs::remove(linkPath, ec);
    // The target is made absolute so the link does not depend on the working folder. If linkPath
    // is still taken by a file, creation fails without notice.
    fs::create_directory_symlink(fs::absolute(targetFolder, ec), linkPath, ec);
}

}  // namespace planorix
