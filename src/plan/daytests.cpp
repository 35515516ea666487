/*
 * HolidayCalendar answers whether a date is a public holiday in a federal state. For each year it
 * takes the days ALLFREEDAYS lists and reads the BLANDk flags of the holiday table's record with
 * the same number, keeping the result in years_ until clear(). CheckUrlaubstag adds the employee's
 * work week to that test. VacationDays works over one range: it stores each day's WorkWeek index
 * up front and builds a state's closed days only when that state is first asked for.
 */
#include "plan/daytests.h"

#include <algorithm>
#include <string>

#include "dbf/dataset.h"
#include "base/holidays.h"

namespace planorix {

HolidayCalendar::HolidayCalendar(DataSet& feiertage, std::span<const std::string_view> bundeslaender)
    : feiertage_(feiertage), states_(bundeslaender) {}

// Position 0 holds "" and stands for no state, so the search starts at 1. It also stops at
// kFederalStateCount, so a longer list can never give a k that has no BLANDk field.
int HolidayCalendar::stateNumber(std::string_view bundesland) const {
    for (std::size_t k = 1; k < states_.size() && k <= kFederalStateCount; ++k)
        if (states_[k] == bundesland)
            return static_cast<int>(k);
    return 0;
}

namespace {

// "BLAND1" ... "BLAND16", made once.
const std::array<std::string, kFederalStateCount>& stateFields() {
    // A function-local static initialised by a lambda, so the field names are built once, on the
    // first call.
    static const auto names = [] {
        std::array<std::string, kFederalStateCount> out;
        for (int k = 1; k <= kFederalStateCount; ++k)
            out[static_cast<std::size_t>(k - 1)] = "BLAND" + std::to_string(k);
        return out;
    }();
    return names;
}

}  // namespace

// A holiday id outside 1..count, a failed goTo, or a BLANDk field the table lacks all leave that
// flag false, so the holiday counts as not observed there.
HolidayCalendar::Observed HolidayCalendar::readRecord(long recno, long count, const Observed& hasField) {
    Observed observed = {};
    if (recno < 1 || recno > count || !feiertage_.goTo(recno))
        return observed;
    for (std::size_t k = 0; k < observed.size(); ++k)
        if (hasField[k])
            observed[k] = feiertage_.getBool(stateFields()[k]);
    return observed;
}

// Every year is read from the table once; later calls are answered from years_ until clear().
const HolidayCalendar::Year& HolidayCalendar::year(int y) {
    auto found = years_.find(y);
    if (found != years_.end())
        return found->second;
    // The table's size and fields once for the year's holidays, not once per holiday.
    Table& table = feiertage_.table();
    const long count = table.recordCount();
    Observed hasField = {};
    for (std::size_t k = 0; k < hasField.size(); ++k)
        hasField[k] = table.fieldIndex(stateFields()[k]) >= 0;
    Year days;
    // When two items share a date, only the first is read, so the first item decides that date.
    for (const auto& item : ALLFREEDAYS(y)) {
        bool seen = false;
        for (const auto& day : days)
            seen = seen || day.first == item.date;
        if (!seen)
            days.emplace_back(item.date, readRecord(item.id, count, hasField));
    }
    // A std::map keeps references valid across later insertions, so the reference returned here
    // stays good until clear().
    return years_.emplace(y, std::move(days)).first->second;
}

bool HolidayCalendar::isHoliday(Date day, std::string_view bundesland) {
    return isHoliday(day, stateNumber(bundesland));
}

bool HolidayCalendar::isHoliday(Date day, int k) {
    // An empty date, state 0 and an out-of-range state are never holidays; a date missing from its
    // year's list is not one either.
    if (day.empty() || k <= 0 || k > kFederalStateCount)
        return false;
    for (const auto& [date, observed] : year(day.year()))
        if (date == day)
            return observed[static_cast<std::size_t>(k - 1)];
    return false;
}

bool IsFeierTag(HolidayCalendar& holidays, Date dDate, std::string_view cBundesland) {
    return holidays.isHoliday(dDate, cBundesland);
}

bool CheckUrlaubstag(HolidayCalendar& holidays, Date dDate, std::string_view cBundesland,
                     const WorkWeek& works) {
    return CheckUrlaubstag(holidays, dDate, holidays.stateNumber(cBundesland), works);
}

bool CheckUrlaubstag(HolidayCalendar& holidays, Date dDate, int state, const WorkWeek& works) {
    if (dDate.empty() || holidays.isHoliday(dDate, state))
        return false;
    // Weekday 1 = Sunday ... 7 = Saturday; works[] runs Monday ... Sunday.
    const int w = dDate.weekday();
    // Worked example: w 2 (Monday) gives (2+5)%7 = 0, the Monday slot, and w 1 (Sunday) gives 6,
    // the Sunday slot.
    return works[static_cast<std::size_t>((w + 5) % 7)];
}

VacationDays::VacationDays(HolidayCalendar& holidays, Date first, int days)
    : holidays_(holidays), first_(first) {
    weekday_.resize(static_cast<std::size_t>(std::max(days, 0)));
    const int w = first.empty() ? 0 : first.weekday();
    // This is the same mapping shifted by k. If first is a Sunday (w 1), then k 1 gives (1+5+1)%7
    // = 0, a Monday. With an empty first, fill marks every day closed, so these indexes are then
    // never relied on.
    for (std::size_t k = 0; k < weekday_.size(); ++k)
        weekday_[k] = static_cast<std::uint8_t>((w + 5 + int(k % 7)) % 7);
}

void VacationDays::fill(int state, std::vector<bool>& days) {
    // The vector is sized to weekday_ so that closed() finds the sizes equal and does not fill it
    // again. A day past the dates that can be held comes out empty and counts as closed.
    days.assign(weekday_.size(), false);
    for (std::size_t k = 0; k < days.size(); ++k) {
        const Date day = first_ + static_cast<long>(k);
        days[k] = first_.empty() || day.empty() || holidays_.isHoliday(day, state);
    }
}

}  // namespace planorix
