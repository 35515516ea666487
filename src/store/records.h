#pragma once

#include <array>
#include <string>

#include "base/date.h"

// The record types that the settings, the calendar, the dialogs and the reports share.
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
    std::string text;  // name, trimmed
    long clrText = 0;  // colour numbers 0x00BBGGRR
    long clrPane = 0;
    bool urlaub = false;  // counts against the vacation account
    double zeit = 0;  // hours per day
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

}  // namespace planorix
