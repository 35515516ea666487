// The main window's settings dialog, reorganisation and about box.
#include <QAbstractItemView>

#include "calendar/calendargrid.h"
#include "plan/gridrows.h"
#include "app/mainwindow.h"
#include "plan/plansession.h"
#include "dbf/dataset.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/reorgadialog.h"
#include "dialogs/setupdialog.h"

namespace planorix {

void TForm1::Einstellen() {
    if (appData_.lEingeschraenkt)
        return;
    SetupHooks hooks;
    hooks.setColumnDividers = [this](bool on) { setColumnDividers(on); };
    hooks.reloadLists = [this] {
        SetVariabeln();
        if (planShown())
            BuildKalender();
    };
    hooks.printEntryTypes = [this] {
        // The list with the edits made so far in the dialog.
        if (auto types = planorix::SetEintragsarten(session_->eintraege()))
            appData_.aEintraege = std::move(*types);
        Eintragsartenliste(2);
    };
    TFormSetup dialog(
        appData_,
        {session_->eintraege(), session_->abteilungen(), session_->betriebsurlaub(), session_->feiertage()},
        *alerts_, std::move(hooks), this);
    dialog.exec();
}

void TForm1::setColumnDividers(bool on) {
    gridDelegate_->setColumnDividers(on);
    oBrwDaten->viewport()->update();
}

void TForm1::Reorganisation(bool lShowMsg) {
    const std::vector<DataSet*> packed{&session_->eintraege(), &session_->abteilungen(),
                                       &session_->betriebsurlaub()};
    TFormReorga dialog(packed, this);
    dialog.lShowMsg = lShowMsg;
    dialog.exec();
    // A table that another instance took exclusively as the pack let go of it is opened again
    // for as long as only such an open refuses it: the window never goes on without its lists.
    for (DataSet* set : packed) {
        bool busy = true;
        while (!set->isOpen() && busy)
            set->reopen(&busy);
    }
}

void TForm1::Ueber() {
    TFormUeber dialog(this);
    dialog.exec();
}

}  // namespace planorix
