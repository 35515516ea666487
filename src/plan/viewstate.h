#pragma once

#include "base/date.h"
#include "ini/inifile.h"
#include "plan/gridrows.h"

namespace planorix {

// How the calendar shows a plan: the options popup's check marks, the day the weeks are shown
// around and the number of day columns shown. The window's option items show it and change it.
struct ViewState {
    bool sortByName = true;  // "Sortiert nach Mitarbeiter"
    bool sortByDepartment = false;  // "Sortiert nach Abteilung"
    bool onlyWithEntries = false;  // "Mitarbeiter nur anzeigen, wenn ein Eintrag vorhanden ist"
    bool showInactive = false;  // "Inaktive Mitarbeiter anzeigen"
    bool showLegend = true;  // "Legende einblenden"
    bool switchColName1 = false;  // "Bezeichnung 'Projekt' statt 'Mitarbeiter'"
    bool switchColName2 = false;  // "Bezeichnung 'Mitarbeiter' statt 'Abteilung'"
    Date dCurDate;  // the calendar is built around it
    int nGanttDays = 0;  // day columns shown

    RowOptions rowOptions() const { return {sortByName, sortByDepartment, onlyWithEntries, showInactive}; }
    friend bool operator==(const ViewState&, const ViewState&) = default;
};

// The plan's part of the view, kept in its plan INI: the sort keys and the column names.
void readPlanView(const TIni& planIni, ViewState& view);
void addPlanView(IniBatch& keys, const ViewState& view);

// The user's part, kept in the per-user INI: the legend, and "only with entries", which is
// read back in read-only mode alone (elsewhere each run starts without it).
void readUserView(const TIni& userIni, bool readOnly, ViewState& view);
void addUserView(IniBatch& keys, const ViewState& view);

}  // namespace planorix
