// The row build against a plain reading of the rules, on generated plans: unsorted memos, soft
// breaks, tabs, short lines, unknown and duplicate types, empty dates and entries beyond the
// shown days. The reference reads each memo through the general line reader, sorts stably by
// the entry key and tests every entry on every day.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/kptools.h"
#include "base/win1252.h"
#include "plan/daytests.h"
#include "plan/gridedit.h"
#include "plan/gridrows.h"
#include "plan/planrows.h"
#include "plan/memolines.h"
#include "support/calendartables.h"
#include "support/generatedplan.h"
#include "planfiles.h"
#include "dbf/dataset.h"
#include "settings/appdata.h"

namespace planorix {
namespace {

using testing::Employee;
using testing::generatedStaff;
// The same table is written to Eintraege.dbf in SetUp, so the reference and the code under test
// resolve each entry type text against identical types.
const std::vector<EntryType>& kTypes = testing::kGeneratedTypes;
using testing::referenceEntries;

// recno is the employee's 1-based place in the staff list, which writePlan keeps as the record
// number. cells has one slot per day column, empty where nothing shows, and filled is set once any
// day gets a cell.
struct Expected {
    std::string name;
    long recno = 0;
    std::vector<Entry> entries;
    std::vector<std::string> cells;  // one per day column
    bool filled = false;
};

// The surname comes first; then ", " and the first name if it is not blank after trimming, then "
// (nr)" for a non-blank personnel number, then " - inaktiv". For example "A", "B", "7" for an
// inactive employee gives "A, B (7) - inaktiv".
std::string referenceName(const Employee& e) {
    std::string name = TRM(e.nachname);
    if (!TRM(e.vorname).empty())
        name += ", " + TRM(e.vorname);
    if (!TRM(e.personalnr).empty())
        name += " (" + TRM(e.personalnr) + ")";
    return e.inaktiv ? name + " - inaktiv" : name;
}

// Every shown day is tested against every entry in stored order, so where entries overlap the cell
// holds the last one. A type with short text K and colours 255 and 16777215, found as the second
// entry, gives "K|255|16777215|2".
Expected reference(const Employee& e, long recno, const DayRange& range, HolidayCalendar& holidays) {
    Expected x{referenceName(e), recno, referenceEntries(e.daten), {}, false};
    // Only range.days slots are ever written, so any columns past the shown days stay empty, and
    // expectRows checks those too.
    x.cells.assign(std::size_t(range.columns), "");
    for (int k = 0; k < range.days; ++k) {
        const Date day = range.first + long(k);
        for (std::size_t j = 0; j < x.entries.size(); ++j) {
            const Entry& entry = x.entries[j];
            // An entry without an end date never shows; from and to are both inclusive.
            if (entry.to.empty() || day < entry.from || entry.to < day)
                continue;
            const auto type = std::find_if(kTypes.begin(), kTypes.end(),
                                           [&](const EntryType& t) { return t.text == entry.type; });
            // Entries of an unknown type show nothing. Entries of an urlaub type show only on days
            // CheckUrlaubstag accepts for the employee's Bundesland and working days.
            if (type == kTypes.end() ||
                (type->urlaub && !CheckUrlaubstag(holidays, day, TRM(e.bundesland), e.works)))
                continue;
            x.cells[std::size_t(k)] = type->kuerzel + "|" + std::to_string(type->clrText) + "|" +
                                      std::to_string(type->clrPane) + "|" + std::to_string(j + 1);
            x.filled = true;
        }
    }
    return x;
}

// recno is taken before any filtering, so dropped inactive or empty rows do not shift the record
// numbers of later rows.
std::vector<Expected> referenceRows(const std::vector<Employee>& staff, const DayRange& range,
                                    const RowOptions& options, HolidayCalendar& holidays) {
    std::vector<Expected> rows;
    for (std::size_t i = 0; i < staff.size(); ++i) {
        if (staff[i].inaktiv && !options.showInactive)
            continue;
        Expected x = reference(staff[i], long(i + 1), range, holidays);
        if (x.filled || !options.onlyWithEntries)
            rows.push_back(std::move(x));
    }
    // When sortByName is set it wins even if sortByDepartment is also set, as in the last option
    // set. The department key is the department cut or padded to 80, then the name to 50, so rows
    // group by department and order by name within it.
    const auto key = [&](const Expected& x) {
        return options.sortByName
                   ? x.name
                   : padOrCut(TRM(staff[std::size_t(x.recno - 1)].abteilung), 80) + padOrCut(x.name, 50);
    };
    // stable_sort keeps plan order among equal keys, for example duplicate names. With neither
    // option set, the rows stay in plan order.
    if (options.sortByName || options.sortByDepartment)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Expected& a, const Expected& b) { return lessBytes(key(a), key(b)); });
    return rows;
}

class RowsMatch : public testing::PlanFiles {
protected:
    void SetUp() override {
        testing::writeEntryTypes(dir.file("Eintraege.dbf"), kTypes);
        testing::writeHolidays(dir.file("Feiertage.dbf"), 19,
                               [](int id, int k) { return (id + k) % 3 != 0; });
        ASSERT_TRUE(types.open(dir.file("Eintraege.dbf")));
        ASSERT_TRUE(feiertage.open(dir.file("Feiertage.dbf")));
    }

    // The plan is closed before its file is rewritten and opened again afterwards; staff is kept
    // so the reference reads exactly what was written.
    void usePlan(const std::vector<Employee>& list) {
        staff = list;
        plan.close();
        testing::writePlan(dir.file("plan.dbf"), staff);
        ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
    }

    void expectRows(ShownRows rows, const DayRange& range, const RowOptions& options,
                    const std::string& what) {
        // The reference gets its own calendar over the same Feiertage table instead of the
        // fixture's.
        HolidayCalendar own(feiertage, AppData::aBundeslaender);
        const auto expected = referenceRows(staff, range, options, own);
        ASSERT_EQ(rows.size(), expected.size()) << what;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const GridRow& row = rows[i];
            const Expected& x = expected[i];
            SCOPED_TRACE(what + ", row " + std::to_string(i) + " " + x.name);
            ASSERT_EQ(row.recno, x.recno);
            EXPECT_EQ(gridCellText(row, 0), x.name);
            EXPECT_EQ(gridCellText(row, 1), TRM(staff[std::size_t(x.recno - 1)].abteilung));
            EXPECT_EQ(row.daten, x.entries);
            EXPECT_EQ(row.urlaub, ReadUrlaub(staff[std::size_t(x.recno - 1)].urlaub));
            ASSERT_EQ(gridColumnCount(row), std::size_t(range.columns) + 2);
            for (std::size_t k = 0; k < x.cells.size(); ++k) {
                EXPECT_EQ(gridCellText(row, k + 2), x.cells[k]) << "day column " << k;
                // 0 means the cell has no entry; any other value is a 1-based index into
                // row.daten. It must match the number after the last '|' of the expected cell, and
                // cellEntry must return that same entry.
                const int index = gridEntryIndex(row, k + 2);
                EXPECT_EQ(index == 0, x.cells[k].empty()) << "day column " << k;
                if (index > 0) {  // the entry found by value for editing
                    ASSERT_LE(std::size_t(index), row.daten.size());
                    EXPECT_EQ(x.cells[k].substr(x.cells[k].rfind('|') + 1), std::to_string(index));
                    EXPECT_EQ(cellEntry(row, k + 2), x.entries[std::size_t(index - 1)]);
                }
            }
        }
    }

    std::vector<Employee> staff;
};

// For six generated plans and four option sets, it compares with the reference: ReadDaten,
// PlanRows after read, a step to later days and back, and a second PlanRows whose rows are first
// reached in another order. Last comes a direct read over an evaluation period.
TEST_F(RowsMatch, BuildsAndStepsOnGeneratedPlans) {
    const Date monday(2026, 12, 7);
    const DayRange screen{monday, 37, 102};
    const DayRange later{monday + 14L, 64, 102};
    const DayRange period = evaluationRange(Date(2026, 11, 20), Date(2027, 1, 10));
    const RowOptions optionSets[] = {
        {true, false, false, false},
        {false, true, true, false},
        {false, false, false, true},
        {true, true, true, true},
    };
    for (unsigned seed = 1; seed <= 6; ++seed) {
        usePlan(generatedStaff(seed, 60, monday));
        for (const RowOptions& options : optionSets) {
            const std::string what =
                "plan " + std::to_string(seed) + " options " + std::to_string(options.sortByName) +
                std::to_string(options.sortByDepartment) + std::to_string(options.onlyWithEntries) +
                std::to_string(options.showInactive);
            const RowBuild build = ReadDaten(plan, types, holidays, screen, options);
            ASSERT_TRUE(build.status) << build.status.message();
            expectRows(build.rows, screen, options, what + " read");
            // The window's rows, and a step: the same rows for other days, without reading the plan.
            PlanRows rows;
            ASSERT_TRUE(rows.read(plan, dir.file("plan.dbf"), types, holidays, screen, options));
            expectRows(rows, screen, options, what + " window");
            rows.fillDays(types, holidays, later);
            expectRows(rows, later, options, what + " step");
            rows.fillDays(types, holidays, screen);
            expectRows(rows, screen, options, what + " step back");
            // Rows first reached in another order, some only after a step.
            PlanRows reached;
            ASSERT_TRUE(reached.read(plan, dir.file("plan.dbf"), types, holidays, screen, options));
            // i -= min(i, 3) stops at 0 without wrapping the unsigned counter: a size of 10 checks
            // indices 9, 6, 3 and 0.
            for (std::size_t i = reached.size(); i > 0; i -= std::min<std::size_t>(i, 3))
                EXPECT_EQ(reached[i - 1].recno, rows[i - 1].recno);
            // The rows the loop skipped are first reached only after this step.
            reached.fillDays(types, holidays, later);
            expectRows(reached, later, options, what + " reached after a step");
            expectRows(ReadDaten(plan, types, holidays, period, options).rows, period, options,
                       what + " period");
        }
    }
}

}  // namespace
}  // namespace planorix
