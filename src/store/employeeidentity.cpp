/*
 * Recognises an employee record read earlier after the table may have changed, by a hash of its
 * stored fields and memo texts and by its trimmed name and personnel number. locateEmployee checks
 * the remembered record number first and scans all live records only when that record no longer
 * matches; hash matches outrank identity matches.
 */
#include "store/employeeidentity.h"

#include <functional>

#include "base/kptools.h"
#include "dbf/table.h"

namespace planorix {

EmployeeIdentity identityOfRecord(Table& plan) {
    return {TRM(plan.getString(kIdentityFields[0])), TRM(plan.getString(kIdentityFields[1])),
            TRM(plan.getString(kIdentityFields[2]))};
}

namespace {

// The xor makes each step symmetric in a and b, but chaining it over fields makes field order
// count.
std::size_t mixed(std::size_t a, std::size_t b) { return (a ^ b) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; }

}  // namespace

RecordSignature::RecordSignature(Table& plan) {
    const std::hash<std::string_view> hash;
    // Memo fields are skipped because their stored bytes are block numbers; their texts come
    // through addMemo instead.
    for (int pos = 0; pos < plan.fieldCount(); ++pos)
        if (plan.fields()[std::size_t(pos)].type != 'M')
            value_ = mixed(value_, hash(plan.storedBytes(pos)));
}

void RecordSignature::addMemo(std::string_view field, std::string_view text) {
    const std::hash<std::string_view> hash;
    // Adding, not chaining, keeps the sum the same whatever order memos arrive in; the field name
    // keeps equal texts in different memo fields apart.
    value_ += mixed(hash(field), hash(text));
}

std::size_t recordSignature(Table& plan) {
    RecordSignature signature(plan);
    for (int pos = 0; pos < plan.fieldCount(); ++pos)
        if (const FieldDef& f = plan.fields()[std::size_t(pos)]; f.type == 'M')
            signature.addMemo(f.name, plan.memoView(pos));
    return signature.value();
}

namespace {

using Found = EmployeeRecord::Found;

bool holdsRead(Table& plan, std::optional<std::size_t> read) {
    return read && !plan.eof() && recordSignature(plan) == *read;
}

// One record, or the conflict of several: the first found, then Ambiguous.
void take(EmployeeRecord& out, Found found, Table& plan) {
    // A second hit of the same kind marks the result Ambiguous but keeps the first record number.
    if (out.recno) {
        out.found = Found::Ambiguous;
        return;
    }
    out = {found, plan.recno(), plan.recordBytes()};
}

EmployeeRecord scan(Table& plan, long recno, std::optional<std::size_t> read, const EmployeeIdentity& who) {
    EmployeeRecord byBytes, byIdentity;
    for (long n = 1, count = plan.recordCount(); n <= count; ++n) {
        if (!plan.goTo(n) || plan.eof() || plan.isDeleted())
            continue;
        if (identityOfRecord(plan) != who)
            continue;  // what was read holds the identity too
        if (holdsRead(plan, read))
            take(byBytes, Found::Unchanged, plan);
        else
            take(byIdentity, Found::Changed, plan);
    }
    // A record holding what was read wins even when several others share the identity.
    if (byBytes.recno)
        return byBytes;
    if (byIdentity.recno)
        return byIdentity;
    const bool gone = !plan.goTo(recno) || plan.eof() || plan.isDeleted();
    return {gone ? Found::Deleted : Found::Other, 0, {}};
}

}  // namespace

EmployeeRecord locateEmployee(Table& plan, long recno, std::optional<std::size_t> read,
                              const EmployeeIdentity& who) {
    // A nullopt `read` never passes holdsRead, so it always forces the scan.
    if (plan.goTo(recno) && !plan.isDeleted() && holdsRead(plan, read))
        return {Found::Unchanged, recno, plan.recordBytes()};
    EmployeeRecord out = scan(plan, recno, read, who);
    // An Ambiguous result carries no record number; otherwise the table is left on the record
    // found.
    if (out.found == Found::Ambiguous)
        out.recno = 0;
    else if (out.recno)
        (void)plan.goTo(out.recno);
    return out;
}

}  // namespace planorix
