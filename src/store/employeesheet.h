#pragma once

#include <string>
#include <vector>

#include "store/records.h"

namespace planorix {

// What an employee's data sheet shows, in the order given: the display name, department,
// federal state, working days, vacation entitlements and entries.
struct EmployeeSheet {
    std::string name;
    std::string abteilung;
    std::string bundesland;
    WorkWeek works = {};
    std::vector<Entitlement> urlaub;
    std::vector<Entry> daten;
};

}  // namespace planorix
