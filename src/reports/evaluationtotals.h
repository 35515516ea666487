#pragma once

#include "plan/plansession.h"
#include "plan/viewstate.h"
#include "print/printjob.h"
#include "reports/evaluationdialog.h"
#include "settings/appdata.h"

namespace planorix {

// Choice 2 (days per entry type), 3 (hours per entry type) or 6 (vacation accounts) of the
// evaluation dialog over the grid's rows (the days `shown`), read afresh in one read of the
// plan as stored, in the period the dialog gives, the columns titled as the view names the
// grid's. `preview`: beside the dialog, else the job prints. False when it stopped with a
// message (a plan that another program keeps changing is refused) or the job did not print.
bool runTotalsReport(TFormAuswerten& dialog, print::PrintJob& printer, int choice, bool preview,
                     PlanSession& session, const ViewState& view, const DayRange& shown, AppData& app);

}  // namespace planorix
