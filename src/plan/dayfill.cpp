#include "plan/dayfill.h"

#include <algorithm>

namespace planorix {

namespace {

// The filled days of a row, joined into runs of one entry and type, put into `out` at its exact
// size, or into the room it has from an earlier step.
void dayRuns(const std::vector<DayRun>& days, std::vector<DayRun>& out) {
    thread_local std::vector<DayRun> runs;
    runs.clear();
    for (std::uint32_t k = 0; k < days.size(); ++k) {
        const DayRun& d = days[k];
        if (d.entry == 0)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().count == k && runs.back().entry == d.entry &&
            runs.back().type == d.type)
            ++runs.back().count;
        else
            runs.push_back({k, 1, d.entry, d.type});
    }
    out.assign(runs.begin(), runs.end());
}

EntryTypeIndex readTypes(DataSet& eintraege, HolidayCalendar& holidays) {
    holidays.clear();
    return EntryTypeIndex(SetEintragsarten(eintraege).value_or(std::vector<EntryType>{}));
}

}  // namespace

DayFill::DayFill(EntryTypeIndex types, HolidayCalendar& holidays, const DayRange& range)
    : types_(std::move(types)),
      holidays_(holidays),
      range_(range),
      vacation_(holidays, range.first, range.days) {}

DayFill::DayFill(DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range)
    : DayFill(readTypes(eintraege, holidays), holidays, range) {}

const EntryTypeIndex::CellType* DayFill::typeOf(const PackedEntries& store, std::uint32_t text) {
    if (store_ != &store) {  // rows made by hand have stores of their own
        store_ = &store;
        known_.clear();
    }
    if (text >= known_.size())
        known_.resize(store.textCount(), std::nullopt);
    auto& known = known_[text];
    if (!known)
        known = types_.find(store.text(text));
    return *known;
}

bool DayFill::fill(GridRow& row) {
    row.runs.clear();  // its room stays for the next step
    row.types = types_.cellTypes();
    row.dayColumns = static_cast<std::uint32_t>(std::max(range_.columns, 0));
    const Date dStart = range_.first;
    const long count = std::min<long>(range_.days, static_cast<long>(row.dayColumns));
    if (count <= 0 || dStart.empty() || row.daten.empty())
        return false;
    const Date last = dStart + (count - 1);
    const int state = holidays_.stateNumber(row.bundesland);
    const PackedEntries& store = *row.daten.store();
    // The entry and type of each day; reused from row to row.
    thread_local std::vector<DayRun> days;
    bool filled = false;
    // Entries in list order, so that a later entry overwrites an earlier one on its days.
    for (std::size_t j = 0; j < row.daten.size(); ++j) {
        const PackedEntries::Packed& entry = row.daten.packed(j);
        if (entry.to.empty() || entry.to < dStart || entry.from > last)
            continue;  // no day in the range
        const EntryTypeIndex::CellType* type = typeOf(store, entry.text);
        if (type == nullptr)
            continue;
        const long first = std::max(entry.from, dStart) - dStart;
        const long end = std::min(entry.to, last) - dStart;
        for (long k = first; k <= end; ++k) {
            if (type->urlaub && !vacation_.isVacationDay(state, row.works, k))
                continue;
            if (!filled)  // most rows show no entry: the days are cleared only for those that do
                days.assign(static_cast<std::size_t>(count), DayRun{});
            days[static_cast<std::size_t>(k)] = {0, 1, static_cast<std::uint32_t>(j + 1), type->index};
            filled = true;
        }
    }
    if (filled)
        dayRuns(days, row.runs);
    return filled;
}

}  // namespace planorix
