/*
 * A dialog that lists the plans of the plan folder and closes with 1 and the chosen name, or with
 * 2 on cancel. FormInitialize fills the list and disables "Öffnen" for an empty folder. The
 * button, a double click and Enter in the list all lead to BtnOpenClick. Enter is accepted only on
 * a key release whose press was seen by the list, tracked through enterPressedInList_.
 */
#include "dialogs/openplandialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <utility>

#include "base/kptools.h"
#include "gui/qtext.h"
#include "store/planfiles.h"

namespace planorix {

TFormDateiOpen::TFormDateiOpen(std::string planFolder, QWidget* parent)
    : PlanDialog(parent, 432, 500), planFolder_(std::move(planFolder)) {
    CreateForm();
}

void TFormDateiOpen::CreateForm() {
    setWindowTitle(
        toQt("Datei \xF6"
             "ffnen"));
    auto* grid = new QGridLayout(this);
    oBrwFiles = new PlanList(this);
    oBtnOpen = plainButton(
        "\xD6"
        "ffnen");
    oButton2 = plainButton("Abbrechen");
    grid->addWidget(oBrwFiles, 0, 0, 3, 1);
    grid->addWidget(oBtnOpen, 0, 1);
    grid->addWidget(oButton2, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    connect(oBtnOpen, &QPushButton::clicked, this, &TFormDateiOpen::BtnOpenClick);
    connect(oButton2, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBrwFiles, &QAbstractItemView::doubleClicked, this, &TFormDateiOpen::BtnOpenClick);
    // The list's keys pass through eventFilter below, which feeds BrwFilesKeyUp.
    oBrwFiles->installEventFilter(this);
}

void TFormDateiOpen::FormInitialize() {
    oBrwFiles->setNames(GETALLJOBFILENAMES(planFolder_));
    if (oBrwFiles->names().empty())
        oBtnOpen->setEnabled(false);
}

void TFormDateiOpen::BtnOpenClick() {
    const auto selected = oBrwFiles->selectedName();
    // No selection leaves the dialog open and chosenPlan empty.
    if (!selected)
        return;
    chosen_ = TRM(*selected);
    done(1);
}

void TFormDateiOpen::BrwFilesKeyUp(int nKey) {
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
        BtnOpenClick();
}

// Enter counts only when its key press reached the list: an Enter held down while the
// dialog opened must not open the first plan at once.
bool TFormDateiOpen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == oBrwFiles && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (event->type() == QEvent::KeyPress) {
            // Auto-repeated presses keep the flag, so an Enter held in the list still counts once
            // on release. Any other non-repeated key clears it: Enter, then an arrow key, then
            // releasing Enter opens nothing.
            if (!key->isAutoRepeat())
                enterPressedInList_ = enter;
        } else if (!key->isAutoRepeat() && std::exchange(enterPressedInList_, false) && enter) {
            BrwFilesKeyUp(key->key());
        }
    }
    return PlanDialog::eventFilter(watched, event);
}

}  // namespace planorix
