#pragma once

#include <QObject>

// Enter moves the focus to the next control, as Tab does, where no enabled default button
// of the window takes it. Grids and multi-line edits keep their own Enter.
namespace planorix {

class EnterAsTabFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace planorix
