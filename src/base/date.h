#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace planorix {

// A calendar day, or the empty date. The empty date sorts before every other date.
class Date {
public:
    Date() = default;
    // An impossible day (31.02.) gives the empty date.
    Date(int year, int month, int day);
    explicit Date(std::chrono::year_month_day ymd);
    explicit Date(std::chrono::sys_days days);

    static Date today();
    // "dd.mm.yyyy": blanks ignored, one- or two-digit years in the window 2006 to 2105.
    // Anything that is no valid date reads as the empty date.
    static Date fromText(std::string_view text);
    // "yyyymmdd"; blanks or anything invalid give the empty date.
    static Date fromYmd(std::string_view text);

    bool empty() const { return serial_ == kEmpty; }
    int year() const;  // 0 for the empty date
    int month() const;  // 0 for the empty date
    int day() const;  // 0 for the empty date
    std::chrono::sys_days days() const;
    std::chrono::year_month_day ymd() const;

    std::string toText() const;  // "dd.mm.yyyy", the empty date "  .  .    "
    std::string toYmd() const;  // "yyyymmdd", the empty date eight blanks

    int weekday() const;  // 1 = Sunday ... 7 = Saturday, 0 for the empty date
    int isoWeek() const;  // ISO 8601 week number, 0 for the empty date
    int isoWeekYear() const;  // the year the ISO week belongs to
    std::string dayName() const;  // German, Windows-1252 ("Montag")
    std::string monthName() const;  // German, Windows-1252 ("März")

    Date addDays(long n) const;
    // The day is clipped to the end of the target month (31.01. + 1 month = 28./29.02.).
    Date addMonths(int n) const;
    Date addYears(int n) const { return addMonths(12 * n); }
    Date endOfMonth() const;

    friend Date operator+(Date d, long n) { return d.addDays(n); }
    friend Date operator-(Date d, long n) { return d.addDays(-n); }
    // Days between two dates; 0 when either is empty.
    friend long operator-(Date a, Date b);
    friend auto operator<=>(Date, Date) = default;
    friend bool operator==(Date, Date) = default;

private:
    static constexpr std::int32_t kEmpty = INT32_MIN;
    std::int32_t serial_ = kEmpty;  // days since 1970-01-01
};

// German names, Windows-1252. Index 1 = Sunday / January.
std::string germanDayName(int weekday);
std::string germanMonthName(int month);

// A point in time with a date part; the time of day in seconds.
struct DateTime {
    Date date;
    int seconds = 0;
};

}  // namespace planorix
