/*
 * Reads a grid row's cells from its day runs, which are kept sorted by first day and not
 * overlapping, instead of from stored texts. A binary search finds the run that covers a day
 * column. The cell text, the entry index and the employee sheet are then built from that run only
 * when asked.
 */
#include "plan/rows.h"

#include <algorithm>

#include "base/kptools.h"

namespace planorix {

namespace {

// The run that holds day column `day`, or nullptr.
const DayRun* runAt(const GridRow& row, std::size_t day) {
    // This is the first run that starts after `day`, so only the run before it can cover the day.
    // With runs at 3 (2 days) and 7 (1 day), day 4 falls in the first run and day 5 in none.
    const auto after = std::upper_bound(row.runs.begin(), row.runs.end(), day,
                                        [](std::size_t d, const DayRun& r) { return d < r.first; });
    if (after == row.runs.begin())
        return nullptr;
    const DayRun& run = *(after - 1);
    return day < std::size_t(run.first) + run.count ? &run : nullptr;
}

}  // namespace

const DayRun* runAtColumn(const GridRow& row, std::size_t column) {
    if (column < 2 || column - 2 >= row.dayColumns)
        return nullptr;
    return runAt(row, column - 2);
}

std::string gridCellText(const GridRow& row, std::size_t column) {
    if (column == 0)
        return row.name;
    if (column == 1)
        return row.abteilung;
    const DayRun* run = runAtColumn(row, column);
    // The cell is empty when no run covers the column, when the row has no cell types, or when the
    // run's type index lies past them.
    if (run == nullptr || !row.types || run->type >= row.types->size())
        return {};
    // The index takes at most four characters, as STG writes it.
    return (*row.types)[run->type] +
           (run->entry <= 9999 ? std::to_string(run->entry) : STG(double(run->entry), 4));
}

std::size_t gridColumnCount(const GridRow& row) { return 2 + std::size_t(row.dayColumns); }

int gridEntryIndex(const GridRow& row, std::size_t column) {
    const DayRun* run = runAtColumn(row, column);
    return run ? int(run->entry) : 0;
}

EmployeeSheet employeeSheetOf(const GridRow& row) {
    return {gridCellText(row, 0), row.abteilung, row.bundesland, row.works, row.urlaub, row.daten};
}

}  // namespace planorix
