#include "plan/evaluationrows.h"

namespace planorix {

RowBuild ReadAuswertDaten(PlanSession& session, const ViewState& view, Date dVon, Date dBis) {
    if (!session.plan().isOpen() || dBis < dVon)
        return {};
    return ReadDaten(session.plan(), session.eintraege(), session.holidays(), evaluationRange(dVon, dBis),
                     view.rowOptions());
}

}  // namespace planorix
