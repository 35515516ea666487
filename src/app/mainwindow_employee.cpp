// TForm1: the employee dialog behind "Neuen Mitarbeiter anlegen", "Mitarbeiter bearbeiten",
// the toolbar's "Hinzufügen" and a double-click or "Bearbeiten" on a name column.
#include "calendar/entrydialog.h"
#include "app/mainwindow.h"
#include "plan/plansession.h"
#include "dialogs/employeedialog.h"

namespace planorix {

void TForm1::wireEmployeeDialog() {
    const auto openEntryDialog = [this](TFormMitarbeiter& host, bool lEdit) {
        TFormEintrag::Values values;
        values.lEdit = lEdit;
        values.cName = host.currentSheet().name;  // a new employee has no row in the grid
        values.oEntryGrid = {[&host] { return host.entries(); }, [&host] { return host.nArrayAt(); },
                             [&host](std::vector<Entry> list) { host.SetArray(std::move(list)); }};
        TFormEintrag entry(appData_, std::move(values), &host);
        entry.exec();
    };
    const auto printSheet = [this](const EmployeeSheet& sheet) { Mitarbeiterdaten(2, sheet); };
    // Stores the record itself, so that another user's changes meanwhile are merged; the
    // caller's post then has nothing left to store and rebuilds.
    runEmployeeDialog = [this, openEntryDialog, printSheet](bool lNeu) {
        return showEmployeeDialog(session_->plan(), appData_, lNeu, *alerts_, this,
                                  {openEntryDialog, printSheet});
    };
}

}  // namespace planorix
