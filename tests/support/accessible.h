#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>

// Toggles a check box as a screen reader does: through its accessible toggle action, which
// neither clicks nor presses the box.
inline bool toggleAccessibly(QAbstractButton* box) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    if (!a || !a->actionInterface() ||
        !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return false;
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    return true;
}
