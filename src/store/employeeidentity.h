#pragma once

#include <array>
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

}  // namespace planorix
