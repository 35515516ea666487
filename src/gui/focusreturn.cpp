#include "gui/focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace planorix {

namespace {

bool isModalWindow(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->isModal();
}

bool canTakeFocus(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// Once the closing has run through: another modal window may have opened meanwhile. A control
// the window's code gave the focus after the modal window closed (the field a message box
// was about) keeps it.
void refocusLater(const QPointer<QWidget>& focus) {
    QTimer::singleShot(0, focus, [focus] {
        if (!canTakeFocus(focus))
            return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != focus->window())
            return;
        QWidget* chosen = focus->window()->focusWidget();
        QWidget* target = canTakeFocus(chosen) ? chosen : focus.data();
        target->activateWindow();
        target->setFocus(Qt::ActiveWindowFocusReason);
    });
}

}  // namespace

bool FocusReturnFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && isModalWindow(watched)) {
        auto* window = static_cast<QWidget*>(watched);
        opened_.removeIf([](const Opened& o) { return !o.window; });
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() != window)
            opened_.append(Opened{window, focus});
    } else if (event->type() == QEvent::Hide && isModalWindow(watched)) {
        for (qsizetype i = opened_.size() - 1; i >= 0; --i)
            if (opened_[i].window == watched) {
                refocusLater(opened_.takeAt(i).focus);
                break;
            }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace planorix
