#pragma once

#include <QLabel>
#include <functional>

namespace planorix {

// A label that acts as a button or a link: it takes the focus in tab order, and a left click,
// Space or Enter runs it. A screen reader hears it as a button (or link) by its text, with a
// press action, not as static text.
class PressLabel : public QLabel {
    Q_OBJECT
public:
    enum class Role { Button, Link };
    PressLabel(const QString& text, Role role, std::function<void()> onPress, QWidget* parent = nullptr);

    Role role() const { return role_; }
    void press();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Role role_;
    std::function<void()> onPress_;
};

}  // namespace planorix
