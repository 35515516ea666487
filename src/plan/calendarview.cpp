/*
 * Computes what the planning calendar grid shows, as plain values with no widgets: the first day
 * and how many day columns fit, the month and week bars, each cell's text and colours, spoken
 * names, date stepping, and row lookup and search. Day columns follow the name columns, and
 * columnDate maps a column number to its date. A day cell's text holds bar-separated fields that
 * parseDayCell splits into kuerzel, colours and entry index. An empty day cell is shaded by a
 * fixed order of rules.
 */
#include "plan/calendarview.h"

#include <algorithm>

#include "base/kptools.h"
#include "base/numbers.h"
#include "base/win1252.h"

namespace planorix {

namespace {

constexpr int kMonday = 2;  // Date::weekday counts from Sunday = 1
constexpr int kSaturday = 7;
constexpr int kSunday = 1;

int daysInMonth(Date d) { return d.endOfMonth().day(); }

bool inPeriods(Date day, const std::vector<Period>& periods) {
    return std::any_of(periods.begin(), periods.end(),
                       [day](const Period& p) { return p.von <= day && day <= p.bis; });
}

// Splits at every '|' and keeps empty fields. A text without a bar, even an empty one, gives one
// field, so fields[0] always exists for parseDayCell.
std::vector<std::string> splitBars(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        fields.emplace_back(text.substr(start, bar - start));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

bool contains(std::string_view haystack, const std::string& needle) {
    return upper(TRM(haystack)).find(needle) != std::string::npos;
}

}  // namespace

Date firstShownDay(Date curDate) { return GETMONDAYOFDATE(curDate - 7); }

int ganttDaysForWidth(int areaWidth, int dayWidth) {
    // Takes off two name columns and the row selector. For example, were they 150 pixels each and
    // 20, an area of 1000 leaves 680, which is 34 days at 20 pixels, capped at kDayColumns.
    const int rest = areaWidth - 2 * kNameColumnWidth - kRowSelectorWidth;
    if (rest <= 0 || dayWidth <= 0)
        return 0;
    return std::min(rest / dayWidth, kDayColumns);
}

std::string dayColumnTitle(Date d) { return std::to_string(d.day()) + "\r\n" + d.dayName().substr(0, 2); }

std::string monthTitle(Date d) { return d.monthName() + " " + std::to_string(d.year()); }

std::string weekTitle(Date d) { return std::to_string(d.isoWeek()) + ". KW"; }

CalendarBars calendarBars(Date first, int days, int dayWidth) {
    CalendarBars bars;
    for (int k = 1; k <= days; ++k) {
        const Date d = first + (k - 1);
        if (d.day() == 1) {
            // Before the first month that begins in view, a bar covers the k-1 days already shown.
            // A span starting on the 27th of a 31-day month reaches the 1st at k = 6, giving an
            // untitled bar 5 days wide; only from k >= 7 does it carry the previous month's title.
            if (bars.months.empty() && k > 1)
                bars.months.push_back({k >= 7 ? monthTitle(d - 1) : "", dayWidth * (k - 1)});
            bars.months.push_back({monthTitle(d), dayWidth * daysInMonth(d)});
        }
        // Week bars start only on Mondays and are seven days wide; days before the first Monday
        // get no bar.
        if (d.weekday() == kMonday)
            bars.weeks.push_back({weekTitle(d), dayWidth * 7});
    }
    return bars;
}

DayCell parseDayCell(std::string_view text) {
    const auto fields = splitBars(text);
    DayCell cell;
    cell.kuerzel = fields[0];
    if (fields.size() > 1)
        cell.clrText = long(readNumber(fields[1]));
    if (fields.size() > 2)
        cell.clrPane = long(readNumber(fields[2]));
    if (fields.size() > 3)
        cell.index = int(readNumber(fields[3]));
    return cell;
}

CellLook ganttCellLook(std::string_view cellText, Date day, Date today, std::string_view bundesland,
                       const HolidayTest& isHoliday, const std::vector<Period>& betriebsurlaub,
                       const ShadingColours& colours) {
    if (!cellText.empty()) {
        const DayCell cell = parseDayCell(cellText);
        return {cell.kuerzel, cell.clrText, cell.clrPane};
    }
    const auto shaded = [](long colour) { return CellLook{"", colour, colour}; };
    // Empty cells take the first rule that matches: today, a holiday in bundesland (skipped when
    // isHoliday is empty), Saturday, Sunday, then a betriebsurlaub period. A holiday on a Saturday
    // thus takes the feiertag colour.
    if (day == today)
        return shaded(colours.heute);
    if (isHoliday && isHoliday(day, bundesland))
        return shaded(colours.feiertag);
    if (day.weekday() == kSaturday)
        return shaded(colours.samstag);
    if (day.weekday() == kSunday)
        return shaded(colours.sonntag);
    if (inPeriods(day, betriebsurlaub))
        return shaded(colours.betriebsurlaub);
    return {};
}

CellLook nameCellLook(std::string_view cellText, bool inaktiv) {
    CellLook look{std::string(cellText), std::nullopt, std::nullopt};
    if (inaktiv)
        look.textColour = kInactiveTextColour;
    return look;
}

CellLook legendCellLook(const LegendRow& row) {
    // A clrText of -1 paints both text and pane in the pane colour.
    if (row.clrText == -1)
        return {row.kuerzel, row.clrPane, row.clrPane};
    // Other colour pairs are used as they are, unless their sum is 0, as when both are 0, which
    // leaves both colours unset.
    if (row.clrText + row.clrPane != 0)
        return {row.kuerzel, row.clrText, row.clrPane};
    return {row.kuerzel, std::nullopt, std::nullopt};
}

// Column 3 maps to first, so column 5, for example, is first + 2.
Date columnDate(Date first, int column) { return first + (column - 3); }

std::string cellSpokenName(const GridRow& row, int column, Date first) {
    if (column <= kNameColumns)
        return gridCellText(row, std::size_t(column - 1));
    const int index = gridEntryIndex(row, std::size_t(column - 1));
    if (index < 1 || std::size_t(index) > row.daten.size())
        return columnDate(first, column).toText();
    const Entry& entry = row.daten[std::size_t(index - 1)];
    return TRM(entry.type) + ", " + entry.from.toText() + " \x96 " + entry.to.toText();
}

std::string aktTagText(Date first, int selectedColumn, const std::string& employee) {
    if (selectedColumn <= kNameColumns)
        return "";
    const Date day = columnDate(first, selectedColumn);
    const std::string text = "Gew\xE4hlter Tag: " + day.dayName() + ", " + day.toText();
    return employee.empty() ? text : text + " \x96 " + employee;
}

namespace {

Date steppedDate(Date cur, int unit, long n) {
    switch (StepUnit(unit)) {
    case StepUnit::Weeks: return cur + 7 * n;
    case StepUnit::Months: return cur.addMonths(int(n));
    // A year steps 365 days, so a step across a 29 February lands one day off the same calendar
    // date.
    case StepUnit::Years: return cur + 365 * n;
    }
    return cur;
}

}  // namespace

Date stepDate(Date cur, int unit, long count, bool forward) {
    const Date next = steppedDate(cur, unit, forward ? count : -count);
    // A step that would show a day beyond the dates a date can hold would leave columns
    // without a date.
    const Date first = firstShownDay(next);
    return first.empty() || (first + (kDayColumns - 1)).empty() ? cur : next;
}

std::size_t rowOfRecord(ShownRows rows, long recno) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows.asRead(i).recno == recno)
            return i;
    // A record not among the rows gives row 0, the same as a match in the first row.
    return 0;
}

std::optional<SearchHit> searchRows(ShownRows rows, std::string_view text) {
    if (isBlank(text))
        return std::nullopt;
    const std::string s = upper(TRM(text));
    // Rows are scanned top down, the first name column before the second; the hit's column is
    // 1-based.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (contains(gridCellText(rows.asRead(i), 0), s))
            return SearchHit{i, 1};
        if (contains(gridCellText(rows.asRead(i), 1), s))
            return SearchHit{i, 2};
    }
    return std::nullopt;
}

std::string firstColumnTitle(bool projekt) { return projekt ? "Projekt" : "Mitarbeiter"; }

std::string secondColumnTitle(bool mitarbeiter) { return mitarbeiter ? "Mitarbeiter" : "Abteilung"; }

std::string sortCaption(std::string_view columnTitle) { return "Sortiert nach " + std::string(columnTitle); }

}  // namespace planorix
