/*
 * Runs the entry-type totals and the vacation-account reports end to end into a recording print
 * job and checks the pages it records. The helpers read back the recorded text operations, keeping
 * the positioned headings apart from the table cells, which are grouped into rows by their top
 * edge. The fixture builds the four-employee plan and a days request for the whole period. Each
 * test then checks titles, headings, cell texts, paging, orientation, preview handling, or the
 * outcome when a report has nothing to print.
 */
#include "reports/reportframe.h"

#include <gtest/gtest.h>

#include "print/recording.h"
#include "reportplan.h"
#include "support/fixedmeasurer.h"

namespace planorix {
namespace {

using print::Orientation;
using print::RecordedPage;
using print::TextAtOp;
using print::TextOp;

// The measurer returns fixed values, so the layout and the page breaks of these tests stay the
// same from run to run.
const FixedMeasurer kMeasurer(2.0, 4.0);
// The print date that appears in every page heading.
const Date kToday(2026, 12, 15);

// Remembers how each document was to be shown.
class ShowingJob : public print::RecordingJob {
public:
    using RecordingJob::RecordingJob;
    // One entry per delivered document: the preview window kind in effect when it was delivered.
    std::vector<print::PreviewWindow> windows;

protected:
    // Called for each finished document; it records the window kind instead of showing anything,
    // and reports success.
    bool deliver(const print::RecordedDocument&) override {
        windows.push_back(previewWindow());
        return true;
    }
};

// The cell texts of a page in drawing order, grouped by the row they stand in.
std::vector<std::vector<std::string>> rowsOf(const RecordedPage& page) {
    std::vector<std::vector<std::string>> rows;
    // Sentinel top edge: the first cell's top differs from it, so the first cell opens the first
    // row.
    double top = -1;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op)) {
            // A change of top edge starts a new row, so this grouping relies on the cells of one
            // row being drawn one after another.
            if (t->rect.top != top)
                rows.emplace_back();
            top = t->rect.top;
            rows.back().push_back(t->text);
        }
    return rows;
}

// Headings are drawn at a point as TextAtOp rather than inside a cell rect, so they are collected
// apart from the table.
std::vector<std::string> headingsOf(const RecordedPage& page) {
    std::vector<std::string> out;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<TextAtOp>(&op))
            out.push_back(t->text);
    return out;
}

using Rows = std::vector<std::vector<std::string>>;

class ReportFrame : public ::testing::Test {
protected:
    testing::ReportPlan plan;
    ShowingJob job{kMeasurer};
    // Day totals over the whole plan (no period), with the first column headed Mitarbeiter and
    // printed on kToday.
    TotalsRequest request{TotalsChoice::Days, std::nullopt, "Mitarbeiter", kToday};
};

TEST_F(ReportFrame, DayTotals) {
    // The second argument asks for a preview; false delivers the document to the recording job
    // without one.
    ASSERT_EQ(runEntryTypeTotals(job, false, plan.rows, testing::reportTypes(), request, plan.holidays),
              ReportOutcome::Done);
    const auto& doc = job.document();
    EXPECT_EQ(doc.title, "Auswertung der Eintragsarten (Tage)");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(headingsOf(doc.pages[0]),
              (std::vector<std::string>{"Auswertung der Eintragsarten (Tage)", "gesamter Zeitraum",
                                        "Druckdatum: 15.12.2026  Seite: 1"}));
    // Numbers are right-aligned by space padding to width 3. The last row holds the column totals
    // without a name, at width 4 (15 = 2+10+2+1).
    EXPECT_EQ(rowsOf(doc.pages[0]), (Rows{{"Mitarbeiter", "U", "K", "S", "X"},
                                          {"Arndt, Anna", "  2", "  4", "  3", "  0"},
                                          {"Berg, Bernd", " 10", "  6", "  0", "  0"},
                                          {"Cramer, Clara", "  2", "  0", "  0", "  0"},
                                          {"Dietz, Dora", "  1", "  0", "  0", "  0"},
                                          {"  15", "  10", "   3", "   0"}}));
}

TEST_F(ReportFrame, HourTotalsOfAPeriod) {
    request.choice = TotalsChoice::Hours;
    request.period = Period{Date(2026, 12, 12), Date(2026, 12, 31)};
    ASSERT_EQ(runEntryTypeTotals(job, true, plan.rows, testing::reportTypes(), request, plan.holidays),
              ReportOutcome::Done);
    const auto& page = job.document().pages.at(0);
    EXPECT_EQ(headingsOf(page)[1], "Zeitraum: 12.12.2026 - 31.12.2026");
    // Hours use a decimal comma and two places. S has no hours per day, so its column is dropped,
    // and the totals are padded to width 8.
    EXPECT_EQ(rowsOf(page), (Rows{{"Mitarbeiter", "U", "K", "X"},
                                  {"Arndt, Anna", " 8,00", "22,50", " 0,00"},
                                  {"Berg, Bernd", "48,00", " 0,00", " 0,00"},
                                  {"Cramer, Clara", "16,00", " 0,00", " 0,00"},
                                  {"Dietz, Dora", " 8,00", " 0,00", " 0,00"},
                                  {"   80,00", "   22,50", "    0,00"}}));
    // The preview opened beside the dialog; the job is left as it was for other printouts.
    EXPECT_EQ(job.windows, std::vector<print::PreviewWindow>{print::PreviewWindow::Modeless});
    EXPECT_EQ(job.previewWindow(), print::PreviewWindow::Modal);
    EXPECT_FALSE(job.preview());
}

TEST_F(ReportFrame, RunningAndGrandTotalsOverPages) {
    std::vector<testing::Employee> staff;
    // Seventy employees, each sick for two days, are more than one page holds.
    for (int i = 0; i < 70; ++i) {
        staff.emplace_back("Name" + std::to_string(100 + i));
        staff.back().daten = testing::entryLine("Krank", "01.12.2026", "02.12.2026");
    }
    testing::ReportPlan many(staff);
    ASSERT_EQ(runEntryTypeTotals(job, false, many.rows, testing::reportTypes(), request, many.holidays),
              ReportOutcome::Done);
    const auto& pages = job.document().pages;
    ASSERT_EQ(pages.size(), 2u);
    const Rows first = rowsOf(pages[0]);
    const Rows second = rowsOf(pages[1]);
    const std::size_t onFirst = first.size() - 2;  // without titles and totals
    // Each of the seventy names appears once across the two pages.
    EXPECT_EQ(onFirst + second.size() - 2, 70u);
    const std::string running = std::to_string(2 * onFirst);  // two days per line
    // The first page closes with a running total of its own lines only: two days per line,
    // right-aligned to width 4.
    EXPECT_EQ(first.back()[1], std::string(4 - running.size(), ' ') + running);
    EXPECT_EQ(second.front()[0], "Mitarbeiter");
    // The second page's totals row covers all seventy lines, 70 × 2 = 140 sick days.
    EXPECT_EQ(second.back(), (std::vector<std::string>{"   0", " 140", "   0", "   0"}));
    EXPECT_EQ(headingsOf(pages[1])[2], "Druckdatum: 15.12.2026  Seite: 2");
}

TEST_F(ReportFrame, ManyTypesPrintLandscapeAndRestoreTheOrientation) {
    auto types = testing::reportTypes();
    // Twenty-five extra types widen the table until the report switches to landscape.
    for (int k = 0; k < 25; ++k)
        types.push_back({"T" + std::to_string(k), "Typ " + std::to_string(k), 0, 0, false, 1});
    ASSERT_EQ(runEntryTypeTotals(job, false, plan.rows, types, request, plan.holidays), ReportOutcome::Done);
    EXPECT_EQ(job.document().orientation, Orientation::Landscape);
    // The document came out landscape, yet the job keeps its portrait setting afterwards.
    EXPECT_EQ(job.orientation(), Orientation::Portrait);
    // Landscape is already set and the run uses a preview, so the orientation must still be
    // landscape once the preview is closed.
    job.setOrientation(Orientation::Landscape);
    ASSERT_EQ(runEntryTypeTotals(job, true, plan.rows, types, request, plan.holidays), ReportOutcome::Done);
    job.previewClosed();
    EXPECT_EQ(job.orientation(), Orientation::Landscape);
}

TEST_F(ReportFrame, VacationAccounts) {
    // The padded column title is expected back trimmed in the header row.
    ASSERT_EQ(runVacationAccounts(job, false, plan.rows, testing::reportTypes(), " Mitarbeiter ", "Abteilung",
                                  kToday, plan.holidays),
              ReportOutcome::Done);
    const auto& doc = job.document();
    // The literal is split so that the hex escape does not take the following "b" into its digits.
    EXPECT_EQ(doc.title,
              "Urlaubskonten\xFC"
              "bersicht");
    const auto& page = doc.pages.at(0);
    EXPECT_EQ(headingsOf(page), (std::vector<std::string>{"Urlaubskonten\xFC"
                                                          "bersicht",
                                                          "Druckdatum: 15.12.2026  Seite: 1"}));
    // The header spans two rows, with the account titles split over both and the type codes only
    // in the first. Bernd has no entitlement and took 10 days, so his rest is -10. The totals row
    // sums the entitlements to 64 (58+0+5+1) and the rests to 49 (56-10+3+0).
    EXPECT_EQ(rowsOf(page), (Rows{{"", "", "Urlaub", "Urlaub", "U", "X"},
                                  {"Mitarbeiter", "Abteilung", "gesamt", "Rest"},
                                  {"Arndt, Anna", "Verkauf", "58", "56", "  2", "  0"},
                                  {"Berg, Bernd", "Lager", "0", "-10", " 10", "  0"},
                                  {"Cramer, Clara", "Lager", "5", "3", "  2", "  0"},
                                  {"Dietz, Dora", "Verkauf", "1", "0", "  1", "  0"},
                                  {"64", "49", "  15", "   0"}}));
}

TEST_F(ReportFrame, NothingToReport) {
    // An empty row list gives NoData for both reports.
    EXPECT_EQ(runEntryTypeTotals(job, false, {}, testing::reportTypes(), request, plan.holidays),
              ReportOutcome::NoData);
    EXPECT_EQ(runVacationAccounts(job, false, {}, testing::reportTypes(), "", "", kToday, plan.holidays),
              ReportOutcome::NoData);
    auto noVacation = testing::reportTypes();
    for (auto& t : noVacation)
        t.urlaub = false;
    // When no type is marked as vacation, the accounts report refuses to run.
    EXPECT_EQ(runVacationAccounts(job, false, plan.rows, noVacation, "", "", kToday, plan.holidays),
              ReportOutcome::NoVacationTypes);
    // None of the refused runs ended a document on the job.
    EXPECT_EQ(job.documentsEnded(), 0);

    // No type at all: the name column alone, without a totals line.
    ASSERT_EQ(runEntryTypeTotals(job, false, plan.rows, {}, request, plan.holidays), ReportOutcome::Done);
    EXPECT_EQ(rowsOf(job.document().pages.at(0)).back(), std::vector<std::string>{"Dietz, Dora"});
}

}  // namespace
}  // namespace planorix
