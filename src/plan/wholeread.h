#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/status.h"
#include "plan/gridrows.h"
#include "plan/rows.h"

// One read of the whole plan that a report can be printed from.
namespace planorix {

class DataSet;
class HolidayCalendar;

// The rows of the plan as one read saw them: every row's entries and entitlements parsed in
// that read, while the plan's files stayed as they were before it. Filtered and sorted as the
// grid's rows are, their day cells filled for the range. No rows when `status` is a failure.
struct WholeRead {
    std::vector<GridRow> rows;
    Result status;
};

// Reads the plan `table` afresh with an open of its own (the alerts of the tries are not
// shown: the status says what stopped it), a few times while another writer changes the
// files. Refused with the plan file named: Busy, "... wird gerade von einem anderen Programm
// geändert ...", when they changed during every try; the table's own failure when it stays
// damaged (or cannot be opened) in files that did not change.
WholeRead readWhole(const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                    const DayRange& range, const RowOptions& options);

// The refusal of a read while another program changes the plan file `table`.
Result planChanging(const std::string& table);

// Called after each try's read, before the files are looked at again: tests change them there.
void setWholeReadHook(std::function<void()> hook);

}  // namespace planorix
