#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Gives the keyboard focus back to the control that had it when a modal window opened, once
// that window has closed: the window system does not always hand the focus back to the window
// beneath (without a window manager, or when the dialog had no parent).
namespace planorix {

class FocusReturnFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Opened {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;  // where the focus was before it
    };
    QList<Opened> opened_;
};

}  // namespace planorix
