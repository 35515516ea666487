/*
 * Builds the print::Report descriptions of the two totals reports and runs them on a print job.
 * The counting functions of totals produce the lines. entryTypesReport or accountsReport turn
 * those lines into columns whose value callbacks index the lines by row, and run sets the job up
 * and hands the report to print::runReport. The callbacks capture the line vectors by reference,
 * so the lines must live until runReport returns; runEntryTypeTotals and runVacationAccounts
 * ensure this by keeping them as locals. Empty results end with NoData or NoVacationTypes before
 * the job is touched.
 */
#include "reports/reportframe.h"

#include "base/kptools.h"
#include "print/printjobscope.h"

namespace planorix {
namespace {

using print::Align;
using print::ReportColumn;
using print::ReportValue;

// Heading 0 is always the title in font 2, and each subheading follows in font 1. lineCount is the
// number of report lines; the column callbacks index the line vectors, so it must equal their
// size.
print::Report frame(const std::string& title, std::vector<std::string> subheadings, Date today,
                    std::size_t lineCount) {
    print::Report r;
    r.headings.push_back({title, kReportFont2});
    for (auto& line : subheadings)
        r.headings.push_back({std::move(line), kReportFont1});
    r.bodyFont = kReportFont1;
    r.pageLineFont = kReportFont3;
    r.printDate = today;
    r.lineCount = lineCount;
    return r;
}

// Text columns are always left-aligned and 20 wide, with no picture and no totals.
ReportColumn textColumn(std::vector<std::string> titles, std::function<ReportValue(std::size_t)> value) {
    ReportColumn c;
    c.titles = std::move(titles);
    c.width = 20;
    c.align = Align::Left;
    c.value = std::move(value);
    return c;
}

// Number columns are always right-aligned and totalled. picture formats each cell and totalPicture
// formats the total line.
ReportColumn numberColumn(std::vector<std::string> titles, int width,
                          std::function<ReportValue(std::size_t)> value, std::string picture,
                          std::string totalPicture) {
    ReportColumn c;
    c.titles = std::move(titles);
    c.width = width;
    c.align = Align::Right;
    c.value = std::move(value);
    c.picture = std::move(picture);
    c.totals = true;
    c.totalPicture = std::move(totalPicture);
    return c;
}

// Sets the job up for one report, runs it and puts the job's preview settings back: the other
// printouts expect their modal preview.
ReportOutcome run(print::PrintJob& job, bool preview, const print::Report& report,
                  const print::ReportProgress& progress) {
    // The scope is held for the whole run, including runReport.
    print::PrintJobScope scope(job);
    // headings.front() exists because frame always pushes the title first; the job is named after
    // the title.
    job.setTitle(report.headings.front().text);
    job.setPreview(preview);
    job.setPreviewWindow(print::PreviewWindow::Modeless);
    // A false from runReport becomes NotPrinted. No message is shown for it, because the job has
    // reported the reason itself.
    return print::runReport(job, report, progress) ? ReportOutcome::Done : ReportOutcome::NotPrinted;
}

}  // namespace

std::string totalsTitle(TotalsChoice choice) {
    return choice == TotalsChoice::Days ? "Auswertung der Eintragsarten (Tage)"
                                        : "Auswertung der Eintragsarten (Stunden)";
}

std::string periodLine(const std::optional<Period>& period) {
    if (!period)
        return "gesamter Zeitraum";
    return "Zeitraum: " + period->von.toText() + " - " + period->bis.toText();
}

print::Report entryTypesReport(const std::vector<TotalsLine>& lines, const std::vector<EntryType>& chosen,
                               TotalsChoice choice, const std::string& periodText,
                               const std::string& firstTitle, Date today) {
    // The period line is the only subheading, and there is one report line per TotalsLine.
    print::Report r = frame(totalsTitle(choice), {periodText}, today, lines.size());
    r.columns.push_back(
        textColumn({firstTitle}, [&lines](std::size_t i) { return ReportValue{lines[i].name}; }));
    // Days get 4-wide columns and hours 8-wide columns, each with its own cell and total pictures.
    const bool days = choice == TotalsChoice::Days;
    // Column k + 1 shows values[k]. countEntryTypes fills values in the order of chosen, so chosen
    // must be the same list the lines were counted with.
    for (std::size_t k = 0; k < chosen.size(); ++k)
        r.columns.push_back(numberColumn(
            {chosen[k].kuerzel}, days ? 4 : 8,
            [&lines, k](std::size_t i) { return ReportValue{lines[i].values[k]}; },
            days ? "@ 999" : "@E 99.99", days ? "@ 9999" : "@E 9,999.99"));
    return r;
}

print::Report accountsReport(const std::vector<AccountLine>& lines, const std::vector<EntryType>& vacation,
                             const std::string& firstTitle, const std::string& secondTitle, Date today) {
    // There is no subheading, because the accounts cover every recorded year and not a period.
    print::Report r = frame(kAccountsTitle, {}, today, lines.size());
    // Every column has two title lines. The text columns leave the first line blank, so their
    // captions sit beside "gesamt" and "Rest" under "Urlaub".
    r.columns.push_back(
        textColumn({"", TRM(firstTitle)}, [&lines](std::size_t i) { return ReportValue{lines[i].name}; }));
    r.columns.push_back(textColumn({"", TRM(secondTitle)},
                                   [&lines](std::size_t i) { return ReportValue{lines[i].department}; }));
    r.columns.push_back(numberColumn(
        {"Urlaub", "gesamt"}, 5, [&lines](std::size_t i) { return ReportValue{lines[i].entitlement}; }, "",
        ""));
    r.columns.push_back(numberColumn(
        {"Urlaub", "Rest"}, 5, [&lines](std::size_t i) { return ReportValue{lines[i].rest}; }, "", ""));
    // taken[k] belongs to vacation[k], the order in which countVacationAccounts counted.
    for (std::size_t k = 0; k < vacation.size(); ++k)
        r.columns.push_back(numberColumn(
            {vacation[k].kuerzel}, 4, [&lines, k](std::size_t i) { return ReportValue{lines[i].taken[k]}; },
            "@ 999", "@ 9999"));
    return r;
}

ReportOutcome runEntryTypeTotals(print::PrintJob& job, bool preview, ShownRows aJobDaten,
                                 const std::vector<EntryType>& aEintraege, const TotalsRequest& request,
                                 HolidayCalendar& holidays, const print::ReportProgress& progress) {
    // With Hours, types with no hours per day are dropped before counting.
    const auto chosen = chosenTypes(aEintraege, request.choice);
    const auto lines = countEntryTypes(aJobDaten, chosen, request.choice, request.period, holidays);
    // This is empty only when there are no rows at all; rows whose sums are all zero still print.
    if (lines.empty())
        return ReportOutcome::NoData;
    return run(job, preview,
               entryTypesReport(lines, chosen, request.choice, periodLine(request.period), request.firstTitle,
                                request.today),
               progress);
}

ReportOutcome runVacationAccounts(print::PrintJob& job, bool preview, ShownRows aJobDaten,
                                  const std::vector<EntryType>& aEintraege, const std::string& firstTitle,
                                  const std::string& secondTitle, Date today, HolidayCalendar& holidays,
                                  const print::ReportProgress& progress) {
    const auto vacation = vacationTypes(aEintraege);
    // Checked before counting: without vacation types the report would have no taken columns.
    if (vacation.empty())
        return ReportOutcome::NoVacationTypes;
    const auto lines = countVacationAccounts(aJobDaten, vacation, holidays);
    if (lines.empty())
        return ReportOutcome::NoData;
    return run(job, preview, accountsReport(lines, vacation, firstTitle, secondTitle, today), progress);
}

}  // namespace planorix
