/*
 * Watches menus: a plain Space on a highlighted item is replaced by a Return press sent to that
 * same menu, and the Space itself is swallowed.
 */
#include "gui/menukeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace planorix {

bool MenuSpaceFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* menu = qobject_cast<QMenu*>(watched);
    // Space with a modifier, Space with no highlighted item, or a key outside a menu goes on
    // unchanged.
    if (!menu || key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier || !menu->activeAction())
        return false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &enter);
    return true;
}

}  // namespace planorix
