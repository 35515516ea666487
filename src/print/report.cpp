/*
 * Lays a columnar report out as a grid on a print job. runReport opens a PrintJobScope and turns a
 * portrait job to landscape when the table is wider than the paper. It begins the document and
 * puts the orientation back at once, so the document keeps the one it began with. Layout then
 * prints page heads, lines and page feet with a moving y cursor. The column sums are never reset,
 * so every page foot shows the totals up to that page. layoutColumns works in units of one "B" of
 * the body font.
 */
#include "print/report.h"

#include <algorithm>

#include "base/picture.h"
#include "print/printjobscope.h"

namespace planorix::print {
namespace {

// Tenths of a millimetre; the printable area can push the table further in.
constexpr double kTopMargin = 100;
constexpr double kBottomMargin = 100;
constexpr double kLeftmost = 10;
constexpr double kDoubleRule = 6;  // from the first line of a double rule to the second

// Texts print as they are; numbers go through the column's picture.
std::string valueText(const ReportValue& value, const std::string& picture) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return formatPicture(std::get<double>(value), picture);
}

bool anyTotals(const Report& report) {
    return std::any_of(report.columns.begin(), report.columns.end(),
                       [](const ReportColumn& c) { return c.totals; });
}

// The most title lines of any column; columns with fewer leave their lower title lines empty.
std::size_t titleLineCount(const Report& report) {
    std::size_t lines = 0;
    for (const auto& column : report.columns)
        lines = std::max(lines, column.titles.size());
    return lines;
}

// One run of the report over the job's pages.
class Layout {
public:
    Layout(PrintJob& job, const Report& report)
        : job_(job),
          canvas_(job.canvas()),
          report_(report),
          columns_(layoutColumns(report, canvas_, canvas_.geometry())),
          sums_(report.columns.size(), 0.0),
          withTotals_(anyTotals(report)) {
        canvas_.setFont(report.bodyFont);
        // Line pitch is 1.2 times the font height: a height of 40 gives 48.
        lineHeight_ = 1.2 * canvas_.textHeight();
        const PageGeometry& page = canvas_.geometry();
        // The lower limit is the stricter of the bottom margin and the printable area.
        bottom_ = std::min(page.paperLength - kBottomMargin, page.printable.bottom);
    }

    void run(const ReportProgress& progress) {
        pageHead();
        bool linesOnPage = false;
        for (std::size_t line = 0; line < report_.lineCount; ++line) {
            // A page always takes at least one line, even one that does not fit, so the loop
            // always moves on to the next line.
            if (linesOnPage && !roomForLine()) {
                pageFoot();
                job_.newPage();
                pageHead();
            }
            printLine(line);
            linesOnPage = true;
            // Asked after the line, so a stop still leaves that line printed; pageFoot below
            // closes the page.
            if (progress.line && !progress.line(canvas_.pageNumber()))
                break;
        }
        pageFoot();
    }

private:
    bool roomForLine() const {
        // With totals, room is kept for the double-rule gap and the totals line. Example: y 2500,
        // pitch 48, gap 6, bottom 2870: 2500 + 48 + 54 = 2602 fits.
        const double kept = withTotals_ ? kDoubleRule + lineHeight_ : 0;
        return y_ + lineHeight_ + kept <= bottom_;
    }

    void rule(double y) { canvas_.drawLine({columns_.left, y}, {columns_.left + columns_.width, y}); }
    // y moves only to the second rule, so the next text starts right under it.
    void doubleRule() {
        rule(y_);
        rule(y_ + kDoubleRule);
        y_ += kDoubleRule;
    }

    void cell(std::size_t column, const std::string& text) {
        canvas_.setTextAlign(report_.columns[column].align);
        canvas_.drawText({columns_.textLeft[column], y_, columns_.textRight[column], y_ + lineHeight_}, text);
    }

    void pageHead() {
        // The head starts at the lower of the top margin and the printable top.
        y_ = std::max(kTopMargin, canvas_.geometry().printable.top);
        for (const auto& heading : report_.headings) {
            canvas_.setFont(heading.font);
            canvas_.drawTextAt(columns_.left, y_, heading.text);
            y_ += canvas_.textHeight();
        }
        canvas_.setFont(report_.pageLineFont);
        canvas_.drawTextRightAligned(columns_.left, y_, columns_.width,
                                     pageLineText(report_.printDate, canvas_.pageNumber()));
        y_ += canvas_.textHeight();
        canvas_.setFont(report_.bodyFont);
        y_ += lineHeight_;
        // The vertical rules start at the first rule of the upper double rule.
        gridTop_ = y_;
        doubleRule();
        const std::size_t lines = titleLineCount(report_);
        for (std::size_t k = 0; k < lines; ++k, y_ += lineHeight_)
            for (std::size_t c = 0; c < report_.columns.size(); ++c)
                if (k < report_.columns[c].titles.size())
                    cell(c, report_.columns[c].titles[k]);
        doubleRule();
    }

    void printLine(std::size_t line) {
        for (std::size_t c = 0; c < report_.columns.size(); ++c) {
            const ReportColumn& column = report_.columns[c];
            // A column without a value function prints an empty text, the variant's first
            // alternative.
            const ReportValue value = column.value ? column.value(line) : ReportValue{};
            // Only numbers add up; texts in a totals column are skipped.
            if (column.totals)
                if (const auto* number = std::get_if<double>(&value))
                    sums_[c] += *number;
            cell(c, valueText(value, column.picture));
        }
        y_ += lineHeight_;
        rule(y_);
    }

    void pageFoot() {
        if (withTotals_) {
            // Together with the last line's rule this makes the double rule above the totals.
            rule(y_ + kDoubleRule);
            y_ += kDoubleRule;
            for (std::size_t c = 0; c < report_.columns.size(); ++c)
                if (report_.columns[c].totals)
                    cell(c, formatPicture(sums_[c], report_.columns[c].totalPicture));
            y_ += lineHeight_;
            rule(y_);
        }
        // Drawn only at the foot, so the rules reach exactly down to the last grid line of this
        // page.
        for (double x : verticalRules())
            canvas_.drawLine({x, gridTop_}, {x, y_});
    }

    std::vector<double> verticalRules() const {
        std::vector<double> xs{columns_.left};
        for (std::size_t c = 0; c < columns_.textRight.size(); ++c)
            xs.push_back(columns_.textRight[c] + columns_.gap / 2);
        return xs;
    }

    PrintJob& job_;
    Canvas& canvas_;
    const Report& report_;
    ReportColumns columns_;
    std::vector<double> sums_;
    bool withTotals_;
    double lineHeight_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    double gridTop_ = 0;
};

}  // namespace

// Example: gap 30, widths 10 and 5: the columns take 15 to 315 and 345 to 495, and the width is
// 510. On paper 2100 wide, left is 795 and every edge moves by it. This call also leaves the body
// font set on the canvas.
ReportColumns layoutColumns(const Report& report, Canvas& canvas, const PageGeometry& page) {
    canvas.setFont(report.bodyFont);
    ReportColumns cols;
    cols.gap = canvas.textWidth("B");
    // Half a gap inside the outer rules, one gap between columns with the rule in its middle.
    double x = cols.gap / 2;
    for (const auto& column : report.columns) {
        cols.textLeft.push_back(x);
        x += column.width * cols.gap;
        cols.textRight.push_back(x);
        x += cols.gap;
    }
    cols.width = x - cols.gap / 2;
    cols.left = std::max({(page.paperWidth - cols.width) / 2, kLeftmost, page.printable.left});
    for (auto* edges : {&cols.textLeft, &cols.textRight})
        for (double& edge : *edges)
            edge += cols.left;
    return cols;
}

bool runReport(PrintJob& job, const Report& report, const ReportProgress& progress) {
    PrintJobScope scope(job);
    if (job.orientation() == Orientation::Portrait &&
        layoutColumns(report, job.canvas(), job.pageGeometry()).width > job.pageGeometry().paperWidth)
        job.setOrientation(Orientation::Landscape);
    // Begun through the scope so that an exception later on aborts the document.
    const bool begun = scope.beginDocument();
    // The document keeps the orientation it began with; the shared one is the user's again at
    // once, also while a modeless preview of this document stays open.
    scope.restoreOrientation();
    // The scope's end still puts the preview settings back.
    if (!begun)
        return false;
    // Built after the begin, so the columns are laid out again on the geometry of the document,
    // landscape if switched.
    Layout(job, report).run(progress);
    if (progress.laidOut)
        progress.laidOut();
    // Ended through the scope, so the scope does not abort a finished document.
    return scope.endDocument();
}

std::string pageLineText(Date printDate, int page) {
    return "Druckdatum: " + printDate.toText() + "  Seite: " + std::to_string(page);
}

}  // namespace planorix::print
