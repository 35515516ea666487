#include "plan/gridrows.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <variant>

#include "settings/appdata.h"
#include "plan/daytests.h"
#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "base/kptools.h"
#include "base/win1252.h"

namespace planorix {

namespace {

// Visits every record the data set reaches, in its order, and returns to the record it stood
// on. False when a move failed (the data set has alerted).
template <class Visit>
bool forEachRecord(DataSet& set, Visit visit) {
    const bool onRecord = !set.eof();
    const long saved = set.recno();
    bool ok = set.first();
    while (ok && !set.eof()) {
        visit();
        ok = set.next();
    }
    if (onRecord)
        set.goTo(saved);
    return ok;
}

// The plan fields a row reads, by position looked up once per build, as views of the stored
// bytes. A field that is missing, a pending record or a value of another type goes the data
// set's way by name, which knows them; its text is kept in `spill`.
class PlanFields {
public:
    explicit PlanFields(DataSet& plan) : plan_(plan) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            pos_[i] = plan.table().fieldIndex(kNames[i]);
            const char want = i == Urlaub || i == Daten ? 'M' : i >= Inaktiv ? 'L' : 'C';
            if (pos_[i] >= 0 && plan.table().fields()[std::size_t(pos_[i])].type != want)
                pos_[i] = -1;
        }
    }
    enum Field { Vorname, Nachname, Personalnr, Abteilung, Bundesland, Urlaub, Daten, Inaktiv, Montag };

    // Valid until the next memo is read or the data set moves.
    std::string_view text(Field f) {
        if (direct(f))
            return f == Urlaub || f == Daten ? plan_.table().memoView(pos_[f])
                                             : plan_.table().storedBytes(pos_[f]);
        spill_ = plan_.getString(kNames[f]);
        return spill_;
    }
    bool flag(std::size_t f) {
        if (direct(f))
            return std::get<bool>(plan_.table().value(pos_[f]));
        return plan_.getBool(kNames[f]);
    }

private:
    bool direct(std::size_t f) const { return pos_[f] >= 0 && !plan_.pending(); }

    static constexpr std::array<std::string_view, 15> kNames = {
        "VORNAME", "NACHNAME", "PERSONALNR", "ABTEILUNG", "BUNDESLAND", "URLAUB",  "DATEN",
        "INAKTIV", "MONTAG",   "DIENSTAG",   "MITTWOCH",  "DONNERSTAG", "FREITAG", "SAMSTAG",
        "SONNTAG"};
    DataSet& plan_;
    std::array<int, kNames.size()> pos_{};
    std::string spill_;
};

GridRow readRow(DataSet& plan, PlanFields& fields, int columns,
               const std::shared_ptr<PackedEntries>& store) {
    GridRow row;
    row.vorname = TRM(fields.text(PlanFields::Vorname));
    row.nachname = TRM(fields.text(PlanFields::Nachname));
    row.personalnr = TRM(fields.text(PlanFields::Personalnr));
    row.abteilung = TRM(fields.text(PlanFields::Abteilung));
    row.bundesland = TRM(fields.text(PlanFields::Bundesland));
    for (std::size_t i = 0; i < row.works.size(); ++i)
        row.works[i] = fields.flag(PlanFields::Montag + i);
    row.inaktiv = fields.flag(PlanFields::Inaktiv);
    // In the order the writer stores them, so that the memo file is read front to back.
    row.daten = EntryList(store, ReadEintraege(fields.text(PlanFields::Daten), *store));
    row.urlaub = ReadUrlaub(fields.text(PlanFields::Urlaub));
    row.recno = plan.recno();
    row.dayColumns = static_cast<std::uint32_t>(std::max(columns, 0));
    row.name = displayName(row);
    return row;
}

// The filled days of a row, joined into runs of one entry and type, put into `out` at its exact
// size, or into the room it has from an earlier step.
void dayRuns(const std::vector<DayRun>& days, std::vector<DayRun>& out) {
    thread_local std::vector<DayRun> runs;
    runs.clear();
    for (std::uint32_t k = 0; k < days.size(); ++k) {
        const DayRun& d = days[k];
        if (d.entry == 0)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().count == k &&
            runs.back().entry == d.entry && runs.back().type == d.type)
            ++runs.back().count;
        else
            runs.push_back({k, 1, d.entry, d.type});
    }
    out.assign(runs.begin(), runs.end());
}

LegendRow shadedDayRow(const char* name, long colour) { return {"", name, -1, colour, false, 0}; }

}  // namespace

DayRange evaluationRange(Date dVon, Date dBis) {
    const int days = static_cast<int>(dBis - dVon) + 1;
    return {dVon, days, days};
}

std::string displayName(const GridRow& row) {
    std::string name = row.nachname;
    if (!isBlank(row.vorname))
        name += ", " + row.vorname;
    if (!isBlank(row.personalnr))
        name += " (" + row.personalnr + ")";
    if (row.inaktiv)
        name += " - inaktiv";
    return name;
}

std::string dayCellText(const EntryType& type, int index) {
    return type.kuerzel + "|" + STG(static_cast<double>(type.clrText), 10) + "|" +
           STG(static_cast<double>(type.clrPane), 10) + "|" + STG(index, 4);
}

EntryTypeIndex::EntryTypeIndex(const std::vector<EntryType>& types) {
    auto cells = std::make_shared<CellTypes>();
    for (const auto& t : types) {
        std::string cell = dayCellText(t, 0);
        cell.resize(cell.size() - 1);  // the index goes in per cell
        if (byText_.try_emplace(t.text, CellType{std::uint32_t(cells->size()), t.urlaub}).second)
            cells->push_back(std::move(cell));
    }
    cells_ = std::move(cells);
}

const EntryTypeIndex::CellType* EntryTypeIndex::find(const std::string& text) const {
    const auto found = byText_.find(text);
    return found == byText_.end() ? nullptr : &found->second;
}

std::optional<std::vector<EntryType>> SetEintragsarten(DataSet& eintraege) {
    std::vector<EntryType> types;
    const bool ok = forEachRecord(eintraege, [&] {
        types.push_back({TRM(eintraege.getString("KUERZEL")), TRM(eintraege.getString("TEXT")),
                         static_cast<long>(eintraege.getNumber("CLRTEXT")),
                         static_cast<long>(eintraege.getNumber("CLRPANE")),
                         eintraege.getBool("URLAUB"), eintraege.getNumber("ZEIT")});
    });
    if (!ok)
        return std::nullopt;
    return types;
}

std::vector<LegendRow> legendRows(const std::vector<EntryType>& types, const AppData& app) {
    std::vector<LegendRow> legend = types;
    legend.push_back({"", "", 0, 0, false, 0});
    legend.push_back(shadedDayRow("Samstag", app.nClrPaneSamstag));
    legend.push_back(shadedDayRow("Sonntag", app.nClrPaneSonntag));
    legend.push_back(shadedDayRow("Heute", app.nClrPaneHeute));
    legend.push_back(shadedDayRow("Feiertag", app.nClrPaneFeiertag));
    legend.push_back(shadedDayRow("Betriebsurlaub", app.nClrPaneBetriebsurlaub));
    return legend;
}

std::vector<LegendRow> SetVariabeln(AppData& app, DataSet& abteilungen, DataSet& betriebsurlaub,
                                    DataSet& eintraege) {
    std::vector<std::string> departments = {""};
    if (forEachRecord(abteilungen,
                      [&] { departments.push_back(TRM(abteilungen.getString("TEXT"))); }))
        app.aAbteilungen = std::move(departments);

    std::vector<Period> periods;
    if (forEachRecord(betriebsurlaub, [&] {
            periods.push_back({betriebsurlaub.getDate("VON"), betriebsurlaub.getDate("BIS")});
        }))
        app.aBetriebsurlaub = std::move(periods);

    if (auto types = SetEintragsarten(eintraege)) {
        app.aEintraege = std::move(*types);
        app.aEintraege2.clear();
        for (const auto& t : app.aEintraege)
            app.aEintraege2.push_back(t.text);
    }
    return legendRows(app.aEintraege, app);
}

namespace {

// A sort key kept contiguously: the key's first eight bytes as a number that orders as they do
// (blanks past a short key, which sort as the key's end does not: the full key decides ties).
struct SortKey {
    std::uint64_t head = 0;
    std::string_view key;
    std::uint32_t row = 0;
};

std::uint64_t keyHead(std::string_view key) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
}

}  // namespace

void sortRows(std::vector<GridRow>& rows, const RowOptions& options) {
    if (!options.sortByName && !options.sortByDepartment)
        return;
    // Item 1 sorts by the name as it stands; item 2's padded keys are built once, side by side.
    constexpr std::size_t kDepartmentKey = 80 + 50;
    std::string padded;
    if (!options.sortByName) {
        padded.reserve(rows.size() * kDepartmentKey);
        for (const auto& row : rows)
            padded += padOrCut(row.abteilung, 80) + padOrCut(row.name, 50);
    }
    std::vector<SortKey> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view key =
            options.sortByName ? std::string_view(rows[i].name)
                               : std::string_view(padded).substr(i * kDepartmentKey, kDepartmentKey);
        keys[i] = {keyHead(key), key, std::uint32_t(i)};
    }
    // string_view compares unsigned bytes, then length, as lessBytes does; a zero byte inside
    // the head ties with a shorter key, so equal heads go to the full keys.
    sortByKeys(rows, keys, &SortKey::row, [](const SortKey& a, const SortKey& b) {
        return a.head != b.head ? a.head < b.head : a.key < b.key;
    });
}

namespace {

// What filling the day cells of a build's rows needs: the entry types by the type text numbers
// of the rows' store, each looked up once, and the range's vacation days.
class DayFill {
public:
    DayFill(EntryTypeIndex types, HolidayCalendar& holidays, const DayRange& range)
        : types_(std::move(types)), holidays_(holidays), range_(range),
          vacation_(holidays, range.first, range.days) {}

    // Fills the row's day cells afresh from its entry list; later entries win a day; vacation
    // types only on the employee's vacation days. True when a cell was filled.
    bool fill(GridRow& row);

private:
    const EntryTypeIndex::CellType* typeOf(const PackedEntries& store, std::uint32_t text) {
        if (store_ != &store) {  // rows made by hand have stores of their own
            store_ = &store;
            known_.clear();
        }
        if (text >= known_.size())
            known_.resize(store.textCount(), std::nullopt);
        auto& known = known_[text];
        if (!known)
            known = types_.find(store.text(text));
        return *known;
    }

    EntryTypeIndex types_;
    HolidayCalendar& holidays_;
    DayRange range_;
    VacationDays vacation_;
    const PackedEntries* store_ = nullptr;
    std::vector<std::optional<const EntryTypeIndex::CellType*>> known_;
};

bool DayFill::fill(GridRow& row) {
    row.runs.clear();  // its room stays for the next step
    row.types = types_.cellTypes();
    const Date dStart = range_.first;
    const long count = std::min<long>(range_.days, static_cast<long>(row.dayColumns));
    if (count <= 0 || dStart.empty() || row.daten.empty())
        return false;
    const Date last = dStart + (count - 1);
    const int state = holidays_.stateNumber(row.bundesland);
    const PackedEntries& store = *row.daten.store();
    // The entry and type of each day; reused from row to row.
    thread_local std::vector<DayRun> days;
    bool filled = false;
    // Entries in list order, so that a later entry overwrites an earlier one on its days.
    for (std::size_t j = 0; j < row.daten.size(); ++j) {
        const PackedEntries::Packed& entry = row.daten.packed(j);
        if (entry.to.empty() || entry.to < dStart || entry.from > last)
            continue;  // no day in the range
        const EntryTypeIndex::CellType* type = typeOf(store, entry.text);
        if (type == nullptr)
            continue;
        const long first = std::max(entry.from, dStart) - dStart;
        const long end = std::min(entry.to, last) - dStart;
        for (long k = first; k <= end; ++k) {
            if (type->urlaub && !vacation_.isVacationDay(state, row.works, k))
                continue;
            if (!filled)  // most rows show no entry: the days are cleared only for those that do
                days.assign(static_cast<std::size_t>(count), DayRun{});
            days[static_cast<std::size_t>(k)] = {0, 1, static_cast<std::uint32_t>(j + 1), type->index};
            filled = true;
        }
    }
    if (filled)
        dayRuns(days, row.runs);
    return filled;
}

EntryTypeIndex readTypes(DataSet& eintraege, HolidayCalendar& holidays) {
    holidays.clear();
    return EntryTypeIndex(SetEintragsarten(eintraege).value_or(std::vector<EntryType>{}));
}

// Fills the rows' day cells and files each as shown, or as kept aside when item 4 hides it;
// both keep the rows' order.
RowBuild placeRows(std::vector<GridRow> rows, DataSet& eintraege, HolidayCalendar& holidays,
                   const DayRange& range, const RowOptions& options) {
    DayFill days(readTypes(eintraege, holidays), holidays, range);
    RowBuild build;
    for (GridRow& row : rows) {
        row.dayColumns = static_cast<std::uint32_t>(std::max(range.columns, 0));
        const bool filled = days.fill(row);
        if (options.onlyWithEntries && !filled)
            build.withoutEntries.push_back(std::move(row));
        else if (options.onlyWithEntries)
            build.rows.push_back(std::move(row));
    }
    if (!options.onlyWithEntries)
        build.rows = std::move(rows);
    return build;
}

}  // namespace

RowBuild ReadDaten(DataSet& plan, DataSet& eintraege, HolidayCalendar& holidays,
                   const DayRange& range, const RowOptions& options) {
    std::vector<GridRow> rows;
    rows.reserve(static_cast<std::size_t>(std::max(0L, plan.table().recordCount())));
    const auto store = std::make_shared<PackedEntries>();
    bool ok = plan.first();
    PlanFields fields(plan);
    while (ok && !plan.eof()) {
        GridRow row = readRow(plan, fields, range.columns, store);
        if (options.showInactive || !row.inaktiv)
            rows.push_back(std::move(row));
        ok = plan.next();
    }
    store->shrink();
    Result status;
    if (plan.table().damaged())
        status = plan.table().lastError();
    // Sorted once with the rows that item 4 hides, so that a step keeps the order as it is.
    sortRows(rows, options);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].sortPlace = static_cast<std::uint32_t>(i);
    RowBuild build = placeRows(std::move(rows), eintraege, holidays, range, options);
    build.status = status;
    return build;
}

RowBuild RefillRows(RowBuild earlier, DataSet& eintraege, HolidayCalendar& holidays,
                    const DayRange& range, const RowOptions& options) {
    std::vector<GridRow> rows;
    if (earlier.withoutEntries.empty()) {
        rows = std::move(earlier.rows);
    } else {  // both parts back into the one order of the read
        rows.reserve(earlier.rows.size() + earlier.withoutEntries.size());
        std::merge(std::make_move_iterator(earlier.rows.begin()),
                   std::make_move_iterator(earlier.rows.end()),
                   std::make_move_iterator(earlier.withoutEntries.begin()),
                   std::make_move_iterator(earlier.withoutEntries.end()), std::back_inserter(rows),
                   [](const GridRow& a, const GridRow& b) { return a.sortPlace < b.sortPlace; });
    }
    return placeRows(std::move(rows), eintraege, holidays, range, options);
}

}  // namespace planorix
