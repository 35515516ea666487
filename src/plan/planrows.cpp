#include "plan/planrows.h"

#include "dbf/dataset.h"

namespace planorix {

namespace {

std::optional<TableStamp> stampOf(DataSet& plan) {
    return stampTable(plan.table().path(), plan.table().memoPath());
}

}  // namespace

bool PlanRows::refill(DataSet& plan, const std::string& table, DataSet& eintraege,
                      HolidayCalendar& holidays, const DayRange& range, const RowOptions& options) {
    if (!last_ || last_->table != table || !(last_->options == options) || !plan.isOpen())
        return false;
    const auto now = stampOf(plan);
    if (!now || !(*now == last_->stamp))
        return false;
    RowBuild earlier{std::move(rows_), {}, std::move(withoutEntries_)};
    RowBuild build = RefillRows(std::move(earlier), eintraege, holidays, range, options);
    rows_ = std::move(build.rows);
    withoutEntries_ = std::move(build.withoutEntries);
    return true;
}

Result PlanRows::read(DataSet& plan, const std::string& table, DataSet& eintraege,
                      HolidayCalendar& holidays, const DayRange& range, const RowOptions& options) {
    clear();
    // Taken before the read, so that a write during it shows as a change at the next step.
    const auto stamp = stampOf(plan);
    RowBuild build = ReadDaten(plan, eintraege, holidays, range, options);
    rows_ = std::move(build.rows);
    withoutEntries_ = std::move(build.withoutEntries);
    if (build.status && stamp)
        last_ = Read{table, options, *stamp};
    return build.status;
}

void PlanRows::clear() {
    rows_.clear();
    withoutEntries_.clear();
    last_.reset();
}

}  // namespace planorix
