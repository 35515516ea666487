/*
 * Runs one of the totals reports for the evaluation dialog. It first reads the plan once for the
 * shown days and stops with a message box if that read fails. It then hands the rows either to the
 * vacation accounts or to the entry-type totals. The column titles come from the view's column
 * names, trimmed. The period is the dialog's from/to dates unless the dialog asks for the whole
 * period.
 */
#include "reports/evaluationtotals.h"

#include "base/kptools.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "plan/calendarview.h"
#include "reports/totalsreports.h"

namespace planorix {

bool runTotalsReport(TFormAuswerten& dialog, print::PrintJob& printer, int choice, bool preview,
                     PlanSession& session, const ViewState& view, const DayRange& shown, AppData& app) {
    // Reported only from one read of the plan as stored, never from rows of several.
    const WholeRead read = session.readWhole(shown, view.rowOptions());
    // A failed read ends here with its own message, and no report or progress window is started.
    if (!read.status) {
        stopBox(toQt(read.status.message()));
        return false;
    }
    const std::string title1 = TRM(firstColumnTitle(view.switchColName1));
    const std::string title2 = TRM(secondColumnTitle(view.switchColName2));
    // Any choice other than vacation accounts goes to the entry-type report: hours for
    // StundenJeArt, days for every other choice.
    if (choice == TFormAuswerten::Urlaubskonten)
        return Urlaubskonten(&dialog, printer, preview, read.rows, title1, title2, app,
                             session.holidays());
    // Stays empty when the dialog wants the whole period, which the report prints as "gesamter
    // Zeitraum".
    std::optional<Period> period;
    if (!dialog.gesamterZeitraum()) {
        const EvaluationSettings s = dialog.settings();
        period = Period{s.datumVon, s.datumBis};
    }
    return EintragsartenAuswerten(
        &dialog, printer, preview,
        choice == TFormAuswerten::StundenJeArt ? TotalsChoice::Hours : TotalsChoice::Days, period,
        read.rows, title1, app, session.holidays());
}

}  // namespace planorix
