/*
 * Checks runReport against a RecordingJob whose FixedMeasurer makes every width and height a plain
 * multiple of the font size, so positions can be compared exactly. daysReport builds a report with
 * a name column and two totalled number columns. The helpers pull one kind of recorded op out of a
 * page in drawing order: text cells, positioned texts, or vertical or horizontal rules. The tests
 * cover the page layout, running totals across a page break, cancelling from the progress
 * callback, landscape for a too-wide table, the left-edge limits, and two title rows without
 * totals.
 */
#include "print/recording.h"
#include "print/report.h"
#include "support/fixedmeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace planorix;
using namespace planorix::print;

namespace {

// Body font 9 pt: a "B" is 18 wide, a line 36 high, so a report line is 43.2 high.
const FixedMeasurer kMeasurer(2.0, 4.0);
// The title font is 14 pt, so under kMeasurer its line is 56 high, which puts the second heading
// at 100 + 56 = 156 in PageLayout.
const Font kBody{"Arial", 9, false, false};
const Font kTitle{"Arial", 14, true, false};

// A right-aligned number column four "B"s wide with totals. The pictures give three-character
// cells such as " 10" and four-character totals such as "  30", and a total above 9999 prints as
// "****".
ReportColumn numberColumn(const std::string& title, std::vector<double> values) {
    ReportColumn c;
    c.titles = {title};
    c.width = 4;
    c.align = Align::Right;
    // The values are captured by copy, so the column stays usable after the caller's vector is
    // gone; at() throws std::out_of_range for a line past the vector.
    c.value = [values](std::size_t line) { return ReportValue{values.at(line)}; };
    c.picture = "@ 999";
    c.totals = true;
    c.totalPicture = "@ 9999";
    return c;
}

// A name column and two day columns over `lines` lines: line i has i and 10 * i days.
Report daysReport(std::size_t lines) {
    Report r;
    // PageLayout expects this order on the page: the title at y 100, the subtitle under it, then
    // the page line built from printDate and the page number.
    r.headings = {{"Auswertung", kTitle}, {"gesamter Zeitraum", kBody}};
    r.bodyFont = kBody;
    r.pageLineFont = kBody;
    // Appears in the page line as "Druckdatum: 14.12.2026  Seite: n".
    r.printDate = Date(2026, 12, 14);
    r.lineCount = lines;
    ReportColumn name;
    name.titles = {"Mitarbeiter"};
    name.width = 20;
    // No align is set here, and PageLayout finds these cells left-aligned. The column has no
    // totals, so the totals line holds only the two number cells.
    name.value = [](std::size_t line) { return ReportValue{"Name " + std::to_string(line)}; };
    r.columns.push_back(name);
    std::vector<double> ones, tens;
    for (std::size_t i = 0; i < lines; ++i) {
        ones.push_back(double(i));
        tens.push_back(10.0 * double(i));
    }
    r.columns.push_back(numberColumn("U", ones));
    r.columns.push_back(numberColumn("K", tens));
    return r;
}

// Copies, in recording order, every op on the page that holds alternative T of the op variant.
template <class T>
std::vector<T> opsOf(const RecordedPage& page) {
    std::vector<T> out;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<T>(&op))
            out.push_back(*t);
    return out;
}
std::vector<TextOp> cells(const RecordedPage& page) { return opsOf<TextOp>(page); }
std::vector<TextAtOp> texts(const RecordedPage& page) { return opsOf<TextAtOp>(page); }

// A LineOp with the same x at both ends counts as vertical; the x values come out in drawing
// order.
std::vector<double> verticals(const RecordedPage& page) {
    std::vector<double> xs;
    for (const auto& op : page.ops)
        if (const auto* l = std::get_if<LineOp>(&op); l && l->from.x == l->to.x)
            xs.push_back(l->from.x);
    return xs;
}

// Horizontal rules are found the same way, by equal y; the tests take the last one as the bottom
// of the table.
std::vector<double> horizontals(const RecordedPage& page) {
    std::vector<double> ys;
    for (const auto& op : page.ops)
        if (const auto* l = std::get_if<LineOp>(&op); l && l->from.y == l->to.y)
            ys.push_back(l->from.y);
    return ys;
}

}  // namespace

TEST(Report, PageLayout) {
    RecordingJob job(kMeasurer);
    ASSERT_TRUE(runReport(job, daysReport(3)));
    const auto& doc = job.document();
    ASSERT_EQ(doc.pages.size(), 1u);
    const RecordedPage& page = doc.pages[0];

    // Table: 20 + 4 + 4 "B"s and a "B" per column, 558 wide, centred on 2100.
    const double left = (2100 - 558) / 2.0;
    const auto heads = texts(page);
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0].text, "Auswertung");
    EXPECT_EQ(heads[0].style.font, kTitle);
    EXPECT_EQ(heads[0].at, (Point{left, 100}));
    EXPECT_EQ(heads[1].at, (Point{left, 156}));
    EXPECT_EQ(heads[2].text, "Druckdatum: 14.12.2026  Seite: 1");
    EXPECT_TRUE(heads[2].rightAligned);
    EXPECT_EQ(heads[2].at, (Point{left + 558, 192}));

    // Titles, three lines, totals; name left, numbers right in their text areas.
    const auto c = cells(page);
    ASSERT_EQ(c.size(), 3u + 9u + 2u);
    EXPECT_EQ(c[0].text, "Mitarbeiter");
    // Cell text sits 6 below its row top and half a gap (9) inside its column. The name column is
    // 20 × 18 = 360 wide, so the next column's text starts at 9 + 360 + 18 = 387.
    EXPECT_NEAR(c[0].rect.top, 228 + 43.2 + 6, 1e-9);
    EXPECT_EQ(c[0].rect.left, left + 9);
    EXPECT_EQ(c[0].rect.right, left + 9 + 360);
    EXPECT_EQ(c[1].rect.left, left + 387);
    EXPECT_EQ(c[1].style.align, Align::Right);
    EXPECT_EQ(c[3].style.align, Align::Left);
    std::vector<std::string> shown;
    for (const auto& t : c)
        shown.push_back(t.text);
    // 3 titles + 3 lines × 3 cells + 2 totals = 14 cells. The totals are 0 + 1 + 2 = 3 and 0 + 10
    // + 20 = 30, right-aligned in four characters.
    EXPECT_EQ(shown, (std::vector<std::string>{"Mitarbeiter", "U", "K", "Name 0", "  0", "  0", "Name 1",
                                               "  1", " 10", "Name 2", "  2", " 20", "   3", "  30"}));
    EXPECT_NEAR(c[3].rect.top, c[0].rect.bottom + 6, 1e-9);
    EXPECT_NEAR(c[3].rect.height(), 43.2, 1e-9);
    EXPECT_NEAR(c[12].rect.top, c[11].rect.bottom + 6, 1e-9);  // under the double rule

    // Vertical rules at the edges and in the middle of each gap, down to the totals line.
    EXPECT_EQ(verticals(page), (std::vector<double>{left, left + 378, left + 468, left + 558}));
    const auto ys = horizontals(page);
    EXPECT_NEAR(ys.back(), c.back().rect.bottom, 1e-9);
    // Each vertical rule runs from 228 + 43.2 down to the bottom of the totals. The middle x
    // values checked above are the gap centres 9 + 360 + 9 = 378 and 378 + 9 + 72 + 9 = 468.
    for (const auto& op : page.ops)
        if (const auto* l = std::get_if<LineOp>(&op); l && l->from.x == l->to.x) {
            EXPECT_NEAR(l->from.y, 228 + 43.2, 1e-9);
            EXPECT_NEAR(l->to.y, ys.back(), 1e-9);
        }
}

TEST(Report, RunningTotalsOnEveryPage) {
    RecordingJob job(kMeasurer);
    // 60 lines split as 57 on page 1 and 3 on page 2.
    ASSERT_TRUE(runReport(job, daysReport(60)));
    const auto& pages = job.document().pages;
    ASSERT_EQ(pages.size(), 2u);
    // 57 lines fit above the room kept for the totals line before the bottom margin.
    const auto first = cells(pages[0]);
    // Totals run on across pages rather than restarting. Page 1 closes with 0 + … + 56 = 1596 and
    // ten times that, 15960, while page 2 closes with 0 + … + 59 = 1770.
    ASSERT_EQ(first.size(), 3u + 57u * 3u + 2u);
    EXPECT_EQ(first[first.size() - 2].text, "1596");  // 0 + ... + 56
    EXPECT_EQ(first.back().text, "****");  // 15960 does not fit "@ 9999"
    // The totals line ends at or above 2870 and one more 43.2-high line would pass it, so page 1
    // is filled as far as the totals allow.
    EXPECT_LE(first.back().rect.bottom, 2870);
    EXPECT_GT(first.back().rect.bottom + 43.2, 2870);
    const auto second = cells(pages[1]);
    ASSERT_EQ(second.size(), 3u + 3u * 3u + 2u);
    EXPECT_EQ(second[0].text, "Mitarbeiter");
    EXPECT_EQ(second[3].text, "Name 57");
    EXPECT_EQ(second[second.size() - 2].text, "1770");  // 0 + ... + 59
    EXPECT_EQ(texts(pages[1])[2].text, "Druckdatum: 14.12.2026  Seite: 2");
    EXPECT_EQ(texts(pages[1])[0].text, "Auswertung");
}

TEST(Report, CancelFinishesThePageInWork) {
    RecordingJob job(kMeasurer);
    std::vector<int> asked;
    int laidOut = 0;
    ReportProgress progress;
    // Called for each line with the page it lands on; returning false from page 2 on cancels. The
    // line that started page 2 still prints and its page gets totals, 1596 + 57 = 1653.
    progress.line = [&](int page) {
        asked.push_back(page);
        return page < 2;
    };
    // Called once, after the layout and while the job is still inside its document.
    progress.laidOut = [&] {
        ++laidOut;
        EXPECT_TRUE(job.inDocument());  // before the pages print
    };
    // A cancelled run still returns true.
    ASSERT_TRUE(runReport(job, daysReport(200), progress));
    EXPECT_EQ(laidOut, 1);
    const auto& pages = job.document().pages;
    ASSERT_EQ(pages.size(), 2u);
    const auto second = cells(pages[1]);
    ASSERT_EQ(second.size(), 3u + 3u + 2u);  // the line that started page 2, then its totals
    EXPECT_EQ(second[3].text, "Name 57");
    EXPECT_EQ(second[second.size() - 2].text, "1653");
    EXPECT_EQ(asked.back(), 2);
}

TEST(Report, WideTableGoesLandscapeForTheRun) {
    Report wide = daysReport(2);
    // Twenty more columns make the table too wide for portrait. The recorded document is
    // landscape, while job.orientation(), the shared setting, is portrait again after the run.
    for (int k = 0; k < 20; ++k)
        wide.columns.push_back(numberColumn("T" + std::to_string(k), {1, 2}));

    RecordingJob job(kMeasurer);
    ASSERT_TRUE(runReport(job, wide));
    EXPECT_EQ(job.document().orientation, Orientation::Landscape);
    EXPECT_EQ(job.orientation(), Orientation::Portrait);

    // A modeless preview keeps its landscape document while the shared orientation is back at
    // once; what the user chooses while it is open survives its closing.
    job.setPreview(true);
    job.setPreviewWindow(PreviewWindow::Modeless);
    ASSERT_TRUE(runReport(job, wide));
    EXPECT_EQ(job.document().orientation, Orientation::Landscape);
    EXPECT_EQ(job.orientation(), Orientation::Portrait);
    job.setOrientation(Orientation::Landscape);
    job.previewClosed();
    EXPECT_EQ(job.orientation(), Orientation::Landscape);
    job.setOrientation(Orientation::Portrait);

    // Landscape chosen by the user stays landscape after the run.
    job.setOrientation(Orientation::Landscape);
    ASSERT_TRUE(runReport(job, wide));
    job.previewClosed();
    EXPECT_EQ(job.orientation(), Orientation::Landscape);

    // A narrow table keeps portrait.
    job.setOrientation(Orientation::Portrait);
    ASSERT_TRUE(runReport(job, daysReport(2)));
    job.previewClosed();
    EXPECT_EQ(job.document().orientation, Orientation::Portrait);

    // A run that fails halfway drops its document and restores portrait.
    Report failing = wide;
    failing.columns[1].value = [](std::size_t) -> ReportValue { throw std::runtime_error("x"); };
    EXPECT_THROW(runReport(job, failing), std::runtime_error);
    EXPECT_FALSE(job.inDocument());
    EXPECT_EQ(job.orientation(), Orientation::Portrait);
}

namespace {

class MarginJob : public RecordingJob {
public:
    using RecordingJob::RecordingJob;
    bool refuse = false;

protected:
    // The printable area starts 50 in from the edge, and canStart lets a test refuse the job so
    // that runReport returns false.
    PageGeometry geometryFor(Orientation o) const override { return PageGeometry::a4(o, 50); }
    bool canStart() override { return !refuse; }
};

}  // namespace

TEST(Report, NeverLeftOfThePrintableAreaOrOneMillimetre) {
    Report wider = daysReport(1);
    // Forty more columns are too wide even for landscape, so the table cannot be centred. Its left
    // rule stops at 10, one millimetre in these units, on a plain job, and at the 50 margin on
    // MarginJob.
    for (int k = 0; k < 40; ++k)
        wider.columns.push_back(numberColumn("T", {1}));
    RecordingJob plain(kMeasurer);
    ASSERT_TRUE(runReport(plain, wider));
    EXPECT_EQ(verticals(plain.document().pages[0]).front(), 10);
    MarginJob margins(kMeasurer);
    ASSERT_TRUE(runReport(margins, wider));
    EXPECT_EQ(verticals(margins.document().pages[0]).front(), 50);

    // A job that cannot start leaves the orientation as it was.
    margins.refuse = true;
    EXPECT_FALSE(runReport(margins, wider));
    EXPECT_EQ(margins.orientation(), Orientation::Portrait);
}

TEST(Report, TitleLinesAndNoTotals) {
    // Two title rows: the first column's upper title is empty yet still drawn as a cell, and the
    // second title row follows the first without the 6 gap that lines get.
    Report r = daysReport(2);
    r.columns.resize(1);
    r.columns[0].titles = {"", "Mitarbeiter"};
    ReportColumn rest;
    rest.titles = {"Urlaub", "Rest"};
    rest.width = 5;
    rest.align = Align::Right;
    // A column with neither picture nor totals; -3 and 12.5 print as "-3" and "12.5".
    rest.value = [](std::size_t line) { return ReportValue{line == 0 ? -3.0 : 12.5}; };
    r.columns.push_back(rest);
    RecordingJob job(kMeasurer);
    ASSERT_TRUE(runReport(job, r));
    const auto c = cells(job.document().pages[0]);
    std::vector<std::string> shown;
    for (const auto& t : c)
        shown.push_back(t.text);
    // No totals line: the table ends with the last line.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "Urlaub", "Mitarbeiter", "Rest", "Name 0", "-3", "Name 1",
                                               "12.5"}));
    EXPECT_NEAR(c[2].rect.top, c[0].rect.bottom, 1e-9);
    EXPECT_NEAR(horizontals(job.document().pages[0]).back(), c.back().rect.bottom, 1e-9);
}
