#pragma once

#include <QObject>

class QWidget;

// Enter moves the focus to the next control, as Tab does, where no enabled default button
// of the window takes it. On a push or tool button in focus, Enter presses it as Space does
// (also opening a tool button's menu). Menus and other popups, grids, multi-line edits and
// widgets marked by keepOwnEnter keep their own Enter.
namespace planorix {

class EnterAsTabFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Leaves Enter to the widget itself, e.g. a search field that acts on it.
void keepOwnEnter(QWidget* widget);

}  // namespace planorix
