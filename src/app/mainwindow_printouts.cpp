// The main window's two printouts, run as jobs of the shared printer object.
#include "app/mainwindow.h"

#include "calendar/printouts.h"
#include "gui/messagebox.h"
#include "gui/printer.h"
#include "gui/qtext.h"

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
    // Told before a fresh read, which would select a row of its own.
    if (nRowSel() < 1 || std::size_t(nRowSel()) > aJobDaten.size()) {
        stopBox(QStringLiteral("Es wurden keine Daten gefunden."));
        return;
    }
    if (!rowsCurrent())
        return;  // the grid shows the plan as stored now
    const int row = nRowSel();
    // The sheet from one read of the plan as stored, never from a row the files changed under.
    EmployeeSheet sheet;
    const GridRow& shown = aJobDaten.shown().asRead(std::size_t(row) - 1);
    if (const Result r = session_->readSheet(shown, shownRange(), view_.rowOptions(), sheet); !r) {
        stopBox(toQt(r.message()));
        return;
    }
    printSheet(nMode, sheet);
}

void TForm1::Mitarbeiterdaten(int nMode, const EmployeeSheet& sheet) { printSheet(nMode, sheet); }

}  // namespace planorix
