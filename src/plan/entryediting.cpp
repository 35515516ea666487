/*
 * EntryEditing ties grid rows to the plan table. goToRecord places the plan data set on the row's
 * record, which locateEmployee checks by record hash and identity. readEntries uses that position
 * to snapshot the record number, memo, identity and signature. store and deleteEmployee pass such
 * data on to storeEntryList and deleteEmployeeRecord, which check the record again under its lock.
 */
#include "plan/entryediting.h"

#include "plan/memolines.h"
#include "plan/plansession.h"

namespace planorix {

EntryEditing::Reach EntryEditing::goToRecord(const GridRow& row) {
    DataSet& plan = session_.plan();
    // If the row's old record number cannot be reached, the row is Gone without a search.
    if (!session_.filesOpen() || !plan.goTo(row.recno))
        return Reach::Gone;
    using Found = EmployeeRecord::Found;
    // An outside pack can move the employee, so locateEmployee may find them under another record
    // number, and the data set is then moved there.
    const EmployeeRecord at = locateEmployee(plan.table(), row.recno, row.recordHash, identityOf(row));
    if (!at.here() || !plan.goTo(at.recno))
        return at.found == Found::Deleted ? Reach::Gone : Reach::Other;
    return Reach::Here;
}

std::optional<EntryListRead> EntryEditing::readEntries(const GridRow& row, Reach& reach) {
    reach = goToRecord(row);
    if (reach != Reach::Here)
        return std::nullopt;
    DataSet& plan = session_.plan();
    // A braced initialiser evaluates left to right, so the memo is read before the signature. The
    // damage check comes after the memo read, so that a failure of that read is caught.
    EntryListRead read{
        plan.recno(), plan.getString("DATEN"), {}, identityOf(row), recordSignature(plan.table())};
    if (plan.table().damaged()) {
        reach = Reach::Damaged;
        return std::nullopt;
    }
    read.entries = ReadEintraege(read.memo);
    return read;
}

std::optional<EntryStoreResult> EntryEditing::store(const EntryListRead& read,
                                                    const std::vector<Entry>& entries,
                                                    const EntryChange& change) {
    // Another writer may have put new files in place while a dialog was open.
    if (!session_.filesOpen())
        return std::nullopt;
    return storeEntryList(session_.plan().table(), read, entries, change);
}

std::optional<EntryEditing::Deletion> EntryEditing::deleteEmployee(const GridRow& row, long above) {
    if (!session_.filesOpen())
        return std::nullopt;
    DataSet& plan = session_.plan();
    // select starts as the row's own record, which is what the caller gets when nothing was
    // written.
    Deletion out{deleteEmployeeRecord(plan.table(), row.recno, identityOf(row), row.recordHash), row.recno};
    if (out.result.outcome != EntryStore::Written)
        return out;
    // The pack renumbers the records: the row above is found again by its new number.
    const long renumbered = recnoAfterPack(plan.table(), above);
    // When the pack fails, the records keep their numbers, so the old number of the row above
    // still holds.
    out.select = plan.pack(DataSet::BusyAlert::Quiet) ? renumbered : above;
    return out;
}

void EntryEditing::copy(const GridRow& row, std::size_t column) {
    // An empty cell, or one without an entry, leaves an earlier copy in place.
    if (auto shown = cellEntry(row, column))
        aCopyEintrag_ = std::move(shown);
}

}  // namespace planorix
