#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "plan/rows.h"

// The day cells of a build's rows, filled from their entry lists for one range.
namespace planorix {

class DataSet;

// What filling the day cells needs: the entry types by the type text numbers of the rows'
// store, each looked up once, and the range's vacation days.
class DayFill {
public:
    DayFill(EntryTypeIndex types, HolidayCalendar& holidays, const DayRange& range);
    // The entry types as the table holds them now; the holiday cache is cleared first, so that
    // the range sees the holiday table as it is.
    DayFill(DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range);

    // Fills the row's day cells afresh from its entry list (the row gets the range's day
    // columns); later entries win a day; vacation types only on the employee's vacation days.
    // True when a cell was filled.
    bool fill(GridRow& row);

private:
    const EntryTypeIndex::CellType* typeOf(const PackedEntries& store, std::uint32_t text);

    EntryTypeIndex types_;
    HolidayCalendar& holidays_;
    DayRange range_;
    VacationDays vacation_;
    const PackedEntries* store_ = nullptr;
    std::vector<std::optional<const EntryTypeIndex::CellType*>> known_;
};

}  // namespace planorix
