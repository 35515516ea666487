/*
 * Stores a calendar day as a count of days since 1970-01-01 in an int32, with INT32_MIN as the
 * empty date, and answers every calendar question through std::chrono. Each constructor checks its
 * input and keeps the empty date on anything out of range or impossible. Because of this, addDays
 * and addMonths give the empty date once they leave the years 1 to 9999. The readers turn German
 * dd.mm.yyyy and yyyymmdd text into dates, and the writers give fixed-width text in which the
 * empty date keeps the width. The accessors check empty() first, because days() of the empty date
 * is a day far outside the supported range.
 */
#include "base/date.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace planorix {
namespace chr = std::chrono;

namespace {

constexpr int kWindowStart = 2006;

// Places a one- or two-digit year in 2006 to 2105: the century of kWindowStart is added, and a
// year before the start moves on a century. 05 gives 2005, which is before 2006, so 2105; 06 gives
// 2006; 99 gives 2099.
int windowYear(int twoDigits) {
    int year = kWindowStart / 100 * 100 + twoDigits;
    if (year < kWindowStart)
        year += 100;
    return year;
}

// Reads up to four decimal digits, skipping blanks; returns -1 when there are none.
int readDigits(std::string_view s, std::size_t& pos, int& count) {
    int value = 0;
    count = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        // Blanks between digits are skipped as well, so "1 2" reads as 12.
        if (c == ' ')
            continue;
        // A fifth digit stops the read and stays at pos, so "12345" reads 1234 and the caller's
        // later check fails on the 5.
        if (c < '0' || c > '9' || count == 4)
            break;
        value = value * 10 + (c - '0');
        ++count;
    }
    return count ? value : -1;
}

// Takes the separator after blanks; false when another character stands there.
bool takePoint(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    if (pos >= s.size() || s[pos] != '.')
        return false;
    ++pos;
    return true;
}

bool onlyBlanksFrom(std::string_view s, std::size_t pos) {
    return s.find_first_not_of(' ', pos) == std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The common "dd.mm.yyyy" without blanks, which the general reader takes the same way.
bool plainDate(std::string_view s) {
    // Each '0' in the pattern stands for any digit.
    constexpr std::string_view pattern = "00.00.0000";
    if (s.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '.' ? s[i] != '.' : !isDigit(s[i]))
            return false;
    return true;
}

int digitsAt(std::string_view s, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (s[i] - '0');
    return value;
}

}  // namespace

// The range check comes first so the casts to unsigned and chrono's year stay meaningful. ok()
// then rejects days past the month's end, such as 31.02., leaving serial_ empty.
Date::Date(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return;
    chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                            chr::day{static_cast<unsigned>(day)}};
    if (ymd.ok())
        serial_ = static_cast<std::int32_t>(chr::sys_days{ymd}.time_since_epoch().count());
}

Date::Date(chr::year_month_day ymd) : Date(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())) {}

namespace {
// Serial days of 01.01.0001 and 31.12.9999, the range a date may take.
constexpr long kFirstSerial = chr::sys_days{chr::year{1} / 1 / 1}.time_since_epoch().count();
constexpr long kLastSerial = chr::sys_days{chr::year{9999} / 12 / 31}.time_since_epoch().count();
}  // namespace

// The serial is kept only inside 01.01.0001 to 31.12.9999, so addDays past either end gives the
// empty date.
Date::Date(chr::sys_days days) {
    const long serial = days.time_since_epoch().count();
    if (serial >= kFirstSerial && serial <= kLastSerial)
        serial_ = static_cast<std::int32_t>(serial);
}

Date Date::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r gives the local calendar day, not the UTC one, and does not share localtime's
    // static buffer.
    localtime_r(&now, &local);
    return Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Date Date::fromText(std::string_view text) {
    // Fast path with fixed positions: day at 0, month at 3, year at 6.
    if (plainDate(text))
        return Date(digitsAt(text, 6, 4), digitsAt(text, 3, 2), digitsAt(text, 0, 2));
    std::size_t pos = 0;
    int n = 0;
    const int day = readDigits(text, pos, n);
    // A day of more than two digits or a missing point makes the text no date, so "123.4.2024"
    // reads as empty.
    if (day < 0 || n > 2 || !takePoint(text, pos))
        return {};
    const int month = readDigits(text, pos, n);
    if (month < 0 || n > 2 || !takePoint(text, pos))
        return {};
    int year = readDigits(text, pos, n);
    if (year < 0 || !onlyBlanksFrom(text, pos))
        return {};
    // Only one- or two-digit years go through the window; "1.2.999" keeps the year 999.
    if (n <= 2)
        year = windowYear(year);
    return Date(year, month, day);
}

Date Date::fromYmd(std::string_view text) {
    if (text.size() != 8)
        return {};
    // A blank among the eight characters also fails here, so eight blanks read as the empty date.
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return {};
    return Date(digitsAt(text, 0, 4), digitsAt(text, 4, 2), digitsAt(text, 6, 2));
}

chr::sys_days Date::days() const { return chr::sys_days{chr::days{serial_}}; }

chr::year_month_day Date::ymd() const { return chr::year_month_day{days()}; }

int Date::year() const { return empty() ? 0 : int(ymd().year()); }
int Date::month() const { return empty() ? 0 : int(unsigned(ymd().month())); }
int Date::day() const { return empty() ? 0 : int(unsigned(ymd().day())); }

std::string Date::toText() const {
    if (empty())
        return "  .  .    ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day(), month(), year());
    return buf;
}

std::string Date::toYmd() const {
    if (empty())
        return std::string(8, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year(), month(), day());
    return buf;
}

int Date::weekday() const {
    if (empty())
        return 0;
    // c_encoding counts Sunday as 0, so adding 1 gives the numbering with 1 = Sunday that the day
    // names use.
    return int(chr::weekday{days()}.c_encoding()) + 1;
}

int Date::isoWeekYear() const {
    if (empty())
        return 0;
    // The ISO year is the year of the Thursday of the same week.
    const int isoDay = int(chr::weekday{days()}.iso_encoding());
    // iso_encoding counts Monday 1 to Sunday 7, so adding 4 - isoDay moves to that week's
    // Thursday. 01.01.2021, a Friday (5), moves to 31.12.2020, so its ISO year is 2020.
    return Date(days() + chr::days{4 - isoDay}).year();
}

int Date::isoWeek() const {
    if (empty())
        return 0;
    const int isoDay = int(chr::weekday{days()}.iso_encoding());
    const Date thursday(days() + chr::days{4 - isoDay});
    const Date jan1(thursday.year(), 1, 1);
    // Whole weeks from 1 January of the Thursday's year to the Thursday, plus one. 31.12.2020 is a
    // Thursday 365 days after 01.01.2020: 365 / 7 = 52, plus 1 gives week 53.
    return int((thursday - jan1) / 7 + 1);
}

std::string Date::dayName() const { return germanDayName(weekday()); }
std::string Date::monthName() const { return germanMonthName(month()); }

Date Date::addDays(long n) const {
    if (empty())
        return {};
    return Date(days() + chr::days{n});
}

Date Date::addMonths(int n) const {
    if (empty())
        return {};
    // Months are counted from year 0, so the target year and month come from one division.
    // 31.01.2024 + 1: total 24289, y 2024, m 2; February 2024 ends on the 29th, so the result is
    // 29.02.2024.
    const int total = year() * 12 + (month() - 1) + n;
    const int y = total / 12;
    const int m = total % 12 + 1;
    // A negative or too small total gives y of 0 or less and is rejected here, before m is used
    // while it could be 0 or negative.
    if (y < 1 || y > 9999)
        return {};
    const Date last(chr::year_month_day{
        chr::year_month_day_last{chr::year{y}, chr::month_day_last{chr::month{unsigned(m)}}}});
    return Date(y, m, std::min(day(), last.day()));
}

Date Date::endOfMonth() const {
    if (empty())
        return {};
    return Date(
        chr::year_month_day{chr::year_month_day_last{ymd().year(), chr::month_day_last{ymd().month()}}});
}

long operator-(Date a, Date b) {
    if (a.empty() || b.empty())
        return 0;
    // The serials are plain day counts, so the difference is in days: 01.03.2024 minus 28.02.2024
    // gives 2.
    return long(a.serial_) - long(b.serial_);
}

std::string germanDayName(int weekday) {
    static const std::array<const char*, 7> names{"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                                  "Donnerstag", "Freitag", "Samstag"};
    // Out-of-range numbers, including the 0 of an empty date, give the empty string.
    return weekday >= 1 && weekday <= 7 ? names[std::size_t(weekday - 1)] : "";
}

std::string germanMonthName(int month) {
    static const std::array<const char*, 12> names{"Januar",    "Februar", "M\xE4rz",  "April",
                                                   "Mai",       "Juni",    "Juli",     "August",
                                                   "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? names[std::size_t(month - 1)] : "";
}

}  // namespace planorix
