/*
 * Filters evaluation rows by department and draws them as a calendar grid, with one column per day
 * of the period. CalendarLayout scales the settings by ten into page units and measures the two
 * text columns. It splits the period into blocks and draws them one below the other. Rows go down
 * first; the head and the grid lines of each page are drawn afterwards by printHeader, once
 * rowsOnPage_ gives the count of rows on that page. from_, days_, top_ and rowsOnPage_ are the
 * per-block state shared by the drawing methods.
 */
#include "reports/calendarprintout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/kptools.h"
#include "base/listlookup.h"
#include "base/win1252.h"
#include "print/canvas.h"

namespace planorix {

using print::Align;
using print::Canvas;
using print::Point;
using print::Rect;
using print::TextFlow;

int departmentEntry(std::string_view department, const std::vector<std::string>& entries) {
    return entryFor(entries, department, false);
}

bool departmentPasses(const DepartmentFilter& filter, std::string_view department) {
    // All passes every row; otherwise the entry must be found and flagged, so -1 or an index past
    // selected fails.
    if (filter.all)
        return true;
    const int i = departmentEntry(department, filter.entries);
    return i >= 0 && std::size_t(i) < filter.selected.size() && filter.selected[std::size_t(i)];
}

namespace {

// A colour number of a day cell as the screen takes it: through a signed integer, its low
// three bytes.
print::Color cellColour(long number) { return print::Color(number & 0xFFFFFF); }

// The running state of one printout: the geometry and the position of the next row.
class CalendarLayout {
public:
    CalendarLayout(print::PrintJob& job, const CalendarPrintInput& in) : job_(job), in_(in), s_(in.settings) {
        // Example: randOben 12.34 becomes 123. vertZugabe_ insets text from the vertical rules,
        // and only when they are drawn.
        topDefault_ = std::round(s_.randOben * 10);
        tab1_ = std::round(s_.randLinks * 10);
        h_ = std::round(s_.zellenhoehe * 10);
        ganttWidth_ = std::round(s_.zellenbreite * 10);
        vertZugabe_ = s_.vertLines ? 10 : 0;
    }

    void run() {
        // One font serves the whole run.
        canvas().setFont({s_.fontName, double(printFontSize(s_.fontSize)), s_.fontBold, s_.fontItalic});
        columnStops();
        // Both ends count: the same date for von and bis gives one day.
        const int days = int(s_.datumBis - s_.datumVon) + 1;
        const auto blocks = calendarBlocks(s_.datumVon, days, s_.blockumbruch, s_.umbruchTage, s_.umbruchArt);
        int offset = 0;
        double end = 0;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            // A later block starts 80 below the end of the previous grid; the first block is never
            // tested and starts at the top.
            double y0 = k == 0 ? topDefault_ : end + 80;
            if (k > 0 && !fits(y0)) {
                job_.newPage();
                y0 = topDefault_;
            }
            end = drawBlock(blocks[k], offset, y0);
            // offset counts the days of earlier blocks and moves the day cells to this block's
            // columns.
            offset += blocks[k].days;
        }
    }

private:
    Canvas& canvas() { return job_.canvas(); }
    // With kopfNurErste, pages after the first get no head and no head height.
    bool headerOnCurPage() const { return !s_.kopfNurErste || job_.pageNumber() == 1; }
    // Four rows: month, week, and day number with name over two.
    double headHeight() const { return headerOnCurPage() ? 4 * h_ : 0; }
    double limit() { return canvas().paperLength() - 120; }

    // A later block starts on this page only when its head and one row fit above the limit.
    bool fits(double y0) { return y0 + headHeight() + h_ <= limit(); }

    void columnStops() {
        double w1 = 0, w2 = 0;
        for (const GridRow& row : *in_.rows) {
            // Measured over every row, also the ones the filter will skip.
            w1 = std::max(w1, canvas().textWidth(TRM(gridCellText(row, 0))));
            w2 = std::max(w2, canvas().textWidth(TRM(gridCellText(row, 1))));
        }
        // Example: tab1 100, widest text 212.4, lines on: 100 + 212 + 30 + 10 = 352. Without text
        // columns the days start at tab1.
        tab2_ = tab1_ + std::round(w1) + 30 + vertZugabe_;
        tab3_ = in_.printColumns ? tab2_ + std::round(w2) + 30 + vertZugabe_ : tab1_;
    }

    // Draws the block's rows from y0 on, breaking pages where needed; returns where its grid
    // ended on the last page.
    double drawBlock(const CalendarBlock& block, int offset, double y0) {
        from_ = block.first;
        days_ = block.days;
        top_ = y0 + headHeight();
        rowsOnPage_ = 0;
        for (const GridRow& row : *in_.rows) {
            if (!departmentPasses(in_.filter, row.abteilung))
                continue;
            drawRow(row, offset);
            top_ += h_;
            ++rowsOnPage_;
            // The page's head and lines come after its rows, so printHeader runs before the break;
            // its top_ is then replaced by the new page's first row.
            if (top_ >= limit()) {
                printHeader(y0);
                job_.newPage();
                y0 = topDefault_;
                top_ = topDefault_ + headHeight();
            }
        }
        // Closes the last page of the block, even with no rows on it; top_ is then the grid's
        // bottom, which run uses for the next block.
        printHeader(y0);
        return top_;
    }

    void drawRow(const GridRow& row, int offset) {
        if (in_.printColumns) {
            canvas().drawText({tab1_ + vertZugabe_, top_, tab2_, top_ + h_}, gridCellText(row, 0),
                              std::nullopt, TextFlow::WordWrap);
            canvas().drawText({tab2_ + vertZugabe_, top_, tab3_, top_ + h_}, TRM(gridCellText(row, 1)),
                              std::nullopt, TextFlow::WordWrap);
        }
        // printValue changes background and opacity per cell; the style from before is put back
        // after the day cells.
        const print::TextStyle saved = canvas().style();
        canvas().setTextAlign(Align::Center);
        canvas().setOpaque(true);
        for (int j = 1; j <= days_; ++j) {
            const Rect cell{tab3_ + (j - 1) * ganttWidth_, top_, tab3_ + j * ganttWidth_, top_ + h_};
            // Cells 0 and 1 are the text columns, so day j of this block is cell 2 + offset + j −
            // 1.
            printValue(cell, gridCellText(row, std::size_t(2 + offset + j - 1)), from_.addDays(j - 1),
                       row.bundesland);
        }
        canvas().setStyle(saved);
        canvas().setTextAlign(Align::Left);
    }

    void printValue(const Rect& rect, const std::string& cell, Date day, std::string_view state) {
        if (!cell.empty()) {
            const DayCell f = parseDayCell(cell);
            const auto pane = cellColour(f.clrPane);
            canvas().fillRect(rect, pane);
            // The background matches the pane, so opaque text does not show another colour behind
            // it.
            canvas().setBackgroundColor(pane);
            canvas().drawText(rect, f.kuerzel, cellColour(f.clrText), TextFlow::WordWrap);
            return;
        }
        // An empty cell takes the first match: today, a holiday of the row's state, weekday 7,
        // weekday 1, a company holiday. A day with no match stays unfilled.
        if (const auto shade = shadeOf(day, state))
            canvas().fillRect(rect, print::Color(*shade));
    }

    std::optional<long> shadeOf(Date day, std::string_view state) const {
        if (day == in_.today)
            return in_.colors.heute;
        if (in_.isHoliday && in_.isHoliday(day, state))
            return in_.colors.feiertag;
        if (day.weekday() == 7)
            return in_.colors.samstag;
        if (day.weekday() == 1)
            return in_.colors.sonntag;
        for (const Period& p : in_.betriebsurlaub)
            if (p.von <= day && day <= p.bis)
                return in_.colors.betriebsurlaub;
        return std::nullopt;
    }

    void line(double x1, double y1, double x2, double y2) { canvas().drawLine({x1, y1}, {x2, y2}); }

    void printHeader(double y0) {
        const double h = h_;
        const double right = tab3_ + days_ * ganttWidth_;
        const bool head = headerOnCurPage();
        if (head)
            drawHead(y0, right);
        const double headBottom = head ? y0 + 4 * h : y0;
        line(tab1_, headBottom, right, headBottom);
        double bottom = headBottom;
        // One grid line under each row drawn on this page.
        for (int i = 1; i <= rowsOnPage_; ++i) {
            bottom = headBottom + i * h;
            line(tab1_, bottom, right, bottom);
        }
        if (s_.vertLines) {
            if (in_.printColumns) {
                line(tab1_, y0, tab1_, bottom);
                line(tab2_, y0, tab2_, bottom);
            }
            line(tab3_, y0, tab3_, bottom);
            for (int j = 1; j <= days_; ++j) {
                const double x = tab3_ + j * ganttWidth_;
                // With a head, inner day lines start below the month and week rows, so their
                // labels run across days; the last day line and all lines of a page without head
                // run the full height.
                line(x, j == days_ || !head ? y0 : y0 + 2 * h, x, bottom);
            }
        }
        top_ = bottom;
        rowsOnPage_ = 0;
    }

    void drawHead(double y0, double right) {
        const double h = h_;
        // Column captions sit in the fourth head row, level with the day names.
        if (in_.printColumns) {
            canvas().drawText({tab1_ + vertZugabe_, y0 + 3 * h, tab2_, y0 + 4 * h}, TRM(in_.title1),
                              std::nullopt, TextFlow::WordWrap);
            canvas().drawText({tab2_ + vertZugabe_, y0 + 3 * h, tab3_, y0 + 4 * h}, TRM(in_.title2),
                              std::nullopt, TextFlow::WordWrap);
        }
        bool monthDrawn = false;
        for (int j = 1; j <= days_; ++j) {
            const Date d = from_.addDays(j - 1);
            const double x = tab3_ + (j - 1) * ganttWidth_;
            canvas().setTextAlign(Align::Center);
            canvas().drawText({x, y0 + 2 * h, x + ganttWidth_, y0 + 4 * h},
                              std::to_string(d.day()) + "\n" + d.dayName().substr(0, 2), std::nullopt,
                              TextFlow::WordWrap);
            canvas().setTextAlign(Align::Left);
            if (d.day() == 1) {
                // When the first first-of-month comes after day 7 of the block, the month before
                // is labelled at the grid's left. Example: a block starting on the 20th finds the
                // 1st at j 12, so the earlier month gets a label too.
                if (!monthDrawn && j > 7)
                    canvas().drawText({tab3_ + vertZugabe_, y0, right, y0 + h}, monthLabel(d.addMonths(-1)));
                canvas().drawText({x + vertZugabe_, y0, right, y0 + h}, monthLabel(d));
                monthDrawn = true;
                if (s_.vertLines)
                    line(x, y0, x, y0 + h);
            }
            // Days with weekday 2 carry the ISO week number in the second head row.
            if (d.weekday() == 2) {
                canvas().drawText({x + vertZugabe_, y0 + h, right, y0 + 2 * h},
                                  std::to_string(d.isoWeek()) + ". KW");
                if (s_.vertLines)
                    line(x, y0 + h, x, y0 + 2 * h);
            }
        }
        // The top line spans the text columns as well; the month and week lines only span the
        // days.
        line(tab1_, y0, right, y0);
        line(tab3_, y0 + h, right, y0 + h);
        line(tab3_, y0 + 2 * h, right, y0 + 2 * h);
    }

    static std::string monthLabel(Date d) { return d.monthName() + " " + std::to_string(d.year()); }

    print::PrintJob& job_;
    const CalendarPrintInput& in_;
    const EvaluationSettings& s_;
    double topDefault_ = 100, top_ = 100, tab1_ = 100, tab2_ = 400, tab3_ = 700;
    double h_ = 50, ganttWidth_ = 56, vertZugabe_ = 10;
    Date from_;
    int days_ = 0;
    int rowsOnPage_ = 0;
};

}  // namespace

// in.rows is dereferenced, and the document must already be begun; the caller ends it.
void layoutCalendar(print::PrintJob& job, const CalendarPrintInput& in) { CalendarLayout(job, in).run(); }

}  // namespace planorix
