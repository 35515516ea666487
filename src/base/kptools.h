#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

// The small general functions for text, numbers and dates.
namespace planorix {

// Leading blanks, tabs, CR and LF go; only trailing blanks go (trailing tabs stay).
std::string TRM(std::string_view text);
// The number rounded (half away from zero) and right-aligned in `width`, leading blanks removed;
// `width` asterisks when it does not fit. Width below 1 counts as 10, negative decimals as 0.
std::string STG(double number, int width, int decimals = 0);
std::string UPTRIM(std::string_view text);
// n times CR LF; "" for n <= 0.
std::string CCRLF(int n);
// The Monday of the week (Monday to Sunday) that holds d; the empty date stays empty.
Date GETMONDAYOFDATE(Date d = Date::today());
Date DATETIME2DATE(Date d);
Date DATETIME2DATE(const DateTime& t);

// Reserve helpers.

// The n-th (1-based) element of every row, in row order. A row without it is an argument error.
template <class T>
std::vector<T> AGETCOL(const std::vector<std::vector<T>>& rows, std::size_t n) {
    std::vector<T> column;
    column.reserve(rows.size());
    for (const auto& row : rows)
        column.push_back(row.at(n - 1));
    return column;
}

// Each value once, in order of first occurrence.
template <class T>
std::vector<T> ACLONEUNIQUE(const std::vector<T>& values) {
    std::vector<T> unique;
    for (const auto& v : values)
        if (std::find(unique.begin(), unique.end(), v) == unique.end())
            unique.push_back(v);
    return unique;
}

// Weekday counted from Monday = 1 to Sunday = 7; 0 for the empty date.
int DOWMONDAY(Date d);
// "dd.mm.yy".
std::string DTOCSHORT(Date d);
// Rows of fields: one row per line of the text, split at the delimiter.
std::vector<std::vector<std::string>> MEMOPARSE(std::string_view text, std::string_view delimiter);
// The lines of a file's content (or of the text itself when `isText`), 7-bit umlauts converted
// when asked, one trailing end-of-file byte (26) dropped. Throws when the file cannot be read.
std::vector<std::string> MEMOTOARRAY(const std::string& fileOrText, bool convertUmlauts = false,
                                     bool isText = false);
// "{|}~[\]" to "äöüßÄÖÜ" (Windows-1252) and back.
std::string UNIX2WINDOWS(std::string_view text);
std::string WINDOWS2UNIX(std::string_view text);
std::string LOWTRIM(std::string_view text);
// "12.500" -> "12.5", "3.00" -> "3"; a text without a decimal point stays as it is.
std::string DELDECIMALZERO(std::string_view text);
// A symbolic link at `linkPath` to `targetFolder` when that folder exists; else nothing.
void CREATESHORTCUT(const std::string& linkPath, const std::string& targetFolder);

}  // namespace planorix
