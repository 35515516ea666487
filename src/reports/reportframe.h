#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plan/daytests.h"
#include "print/report.h"
#include "reports/totals.h"

// The frame of the two totals reports: fonts, heading lines, columns; and their runs from
// the grid rows to the print job, without the windows around them.
namespace planorix {

// Font 1 for the lines and the period line, font 2 for the title, font 3 for the page line.
inline const print::Font kReportFont1{"Arial", 9, false, false};
inline const print::Font kReportFont2{"Arial", 14, true, false};
inline const print::Font kReportFont3{"Arial", 9, false, false};

// "Auswertung der Eintragsarten (Tage)" or "(Stunden)": heading line 1 and job name.
std::string totalsTitle(TotalsChoice choice);
// "gesamter Zeitraum" without a period, else "Zeitraum: 01.12.2026 - 31.12.2026".
std::string periodLine(const std::optional<Period>& period);
inline const std::string kAccountsTitle =
    "Urlaubskonten\xFC"
    "bersicht";

// The reports over their lines, which must outlive them.
print::Report entryTypesReport(const std::vector<TotalsLine>& lines, const std::vector<EntryType>& chosen,
                               TotalsChoice choice, const std::string& periodText,
                               const std::string& firstTitle, Date today);
print::Report accountsReport(const std::vector<AccountLine>& lines, const std::vector<EntryType>& vacation,
                             const std::string& firstTitle, const std::string& secondTitle, Date today);

enum class ReportOutcome {
    Done,  // printed, or the preview is open
    NoData,  // "Es wurden keine Daten gefunden."
    NoVacationTypes,  // "Es wurden keine Eintragsart als Urlaub definiert."
    NotPrinted,  // the job could not start or printing failed (the job has said why)
};

// What a totals run needs besides the rows and the print job.
struct TotalsRequest {
    TotalsChoice choice = TotalsChoice::Days;
    std::optional<Period> period;  // none: "gesamter Zeitraum"
    std::string firstTitle;  // the grid's first column title
    Date today;
};

// Counts and lays the report out on the job, titled with the report title; with `preview`
// the preview opens beside the caller. `progress` as for print::runReport.
ReportOutcome runEntryTypeTotals(print::PrintJob& job, bool preview, ShownRows aJobDaten,
                                 const std::vector<EntryType>& aEintraege, const TotalsRequest& request,
                                 HolidayCalendar& holidays, const print::ReportProgress& progress = {});
ReportOutcome runVacationAccounts(print::PrintJob& job, bool preview, ShownRows aJobDaten,
                                  const std::vector<EntryType>& aEintraege, const std::string& firstTitle,
                                  const std::string& secondTitle, Date today, HolidayCalendar& holidays,
                                  const print::ReportProgress& progress = {});

}  // namespace planorix
