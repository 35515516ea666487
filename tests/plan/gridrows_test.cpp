/*
 * Tests ReadDaten, which turns the records of a plan table into GridRows for a range of days, and
 * the functions that read those rows: gridCellText, gridEntryIndex, gridColumnCount and
 * displayName. The fixture writes three entry types and a holiday table in which only state index
 * 2, Bayern here, keeps all 19 holidays. Each build then rewrites plan.dbf from a list of
 * employees and reads it again. Options choose the sorting, whether inactive rows appear and
 * whether rows with no shown entry are dropped. PlanRows refills and SetVariabeln are checked
 * against the same kind of tables.
 */
#include "plan/gridrows.h"
#include "plan/planrows.h"

#include <gtest/gtest.h>

#include "settings/appdata.h"
#include "plan/daytests.h"
#include "support/calendartables.h"
#include "planfiles.h"
#include "dbf/dataset.h"

namespace planorix {
namespace {

using testing::Employee;

// Monday 30 April 2012; 1 May and 17 May are holidays in Bayern.
const Date kMonday(2012, 4, 30);
// Rows built for this window have 104 columns: name, department, then one per day. So 17 May, 17
// days after kMonday, is column 2 + 17 = 19.
const DayRange kScreen = {kMonday, 37, 102};

// Builds one DATEN memo line: type, start and end joined by "|" and ended by CR LF.
std::string line(const std::string& type, const std::string& from, const std::string& to) {
    return type + "|" + from + "|" + to + "\r\n";
}

std::vector<std::string> names(const std::vector<GridRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.name);
    return out;
}

class GridRows : public testing::PlanFiles {
protected:
    void SetUp() override {
        // The first type's abbreviation and name carry spaces that the build trims ("U"). Only
        // that type has the vacation flag, and "Leer" has an empty abbreviation. A cell shows the
        // abbreviation, the type's two colour numbers and the entry's 1-based index, joined by
        // "|".
        testing::writeEntryTypes(dir.file("Eintraege.dbf"), {{" U ", " Urlaub ", 0, 65535, true, 8},
                                                             {"K", "Krank", 255, 16777215, false, 8},
                                                             {"", "Leer", 1, 2, false, 0}});
        testing::writeHolidays(dir.file("Feiertage.dbf"), 19, [](int, int k) { return k == 2; });
        ASSERT_TRUE(types.open(dir.file("Eintraege.dbf")));
        ASSERT_TRUE(feiertage.open(dir.file("Feiertage.dbf")));
    }

    // Each build replaces plan.dbf with the given staff and reopens it. The types and holidays
    // stay open, so changes to them between builds are seen.
    RowBuild build(const std::vector<Employee>& staff, const DayRange& range = kScreen,
                   const RowOptions& options = {}) {
        plan.close();
        testing::writePlan(dir.file("plan.dbf"), staff);
        EXPECT_TRUE(plan.open(dir.file("plan.dbf")));
        return ReadDaten(plan, types, holidays, range, options);
    }

    // Like build, but it expects success and returns only the rows; options come before the range
    // here.
    std::vector<GridRow> rows(const std::vector<Employee>& staff, const RowOptions& options = {},
                              const DayRange& range = kScreen) {
        auto result = build(staff, range, options);
        EXPECT_TRUE(result.status) << result.status.message();
        return result.rows;
    }
};

TEST_F(GridRows, RowValues) {
    Employee anna{"Meier", " Anna ", "17", " Verkauf ", "Bayern"};
    anna.daten = line("Urlaub", "30.04.2012", "04.05.2012") + line("Krank", "01.05.2012", "02.05.2012");
    anna.urlaub = "2012|30\r\n";
    const auto list = rows({anna});
    ASSERT_EQ(list.size(), 1u);
    const GridRow& r = list[0];
    // Two fixed columns plus 102 days.
    ASSERT_EQ(gridColumnCount(r), 104u);
    // Surname, the trimmed first name, and the personnel number in brackets.
    EXPECT_EQ(gridCellText(r, 0), "Meier, Anna (17)");
    EXPECT_EQ(gridCellText(r, 1), "Verkauf");
    // Entries sorted: Krank is entry 1, Urlaub entry 2.
    EXPECT_EQ(gridCellText(r, 2), "U|0|65535|2");
    EXPECT_EQ(gridCellText(r, 3), "K|255|16777215|1");  // holiday: the vacation entry is not shown
    EXPECT_EQ(gridCellText(r, 4), "U|0|65535|2");  // both entries: the later one wins
    EXPECT_EQ(gridCellText(r, 6), "U|0|65535|2");
    EXPECT_EQ(gridCellText(r, 7), "");  // Saturday
    // Columns 0 and 1 have no entry, 30.4 is Urlaub, 1.5 Krank, 2.5 to 4.5 Urlaub, and Saturday
    // 5.5 has none.
    const int expectedIndex[] = {0, 0, 2, 1, 2, 2, 2, 0};
    for (std::size_t column = 0; column < 8; ++column)
        EXPECT_EQ(gridEntryIndex(r, column), expectedIndex[column]) << column;
    EXPECT_EQ(gridCellText(r, 104), "");
    EXPECT_EQ(gridEntryIndex(r, 104), 0);
    EXPECT_EQ(r.vorname, "Anna");
    EXPECT_EQ(r.abteilung, "Verkauf");
    EXPECT_EQ(r.bundesland, "Bayern");
    EXPECT_EQ(r.personalnr, "17");
    EXPECT_TRUE(r.works[0]);  // Monday
    EXPECT_FALSE(r.works[5]);  // Saturday
    EXPECT_FALSE(r.inaktiv);
    // The URLAUB memo "2012|30" gives one item.
    ASSERT_EQ(r.urlaub.size(), 1u);
    EXPECT_EQ(r.daten.size(), 2u);
    EXPECT_EQ(r.recno, 1);
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(GridRows, DisplayNames) {
    struct Case {
        const char* nachname;
        const char* vorname;
        const char* personalnr;
        bool inaktiv;
        const char* expected;
    };
    const Case cases[] = {
        {"Meier", "", "", false, "Meier"},
        {"Meier", "Anna", "", false, "Meier, Anna"},
        {"Meier", "", "17", false, "Meier (17)"},
        {"Meier", "Anna", "17", true, "Meier, Anna (17) - inaktiv"},
    };
    for (const auto& c : cases) {
        GridRow row;
        row.nachname = c.nachname;
        row.vorname = c.vorname;
        row.personalnr = c.personalnr;
        row.inaktiv = c.inaktiv;
        EXPECT_EQ(displayName(row), c.expected);
    }
}

TEST_F(GridRows, EmptyInactiveAndDeleted) {
    EXPECT_TRUE(rows({}).empty());
    Employee a{"A"}, b{"B"}, gone{"Gone"};
    a.inaktiv = b.inaktiv = true;
    gone.deleted = true;
    // By default, inactive and deleted employees are both left out.
    EXPECT_TRUE(rows({a, b, gone}).empty());
    RowOptions showInactive;
    showInactive.showInactive = true;
    // showInactive brings back the inactive rows with the suffix, in file order, while the deleted
    // record stays hidden.
    EXPECT_EQ(names(rows({a, gone, b}, showInactive)),
              (std::vector<std::string>{"A - inaktiv", "B - inaktiv"}));
}

TEST_F(GridRows, OnlyWithEntries) {
    Employee outside{"Outside"}, unknown{"Unknown"}, weekend{"Weekend"}, shown{"Shown"}, blank{"Blank"};
    weekend.bundesland = "Bayern";
    outside.daten = line("Krank", "01.07.2012", "02.07.2012");
    // Neither of Unknown's lines fills a cell in the window, so Unknown is dropped like Outside,
    // whose entry lies in July.
    unknown.daten = line("urlaub", "30.04.2012", "04.05.2012") + line("Krank ", "02.05.2012", "");
    // Weekend's vacation days fall on a weekend or a Bayern holiday, so no cell of the row is
    // filled.
    weekend.daten = line("Urlaub", "05.05.2012", "06.05.2012") + line("Urlaub", "1.5.12", "1.5.12");
    shown.daten = line("Krank", "04.05.2012", "04.05.2012");
    blank.daten = line("Leer", "03.05.2012", "03.05.2012");
    const std::vector<Employee> staff = {outside, unknown, weekend, shown, blank};
    RowOptions only;
    only.onlyWithEntries = true;
    const auto list = rows(staff, only);
    // The kept rows stay in file order.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Shown", "Blank"}));
    EXPECT_EQ(gridCellText(list[1], 5), "|1|2|1");  // an empty abbreviation still fills the cell
    EXPECT_EQ(rows(staff).size(), 5u);
    // The range moves onto the entry; in evaluation mode the period decides.
    EXPECT_EQ(names(rows(staff, only, {Date(2012, 6, 25), 37, 102}))[0], "Outside");
    const auto period = rows(staff, only, evaluationRange(Date(2012, 7, 2), Date(2012, 7, 3)));
    ASSERT_EQ(period.size(), 1u);
    // A two-day evaluation range gives two day columns after the two fixed ones.
    ASSERT_EQ(gridColumnCount(period[0]), 4u);
    EXPECT_EQ(gridCellText(period[0], 2), "K|255|16777215|1");
    EXPECT_EQ(gridCellText(period[0], 3), "");
}

TEST_F(GridRows, VacationOverWeekendAndHoliday) {
    Employee bayern{"Bayern", "", "", "", "Bayern"}, none{"None"}, wrong{"Wrong", "", "", "", "bayern"};
    const std::string memo =
        line("Urlaub", "04.05.2012", "07.05.2012") + line("Urlaub", "16.05.2012", "18.05.2012");
    bayern.daten = none.daten = wrong.daten = memo;
    const auto list = rows({bayern, none, wrong});
    ASSERT_EQ(list.size(), 3u);
    // A day's column is 2 plus its days since kMonday; 4 May is column 6.
    auto cell = [&](std::size_t row, Date d) { return gridCellText(list[row], 2 + (d - kMonday)); };
    // The vacation shows on Friday and Monday but not on the weekend between, whatever the state.
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(cell(r, Date(2012, 5, 4)), "U|0|65535|1");  // Friday
        EXPECT_EQ(cell(r, Date(2012, 5, 5)), "");
        EXPECT_EQ(cell(r, Date(2012, 5, 6)), "");
        EXPECT_EQ(cell(r, Date(2012, 5, 7)), "U|0|65535|1");  // Monday
        EXPECT_EQ(cell(r, Date(2012, 5, 16)), "U|0|65535|2");
    }
    EXPECT_EQ(cell(0, Date(2012, 5, 17)), "");  // Christi Himmelfahrt in Bayern
    // "None" has no state and "bayern" does not match "Bayern", so both keep the vacation cell on
    // 17 May.
    EXPECT_EQ(cell(1, Date(2012, 5, 17)), "U|0|65535|2");
    EXPECT_EQ(cell(2, Date(2012, 5, 17)), "U|0|65535|2");
}

// The first and the last window the calendar can step to show their entries.
TEST_F(GridRows, WindowsAtTheEndsOfTheDateRange) {
    Employee e{"Meier"};
    e.daten = line("Krank", "01.01.0001", "02.01.0001") + line("Urlaub", "27.12.9999", "31.12.9999");
    // The last window starts on 20.9.9999, so its 102 days end on 30.12.9999: 11 days of
    // September, 31 of October, 30 of November and 30 of December.
    const Date firstWindow(1, 1, 1), lastWindow(9999, 9, 20);
    const auto start = rows({e}, {}, {firstWindow, 102, 102});
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(gridCellText(start[0], 2), "K|255|16777215|1");
    EXPECT_EQ(gridCellText(start[0], 3), "K|255|16777215|1");
    EXPECT_EQ(gridCellText(start[0], 4), "");
    const auto end = rows({e}, {}, {lastWindow, 102, 102});
    ASSERT_EQ(end.size(), 1u);
    auto cell = [&](Date d) { return gridCellText(end[0], std::size_t(2 + (d - lastWindow))); };
    EXPECT_EQ(cell(Date(9999, 12, 26)), "");
    // Urlaub has index 2 because Krank sorts before it.
    EXPECT_EQ(cell(Date(9999, 12, 27)), "U|0|65535|2");
    EXPECT_EQ(cell(Date(9999, 12, 30)), "U|0|65535|2");  // the last column
}

TEST_F(GridRows, SortsByBytes) {
    std::vector<Employee> staff = {Employee("van Dyk"), Employee("Zander"), Employee("\xD6zer"),
                                   Employee("adam"), Employee("Adam")};
    staff[0].abteilung = "AB";
    staff[1].abteilung = "A";
    staff[2].abteilung = "";
    staff[3].abteilung = "A";
    staff[4].abteilung = "AB";
    RowOptions byName, byDepartment, both;
    byName.sortByName = both.sortByName = true;
    byDepartment.sortByDepartment = both.sortByDepartment = true;
    // Plain byte order puts capitals before lower case and the name starting with a byte above
    // 0x7F last. With both options set, the name order wins.
    const std::vector<std::string> nameOrder = {"Adam", "Zander", "adam", "van Dyk", "\xD6zer"};
    EXPECT_EQ(names(rows(staff, byName)), nameOrder);
    EXPECT_EQ(names(rows(staff, both)), nameOrder);
    // No department first; "A" before "AB" although "Zander" > "Adam".
    EXPECT_EQ(names(rows(staff, byDepartment)),
              (std::vector<std::string>{"\xD6zer", "Zander", "adam", "Adam", "van Dyk"}));
    // Without sort options the rows keep file order.
    EXPECT_EQ(names(rows(staff)), (std::vector<std::string>{"van Dyk", "Zander", "\xD6zer", "adam", "Adam"}));
}

TEST_F(GridRows, DepartmentKeyCutsNamesAt50) {
    // Display names that agree in their first 50 bytes tie: the department key ignores the rest,
    // so such rows stay next to each other, but a shorter name beginning them does not win.
    const std::string stem(50, 'M');
    // Both stem names are 51 bytes long and differ only in their last byte.
    std::vector<Employee> staff = {Employee(stem + "B"), Employee("N"), Employee(stem + "A")};
    RowOptions byDepartment;
    byDepartment.sortByDepartment = true;
    const auto list = names(rows(staff, byDepartment));
    ASSERT_EQ(list.size(), 3u);
    // 'N' is above 'M' in byte order, so N comes after both cut names.
    EXPECT_EQ(list[2], "N");
    EXPECT_EQ(list[0].substr(0, 50), stem);
    EXPECT_EQ(list[1].substr(0, 50), stem);
}

TEST_F(GridRows, TypesAsTheyAreAtTheBuild) {
    Employee e{"E"};
    e.daten = line("Krank", "30.04.2012", "30.04.2012");
    EXPECT_EQ(gridCellText(rows({e})[0], 2), "K|255|16777215|1");
    // Record 2 of the types table is Krank. Its pane colour, changed to 99, appears in the next
    // build.
    ASSERT_TRUE(types.goTo(2));
    types.setNumber("CLRPANE", 99);
    ASSERT_TRUE(types.post());
    EXPECT_EQ(gridCellText(rows({e})[0], 2), "K|255|99|1");
}

TEST_F(GridRows, RefillForAnotherRangeIsARead) {
    Employee now{"Now"}, later{"Later"}, none{"None"}, away{"Away"}, both{"Both", "", "", "", "Bayern"};
    now.daten = line("Krank", "02.05.2012", "03.05.2012");
    later.daten = line("Krank", "26.06.2012", "26.06.2012");
    away.inaktiv = true;
    away.daten = now.daten;
    both.daten = now.daten + line("Urlaub", "25.06.2012", "29.06.2012");
    const std::vector<Employee> staff = {now, later, none, away, both};
    const DayRange june = {Date(2012, 6, 25), 37, 102};
    // The cells and record numbers of the shown rows.
    const auto view = [](ShownRows rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) {
            out.push_back(std::to_string(r.recno));
            for (std::size_t c = 0; c < gridColumnCount(r); ++c)
                out.push_back(gridCellText(r, c));
        }
        return out;
    };
    // Each option set runs one pass. The colour change is undone at its end so the second pass
    // starts from 16777215.
    for (RowOptions options : {RowOptions{true, false, true, false}, RowOptions{false, true, false, true}}) {
        const std::vector<GridRow> inJune = build(staff, june, options).rows;
        const std::vector<GridRow> inMay = build(staff, kScreen, options).rows;
        PlanRows refilled;
        // The plan is read once for the May window. fillDays then refills the same rows for June,
        // and they must match a fresh June build.
        ASSERT_TRUE(refilled.read(plan, dir.file("plan.dbf"), types, holidays, kScreen, options));
        refilled.fillDays(types, holidays, june);
        EXPECT_EQ(view(refilled), view(inJune));
        // The entry types as they are at the step.
        ASSERT_TRUE(types.goTo(2));
        types.setNumber("CLRPANE", 99);
        ASSERT_TRUE(types.post());
        refilled.fillDays(types, holidays, kScreen);
        EXPECT_EQ(view(refilled), view(build(staff, kScreen, options).rows));
        // After the colour change, the refilled May rows differ from the earlier May build, so
        // fillDays takes the types as they are at each step.
        EXPECT_NE(view(refilled), view(inMay));
        EXPECT_EQ(gridCellText(refilled[0], 4), "K|255|99|1");
        types.setNumber("CLRPANE", 16777215);
        ASSERT_TRUE(types.post());
    }
}

TEST_F(GridRows, DamagedMemoIsReportedAndTheRowKept) {
    Employee e{"E"};
    e.daten = line("Krank", "30.04.2012", "30.04.2012");
    testing::writePlan(dir.file("plan.dbf"), {e});
    std::filesystem::resize_file(dir.file("plan.fpt"), 512);  // memo blocks gone
    ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
    const auto result = ReadDaten(plan, types, holidays, kScreen, {});
    // The read reports a failed status whose message names the plan, yet it still returns the row
    // with its name.
    EXPECT_FALSE(result.status);
    EXPECT_NE(result.status.message().find("plan"), std::string::npos);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(gridCellText(result.rows[0], 0), "E");
}

TEST(MasterLists, SetVariabeln) {
    TempDir dir;
    testing::writeDepartments(dir.file("Abteilungen.dbf"), {" Verkauf ", "Einkauf"});
    testing::writePeriods(dir.file("Betriebsurlaub.dbf"), {{Date(2012, 12, 24), Date(2012, 12, 31)}});
    testing::writeEntryTypes(dir.file("Eintraege.dbf"),
                             {{" U ", " Urlaub ", 0, 65535, true, 8}, {"K", "Krank", 1, 2, false, 4}});
    RecordingAlertSink alerts;
    DataSet abteilungen{alerts}, betriebsurlaub{alerts}, eintraege{alerts};
    ASSERT_TRUE(abteilungen.open(dir.file("Abteilungen.dbf")));
    ASSERT_TRUE(betriebsurlaub.open(dir.file("Betriebsurlaub.dbf")));
    ASSERT_TRUE(eintraege.open(dir.file("Eintraege.dbf")));
    // Although the departments data set is ordered by TEXT, the list keeps record order, Verkauf
    // before Einkauf, behind an empty first item.
    abteilungen.setOrder("TEXT");  // a column sort of the settings dialog
    ASSERT_TRUE(eintraege.goTo(2));

    AppData app;
    const auto legend = SetVariabeln(app, abteilungen, betriebsurlaub, eintraege);
    EXPECT_EQ(app.aAbteilungen, (std::vector<std::string>{"", "Verkauf", "Einkauf"}));
    ASSERT_EQ(app.aBetriebsurlaub.size(), 1u);
    EXPECT_EQ(app.aBetriebsurlaub[0].bis, Date(2012, 12, 31));
    ASSERT_EQ(app.aEintraege.size(), 2u);
    EXPECT_EQ(app.aEintraege[0].kuerzel, "U");
    EXPECT_EQ(app.aEintraege[0].clrPane, 65535);
    EXPECT_TRUE(app.aEintraege[0].urlaub);
    EXPECT_EQ(app.aEintraege[1].zeit, 4);
    EXPECT_EQ(app.aEintraege2, (std::vector<std::string>{"Urlaub", "Krank"}));
    EXPECT_EQ(eintraege.recno(), 2);  // the data set stays where it was

    // The legend has eight items: the two types, a blank item with text colour 0, then five shaded
    // day kinds with text colour -1 and the pane colour that AppData holds for each.
    ASSERT_EQ(legend.size(), 8u);
    EXPECT_EQ(legend[1].text, "Krank");
    EXPECT_EQ(legend[2].text, "");
    EXPECT_EQ(legend[2].clrText, 0);
    const char* shaded[] = {"Samstag", "Sonntag", "Heute", "Feiertag", "Betriebsurlaub"};
    const long colours[] = {app.nClrPaneSamstag, app.nClrPaneSonntag, app.nClrPaneHeute, app.nClrPaneFeiertag,
                            app.nClrPaneBetriebsurlaub};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(legend[3 + i].text, shaded[i]);
        EXPECT_EQ(legend[3 + i].clrText, -1);
        EXPECT_EQ(legend[3 + i].clrPane, colours[i]);
    }
    EXPECT_TRUE(alerts.messages.empty());
}

}  // namespace
}  // namespace planorix
