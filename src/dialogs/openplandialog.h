#pragma once

#include "dialogs/planlist.h"

class QPushButton;

namespace planorix {

class TForm1;

// "Datei öffnen": lists the plans of the plan folder and opens the chosen one in the main
// window, after the view options of the plan shown so far have been saved.
class TFormDateiOpen : public PlanDialog {
    Q_OBJECT
public:
    explicit TFormDateiOpen(TForm1& main);

    void FormInitialize();
    void BtnOpenClick();
    // The list's key release; Enter opens the selected plan.
    void BrwFilesKeyUp(int nKey);

    PlanList* oBrwFiles = nullptr;
    QPushButton* oBtnOpen = nullptr;
    QPushButton* oButton2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateForm();

    TForm1& main_;
    bool enterPressedInList_ = false;
};

}  // namespace planorix
