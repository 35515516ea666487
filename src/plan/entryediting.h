#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plan/gridedit.h"
#include "plan/rows.h"

// The model side of editing on the calendar grid: reaching the record a row shows, reading and
// storing its entries, deleting its employee, and the entry copied for pasting. The window
// adds the dialogs, the questions and the messages.
namespace planorix {

class PlanSession;

class EntryEditing {
public:
    explicit EntryEditing(PlanSession& session) : session_(session) {}

    // Where the plan data set stands after goToRecord: on the row's employee's record (the one
    // read, or where an outside pack put it); the employee is gone or deleted; nobody or more
    // than one record can be the row's now (an outside pack, a backup copied back); on the
    // record, whose entries cannot be read (a damaged memo, told by the table's lastError).
    enum class Reach { Here, Gone, Other, Damaged };
    Reach goToRecord(const GridRow& row);
    // The row's employee's entries as stored now; nothing when the record is not `Here`, and
    // `reach` says why. A plan whose memos cannot all be read is not edited: nothing could
    // be written to it, and a memo read as empty is no list to begin from.
    std::optional<EntryListRead> readEntries(const GridRow& row, Reach& reach);
    // Stores the changed list under the record lock (see storeEntryList); nothing when the
    // plan's files cannot be opened (alerted).
    std::optional<EntryStoreResult> store(const EntryListRead& read, const std::vector<Entry>& entries,
                                          const EntryChange& change);

    // Deletes the row's employee, when the record still holds them, then packs the plan; while
    // another open holds it the pack waits for a later one, without a word. `select` is the
    // record the grid selects afterwards: `above` (the row above's record) as it is numbered then,
    // or the row's own record when nothing was deleted.
    struct Deletion {
        EntryStoreResult result;
        long select = 0;
    };
    std::optional<Deletion> deleteEmployee(const GridRow& row, long above);

    // The entry of grid column `column` (as gridCellText counts), kept for pasting.
    void copy(const GridRow& row, std::size_t column);
    const std::optional<Entry>& copied() const { return aCopyEintrag_; }

private:
    PlanSession& session_;
    std::optional<Entry> aCopyEintrag_;
};

}  // namespace planorix
