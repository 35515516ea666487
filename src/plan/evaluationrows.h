#pragma once

#include "plan/gridrows.h"
#include "plan/plansession.h"
#include "plan/viewstate.h"
#include "plan/wholeread.h"

namespace planorix {

// The evaluation rows of the period dVon to dBis, one column per day, filtered and sorted by
// the view's options as the grid's rows are, from one read of the plan as stored. None when
// the session has no plan open or the period ends before it starts; the status says why a read
// was refused.
WholeRead ReadAuswertDaten(PlanSession& session, const ViewState& view, Date dVon, Date dBis);

}  // namespace planorix
