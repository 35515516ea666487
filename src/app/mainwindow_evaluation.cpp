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

// The main window's side of the evaluations: the dialog and the rows of a period.
namespace planorix {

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
    source.rows = [this](Date dVon, Date dBis) { return ReadAuswertDaten(dVon, dBis); };
    source.printouts.entryTypeList = [this](int mode) { Eintragsartenliste(mode); };
    source.printouts.employeeSheet = [this](int mode) { Mitarbeiterdaten(mode); };
    source.printouts.report = [this](TFormAuswerten& d, int choice, int mode) {
        totalsReport(d, choice, mode);
    };
    return source;
}

void TForm1::totalsReport(TFormAuswerten& dialog, int choice, int nMode) {
    // Reported only from one read of the plan as stored, never from rows of several.
    const WholeRead read = session_->readWhole(shownRange(), rowOptions());
    if (!read.status) {
        stopBox(toQt(read.status.message()));
        return;
    }
    Printer& printer = Printer::shared();
    const std::string title1 = TRM(fromQt(gridModel_->title(1)));
    const std::string title2 = TRM(fromQt(gridModel_->title(2)));
    if (choice == TFormAuswerten::Urlaubskonten) {
        planorix::Urlaubskonten(&dialog, printer, nMode == 2, read.rows, title1, title2, appData_,
                                session_->holidays());
        return;
    }
    std::optional<Period> period;
    if (!dialog.gesamterZeitraum()) {
        const EvaluationSettings s = dialog.settings();
        period = Period{s.datumVon, s.datumBis};
    }
    EintragsartenAuswerten(&dialog, printer, nMode == 2,
                           choice == TFormAuswerten::StundenJeArt ? TotalsChoice::Hours : TotalsChoice::Days,
                           period, read.rows, title1, appData_, session_->holidays());
}

RowOptions TForm1::rowOptions() const {
    return {optionChecked(OptionPos::Sort1), optionChecked(OptionPos::Sort2),
            optionChecked(OptionPos::NurWennEintrag), optionChecked(OptionPos::Inaktiv)};
}

WholeRead TForm1::ReadAuswertDaten(Date dVon, Date dBis) {
    if (!session_->plan().isOpen() || dBis < dVon)
        return {};
    return session_->readWhole(evaluationRange(dVon, dBis), rowOptions());
}

}  // namespace planorix
