/*
 * Wraps the report runs of reportframe in the dialog's behaviour. Each entry point records the
 * dialog as the active form and opens a ReportProgressSession named after the report. It passes
 * the session's update and finish as the print progress callbacks, then turns the outcome into a
 * bool, showing a stop box when there is no data or no vacation types. The session lives until the
 * function returns, so its destructor re-enables the dialog even when finish was never called.
 */
#include "reports/totalsreports.h"

#include <QWidget>

#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "reports/reportframe.h"
#include "reports/reportprogress.h"

namespace planorix {
namespace {

bool shown(ReportOutcome outcome) {
    switch (outcome) {
    case ReportOutcome::Done: return true;
    case ReportOutcome::NoData: stopBox(toQt("Es wurden keine Daten gefunden.")); return false;
    case ReportOutcome::NoVacationTypes:
        stopBox(toQt("Es wurden keine Eintragsart als Urlaub definiert."));
        return false;
    case ReportOutcome::NotPrinted: return false;  // the print job has said why
    }
    // Reached only for a value outside the enum's listed cases.
    return false;
}

print::ReportProgress progressOf(ReportProgressSession& session) {
    // The callbacks hold the session by reference, so they must not outlive the call that owns the
    // session.
    return {[&session](int page) { return session.update(page); }, [&session] { session.finish(); }};
}

void setActiveForm(QWidget* dialog) {
    // A null dialog leaves the previous active form in place.
    if (dialog)
        oActiveForm() = dialog;
}

}  // namespace

QPointer<QWidget>& oActiveForm() {
    // A function-local static: there is one pointer for the whole program, created on first use.
    static QPointer<QWidget> form;
    return form;
}

bool EintragsartenAuswerten(QWidget* dialog, print::PrintJob& printer, bool preview, TotalsChoice choice,
                            const std::optional<Period>& period, ShownRows aJobDaten,
                            const std::string& firstColumnTitle, AppData& app, HolidayCalendar& holidays) {
    setActiveForm(dialog);
    ReportProgressSession progress(dialog, toQt(totalsTitle(choice)));
    // The print date is fixed when the run starts.
    const TotalsRequest request{choice, period, firstColumnTitle, Date::today()};
    return shown(runEntryTypeTotals(printer, preview, aJobDaten, app.aEintraege, request, holidays,
                                    progressOf(progress)));
}

bool Urlaubskonten(QWidget* dialog, print::PrintJob& printer, bool preview, ShownRows aJobDaten,
                   const std::string& firstColumnTitle, const std::string& secondColumnTitle, AppData& app,
                   HolidayCalendar& holidays) {
    setActiveForm(dialog);
    ReportProgressSession progress(dialog, toQt(kAccountsTitle));
    return shown(runVacationAccounts(printer, preview, aJobDaten, app.aEintraege, firstColumnTitle,
                                     secondColumnTitle, Date::today(), holidays, progressOf(progress)));
}

}  // namespace planorix
