/*
 * Computes the numbers behind the two totals reports from the grid rows. A TypeLookup maps each
 * entry's trimmed type text to the position of the first matching type. countedDays clips an entry
 * to the optional period and counts its days; for vacation types it counts only the days
 * CheckUrlaubstag accepts for the row's state and working days. countEntryTypes multiplies those
 * days by 1, or by the type's hours in hundredths. countVacationAccounts sums the entitlements and
 * subtracts every vacation day. Both functions return one line per row in row order, including
 * rows with nothing counted.
 */
#include "reports/totals.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace planorix {
namespace {

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == text.npos)
        return {};
    // Only blanks are stripped, not tabs; for example "  Urlaub " gives "Urlaub", and a text of
    // only blanks gives an empty view.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The position of the first type of each text.
class TypeLookup {
public:
    explicit TypeLookup(const std::vector<EntryType>& types) {
        // emplace keeps the first position when texts repeat, so a duplicate text always counts
        // for the earlier type.
        for (std::size_t k = 0; k < types.size(); ++k)
            byText_.emplace(types[k].text, k);
    }
    std::optional<std::size_t> find(const std::string& entryType) const {
        const auto found = byText_.find(std::string(trimBlanks(entryType)));
        if (found == byText_.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::unordered_map<std::string, std::size_t> byText_;
};

// The days of the entry inside the period that count for a type of the row.
long countedDays(const Entry& entry, bool vacationType, const std::optional<Period>& period,
                 const GridRow& row, int state, HolidayCalendar& holidays) {
    // An empty date on the entry, or on either end of a given period, yields no days.
    if (entry.from.empty() || entry.to.empty() || (period && (period->von.empty() || period->bis.empty())))
        return 0;
    // Only the days inside the period can count.
    const Date from = period ? std::max(entry.from, period->von) : entry.from;
    const Date to = period ? std::min(entry.to, period->bis) : entry.to;
    if (to < from)
        return 0;
    if (!vacationType)
        return (to - from) + 1;
    // By day index: a date after the last one a date can hold would be the empty date.
    long days = 0;
    for (long k = 0, span = to - from; k <= span; ++k)
        days += CheckUrlaubstag(holidays, from + k, state, row.works) ? 1 : 0;
    return days;
}

}  // namespace

std::vector<EntryType> chosenTypes(const std::vector<EntryType>& aEintraege, TotalsChoice choice) {
    std::vector<EntryType> chosen;
    std::copy_if(aEintraege.begin(), aEintraege.end(), std::back_inserter(chosen),
                 [choice](const EntryType& t) { return choice == TotalsChoice::Days || t.zeit > 0; });
    return chosen;
}

std::vector<TotalsLine> countEntryTypes(ShownRows aJobDaten, const std::vector<EntryType>& chosen,
                                        TotalsChoice choice, const std::optional<Period>& period,
                                        HolidayCalendar& holidays) {
    const TypeLookup lookup(chosen);
    // Hours are added in hundredths, so that 7.5 three times is exactly 22.5.
    std::vector<long long> perDay;
    for (const auto& type : chosen)
        perDay.push_back(choice == TotalsChoice::Days ? 1 : std::llround(type.zeit * 100));
    std::vector<TotalsLine> lines;
    lines.reserve(aJobDaten.size());
    for (const auto& row : aJobDaten) {
        // The state number is looked up once per row and then reused for every vacation-day test
        // of that row.
        const int state = holidays.stateNumber(row.bundesland);
        std::vector<long long> sums(chosen.size(), 0);
        for (const auto& entry : row.daten)
            if (const auto k = lookup.find(entry.type))
                sums[*k] += perDay[*k] * countedDays(entry, chosen[*k].urlaub, period, row, state, holidays);
        TotalsLine line{gridCellText(row, 0), {}};
        for (const long long sum : sums)
            line.values.push_back(choice == TotalsChoice::Days ? double(sum) : double(sum) / 100);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<EntryType> vacationTypes(const std::vector<EntryType>& aEintraege) {
    std::vector<EntryType> vacation;
    std::copy_if(aEintraege.begin(), aEintraege.end(), std::back_inserter(vacation),
                 [](const EntryType& t) { return t.urlaub; });
    return vacation;
}

std::vector<AccountLine> countVacationAccounts(ShownRows aJobDaten, const std::vector<EntryType>& vacation,
                                               HolidayCalendar& holidays) {
    const TypeLookup lookup(vacation);
    std::vector<AccountLine> lines;
    lines.reserve(aJobDaten.size());
    for (const auto& row : aJobDaten) {
        const int state = holidays.stateNumber(row.bundesland);
        AccountLine line{gridCellText(row, 0), gridCellText(row, 1), 0, 0,
                         std::vector<double>(vacation.size(), 0)};
        // The entitlements of all years are added, because no period applies here.
        for (const auto& e : row.urlaub)
            line.entitlement += e.days;
        double taken = 0;
        for (const auto& entry : row.daten)
            if (const auto k = lookup.find(entry.type)) {
                // Every entry is counted as a vacation type and without a period, so every
                // recorded entry counts, but only on vacation days.
                const long days = countedDays(entry, true, std::nullopt, row, state, holidays);
                line.taken[*k] += double(days);
                taken += double(days);
            }
        // rest goes below zero when more days were taken than were granted.
        line.rest = line.entitlement - taken;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace planorix
