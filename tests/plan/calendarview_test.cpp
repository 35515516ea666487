#include "plan/calendarview.h"

#include <gtest/gtest.h>

namespace planorix {
namespace {

Date d(int day, int month, int year) { return Date(year, month, day); }

TEST(CalendarView, FirstShownDayIsMondayOfThePreviousWeek) {
    EXPECT_EQ(firstShownDay(d(16, 12, 2026)), d(7, 12, 2026));  // Wednesday
    EXPECT_EQ(firstShownDay(d(14, 12, 2026)), d(7, 12, 2026));  // Monday: minus 7
    EXPECT_EQ(firstShownDay(d(20, 12, 2026)), d(7, 12, 2026));  // Sunday: minus 13
}

TEST(CalendarView, DayCountFromWidthStaysWithinTheDayColumns) {
    const struct {
        int width;
        int days;
    } cases[] = {{1000, 25}, {1280, 37},  {1920, 64},  {382, 0},    {358, 0},
                 {0, 0},     {2829, 101}, {2830, 102}, {2854, 102}, {5000, 102}};
    for (const auto& c : cases)
        EXPECT_EQ(ganttDaysForWidth(c.width), c.days) << c.width;
}

TEST(CalendarView, Titles) {
    EXPECT_EQ(dayColumnTitle(d(7, 12, 2026)), "7\r\nMo");
    EXPECT_EQ(dayColumnTitle(d(16, 12, 2026)), "16\r\nMi");
    EXPECT_EQ(dayColumnTitle(d(20, 12, 2026)), "20\r\nSo");
    EXPECT_EQ(monthTitle(d(1, 3, 2027)), "M\xE4rz 2027");
    EXPECT_EQ(weekTitle(d(29, 12, 2025)), "1. KW");
    EXPECT_EQ(weekTitle(d(28, 12, 2026)), "53. KW");
}

TEST(CalendarView, BarsForTheReferenceExample) {
    const auto bars = calendarBars(d(7, 12, 2026), 37);
    const std::vector<BarItem> months = {{"Dezember 2026", 600}, {"Januar 2027", 744}};
    EXPECT_EQ(bars.months, months);
    const std::vector<BarItem> weeks = {{"50. KW", 168}, {"51. KW", 168}, {"52. KW", 168},
                                        {"53. KW", 168}, {"1. KW", 168},  {"2. KW", 168}};
    EXPECT_EQ(bars.weeks, weeks);
}

TEST(CalendarView, LeadingMonthItem) {
    // First shown day on the 1st: no leading item.
    auto bars = calendarBars(d(1, 3, 2027), 40);
    ASSERT_FALSE(bars.months.empty());
    EXPECT_EQ(bars.months[0], (BarItem{"M\xE4rz 2027", 24 * 31}));
    // The 1st at k = 2 to 6: a leading item without title.
    bars = calendarBars(d(28, 12, 2026), 10);  // 1 January at k = 5
    ASSERT_EQ(bars.months.size(), 2u);
    EXPECT_EQ(bars.months[0], (BarItem{"", 96}));
    // The 1st at k = 7: titled with the month before.
    bars = calendarBars(d(26, 4, 2027), 10);  // 1 May at k = 6: still too narrow
    EXPECT_EQ(bars.months[0].title, "");
    bars = calendarBars(d(25, 1, 2027), 10);  // 1 February at k = 8
    EXPECT_EQ(bars.months[0], (BarItem{"Januar 2027", 168}));
    // No first of a month among the days: empty bar; zero days: nothing at all.
    EXPECT_TRUE(calendarBars(d(7, 12, 2026), 20).months.empty());
    EXPECT_TRUE(calendarBars(d(7, 12, 2026), 0).weeks.empty());
}

struct ShadingCase : ::testing::Test {
    ShadingColours colours{1, 2, 3, 4, 5};
    Date today = d(16, 12, 2026);
    std::vector<Period> betriebsurlaub = {{d(21, 12, 2026), d(31, 12, 2026)}};
    HolidayTest holidays = [](Date day, std::string_view state) {
        return state == "Bayern" &&
               (day == d(25, 12, 2026) || day == d(27, 12, 2026) || day == d(16, 12, 2026));
    };
    CellLook look(std::string_view text, Date day, std::string_view state = "Bayern") {
        return ganttCellLook(text, day, today, state, holidays, betriebsurlaub, colours);
    }
};

TEST_F(ShadingCase, FirstRuleWins) {
    const struct {
        Date day;
        std::string_view state;
        std::optional<long> colour;
    } cases[] = {
        {d(16, 12, 2026), "Bayern", 1},  // today before holiday
        {d(25, 12, 2026), "Bayern", 2},  // holiday of the row's state inside company holiday
        {d(25, 12, 2026), "Berlin", 5},  // same day, another state: company holiday
        {d(27, 12, 2026), "Bayern", 2},  // holiday on a Sunday
        {d(26, 12, 2026), "Bayern", 3},  // Saturday inside company holiday
        {d(20, 12, 2026), "", 4},  // Sunday, no state
        {d(22, 12, 2026), "", 5},  // company holiday
        {d(15, 12, 2026), "Bayern", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto l = look("", c.day, c.state);
        EXPECT_EQ(l.background, c.colour) << c.day.toText() << " " << c.state;
        EXPECT_EQ(l.textColour, c.colour) << c.day.toText();
    }
}

TEST_F(ShadingCase, EntryColoursWinOnToday) {
    const auto l = look("U|0|65535|3", today);
    EXPECT_EQ(l.text, "U");
    EXPECT_EQ(l.textColour, 0);
    EXPECT_EQ(l.background, 65535);
    EXPECT_EQ(parseDayCell("U|0|65535|3").index, 3);
    EXPECT_EQ(parseDayCell("|255|0|1").kuerzel, "");
}

TEST(CalendarView, NameAndLegendColours) {
    EXPECT_EQ(nameCellLook("Meier - inaktiv", true).textColour, kInactiveTextColour);
    EXPECT_FALSE(nameCellLook("Meier", false).textColour);
    LegendRow swatch{"", "Samstag", -1, 777, false, 0};
    EXPECT_EQ(legendCellLook(swatch).background, 777);
    EXPECT_EQ(legendCellLook(swatch).textColour, 777);
    LegendRow type{"U", "Urlaub", 255, 65535, true, 8};
    EXPECT_EQ(legendCellLook(type).textColour, 255);
    EXPECT_EQ(legendCellLook(type).text, "U");
    LegendRow blank{};
    EXPECT_FALSE(legendCellLook(blank).background);
}

TEST(CalendarView, SelectedDayLabel) {
    const Date first = d(7, 12, 2026);
    EXPECT_EQ(aktTagText(first, 12), "Gew\xE4hlter Tag: Mittwoch, 16.12.2026");
    EXPECT_EQ(aktTagText(first, 3), "Gew\xE4hlter Tag: Montag, 07.12.2026");
    EXPECT_EQ(aktTagText(first, 2), "");
    EXPECT_EQ(aktTagText(first, 0), "");
    // With the employee of the current row beside the day, so that a keyboard user keeps the place.
    EXPECT_EQ(aktTagText(first, 12, "Meier, Anna"),
              "Gew\xE4hlter Tag: Mittwoch, 16.12.2026 \x96 Meier, Anna");
    EXPECT_EQ(aktTagText(first, 2, "Meier, Anna"), "");
}

TEST(CalendarView, NavigationSteps) {
    const struct {
        Date from;
        int unit;
        long count;
        bool forward;
        Date to;
    } cases[] = {
        {d(16, 12, 2026), 1, 2, true, d(30, 12, 2026)},
        {d(31, 1, 2027), 2, 1, true, d(28, 2, 2027)},
        {d(28, 2, 2027), 2, 1, true, d(28, 3, 2027)},
        {d(31, 3, 2027), 2, 1, false, d(28, 2, 2027)},
        {d(31, 1, 2028), 2, 1, true, d(29, 2, 2028)},
        {d(16, 12, 2027), 3, 1, true, d(15, 12, 2028)},
        {d(15, 12, 2028), 3, 1, false, d(16, 12, 2027)},
        {d(16, 12, 2026), 2, 0, true, d(16, 12, 2026)},
        {d(16, 12, 2026), 0, 5, true, d(16, 12, 2026)},
        {d(16, 12, 2026), 4, 5, false, d(16, 12, 2026)},
        // A typed count that leaves the calendar's years keeps the date.
        {d(16, 12, 2026), 1, 999999999, true, d(16, 12, 2026)},
        {d(16, 12, 2026), 2, 999999999, false, d(16, 12, 2026)},
        {d(16, 12, 2026), 3, 99999, false, d(16, 12, 2026)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepDate(c.from, c.unit, c.count, c.forward), c.to)
            << c.from.toText() << " unit " << c.unit;
    EXPECT_EQ(firstShownDay(stepDate(d(16, 12, 2026), 1, 2, true)), d(21, 12, 2026));
}

// Near the ends of the date range a step moves only as far as all 102 shown days stay dates.
TEST(CalendarView, NavigationStopsAtTheEndsOfTheDateRange) {
    const struct {
        Date from;
        int unit;
        bool forward;
        Date to;
    } cases[] = {
        {d(15, 1, 1), 1, false, d(8, 1, 1)},  // shows 01.01.0001 on
        {d(8, 1, 1), 1, false, d(8, 1, 1)},
        {d(1, 1, 2), 3, false, d(1, 1, 2)},
        {d(8, 2, 1), 2, false, d(8, 1, 1)},
        {d(26, 9, 9999), 1, true, d(3, 10, 9999)},  // shows up to 30.12.9999
        {d(3, 10, 9999), 1, true, d(3, 10, 9999)},
        {d(4, 9, 9999), 2, true, d(4, 9, 9999)},
        {d(1, 1, 9999), 3, true, d(1, 1, 9999)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepDate(c.from, c.unit, 1, c.forward), c.to) << c.from.toText() << " unit " << c.unit;
    // Stepping on in either direction comes to rest with every shown day a date.
    for (const bool forward : {true, false}) {
        Date cur = d(16, 12, forward ? 9998 : 2);
        for (int step = 0; step < 120; ++step)
            cur = stepDate(cur, 1, 1, forward);
        EXPECT_EQ(cur, forward ? d(29, 9, 9999) : d(8, 1, 1));
        const Date first = firstShownDay(cur);
        EXPECT_EQ(first, forward ? d(20, 9, 9999) : d(1, 1, 1));
        EXPECT_EQ(columnDate(first, 2 + kDayColumns), forward ? d(30, 12, 9999) : d(12, 4, 1));
        EXPECT_EQ(calendarBars(first, kDayColumns, 18).months.back().title,
                  forward ? "Dezember 9999" : "April 1");
    }
}

GridRow row(std::string name, std::string dept, long recno) {
    GridRow r;
    r.name = std::move(name);
    r.abteilung = std::move(dept);
    r.recno = recno;
    return r;
}

TEST(CalendarView, SearchInNameThenDepartment) {
    const std::vector<GridRow> rows = {row("Adam, Bea", "Lager", 1), row("Berg, Ute (17)", "Vertrieb", 2),
                                       row("Cohn", "Meierei", 3),    row("Meier, Anna", "Meierei", 4),
                                       row("\xD6zer", "", 5),        row("Zander - inaktiv", "", 6)};
    const struct {
        std::string_view text;
        std::optional<std::size_t> row;
        int column;
    } cases[] = {
        {"mei", 2, 2},  // department of row 3 before the name of row 4
        {"anna", 3, 1},
        {"(17)", 1, 1},
        {"  lager ", 0, 2},
        {"\xF6zer", std::nullopt, 0},  // umlauts keep their case
        {"inaktiv", 5, 1},
        {"   ", std::nullopt, 0},
        {"xyz", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto hit = searchRows(rows, c.text);
        ASSERT_EQ(hit.has_value(), c.row.has_value()) << c.text;
        if (hit) {
            EXPECT_EQ(hit->row, *c.row) << c.text;
            EXPECT_EQ(hit->column, c.column) << c.text;
        }
    }
    // Both name and department of one row hold the text: the name column.
    EXPECT_EQ(searchRows(std::vector<GridRow>{row("Lagerer", "Lager", 1)}, "lager")->column, 1);
}

TEST(CalendarView, RowOfRecordFallsBackToTheFirstRow) {
    const std::vector<GridRow> rows = {row("A", "", 5), row("B", "", 9)};
    EXPECT_EQ(rowOfRecord(rows, 9), 1u);
    EXPECT_EQ(rowOfRecord(rows, 4), 0u);
    EXPECT_EQ(rowOfRecord({}, 4), 0u);
}

TEST(CalendarView, ColumnTitles) {
    EXPECT_EQ(sortCaption(firstColumnTitle(true)), "Sortiert nach Projekt");
    EXPECT_EQ(sortCaption(firstColumnTitle(false)), "Sortiert nach Mitarbeiter");
    EXPECT_EQ(secondColumnTitle(true), "Mitarbeiter");
    EXPECT_EQ(secondColumnTitle(false), "Abteilung");
}

}  // namespace
}  // namespace planorix
