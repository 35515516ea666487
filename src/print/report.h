#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/date.h"
#include "print/printjob.h"

// The columnar report engine: heading lines, a page line, column titles between double
// rules, one grid line per report line, running totals at the foot of every page.
namespace planorix::print {

// A value of a report line: a text, or a number that prints through its column's picture.
using ReportValue = std::variant<std::string, double>;

struct ReportColumn {
    std::vector<std::string> titles;  // title lines, top first; "" leaves a line empty
    int width = 10;  // in capital "B"s of the body font
    Align align = Align::Left;
    std::function<ReportValue(std::size_t line)> value;  // line 0-based
    std::string picture;  // "": a text as it is, a number in its plain form
    bool totals = false;  // running sums in the totals line
    std::string totalPicture;
};

struct ReportHeading {
    std::string text;
    Font font;
};

struct Report {
    std::vector<ReportHeading> headings;  // at the top of every page, the title first
    Font bodyFont;  // titles, lines, totals
    Font pageLineFont;  // "Druckdatum: ...  Seite: n"
    std::vector<ReportColumn> columns;
    std::size_t lineCount = 0;
    Date printDate;
};

// What a run tells its caller while it lays the pages out.
struct ReportProgress {
    // After each printed line, with the page in work; false stops the run there (the page is
    // still finished with its totals).
    std::function<bool(int page)> line;
    // The pages are laid out; next they print or the preview opens.
    std::function<void()> laidOut;
};

// The table's place across the page, tenths of a millimetre.
struct ReportColumns {
    double left = 0;  // left rule of the table
    double width = 0;  // to its right rule
    double gap = 0;  // one "B" of the body font
    std::vector<double> textLeft;  // each column's text area
    std::vector<double> textRight;
};

// The columns laid out across a page of the given paper: centred, never left of 1 mm or of
// the printable area.
ReportColumns layoutColumns(const Report& report, Canvas& canvas, const PageGeometry& page);

// Lays the report out on the job's pages and ends the document, which prints it or shows
// the preview. A table wider than portrait paper switches a portrait job to landscape until
// the document is done with; the orientation from before is restored then. False when the
// job could not start or printing failed (the job has reported it).
bool runReport(PrintJob& job, const Report& report, const ReportProgress& progress = {});

// "Druckdatum: 14.12.2026  Seite: 2".
std::string pageLineText(Date printDate, int page);

}  // namespace planorix::print
