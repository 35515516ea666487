#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace planorix {

struct AppData;

// Asks at start for edit mode (with the password) or read-only mode. Ends with 1 for either
// and sets appData.lEingeschraenkt; Esc and the close box end with 0.
class TFormZugang : public QDialog {
    Q_OBJECT
public:
    explicit TFormZugang(AppData& appData, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return oEditPW; }
    QPushButton* loginButton() const { return oBtnLogin; }
    QPushButton* readOnlyButton() const { return oBtnEingeschraenkt; }

private:
    void CreateForm();
    void FormInitialize() {}
    void BtnLoginClick();
    void EditPWChange();
    void BtnEingeschraenktClick();

    AppData& appData_;
    QFrame* oBevelAnmeldung = nullptr;
    QLabel* oPanel2 = nullptr;
    QPushButton* oBtnLogin = nullptr;
    QLabel* oLabelPW = nullptr;
    QLineEdit* oEditPW = nullptr;
    QFrame* oBevelOhneAnmeldung = nullptr;
    QPushButton* oBtnEingeschraenkt = nullptr;
    QLabel* oLabel1 = nullptr;
    QLabel* oPanel3 = nullptr;
    QFrame* oBevel1 = nullptr;
    QLabel* oImage4 = nullptr;
};

}  // namespace planorix
