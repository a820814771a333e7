#pragma once

// Acting on a control the way assistive technology does: through its
// QAccessibleInterface and the actions it offers.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QWidget>

// Runs the named action ("Press", "Toggle") if the control offers it; false
// when it does not.
inline bool doAccessibleAction(QWidget *control, const QString &action)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    QCoreApplication::processEvents();
    return true;
}

inline bool accessibleChecked(QWidget *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    return iface && iface->state().checkable && iface->state().checked;
}
