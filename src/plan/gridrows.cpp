#include "plan/gridrows.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <variant>

#include "settings/appdata.h"
#include "plan/dayfill.h"
#include "plan/daytests.h"
#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "base/kptools.h"
#include "base/win1252.h"
#include "store/employeeidentity.h"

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
    // The memo's block, when the memo is read as stored.
    std::optional<std::uint32_t> block(Field f) {
        return direct(f) ? plan_.table().memoBlock(pos_[f]) : std::nullopt;
    }
    bool flag(std::size_t f) {
        if (direct(f))
            return std::get<bool>(plan_.table().value(pos_[f]));
        return plan_.getBool(kNames[f]);
    }

private:
    bool direct(std::size_t f) const { return pos_[f] >= 0 && !plan_.pending(); }

    static constexpr std::array<std::string_view, 15> kNames = {
        "VORNAME", "NACHNAME", "PERSONALNR", "ABTEILUNG",  "BUNDESLAND", "URLAUB",  "DATEN",  "INAKTIV",
        "MONTAG",  "DIENSTAG", "MITTWOCH",   "DONNERSTAG", "FREITAG",    "SAMSTAG", "SONNTAG"};
    DataSet& plan_;
    std::array<int, kNames.size()> pos_{};
    std::string spill_;
};

// The block of a memo left to be parsed later, or kEntriesParsed for one to parse now: an empty
// memo, one not read as stored, or any when nothing is left for later.
std::uint32_t laterBlock(PlanFields& fields, PlanFields::Field f, std::string_view text, bool later) {
    const auto stored = later ? fields.block(f) : std::nullopt;
    return stored && *stored != 0 && !text.empty() ? *stored : kEntriesParsed;
}

// `later`: the entries and entitlements wait in their memos, whose blocks go to `blocks`.
GridRow readRow(DataSet& plan, PlanFields& fields, int columns, const std::shared_ptr<PackedEntries>& store,
                bool later, LaterMemos& blocks) {
    GridRow row;
    row.vorname = TRM(fields.text(PlanFields::Vorname));
    row.nachname = TRM(fields.text(PlanFields::Nachname));
    row.personalnr = TRM(fields.text(PlanFields::Personalnr));
    row.abteilung = TRM(fields.text(PlanFields::Abteilung));
    row.bundesland = TRM(fields.text(PlanFields::Bundesland));
    for (std::size_t i = 0; i < row.works.size(); ++i)
        row.works[i] = fields.flag(PlanFields::Montag + i);
    row.inaktiv = fields.flag(PlanFields::Inaktiv);
    // In the order the writer stores them, so that the memo file is read front to back. Read
    // even when parsed later, so that a damaged memo shows at the read.
    RecordSignature signature(plan.table());
    const std::string_view daten = fields.text(PlanFields::Daten);
    signature.addMemo("DATEN", daten);
    blocks.daten = laterBlock(fields, PlanFields::Daten, daten, later);
    if (blocks.daten == kEntriesParsed)
        row.daten = EntryList(store, ReadEintraege(daten, *store));
    const std::string_view urlaub = fields.text(PlanFields::Urlaub);
    signature.addMemo("URLAUB", urlaub);
    blocks.urlaub = laterBlock(fields, PlanFields::Urlaub, urlaub, later);
    if (blocks.urlaub == kEntriesParsed)
        row.urlaub = ReadUrlaub(urlaub);
    row.recno = plan.recno();
    row.recordHash = signature.value();
    row.dayColumns = static_cast<std::uint32_t>(std::max(columns, 0));
    row.name = displayName(row);
    return row;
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
                         static_cast<long>(eintraege.getNumber("CLRPANE")), eintraege.getBool("URLAUB"),
                         eintraege.getNumber("ZEIT")});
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
    if (forEachRecord(abteilungen, [&] { departments.push_back(TRM(abteilungen.getString("TEXT"))); }))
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

std::vector<std::uint32_t> sortedOrder(const std::vector<GridRow>& rows, const RowOptions& options) {
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!options.sortByName && !options.sortByDepartment)
        return order;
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
    // the head ties with a shorter key, so equal heads go to the full keys, and equal keys keep
    // the table's order.
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.head != b.head)
            return a.head < b.head;
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    std::transform(keys.begin(), keys.end(), order.begin(), [](const SortKey& k) { return k.row; });
    return order;
}

PlanRead readPlanRows(DataSet& plan, int columns, bool showInactive, bool entriesLater) {
    PlanRead read;
    const auto count = static_cast<std::size_t>(std::max(0L, plan.table().recordCount()));
    read.rows.reserve(count);
    if (entriesLater)
        read.later.reserve(count);
    read.store = std::make_shared<PackedEntries>();
    bool ok = plan.first();
    PlanFields fields(plan);
    while (ok && !plan.eof()) {
        LaterMemos blocks;
        GridRow row = readRow(plan, fields, columns, read.store, entriesLater, blocks);
        if (showInactive || !row.inaktiv) {
            read.rows.push_back(std::move(row));
            if (entriesLater)
                read.later.push_back(blocks);
        }
        ok = plan.next();
    }
    if (!entriesLater)
        read.store->shrink();
    if (plan.table().damaged())
        read.status = plan.table().lastError();
    return read;
}

RowBuild ReadDaten(DataSet& plan, DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range,
                   const RowOptions& options) {
    PlanRead read = readPlanRows(plan, range.columns, options.showInactive, false);
    DayFill days(eintraege, holidays, range);
    RowBuild build;
    build.status = read.status;
    build.rows.reserve(read.rows.size());
    for (const std::uint32_t i : sortedOrder(read.rows, options))
        if (days.fill(read.rows[i]) || !options.onlyWithEntries)
            build.rows.push_back(std::move(read.rows[i]));
    return build;
}

}  // namespace planorix
