/*
 * Wires the evaluation command, opens the evaluation dialog with this window's printouts, and
 * reads the grid rows of a period into aAuswertDaten. The rows are built with the options popup's
 * sort and filter checks.
 */
#include "calendar/mainwindow.h"

#include <QAction>

#include "calendar/daytests.h"
#include "calendar/gridrows.h"
#include "dbf/dataset.h"
#include "gui/printer.h"
#include "reports/evaluationdialog.h"

// The main window's side of the evaluations: the dialog and the rows of a period.
namespace planorix {

void TForm1::wireEvaluation() {
    connect(fileItem(5), &QAction::triggered, this, &TForm1::Auswerten);
    // Removes every earlier connection from the toolbar item to this window, so a click runs
    // Auswerten alone.
    disconnect(toolItem(8), nullptr, this, nullptr);
    connect(toolItem(8), &QAction::triggered, this, &TForm1::Auswerten);
}

void TForm1::Auswerten() {
    if (!planShown())
        return;
    TFormAuswerten::Printouts printouts;
    printouts.entryTypeList = [this](int mode) { Eintragsartenliste(mode); };
    printouts.employeeSheet = [this](int mode) { Mitarbeiterdaten(mode); };
    // Copied only when set.
    if (evaluationReports)
        printouts.report = evaluationReports;
    Printer& printer = Printer::shared();
    TFormAuswerten dialog(*this, printer, &printer.qprinter(), std::move(printouts), this);
    dialog.exec();
}

RowOptions TForm1::rowOptions() const {
    return {optionChecked(OptionPos::Sort1), optionChecked(OptionPos::Sort2),
            optionChecked(OptionPos::NurWennEintrag), optionChecked(OptionPos::Inaktiv)};
}

void TForm1::ReadAuswertDaten(Date dVon, Date dBis) {
    aAuswertDaten.clear();
    // No open plan or an end before the start leaves aAuswertDaten empty.
    if (!oDbfDaten_->isOpen() || dBis < dVon)
        return;
    RowBuild build = ReadDaten(*oDbfDaten_, *oDbfEintraege_, *holidays_, evaluationRange(dVon, dBis),
                               rowOptions());
    aAuswertDaten = std::move(build.rows);
    // The rows read are kept even when the status reports a failure; its message goes to the alert
    // sink.
    if (!build.status)
        alerts_->alert(build.status.message());
}

}  // namespace planorix
