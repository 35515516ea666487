/*
 * Computes the German public holidays of a year, each with a fixed id: eleven on fixed days, seven
 * at offsets from Easter Sunday, and the Wednesday from 16 to 22 November. FT_EASTER calculates
 * Easter for a Gregorian year. computeFreeDays builds the list in id order, and ALLFREEDAYS keeps
 * one list for each year asked for.
 */
#include "base/holidays.h"

#include <map>

#include "base/numbers.h"

namespace planorix {

namespace {

// Years before 1583 are refused, since Easter is computed by the Gregorian rule.
constexpr int kFirstYear = 1583;
constexpr int kLastYear = 9999;

struct FixedHoliday {
    int id;
    const char* name;
    int month;
    int day;
};

constexpr FixedHoliday kFixed[] = {
    {1, "Neujahr", 1, 1},
    {2, "Heilige drei K\xF6nige", 1, 6},
    {3, "Maifeiertag (Tag der Arbeit)", 5, 1},
    {4, "Mari\xE4 Himmelfahrt", 8, 15},
    {5, "Tag der deutschen Einheit", 10, 3},
    {6, "Reformationstag", 10, 31},
    {7, "Allerheiligen", 11, 1},
    {8, "Heiligabend", 12, 24},
    {9, "1. Weihnachtstag", 12, 25},
    {10, "2. Weihnachtstag", 12, 26},
    {11, "Sylvester", 12, 31},
};

struct EasterHoliday {
    int id;
    const char* name;
    int offset;  // days after Easter Sunday
};

constexpr EasterHoliday kEasterBased[] = {
    {12, "Karfreitag", -2},          {13, "Ostersonntag", 0},    {14, "Ostermontag", 1},
    {15, "Christi Himmelfahrt", 39}, {16, "Pfingstsonntag", 49}, {17, "Pfingstmontag", 50},
    {18, "Fronleichnam", 60},
};

// This uses weekday() numbering, where 1 is Sunday. In 2024, 16.11. is a Saturday (7); (4 - 7 + 7)
// % 7 = 4 days later gives 20.11.2024.
constexpr int kWednesday = 4;

// The Wednesday on 16 to 22 November.
Date repentanceDay(int year) {
    const Date first(year, 11, 16);
    return first + (kWednesday - first.weekday() + 7) % 7;
}

}  // namespace

Date FT_EASTER(int year) {
    if (year < kFirstYear || year > kLastYear)
        return {};
    // Example for 2024: g 11, c 21, x 3, z 1, d 2517, e 19, n 25. Then n = 25 + 7 - 2542 % 7 = 31,
    // so Easter is 31 March.
    const int g = year % 19 + 1;
    const int c = year / 100 + 1;
    const int x = 3 * c / 4 - 12;
    const int z = (8 * c + 5) / 25 - 5;
    const int d = 5 * year / 4 - x - 10;
    int e = (11 * g + 20 + z - x) % 30;
    if (e < 0)
        e += 30;
    if ((e == 25 && g > 11) || e == 24)
        ++e;
    int n = 44 - e;
    if (n < 21)
        n += 30;
    // n counts days from 1 March on and is moved forward by 1 to 7 days; a value above 31 falls in
    // April.
    n = n + 7 - (d + n) % 7;
    return n > 31 ? Date(year, 4, n - 31) : Date(year, 3, n);
}

Date FT_EASTER(std::string_view yearText) {
    const double value = readNumber(yearText);
    // Written negated so that a NaN also fails; the bound kLastYear + 1 lets 9999.5 through,
    // truncated to 9999.
    if (!(value >= kFirstYear && value < kLastYear + 1))
        return {};
    return FT_EASTER(static_cast<int>(value));
}

Date FT_EASTER(Date date) { return date.empty() ? Date() : FT_EASTER(date.year()); }

std::vector<PublicHoliday> computeFreeDays(int year) {
    const Date easter = FT_EASTER(year);
    std::vector<PublicHoliday> days;
    days.reserve(kHolidayCount);
    for (const auto& h : kFixed)
        days.push_back({Date(year, h.month, h.day), h.name, h.id});
    for (const auto& h : kEasterBased)
        days.push_back({easter + h.offset, h.name, h.id});
    days.push_back({repentanceDay(year), "Bu\xDF- und Bettag", 19});
    return days;
}

const std::vector<PublicHoliday>& ALLFREEDAYS(int year) {
    // Used from the GUI thread only; std::map keeps references to its elements valid.
    static std::map<int, std::vector<PublicHoliday>> cache;
    auto it = cache.find(year);
    if (it == cache.end())
        it = cache.emplace(year, computeFreeDays(year)).first;
    return it->second;
}

}  // namespace planorix
