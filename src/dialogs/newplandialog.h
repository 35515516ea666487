#pragma once

#include "dialogs/planlist.h"
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace planorix {

class TForm1;

// "Neue Datei erstellen": a new plan from the template or with the employees of another plan;
// in save-as mode a copy of the open plan under a new name. Opens the new plan in the main
// window.
class TFormDateiNeu : public PlanDialog {
    Q_OBJECT
public:
    explicit TFormDateiNeu(TForm1& main);

    bool lSpeichernUnter = false;  // set before FormInitialize

    void FormInitialize();
    void BtnErstellenClick();

    QLabel* oLabel1 = nullptr;
    QLineEdit* oEditFileName = nullptr;
    QPushButton* oBtnErstellen = nullptr;
    QPushButton* oButton2 = nullptr;
    QCheckBox* oCbxUebernehmen = nullptr;
    PlanList* oBrwFiles = nullptr;

private:
    void CreateForm();
    // Copies the chosen source onto the target plan; why it could not be made, or empty.
    std::string copyTo(const std::string& target, bool targetExists);
    void refuse(const std::string& name, const std::string& reason);

    TForm1& main_;
};

}  // namespace planorix
