#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/rows.h"
#include "base/celllook.h"
#include "base/date.h"

// The rules of the calendar view: which days are shown, their titles, the month and week bars,
// the colours of a cell, the selected-day label, navigation steps and the search. No Qt here.
namespace planorix {

inline constexpr int kDayColumns = 102;  // day columns of the grid
inline constexpr int kNameColumns = 2;  // display name and department
inline constexpr int kNameColumnWidth = 180;
inline constexpr int kRowSelectorWidth = 22;
inline constexpr int kDayWidth = 24;  // nBrwDayWidth
inline constexpr long kInactiveTextColour = 8421504;

// The Monday of the week that holds dCurDate - 7.
Date firstShownDay(Date curDate);
// Day columns that fit a grid area of the given width, kept within 0 to 102.
int ganttDaysForWidth(int areaWidth, int dayWidth = kDayWidth);

// "16\r\nMi": day of the month, CR LF, first two letters of the German weekday.
std::string dayColumnTitle(Date d);
// "Dezember 2026".
std::string monthTitle(Date d);
// "53. KW" (ISO 8601 week).
std::string weekTitle(Date d);

struct BarItem {
    std::string title;
    int width = 0;  // pixels
    friend bool operator==(const BarItem&, const BarItem&) = default;
};

struct CalendarBars {
    std::vector<BarItem> months;
    std::vector<BarItem> weeks;
};

// The month and week bar items for `days` days from `first` (a Monday).
CalendarBars calendarBars(Date first, int days, int dayWidth = kDayWidth);

// The shading colours of AppData.
struct ShadingColours {
    long heute = 0;
    long feiertag = 0;
    long samstag = 0;
    long sonntag = 0;
    long betriebsurlaub = 0;
};

// A day cell text split at "|": abbreviation, text colour, background, entry index.
struct DayCell {
    std::string kuerzel;
    long clrText = 0;
    long clrPane = 0;
    int index = 0;
};
DayCell parseDayCell(std::string_view text);

using HolidayTest = std::function<bool(Date day, std::string_view bundesland)>;

// ShowGanttCell: an entry's colours, else the first shading rule that applies to the day.
CellLook ganttCellLook(std::string_view cellText, Date day, Date today, std::string_view bundesland,
                       const HolidayTest& isHoliday, const std::vector<Period>& betriebsurlaub,
                       const ShadingColours& colours);
// ShowGanttCell2: grey text for inactive employees.
CellLook nameCellLook(std::string_view cellText, bool inaktiv);
// ShowLegendeFarben: a swatch for the shaded-day rows, the type's colours for entry types.
CellLook legendCellLook(const LegendRow& row);

// Label text for the selected grid column (1-based; day columns from 3) and the current row's
// employee, named after the day; "" on a name column.
std::string aktTagText(Date first, int selectedColumn, const std::string& employee = {});
// SelectedRowDate: the day of a day column.
Date columnDate(Date first, int column);

// What a cell of the grid (1-based column) says to assistive technology: a name column its
// text, a day with an entry the entry's type and dates ("Urlaub, 14.12.2026 \x96 16.12.2026"),
// any other day its date.
std::string cellSpokenName(const GridRow& row, int column, Date first);

enum class StepUnit { Weeks = 1, Months = 2, Years = 3 };
// KalenderVor / KalenderZurueck: the new reference date; an unknown unit, or a step after which
// one of the 102 shown days would lie beyond the dates that can be held, leaves it.
Date stepDate(Date cur, int unit, long count, bool forward);

// 0-based position of the row with the record number, or 0 when none has it.
std::size_t rowOfRecord(ShownRows rows, long recno);

struct SearchHit {
    std::size_t row = 0;  // 0-based
    int column = 1;  // 1 display name, 2 department
};
// The first row whose display name, then department, contains the text (a-z ignoring case).
std::optional<SearchHit> searchRows(ShownRows rows, std::string_view text);

// Column titles after the two relabel options.
std::string firstColumnTitle(bool projekt);
std::string secondColumnTitle(bool mitarbeiter);
std::string sortCaption(std::string_view columnTitle);

}  // namespace planorix
