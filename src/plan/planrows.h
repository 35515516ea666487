#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/dayfill.h"
#include "plan/gridrows.h"
#include "plan/rows.h"
#include "base/status.h"
#include "dbf/filestamp.h"
#include "dbf/memofile.h"

// The calendar's rows across builds: read from the plan in full, or refilled for another range
// when a navigation step finds the plan's files as the last read left them.
namespace planorix {

class DataSet;
class HolidayCalendar;

// The rows stay where the read put them, in the table's order; the order of items 1 and 2 is
// an index over them, and the rows shown (all, or under item 4 those with a shown entry) are
// picked from it. A step fills the day cells again and picks anew, and moves no row.
// A row's entries are parsed, and its day cells filled, when the row is first reached (the
// grid's rows on screen; a dialog's, a printout's, a report's): until then the row keeps the
// blocks of its memos (entries, entitlements), read then through a memo file opened with the
// read, so that it sees the memos the read saw. Item 4 needs every row's entries, and parses them
// all at once.
// What the read kept holds only while the plan's files are as the read saw them: a row reached
// after another writer changed them (a copy over the plan, a memo rewritten in its blocks)
// shows no entries rather than what the old block numbers hold now, and the owner is told to
// read again. Only a read whose look at the files vouches (TableLook) leaves memos for later
// or is refilled by a step: files changed too recently, or on a network file system, are read
// whole and afresh. A read during which the files changed is repeated.
class PlanRows : private RowSource {
public:
    // A step: the rows of the last read filled for `range`, without reading the plan, when that
    // read was of `table` with these options, the plan is still open and its files are provably
    // unchanged since. False (and the rows as they were) on any doubt: the caller reads.
    bool refill(DataSet& plan, const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                const DayRange& range, const RowOptions& options);
    // A full read of the open plan; `table` names it for later steps. The status names a
    // damaged plan table (the rows read up to then are kept, and no step refills them).
    Result read(DataSet& plan, const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                const DayRange& range, const RowOptions& options);
    // The rows read last, filled for `range` and picked again, whatever the files are now.
    // The entry type table is read again and the holiday cache cleared.
    void fillDays(DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range);
    void clear();

    // Whether the plan's files changed since the last read (or a row could not be made whole):
    // the rows then no longer vouch for the plan, and what a command shows, copies, prints or
    // reports of them is read afresh first.
    bool filesChanged() const;
    // Told, once per read and while a row is being reached (a paint, say), that the rows no
    // longer vouch for the plan: `why` is ok for changed files, or names a damaged memo.
    using StaleHandler = std::function<void(const Result& why)>;
    void setStaleHandler(StaleHandler handler) { onStale_ = std::move(handler); }

    // The rows shown, in their order.
    ShownRows shown() const { return {all_, shown_, this}; }
    operator ShownRows() const { return shown(); }  // NOLINT: passed on as the rows shown
    std::size_t size() const { return shown_.size(); }
    bool empty() const { return shown_.empty(); }
    const GridRow& operator[](std::size_t i) const {
        ready(shown_[i]);
        return all_[shown_[i]];
    }
    ShownRows::const_iterator begin() const { return shown().begin(); }
    ShownRows::const_iterator end() const { return shown().end(); }

private:
    // What the last full read was of, when a step may refill its rows.
    struct Read {
        std::string table;
    };
    // Whether the files are provably as the read saw them; a look within the last moments
    // serves when `recentServes`.
    bool stillAsRead(bool recentServes) const;
    void dropRows();
    Result readOnce(DataSet& plan, const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                    const DayRange& range, const RowOptions& options);
    void ready(std::size_t i) const override;
    // Parses the memos the read left for the row, and keeps them only when the files were as
    // read both before and after.
    void parseLater(GridRow& row, LaterMemos& later) const;
    // Marks the rows as no longer vouching for the plan and tells the owner, once.
    void becameStale(const Result& why) const;
    // A memo the read left for later, valid until the next is read.
    std::string_view laterMemo(std::uint32_t block, long recno) const;
    bool lookAgain(std::uint32_t block, std::string_view& memo, long recno) const;
    static bool openedAfresh(DataSet& plan);

    std::optional<Read> last_;
    TableLook asRead_;
    mutable bool stale_ = false;
    mutable std::chrono::steady_clock::time_point lookedAt_;  // the last look that found them so
    StaleHandler onStale_;
    RowOptions options_;
    std::vector<std::uint32_t> order_;  // all rows, in the order of items 1 and 2
    std::vector<std::uint32_t> shown_;  // the rows of order_ that are shown
    // Made whole as they are reached (a const use of the rows).
    mutable std::vector<GridRow> all_;  // in the table's order
    mutable std::shared_ptr<PackedEntries> store_;
    mutable MemoFile memo_;
    mutable std::vector<LaterMemos> later_;  // per row: its memos' blocks, or kEntriesParsed
    mutable std::vector<std::uint32_t> filledAt_;  // per row: the fill its day cells are of
    mutable std::optional<DayFill> days_;
    std::uint32_t fill_ = 0;
};

}  // namespace planorix
