#pragma once

#include <QDialog>
#include <QTableView>
#include <optional>
#include <string>
#include <vector>

class QPushButton;

namespace planorix {

// What the two plan dialogs share: a sizeable window centred on the screen, font size 8,
// buttons that leave Enter alone, and Esc that does not close it (neither has a cancel button).
class PlanDialog : public QDialog {
    Q_OBJECT
protected:
    PlanDialog(QWidget* parent, int width, int height);
    QPushButton* plainButton(const char* caption);
    void centreOnScreen();
    void keyPressEvent(QKeyEvent* event) override;
};

// The plan list of the plan dialogs: one column of plan names, 294 pixels wide, no header, no
// row selector, light-grey row dividers.
class PlanList : public QTableView {
    Q_OBJECT
public:
    explicit PlanList(QWidget* parent = nullptr);
    // Shows the names (Windows-1252) and selects the first.
    void setNames(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }
    // 1-based selected row, 0 when the list is empty.
    int nArrayAt() const;
    std::optional<std::string> selectedName() const;

private:
    std::vector<std::string> names_;
};

}  // namespace planorix
