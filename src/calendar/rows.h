#pragma once

#include <string>
#include <vector>

#include "store/records.h"

// The in-memory calendar model shared by the grid, the printouts and the reports.
namespace planorix {

// One employee of the plan. `cells` holds the grid's columns: display name, department, then
// one day cell text per day column ("" where nothing is shown). The members after it are the
// row's tail, the values the xBase row kept behind its columns (POS_ABTEILUNG ... POS_RECNO).
struct GridRow {
    std::vector<std::string> cells;
    std::string vorname;
    std::string nachname;
    std::string personalnr;
    std::string abteilung;
    std::string bundesland;
    WorkWeek works = {};
    bool inaktiv = false;
    std::vector<Entitlement> urlaub;
    std::vector<Entry> daten;
    long recno = 0;
};

// Positional access to the tail by the negative slot numbers of AppData (POS_...), for code
// that addresses a row's values by position. Text slots -16 (first name) to -12 (federal state);
// logical slots -11 (Monday) to -4 (inactive). Any other number throws std::out_of_range.
const std::string& tailText(const GridRow& row, int pos);

// The text of the row's grid column `column`: 0 the display name, 1 the department, 2 + k the
// day cell of day column k ("U|0|65535|3", "" for no entry). "" past the row's columns. Read
// cells through this, not through `cells`, whose storage may change.
std::string gridCellText(const GridRow& row, std::size_t column);
// How many grid columns the row holds (2 + its day columns).
std::size_t gridColumnCount(const GridRow& row);
bool tailFlag(const GridRow& row, int pos);

}  // namespace planorix
