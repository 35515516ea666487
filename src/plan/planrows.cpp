#include "plan/planrows.h"

#include "plan/dayfill.h"
#include "dbf/dataset.h"

namespace planorix {

namespace {

std::optional<TableStamp> stampOf(DataSet& plan) {
    return stampTable(plan.table().path(), plan.table().memoPath());
}

}  // namespace

bool PlanRows::refill(DataSet& plan, const std::string& table, DataSet& eintraege,
                      HolidayCalendar& holidays, const DayRange& range, const RowOptions& options) {
    if (!last_ || last_->table != table || !(options_ == options) || !plan.isOpen())
        return false;
    const auto now = stampOf(plan);
    if (!now || !(*now == last_->stamp))
        return false;
    fillDays(eintraege, holidays, range);
    return true;
}

Result PlanRows::read(DataSet& plan, const std::string& table, DataSet& eintraege,
                      HolidayCalendar& holidays, const DayRange& range, const RowOptions& options) {
    clear();
    // Taken before the read, so that a write during it shows as a change at the next step.
    const auto stamp = stampOf(plan);
    PlanRead read = readPlanRows(plan, range.columns, options.showInactive);
    all_ = std::move(read.rows);
    options_ = options;
    order_ = sortedOrder(all_, options);
    fillDays(eintraege, holidays, range);
    if (read.status && stamp)
        last_ = Read{table, *stamp};
    return read.status;
}

void PlanRows::fillDays(DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range) {
    DayFill days(eintraege, holidays, range);
    shown_.clear();
    if (!options_.onlyWithEntries) {
        for (GridRow& row : all_)
            days.fill(row);
        shown_ = order_;
        return;
    }
    thread_local std::vector<char> filled;
    filled.assign(all_.size(), 0);
    for (std::size_t i = 0; i < all_.size(); ++i)
        filled[i] = days.fill(all_[i]);
    for (const std::uint32_t i : order_)
        if (filled[i])
            shown_.push_back(i);
}

void PlanRows::clear() {
    last_.reset();
    all_ = {};  // its room too
    order_ = {};
    shown_ = {};
}

}  // namespace planorix
