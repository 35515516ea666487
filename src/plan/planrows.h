#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/gridrows.h"
#include "plan/rows.h"
#include "base/status.h"
#include "dbf/filestamp.h"

// The calendar's rows across builds: read from the plan in full, or refilled for another range
// when a navigation step finds the plan's files as the last read left them.
namespace planorix {

class DataSet;
class HolidayCalendar;

class PlanRows {
public:
    // A step: the rows of the last read filled for `range`, without reading the plan, when that
    // read was of `table` with these options, the plan is still open and its files are provably
    // unchanged since. False (and the rows as they were) on any doubt: the caller reads.
    bool refill(DataSet& plan, const std::string& table, DataSet& eintraege,
                HolidayCalendar& holidays, const DayRange& range, const RowOptions& options);
    // A full read of the open plan; `table` names it for later steps. The status names a
    // damaged plan table (the rows read up to then are kept, and no step refills them).
    Result read(DataSet& plan, const std::string& table, DataSet& eintraege,
                HolidayCalendar& holidays, const DayRange& range, const RowOptions& options);
    void clear();

    // The rows shown, in their order.
    ShownRows shown() const { return {rows_}; }
    operator ShownRows() const { return shown(); }  // NOLINT: passed on as the rows shown
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const GridRow& operator[](std::size_t i) const { return rows_[i]; }
    ShownRows::const_iterator begin() const { return shown().begin(); }
    ShownRows::const_iterator end() const { return shown().end(); }

private:
    // What the last full read saw.
    struct Read {
        std::string table;
        RowOptions options;
        TableStamp stamp;
    };
    std::optional<Read> last_;
    std::vector<GridRow> rows_;
    std::vector<GridRow> withoutEntries_;
};

}  // namespace planorix
