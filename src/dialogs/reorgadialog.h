#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QProgressBar;

namespace planorix {

class DataSet;

// Packs the master tables once shown: asks first, shows which table is being packed on the
// progress bar, closes itself and reports success. The user cannot close it.
class TFormReorga : public QDialog {
    Q_OBJECT
public:
    TFormReorga(std::vector<DataSet*> tables, QWidget* parent = nullptr);

    bool lShowMsg = true;
    QLabel* oLabelInfo = nullptr;
    QProgressBar* oProgressBar1 = nullptr;
    // Values the bar stood at while each table was packed, for tests.
    std::vector<int> progressSeen;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateForm();
    void FormShow();

    std::vector<DataSet*> tables_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace planorix
