#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/date.h"

// The in-memory calendar model shared by the grid, the printouts and the reports.
namespace planorix {

// One line of memo DATEN: an entry type text over a date range.
struct Entry {
    std::string type;  // the entry type's TEXT
    Date from;
    Date to;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// One line of memo URLAUB: vacation days granted for a year.
struct Entitlement {
    int year = 0;
    double days = 0;
    friend bool operator==(const Entitlement&, const Entitlement&) = default;
};

// One record of the entry type table Eintraege.
struct EntryType {
    std::string kuerzel;  // abbreviation, trimmed
    std::string text;     // name, trimmed
    long clrText = 0;     // colour numbers 0x00BBGGRR
    long clrPane = 0;
    bool urlaub = false;  // counts against the vacation account
    double zeit = 0;      // hours per day
};

// One company holiday period of the table Betriebsurlaub.
struct Period {
    Date von;
    Date bis;
};

// A legend row: entry type rows, a blank row, then the five shaded-day rows whose clrText is -1.
using LegendRow = EntryType;

// Working weekdays, Monday ... Sunday.
using WorkWeek = std::array<bool, 7>;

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
bool tailFlag(const GridRow& row, int pos);

}  // namespace planorix
