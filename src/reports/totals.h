#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/daytests.h"
#include "plan/rows.h"
#include "store/records.h"

// The counting of the two totals reports: days or hours per entry type and employee, and the
// vacation accounts. Nothing here prints; the report frame lays the results out.
namespace planorix {

// The evaluation choices of the totals report.
enum class TotalsChoice { Days = 2, Hours = 3 };

// Every entry type for days; for hours those with hours per day (ZEIT) above 0.
std::vector<EntryType> chosenTypes(const std::vector<EntryType>& aEintraege, TotalsChoice choice);

// One line per grid row: its display name and one number per chosen type.
struct TotalsLine {
    std::string name;
    std::vector<double> values;  // days, or hours to the hundredth
};

// Counts the entries of each row (in the rows' order) inside the period, both bounds
// included, or over all days without one. An entry counts for the first chosen type of its
// text; a vacation type only on the row's vacation days (working weekday, no holiday of its
// state), any other type on every calendar day; overlapping entries count each. An entry
// with an empty date has no days.
std::vector<TotalsLine> countEntryTypes(ShownRows aJobDaten, const std::vector<EntryType>& chosen,
                                        TotalsChoice choice, const std::optional<Period>& period,
                                        HolidayCalendar& holidays);

// The entry types that count against the vacation account, in their order.
std::vector<EntryType> vacationTypes(const std::vector<EntryType>& aEintraege);

// One vacation account per grid row, over every recorded year and entry.
struct AccountLine {
    std::string name;
    std::string department;
    double entitlement = 0;  // the days of all entitlements
    double rest = 0;  // entitlement minus every vacation day taken
    std::vector<double> taken;  // vacation days per vacation type
};
std::vector<AccountLine> countVacationAccounts(ShownRows aJobDaten, const std::vector<EntryType>& vacation,
                                               HolidayCalendar& holidays);

}  // namespace planorix
