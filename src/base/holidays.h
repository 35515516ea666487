#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace planorix {

// One of the 19 known public holidays in a given year; `id` is also the record number of the
// holiday's record in the holiday table.
struct PublicHoliday {
    Date date;
    std::string name;  // Windows-1252
    int id = 0;
};

inline constexpr int kHolidayCount = 19;

// The 19 holidays of the year in id order, computed once per year and kept.
// Two items may share a date (2008: ids 3 and 15); a lookup takes the first.
const std::vector<PublicHoliday>& ALLFREEDAYS(int year);
// The same list computed afresh, without the cache.
std::vector<PublicHoliday> computeFreeDays(int year);

// Gregorian Easter Sunday; the empty date outside the years 1583 to 9999.
Date FT_EASTER(int year);
// The text's numeric value as the year; a text without a number gives the empty date.
Date FT_EASTER(std::string_view yearText);
inline Date FT_EASTER(const char* yearText) { return FT_EASTER(std::string_view(yearText)); }
// The date's year; the empty date gives the empty date.
Date FT_EASTER(Date date);

}  // namespace planorix
