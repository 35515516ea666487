#pragma once

#include <optional>
#include <string>

#include "dialogs/planlist.h"

class QPushButton;

namespace planorix {

// "Datei öffnen": lists the plans of the plan folder and hands back the chosen one; the
// caller saves the plan shown so far and opens it.
class TFormDateiOpen : public PlanDialog {
    Q_OBJECT
public:
    explicit TFormDateiOpen(std::string planFolder, QWidget* parent = nullptr);

    void FormInitialize();
    // Takes the selected plan and closes with 1; without a selection nothing happens.
    void BtnOpenClick();
    // The plan taken by "Öffnen", trimmed; empty until then.
    const std::optional<std::string>& chosenPlan() const { return chosen_; }
    // The list's key release; Enter opens the selected plan.
    void BrwFilesKeyUp(int nKey);

    PlanList* oBrwFiles = nullptr;
    QPushButton* oBtnOpen = nullptr;
    QPushButton* oButton2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateForm();

    std::string planFolder_;
    std::optional<std::string> chosen_;
    bool enterPressedInList_ = false;
};

}  // namespace planorix
