#include "plan/planrows.h"

#include <chrono>
#include <utility>

#include "plan/dayfill.h"
#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "dbf/enginewaits.h"

namespace planorix {

namespace {

// More than most entry lists hold, so that one read takes a row's memo.
constexpr std::size_t kReachedReadAhead = 4096;
constexpr int kReadTries = 3;
constexpr std::chrono::milliseconds kLookServes{2};

}  // namespace

bool PlanRows::refill(DataSet& plan, const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                      const DayRange& range, const RowOptions& options) {
    if (!last_ || last_->table != table || !(options_ == options) || !plan.isOpen())
        return false;
    if (!asRead_.unchangedNow())
        return false;
    fillDays(eintraege, holidays, range);
    return true;
}

Result PlanRows::read(DataSet& plan, const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                      const DayRange& range, const RowOptions& options) {
    // A reader without the writers' locks may take a memo reference half written: a read
    // during which the files changed is not trusted, up to a few times against a busy writer.
    clear();
    // Copies: a retry opens the plan afresh.
    const std::string dbf = plan.table().path();
    const std::string memo = plan.table().memoPath();
    Result status;
    for (int attempt = 1; attempt <= kReadTries; ++attempt) {
        // Taken before the read, so that a write during it shows as a change afterwards.
        asRead_ = TableLook::take(dbf, memo);
        status = readOnce(plan, table, eintraege, holidays, range, options);
        if (asRead_.sameAs(TableLook::take(dbf, memo)))
            break;
        last_.reset();  // no step refills rows that may be torn
        if (!openedAfresh(plan))
            break;
    }
    return status;
}

// Damage that a read met while the files changed is of the change: the next read gets a fresh
// open of the plan, which a torn read has not marked damaged. False when that open failed
// (alerted).
bool PlanRows::openedAfresh(DataSet& plan) { return !plan.table().damaged() || plan.reopen(); }

Result PlanRows::readOnce(DataSet& plan, const std::string& table, DataSet& eintraege,
                          HolidayCalendar& holidays, const DayRange& range, const RowOptions& options) {
    dropRows();
    // Opened while the plan is: no rebuild can swap the files, and memo blocks once written
    // are not written again. Memos are left for later only where a later look can tell that
    // another writer rewrote them.
    const std::string& memoPath = plan.table().memoPath();
    const bool later =
        asRead_.vouches() && !options.onlyWithEntries && !memoPath.empty() && memo_.open(memoPath, false);
    // The rows reached are scattered over the memo file: each read takes about one memo.
    memo_.setReadAhead(kReachedReadAhead);
    PlanRead read = readPlanRows(plan, range.columns, options.showInactive, later);
    all_ = std::move(read.rows);
    store_ = std::move(read.store);
    later_ = later ? std::move(read.later) : std::vector<LaterMemos>(all_.size());
    filledAt_.assign(all_.size(), fill_);
    options_ = options;
    order_ = sortedOrder(all_, options);
    fillDays(eintraege, holidays, range);
    if (read.status && asRead_.vouches())
        last_ = Read{table};
    return read.status;
}

void PlanRows::fillDays(DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range) {
    days_.emplace(eintraege, holidays, range);
    ++fill_;  // every row's day cells are of an earlier fill now
    if (!options_.onlyWithEntries) {
        shown_ = order_;
        return;
    }
    shown_.clear();
    for (const std::uint32_t i : order_) {
        ready(i);
        if (!all_[i].runs.empty())
            shown_.push_back(i);
    }
}

void PlanRows::ready(std::size_t i) const {
    if (filledAt_[i] == fill_)
        return;
    GridRow& row = all_[i];
    LaterMemos& later = later_[i];
    if (later.daten != kEntriesParsed || later.urlaub != kEntriesParsed)
        parseLater(row, later);
    days_->fill(row);
    filledAt_[i] = fill_;
}

std::string_view PlanRows::laterMemo(std::uint32_t block, long recno) const {
    std::string_view memo;
    if (Result r = memo_.view(block, memo, recno); !r && !lookAgain(block, memo, recno)) {
        becameStale(r);
        return {};
    }
    return memo;
}

void PlanRows::parseLater(GridRow& row, LaterMemos& later) const {
    // A writer can come between the look and the memo read: the look after it decides.
    const bool before = !stale_ && stillAsRead(true);
    if (before && later.daten != kEntriesParsed)
        row.daten = EntryList(store_, ReadEintraege(laterMemo(later.daten, row.recno), *store_));
    if (before && later.urlaub != kEntriesParsed)
        row.urlaub = ReadUrlaub(laterMemo(later.urlaub, row.recno));
    later = {};
    if (before && stillAsRead(false))
        return;
    becameStale({});
    row.daten = {};  // shown without entries until the owner reads again
    row.urlaub = {};
}

// A memo that seemed damaged, looked at again beside a writer elsewhere (a copy over the plan
// cuts the memo file short for a moment): true with the memo when it reads whole now, and true
// without one when the files changed meanwhile, so that the owner reads again without a word
// of damage. False when it stays damaged in files that did not change.
bool PlanRows::lookAgain(std::uint32_t block, std::string_view& memo, long recno) const {
    for (int n = 0; n < engineWaits().tornLooks; ++n) {
        pauseBeforeTornLook(n);
        if (!asRead_.unchangedNow()) {
            becameStale({});
            memo = {};
            return true;
        }
        memo_.forgetReadAhead();
        if (memo_.view(block, memo, recno))
            return true;
    }
    return false;
}

bool PlanRows::stillAsRead(bool recentServes) const {
    // The look before a row's memos are read serves the rows a paint reaches together.
    if (recentServes && std::chrono::steady_clock::now() - lookedAt_ < kLookServes)
        return true;
    if (!asRead_.unchangedNow())
        return false;
    lookedAt_ = std::chrono::steady_clock::now();
    return true;
}

bool PlanRows::filesChanged() const { return stale_ || (asRead_.taken() && !asRead_.unchangedNow()); }

void PlanRows::becameStale(const Result& why) const {
    if (std::exchange(stale_, true))
        return;
    if (onStale_)
        onStale_(why);
}

void PlanRows::clear() {
    dropRows();
    asRead_ = {};
}

void PlanRows::dropRows() {
    last_.reset();
    lookedAt_ = {};
    stale_ = false;
    order_ = {};  // their room too
    shown_ = {};
    all_ = {};
    store_.reset();
    memo_.close();
    later_ = {};
    filledAt_ = {};
    days_.reset();
}

}  // namespace planorix
