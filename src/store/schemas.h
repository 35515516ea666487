#pragma once

#include <vector>

#include "dbf/table.h"

// The record layouts of the plan, master and holiday tables.
namespace planorix {

using FieldList = std::vector<FieldDef>;

// Plan record (every plan table and the template Dateivorlage); AppData:aDateiStuktur.
extern const FieldList kPlanLayout;
// Entry types, table Eintraege.
extern const FieldList kEntryTypeLayout;
// Departments, table Abteilungen.
extern const FieldList kDepartmentLayout;
// Company holiday periods, table Betriebsurlaub.
extern const FieldList kCompanyHolidayLayout;
// The delivered holiday table Feiertage: FEIERTAG and BLAND1 ... BLAND16.
extern const FieldList kHolidayLayout;

inline constexpr int kFederalStateCount = 16;

}  // namespace planorix
