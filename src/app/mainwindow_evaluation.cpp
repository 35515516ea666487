#include "app/mainwindow.h"
#include "plan/plansession.h"

#include <QAction>
#include <utility>

#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "dbf/dataset.h"
#include "base/kptools.h"
#include "calendar/calendargrid.h"
#include "gui/printer.h"
#include "gui/qtext.h"
#include "reports/evaluationdialog.h"
#include "reports/totalsreports.h"
#include "plan/evaluationrows.h"
#include "reports/evaluationtotals.h"

// The main window's side of the evaluations: the dialog and the rows of a period.
namespace planorix {

namespace {
constexpr int kWholeRowsTries = 3;
}  // namespace

void TForm1::wireEvaluation() {
    connect(action(ActionName::DateiAuswerten), &QAction::triggered, this, &TForm1::Auswerten);
    connect(action(ActionName::ToolAuswerten), &QAction::triggered, this, &TForm1::Auswerten);
}

void TForm1::Auswerten() {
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
    source.planIni = appData_.oIniJobFile ? &*appData_.oIniJobFile : nullptr;
    source.colors = shadingColours();
    source.betriebsurlaub = appData_.aBetriebsurlaub;
    source.isHoliday = holidayTest_;
    source.hasRecords = [this] { return session_->plan().count() != 0; };
    source.rows = [this](Date dVon, Date dBis) {
        RowBuild aAuswertDaten = ReadAuswertDaten(*session_, view_, dVon, dBis);
        if (!aAuswertDaten.status)
            alerts_->alert(aAuswertDaten.status.message());
        return std::move(aAuswertDaten.rows);  // handed over whole, not copied
    };
    source.printouts.entryTypeList = [this](int mode) { Eintragsartenliste(mode); };
    source.printouts.employeeSheet = [this](int mode) { Mitarbeiterdaten(mode); };
    source.printouts.report = [this](TFormAuswerten& d, int choice, int mode) {
        totalsReport(d, choice, mode);
    };
    return source;
}

void TForm1::totalsReport(TFormAuswerten& dialog, int choice, int nMode) {
    // Reported only from rows that match the plan as stored, however often another writer
    // changes it meanwhile (a few reads at the most).
    for (int tries = 0; tries < kWholeRowsTries && !aJobDaten.makeWhole(); ++tries)
        BuildKalender();
    runTotalsReport(dialog, Printer::shared(), choice, nMode == 2, *session_, view_, appData_);
}

}  // namespace planorix
