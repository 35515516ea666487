// The main window's two printouts, run as jobs of the shared printer object.
#include "app/mainwindow.h"

#include "calendar/printouts.h"
#include "gui/messagebox.h"
#include "gui/printer.h"

namespace planorix {

namespace {

void printSheet(int nMode, const EmployeeSheet& sheet) {
    runPortraitPrintout(Printer::shared(), nMode, kEmployeeSheetTitle,
                        [&sheet](print::Canvas& canvas) { layoutEmployeeSheet(canvas, sheet); });
}

}  // namespace

void TForm1::Eintragsartenliste(int nMode) {
    const std::vector<EntryType>& types = appData_.aEintraege;
    runPortraitPrintout(Printer::shared(), nMode, kEntryTypeListTitle,
                        [&types](print::Canvas& canvas) { layoutEntryTypeList(canvas, types); });
}

void TForm1::Mitarbeiterdaten(int nMode) {
    if (!rowsCurrent())
        return;  // the grid shows the plan as stored now
    const int row = nRowSel();
    if (row < 1 || std::size_t(row) > aJobDaten.size()) {
        stopBox(QStringLiteral("Es wurden keine Daten gefunden."));
        return;
    }
    printSheet(nMode, employeeSheetOf(aJobDaten[std::size_t(row) - 1]));
}

void TForm1::Mitarbeiterdaten(int nMode, const std::string& cName, const std::string& cAbteilung,
                              const std::string& cBundesland, bool lMo, bool lDi, bool lMi,
                              bool lDo, bool lFr, bool lSa, bool lSo,
                              const std::vector<Entitlement>& aUrlaub,
                              const std::vector<Entry>& aDaten) {
    printSheet(nMode, {cName, cAbteilung, cBundesland, {lMo, lDi, lMi, lDo, lFr, lSa, lSo}, aUrlaub,
                       aDaten});
}

}  // namespace planorix
