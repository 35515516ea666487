#include "gui/enterfilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace planorix {
namespace {

constexpr char kOwnEnter[] = "planorixOwnEnter";

bool keepsItsEnter(const QWidget* w) {
    if (w->property(kOwnEnter).toBool())
        return true;
    // Menus run their highlighted item on Enter; popups (menus, lists) are never a form.
    if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMenuBar*>(w) ||
        w->window()->windowType() == Qt::Popup)
        return true;
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool hasActiveDefaultButton(const QWidget* window) {
    const auto buttons = window->findChildren<QPushButton*>();
    for (const QPushButton* b : buttons) {
        if (b->isDefault() && b->isEnabled() && b->isVisible())
            return true;
    }
    return false;
}

// A button in focus is the window's default while it holds the focus: Enter presses it.
QAbstractButton* focusedButton(QWidget* w) {
    if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w))
        return nullptr;
    return w->isEnabled() ? static_cast<QAbstractButton*>(w) : nullptr;
}

// Enter acts as Space does on a button: down on the press, clicked (or its menu opened) as
// Qt does it for Space; the release clicks only a button that its own press put down.
bool pressLikeSpace(QAbstractButton* button, const QKeyEvent* key) {
    if (key->type() == QEvent::KeyRelease && !button->isDown())
        return false;
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(button, &space);
    return true;
}

}  // namespace

void keepOwnEnter(QWidget* widget) { widget->setProperty(kOwnEnter, true); }

bool EnterAsTabFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || keepsItsEnter(widget))
        return false;
    if (QAbstractButton* button = focusedButton(widget))
        return pressLikeSpace(button, key);
    if (event->type() != QEvent::KeyPress || hasActiveDefaultButton(widget->window()))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
    return true;
}

}  // namespace planorix
