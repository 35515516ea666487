/*
 * Helpers on entry lists (overlap, lookup, applying a change) and the locked write path.
 * storeEntryList and deleteEmployeeRecord both run through underRecordLock. It finds the
 * employee's record, locks it, checks the bytes still match what the search saw, runs the write
 * and unlocks; it refreshes the table on every outcome except Written. recnoAfterPack gives the
 * number a record will have once the deleted records before it are packed away.
 */
#include "plan/gridedit.h"

#include <algorithm>

#include "plan/calendarview.h"
#include "plan/memolines.h"
#include "dbf/table.h"

namespace planorix {

namespace {

constexpr char kDaten[] = "DATEN";

}  // namespace

std::optional<std::size_t> findOverlap(const std::vector<Entry>& entries, Date from, Date to) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // All bounds are inclusive. Example: an entry from day 10 to day 12 and a new span 12..15:
        // startInside holds since 10 <= 12 <= 12, so they overlap on day 12.
        const bool startInside = e.from <= from && from <= e.to;
        const bool endInside = e.from <= to && to <= e.to;
        const bool encloses = from <= e.from && to >= e.to;
        if (startInside || endInside || encloses)
            return i;
    }
    return std::nullopt;
}

std::string entryNotice(const std::vector<Entry>& others, Date from, Date to) {
    // A reversed span is reported before any overlap check; an empty string means there is nothing
    // to tell.
    if (to < from)
        return kReversedNotice;
    const auto hit = findOverlap(others, from, to);
    if (!hit)
        return {};
    const Entry& e = others[*hit];
    return std::string(kOverlapNotice) + "\r\n" + e.type + ", " + e.from.toText() + " - " + e.to.toText();
}

std::optional<Entry> cellEntry(const GridRow& row, std::size_t column) {
    const std::string text = gridCellText(row, column);
    if (text.empty())
        return std::nullopt;
    // The cell's index is 1-based into row.daten, so 0 or any index beyond the list yields no
    // entry.
    const int index = parseDayCell(text).index;
    if (index < 1 || std::size_t(index) > row.daten.size())
        return std::nullopt;
    return row.daten[std::size_t(index - 1)];
}

std::optional<std::size_t> findEntry(const std::vector<Entry>& entries, const Entry& entry) {
    const auto it = std::find(entries.begin(), entries.end(), entry);
    if (it == entries.end())
        return std::nullopt;
    return std::size_t(it - entries.begin());
}

bool applyEntryChange(std::vector<Entry>& entries, const EntryChange& change) {
    if (change.before) {
        const auto at = findEntry(entries, *change.before);
        // If the old entry is no longer there, nothing is changed and the call fails, and after is
        // not added either.
        if (!at)
            return false;
        entries.erase(entries.begin() + std::ptrdiff_t(*at));
    }
    if (change.after)
        entries.push_back(*change.after);
    // The list is sorted on every success, even when a change has neither a before nor an after.
    sortEntries(entries);
    return true;
}

bool changedElsewhere(const std::vector<Entry>& seen, const std::vector<Entry>& now, const Entry& entry) {
    return std::any_of(now.begin(), now.end(), [&](const Entry& e) {
        // True when an entry that is in `now` but was not in `seen`, meaning someone else added
        // it, overlaps the span being saved.
        return !findEntry(seen, e) && findOverlap({e}, entry.from, entry.to);
    });
}

namespace {

// Runs `write` on the record of employee `who` as stored now (see locateEmployee), under its
// record lock, while it holds what the search found there; what was not written is dropped.
template <class Write>
EntryStoreResult underRecordLock(Table& plan, long recno, const EmployeeIdentity& who,
                                 std::optional<std::size_t> read, Write write) {
    using Found = EmployeeRecord::Found;
    const EmployeeRecord at = locateEmployee(plan, recno, read, who);
    EntryStoreResult out;
    // Nothing has been locked yet, so this path returns without an unlock.
    if (!at.here()) {
        out.outcome = at.found == Found::Deleted ? EntryStore::Deleted : EntryStore::Replaced;
        (void)plan.refresh();
        return out;
    }
    if (Result r = plan.lockRecord(at.recno); !r)
        return {EntryStore::Failed, r, {}, {}};
    out.recno = at.recno;
    // The record is read again after locking; comparing its bytes with the search's bytes catches
    // a change made between the search and the lock.
    if (Result r = plan.goTo(at.recno); !r)
        out = {EntryStore::Failed, r, {}, {}};
    else if (plan.eof() || plan.isDeleted())
        out.outcome = EntryStore::Deleted;
    else if (plan.recordBytes() != at.bytes)
        out.outcome = EntryStore::Replaced;  // changed between the search and the lock
    else
        write(out);
    // Every path that got the lock reaches this unlock, whatever the outcome.
    plan.unlockRecord(at.recno);
    // Drops what was not written. The outcome tells the failure; a record that cannot be read
    // back is told by the next read of it.
    if (out.outcome != EntryStore::Written)
        (void)plan.refresh();
    return out;
}

void writeOrFail(Table& plan, EntryStoreResult& out) {
    const Result r = plan.writeRecord();
    // A write that lands in replaced files is kept apart from other failures, so the caller sees
    // Replaced and not Failed.
    if (r.status() == Status::Replaced)
        out.outcome = EntryStore::Replaced;  // the write went to files no longer the plan's
    else if (!r)
        out = {EntryStore::Failed, r, {}, {}};
}

}  // namespace

EntryStoreResult storeEntryList(Table& plan, const EntryListRead& read, const std::vector<Entry>& entries,
                                const EntryChange& change) {
    return underRecordLock(plan, read.recno, read.who, read.signature, [&](EntryStoreResult& out) {
        const std::string stored = plan.getString(kDaten);
        if (plan.damaged()) {  // a memo read as empty: the failure names the damaged file
            out = {EntryStore::Failed, plan.lastError(), {}, {}};
            return;
        }
        std::vector<Entry> list = entries;
        // If the memo is unchanged since it was read, the caller's list is written as it is.
        // Otherwise the change is applied again to the stored list: a missing before gives
        // Vanished, an after that clashes gives Overlaps, and out.stored hands the current list
        // back.
        if (stored != read.memo) {
            out.stored = ReadEintraege(stored);
            list = out.stored;
            if (!applyEntryChange(list, {change.before, std::nullopt}))
                out.outcome = EntryStore::Vanished;
            else if (change.after)
                out.notice = entryNotice(list, change.after->from, change.after->to);
            if (!out.notice.empty())
                out.outcome = EntryStore::Overlaps;
            // The after entry is added only when no earlier step changed the outcome.
            if (out.outcome == EntryStore::Written && change.after)
                applyEntryChange(list, {std::nullopt, change.after});
        }
        if (out.outcome == EntryStore::Written) {
            plan.setString(kDaten, GetEintraege(list));
            writeOrFail(plan, out);
        }
    });
}

EmployeeIdentity identityOf(const GridRow& row) { return {row.vorname, row.nachname, row.personalnr}; }

std::optional<std::size_t> rowOfEmployee(ShownRows rows, const EmployeeIdentity& who) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (identityOf(rows.asRead(i)) == who)
            return i;
    return std::nullopt;
}

EntryStoreResult deleteEmployeeRecord(Table& plan, long recno, const EmployeeIdentity& who,
                                      std::optional<std::size_t> read) {
    return underRecordLock(plan, recno, who, read, [&](EntryStoreResult& out) {
        plan.setDeleted(true);
        writeOrFail(plan, out);
    });
}

long recnoAfterPack(Table& plan, long recno) {
    long deleted = 0;
    // Only deleted records below recno move it down. Example: recno 5 with records 2 and 4 deleted
    // gives 3. This loop moves the table's current record.
    for (long n = 1; n < recno; ++n) {
        if (plan.goTo(n) && !plan.eof() && plan.isDeleted())
            ++deleted;
    }
    return recno - deleted;
}

}  // namespace planorix
