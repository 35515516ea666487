/*
 * Refuses a closed plan or a reversed period, then reads the whole plan once for that range with
 * the view's row options.
 */
#include "plan/evaluationrows.h"

namespace planorix {

WholeRead ReadAuswertDaten(PlanSession& session, const ViewState& view, Date dVon, Date dBis) {
    if (!session.plan().isOpen() || dBis < dVon)
        return {};
    return session.readWhole(evaluationRange(dVon, dBis), view.rowOptions());
}

}  // namespace planorix
