#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "plan/rows.h"
#include "base/date.h"
#include "store/schemas.h"

namespace planorix {

class DataSet;

// Which public holidays each federal state observes, read from the holiday table by record
// number (record n is holiday id n) and kept per year. A record that does not exist observes
// nothing. Keep one for a build or a paint; clear() to see later changes of the table.
class HolidayCalendar {
public:
    // `bundeslaender`: "" and then the 16 states; position k + 1 owns field BLANDk.
    HolidayCalendar(DataSet& feiertage, std::span<const std::string_view> bundeslaender);

    bool isHoliday(Date day, std::string_view bundesland);
    // The same for a state looked up once by stateNumber (0: no state).
    bool isHoliday(Date day, int state);
    int stateNumber(std::string_view bundesland) const;  // k of BLANDk, 0 for none
    void clear() { years_.clear(); }

private:
    using Observed = std::array<bool, kFederalStateCount>;
    // The holidays of a year by date, each date once (its first item decides).
    using Year = std::vector<std::pair<Date, Observed>>;

    const Year& year(int y);
    // Record `recno` of a table of `count` records; `hasField`: which BLANDk fields it has.
    Observed readRecord(long recno, long count, const Observed& hasField);

    DataSet& feiertage_;
    std::span<const std::string_view> states_;
    std::map<int, Year> years_;
};

// True when the day is a public holiday in the state (exact name; "" is no state).
bool IsFeierTag(HolidayCalendar& holidays, Date dDate, std::string_view cBundesland);

// True when the day is a working weekday of the employee and no public holiday of the state.
bool CheckUrlaubstag(HolidayCalendar& holidays, Date dDate, std::string_view cBundesland,
                     const WorkWeek& works);
// The same for a state looked up once by HolidayCalendar::stateNumber.
bool CheckUrlaubstag(HolidayCalendar& holidays, Date dDate, int state, const WorkWeek& works);

// CheckUrlaubstag for the days of one range, answered from a table of the range's holidays per
// state (made when a state is first asked for) instead of a holiday lookup per day.
class VacationDays {
public:
    VacationDays(HolidayCalendar& holidays, Date first, int days);
    // Day `first` + k (0 <= k < days) for a state of HolidayCalendar::stateNumber.
    bool isVacationDay(int state, const WorkWeek& works, long k) {
        const std::size_t d = static_cast<std::size_t>(k);
        return !closed(state)[d] && works[weekday_[d]];
    }

private:
    // Per day: a holiday of the state, or no date at all.
    const std::vector<bool>& closed(int state) {
        auto& days = closed_[static_cast<std::size_t>(state)];
        if (days.size() != weekday_.size())
            fill(state, days);
        return days;
    }
    void fill(int state, std::vector<bool>& days);

    HolidayCalendar& holidays_;
    Date first_;
    std::vector<std::uint8_t> weekday_;  // index into a WorkWeek, Monday 0
    std::array<std::vector<bool>, kFederalStateCount + 1> closed_;
};

}  // namespace planorix
