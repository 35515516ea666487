#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plan/rows.h"
#include "base/status.h"
#include "store/employeeidentity.h"

// The model side of editing entries and employees on the calendar grid: the overlap test of
// the entry dialog, finding the entry a day cell shows, and storing one user's change to an
// employee's entry list without losing what another user stored meanwhile. No Qt here.
namespace planorix {

class Table;

// Texts of the entry dialog's notice line.
inline constexpr char kOverlapNotice[] =
    "Der Eintrag \xFC"
    "berschneidet sich zeitlich mit diesem Eintrag:";
inline constexpr char kReversedNotice[] = "Das Ende des Zeitraums liegt vor seinem Beginn.";

// The first entry of the list that the range from..to meets, bounds inclusive: its start or its
// end lies inside the entry, or it encloses the entry. Entries of every type block. Nothing
// when the range is free; a range whose end lies before its start is not refused here.
std::optional<std::size_t> findOverlap(const std::vector<Entry>& entries, Date from, Date to);

// Why the range cannot be taken over: the reversed-range notice, or the overlap notice naming
// the first conflicting entry ("...:\r\nUrlaub, 10.03.2026 - 12.03.2026"). "" when it can.
std::string entryNotice(const std::vector<Entry>& others, Date from, Date to);

// The entry that the day cell of grid column `column` (0-based, as gridCellText counts) shows,
// taken from the row's own list; nothing for an empty cell or an index outside the list.
std::optional<Entry> cellEntry(const GridRow& row, std::size_t column);

// Position of the first entry equal to `entry` (type, start and end).
std::optional<std::size_t> findEntry(const std::vector<Entry>& entries, const Entry& entry);

// One user's change to an employee's entry list, by value.
struct EntryChange {
    std::optional<Entry> before;  // the entry edited or deleted; none for a new entry
    std::optional<Entry> after;  // the entry taken over; none for a deletion
};

// Applies the change to the list and sorts it. False, with the list untouched, when the entry
// to edit or delete is not in it.
bool applyEntryChange(std::vector<Entry>& entries, const EntryChange& change);

// True when `now` holds an entry that `seen` did not and that meets the days of `entry`: the
// entry was changed by another user rather than removed.
bool changedElsewhere(const std::vector<Entry>& seen, const std::vector<Entry>& now, const Entry& entry);

// What storing an entry list came to.
enum class EntryStore {
    Written,
    Vanished,  // the entry to edit or delete is gone from the stored list: nothing written
    Deleted,  // the record is marked deleted (or gone): nothing written
    Replaced,  // the record holds another employee now: nothing written
    Overlaps,  // the entry taken over meets one stored meanwhile: nothing written, see `notice`
    Failed,  // lock or write refused: nothing written, `result` says why
};
struct EntryStoreResult {
    EntryStore outcome = EntryStore::Written;
    Result result;
    std::string notice;  // the overlap notice, for Overlaps
    std::vector<Entry> stored;  // the list as another user left it, when they changed it
    long recno = 0;  // the employee's record, where it was found, when it was
};

// The employee's entries as a command read them from record `recno` before its dialog opened.
struct EntryListRead {
    long recno = 0;
    std::string memo;  // memo DATEN as read
    std::vector<Entry> entries;  // ReadEintraege of it
    EmployeeIdentity who;  // the employee the row showed
    std::optional<std::size_t> signature = {};  // the record's as read (recordSignature)
};

// Stores the changed list `entries` of `read` into memo DATEN under the record lock: the
// record is locked (with the lock retries) and re-read. When the memo is still the one read,
// `entries` is written; when another user changed it meanwhile, `change` is applied to the list
// as stored now instead, so that their entries stay, and the entry taken over is tested for
// overlaps against that list once more. The employee is record `read.recno` while it holds
// what was read (`read.signature`); else the record that does, or the only one with
// `read.who` (an outside pack moves records): Replaced when none or several are, Deleted when
// the record is gone.
EntryStoreResult storeEntryList(Table& plan, const EntryListRead& read, const std::vector<Entry>& entries,
                                const EntryChange& change);

// The identity of the employee a row shows.
EmployeeIdentity identityOf(const GridRow& row);
// The first of the rows that shows employee `who`, found by the rows as read.
std::optional<std::size_t> rowOfEmployee(ShownRows rows, const EmployeeIdentity& who);

// Marks the record of employee `who` deleted under its record lock: record `recno` when it
// has signature `read` (none: nullopt), else found as for entries. Written
// (deleted), Deleted (gone or deleted already), Replaced or Failed, as for entries.
EntryStoreResult deleteEmployeeRecord(Table& plan, long recno, const EmployeeIdentity& who,
                                      std::optional<std::size_t> read = std::nullopt);

// The number that record `recno` will have after a pack: `recno` less the deleted records
// before it. 0 stays 0. The table stands on no particular record afterwards.
long recnoAfterPack(Table& plan, long recno);

}  // namespace planorix
