#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plan/rows.h"
#include "base/status.h"
#include "base/date.h"

// The grid rows built from the plan table, and the master lists they depend on.
namespace planorix {

class DataSet;
class HolidayCalendar;
struct AppData;

// The check marks of the options popup that the row build reads.
struct RowOptions {
    bool sortByName = false;  // item 1 "Sortiert nach Mitarbeiter"
    bool sortByDepartment = false;  // item 2 "Sortiert nach Abteilung"
    bool onlyWithEntries = false;  // item 4 "Mitarbeiter nur anzeigen, wenn ein Eintrag ..."
    bool showInactive = false;  // item 5 "Inaktive Mitarbeiter anzeigen"
    friend bool operator==(const RowOptions&, const RowOptions&) = default;
};

// The days a build fills: `days` days from `first` into day columns of which a row has
// `columns` (102 on screen; the period's length in evaluation mode).
struct DayRange {
    Date first;
    int days = 0;
    int columns = 0;
};
// Evaluation mode: the days dVon to dBis (dBis not before dVon), one column each.
DayRange evaluationRange(Date dVon, Date dBis);

// "Meier, Anna (17) - inaktiv": the parts after the last name only where they are not blank.
std::string displayName(const GridRow& row);

// "U|0|65535|3": abbreviation, text colour, background colour, the entry's 1-based index.
std::string dayCellText(const EntryType& type, int index);

// The entry types looked up by exact TEXT (the first of equal texts), with their cell prefix.
class EntryTypeIndex {
public:
    explicit EntryTypeIndex(const std::vector<EntryType>& types);
    struct CellType {
        std::uint32_t index = 0;  // of its prefix "KUERZEL|clrText|clrPane|" in cellTypes()
        bool urlaub = false;
    };
    const CellType* find(const std::string& text) const;
    const std::shared_ptr<const CellTypes>& cellTypes() const { return cells_; }

private:
    std::unordered_map<std::string, CellType> byText_;
    std::shared_ptr<const CellTypes> cells_;
};

// The entry type rows of the table in its order, abbreviation and text trimmed. The data set
// stays on its record. Nothing when the table cannot be read (the data set has alerted).
std::optional<std::vector<EntryType>> SetEintragsarten(DataSet& eintraege);

// The legend: the entry type rows, a blank row, then the five shaded-day rows (clrText -1).
std::vector<LegendRow> legendRows(const std::vector<EntryType>& types, const AppData& app);

// Replaces aAbteilungen, aBetriebsurlaub, aEintraege and aEintraege2 of `app` from the master
// tables and returns the new legend rows. A list whose table cannot be read stays as it was.
std::vector<LegendRow> SetVariabeln(AppData& app, DataSet& abteilungen, DataSet& betriebsurlaub,
                                    DataSet& eintraege);

// The rows of the open plan in the table's order (inactive ones only with item 5), without day
// cells yet. Their entry lists are parsed into `store`; with `entriesLater` most entry lists and
// entitlements are left in their memos, whose blocks `later` holds (kEntriesParsed for a memo
// parsed all the same). `status` names a damaged plan table; the rows read up to then are kept.
inline constexpr std::uint32_t kEntriesParsed = 0xFFFFFFFFu;
struct LaterMemos {
    std::uint32_t daten = kEntriesParsed;
    std::uint32_t urlaub = kEntriesParsed;
};
struct PlanRead {
    std::vector<GridRow> rows;
    std::vector<LaterMemos> later;  // with entriesLater, one per row
    std::shared_ptr<PackedEntries> store;
    Result status;
};
PlanRead readPlanRows(DataSet& plan, int columns, bool showInactive, bool entriesLater);

// The rows' order under items 1 and 2 (byte-wise; item 1 wins; equal keys in the table's
// order) as places in `rows`; the table's order under neither.
std::vector<std::uint32_t> sortedOrder(const std::vector<GridRow>& rows, const RowOptions& options);

// The rows of the open plan for the range, filtered and sorted by the options, their day cells
// filled. The entry type table is read after the plan; the holiday cache is cleared first.
struct RowBuild {
    std::vector<GridRow> rows;
    Result status;
};
RowBuild ReadDaten(DataSet& plan, DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range,
                   const RowOptions& options);

}  // namespace planorix
