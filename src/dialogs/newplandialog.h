#pragma once

#include <optional>
#include <string>

#include "dialogs/planlist.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace planorix {

// "Neue Datei erstellen": a new plan from the template or with the employees of another plan
// of the plan folder; in save-as mode (`lSpeichernUnter`) a copy of the current plan under a
// new name. It makes the plan's files and hands back its name; the caller opens it.
class TFormDateiNeu : public PlanDialog {
    Q_OBJECT
public:
    TFormDateiNeu(std::string planFolder, std::string currentPlan, bool lSpeichernUnter,
                  QWidget* parent = nullptr);

    void FormInitialize();
    // Makes the plan of the name entered and closes with 1; a refusal says why and stays.
    void BtnErstellenClick();
    // The plan made, as its files are spelled (an overwritten plan keeps its spelling); empty
    // until then. Saved under its own name it is the current plan, unchanged.
    const std::optional<std::string>& createdPlan() const { return created_; }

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

    std::string planFolder_;
    std::string currentPlan_;
    bool lSpeichernUnter_;
    std::optional<std::string> created_;
};

}  // namespace planorix
