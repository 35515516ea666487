#include "plan/daytests.h"

#include <algorithm>
#include <string>

#include "dbf/dataset.h"
#include "base/holidays.h"

namespace planorix {

HolidayCalendar::HolidayCalendar(DataSet& feiertage,
                                 std::span<const std::string_view> bundeslaender)
    : feiertage_(feiertage), states_(bundeslaender) {}

int HolidayCalendar::stateNumber(std::string_view bundesland) const {
    for (std::size_t k = 1; k < states_.size() && k <= kFederalStateCount; ++k)
        if (states_[k] == bundesland)
            return static_cast<int>(k);
    return 0;
}

HolidayCalendar::Observed HolidayCalendar::readRecord(long recno) {
    Observed observed = {};
    Table& table = feiertage_.table();
    if (recno < 1 || recno > table.recordCount() || !feiertage_.goTo(recno))
        return observed;
    for (int k = 1; k <= kFederalStateCount; ++k) {
        const std::string field = "BLAND" + std::to_string(k);
        if (table.fieldIndex(field) >= 0)
            observed[static_cast<std::size_t>(k - 1)] = feiertage_.getBool(field);
    }
    return observed;
}

const HolidayCalendar::Year& HolidayCalendar::year(int y) {
    auto found = years_.find(y);
    if (found != years_.end())
        return found->second;
    Year days;
    for (const auto& item : ALLFREEDAYS(y)) {
        bool seen = false;
        for (const auto& day : days)
            seen = seen || day.first == item.date;
        if (!seen)
            days.emplace_back(item.date, readRecord(item.id));
    }
    return years_.emplace(y, std::move(days)).first->second;
}

bool HolidayCalendar::isHoliday(Date day, std::string_view bundesland) {
    return isHoliday(day, stateNumber(bundesland));
}

bool HolidayCalendar::isHoliday(Date day, int k) {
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
    return works[static_cast<std::size_t>((w + 5) % 7)];
}

VacationDays::VacationDays(HolidayCalendar& holidays, Date first, int days)
    : holidays_(holidays), first_(first) {
    weekday_.resize(static_cast<std::size_t>(std::max(days, 0)));
    const int w = first.empty() ? 0 : first.weekday();
    for (std::size_t k = 0; k < weekday_.size(); ++k)
        weekday_[k] = static_cast<std::uint8_t>((w + 5 + int(k % 7)) % 7);
}

void VacationDays::fill(int state, std::vector<bool>& days) {
    days.assign(weekday_.size(), false);
    for (std::size_t k = 0; k < days.size(); ++k) {
        const Date day = first_ + static_cast<long>(k);
        days[k] = first_.empty() || day.empty() || holidays_.isHoliday(day, state);
    }
}

}  // namespace planorix
