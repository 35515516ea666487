/*
 * Creates, opens and closes plans for the main window. New and save-as share one dialog and are
 * refused in restricted mode. Each chosen or created plan goes through openPlan, which falls back
 * to closePlan when opening fails.
 */
#include "app/mainwindow.h"

#include "calendar/calendargrid.h"
#include "dbf/dataset.h"
#include "dialogs/newplandialog.h"
#include "dialogs/openplandialog.h"
#include "gui/application.h"
#include "gui/qtext.h"
#include "store/planfiles.h"

namespace planorix {

void TForm1::DateiNeu() {
    if (!appData_.lEingeschraenkt)
        runNewPlanDialog(false);
}

void TForm1::DateiSpeichernUnter() {
    if (planShown() && !appData_.lEingeschraenkt)
        runNewPlanDialog(true);
}

void TForm1::runNewPlanDialog(bool lSpeichernUnter) {
    TFormDateiNeu dialog(appData_.cDateiOrdner, cJobName, lSpeichernUnter, this);
    dialog.FormInitialize();
    if (dialog.exec() == 1 && dialog.createdPlan())
        openPlan(*dialog.createdPlan());
}

void TForm1::DateiOeffnen() {
    TFormDateiOpen dialog(appData_.cDateiOrdner, this);
    dialog.FormInitialize();
    if (dialog.exec() != 1 || !dialog.chosenPlan())
        return;
    FileSave();  // the view options of the plan shown so far
    openPlan(*dialog.chosenPlan());
}

bool TForm1::openPlan(const std::string& name) {
    // Name and file are set first, since FileOpen works from them.
    cJobName = name;
    cJobFileName = planFileName(appData_.cDateiOrdner, name);
    const bool opened = runGuarded([this] { FileOpen(); }, toQt("Datei \xF6"
                                                                "ffnen: " +
                                                                name));
    // A failed open leaves no half-opened plan: name, file and session are all cleared again.
    if (!opened)
        closePlan();
    // True only when the open succeeded and a plan is then shown.
    return opened && planShown();
}

void TForm1::closePlan() {
    cJobName.clear();
    cJobFileName.clear();
    // The model is detached while the session closes and then pointed back at aJobDaten.
    gridModel_->setRows(nullptr);
    session_->close();
    gridModel_->setRows(&aJobDaten);
    NoFileOpen();
    SetAppTitle();
    RefreshAktTag();
}

}  // namespace planorix
