#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What tells one employee's record from another's, so that a write can check that a record
// still holds the employee the user sees: an outside pack or a backup copied over the plan
// gives record numbers to other employees.
namespace planorix {

class Table;

struct EmployeeIdentity {
    std::string vorname;
    std::string nachname;
    std::string personalnr;
    friend bool operator==(const EmployeeIdentity&, const EmployeeIdentity&) = default;
};

inline constexpr std::array<std::string_view, 3> kIdentityFields = {"VORNAME", "NACHNAME", "PERSONALNR"};

// The identity the table's current record holds, trimmed as the rows keep it.
EmployeeIdentity identityOfRecord(Table& plan);

// What a reader keeps of a record to know it again: its fields as stored, with the memo texts
// in place of their block numbers (a copy or a pack of the files gives the blocks to other
// texts), as one number. A reader that has the memo texts at hand adds them itself.
class RecordSignature {
public:
    explicit RecordSignature(Table& plan);  // the current record's fields other than memos
    void addMemo(std::string_view field, std::string_view text);  // in any order
    std::size_t value() const { return value_; }

private:
    std::size_t value_ = 0;
};
// The signature of the table's current record, its memos read.
std::size_t recordSignature(Table& plan);

// Where the employee is now whose record `recno` had signature `read` (none known: nullopt)
// and identity `who` when it was read. A record counts as the one read only when it holds what
// was read; the identity only finds the employee again once nobody does.
struct EmployeeRecord {
    enum class Found {
        Unchanged,  // record `recno` holds what was read, or else the only record that does
        Changed,  // no record does; the only live record with the identity
        Deleted,  // nobody holds either, and the record read is marked deleted or gone
        Ambiguous,  // two or more records hold what was read, or the identity
        Other,  // nobody holds either, and the record read holds another employee
    };
    Found found = Found::Other;
    long recno = 0;
    std::string bytes;  // the record's bytes as they are now, when found
    bool here() const { return found == Found::Unchanged || found == Found::Changed; }
};
// Scans the table only when record `recno` does not hold what was read; leaves the table on
// the record found, or anywhere when none is.
EmployeeRecord locateEmployee(Table& plan, long recno, std::optional<std::size_t> read,
                              const EmployeeIdentity& who);

}  // namespace planorix
