/*
 * Opens the evaluation dialog for the plan shown, from either the File menu's action or the
 * toolbar's. The dialog is handed a Source filled from the application data and the grid. It
 * carries the departments, the grid titles, the plan settings, shading and company holidays. It
 * also carries callbacks that read a period's rows through ReadAuswertDaten and run the window's
 * printouts and totals reports.
 */
#include "app/mainwindow.h"
#include "plan/plansession.h"

#include <QAction>
#include <utility>

#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "dbf/dataset.h"
#include "base/kptools.h"
#include "calendar/calendargrid.h"
#include "gui/messagebox.h"
#include "gui/printer.h"
#include "gui/qtext.h"
#include "reports/evaluationdialog.h"
#include "reports/totalsreports.h"
#include "plan/evaluationrows.h"
#include "reports/evaluationtotals.h"

// The main window's side of the evaluations: the dialog and the rows of a period.
namespace planorix {

// Both actions must already exist, so this runs only after the File menu and the toolbar are
// built.
void TForm1::wireEvaluation() {
    connect(action(ActionName::DateiAuswerten), &QAction::triggered, this, &TForm1::Auswerten);
    connect(action(ActionName::ToolAuswerten), &QAction::triggered, this, &TForm1::Auswerten);
}

void TForm1::Auswerten() {
    // Without a plan shown, no dialog opens.
    if (!planShown())
        return;
    Printer& printer = Printer::shared();
    TFormAuswerten dialog(evaluationSource(), printer, &printer.qprinter(), this);
    dialog.exec();
}

TFormAuswerten::Source TForm1::evaluationSource() {
    TFormAuswerten::Source source;
    const auto& departments = appData_.aAbteilungen;
    if (!departments.empty())  // after the leading "" of every department
        source.departments.assign(departments.begin() + 1, departments.end());
    source.title1 = fromQt(gridModel_->title(1));
    source.title2 = fromQt(gridModel_->title(2));
    source.planIni = session_->planIni();
    source.colors = shadingColours();
    source.betriebsurlaub = appData_.aBetriebsurlaub;
    source.isHoliday = holidayTest_;
    // These callbacks capture this and read the session and view only when called, so they see the
    // plan as it stands while the dialog runs.
    source.hasRecords = [this] { return session_->plan().count() != 0; };
    source.rows = [this](Date dVon, Date dBis) { return ReadAuswertDaten(*session_, view_, dVon, dBis); };
    source.printouts.entryTypeList = [this](int mode) { Eintragsartenliste(mode); };
    source.printouts.employeeSheet = [this](int mode) { Mitarbeiterdaten(mode); };
    source.printouts.report = [this](TFormAuswerten& d, int choice, int mode) {
        totalsReport(d, choice, mode);
    };
    return source;
}

void TForm1::totalsReport(TFormAuswerten& dialog, int choice, int nMode) {
    // A mode of 2 is passed on as true, any other mode as false.
    runTotalsReport(dialog, Printer::shared(), choice, nMode == 2, *session_, view_, shownRange(), appData_);
}

}  // namespace planorix
