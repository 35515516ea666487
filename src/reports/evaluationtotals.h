#pragma once

#include "plan/plansession.h"
#include "plan/viewstate.h"
#include "print/printjob.h"
#include "reports/evaluationdialog.h"
#include "settings/appdata.h"

namespace planorix {

// Choice 2 (days per entry type), 3 (hours per entry type) or 6 (vacation accounts) of the
// evaluation dialog over the session's rows, in the period the dialog gives, the columns
// titled as the view names the grid's. `preview`: beside the dialog, else the job prints.
// False when it stopped with a message or the job did not print.
bool runTotalsReport(TFormAuswerten& dialog, print::PrintJob& printer, int choice, bool preview,
                     PlanSession& session, const ViewState& view, AppData& app);

}  // namespace planorix
