#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace planorix {

// The about box: product logo, picture and the program's version.
class TFormUeber : public QDialog {
    Q_OBJECT
public:
    explicit TFormUeber(QWidget* parent = nullptr);

    QLabel* oLabelRelease = nullptr;
    QPushButton* closeButton = nullptr;

    // The file version without its last two characters ("1.5.2.0" gives "1.5.2").
    static QString releaseText(const QString& fileVersion);

private:
    void CreateForm();
    void FormInitialize();
};

}  // namespace planorix
