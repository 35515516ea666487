#include "calendar/mainwindow.h"

#include "calendar/daytests.h"
#include "calendar/gridrows.h"
#include "dbf/dataset.h"

// The main window's side of the evaluations: the rows of a period.
namespace planorix {

RowOptions TForm1::rowOptions() const {
    return {optionChecked(OptionPos::Sort1), optionChecked(OptionPos::Sort2),
            optionChecked(OptionPos::NurWennEintrag), optionChecked(OptionPos::Inaktiv)};
}

void TForm1::ReadAuswertDaten(Date dVon, Date dBis) {
    aAuswertDaten.clear();
    if (!oDbfDaten_->isOpen() || dBis < dVon)
        return;
    RowBuild build = ReadDaten(*oDbfDaten_, *oDbfEintraege_, *holidays_, evaluationRange(dVon, dBis),
                               rowOptions());
    aAuswertDaten = std::move(build.rows);
    if (!build.status)
        alerts_->alert(build.status.message());
}

}  // namespace planorix
