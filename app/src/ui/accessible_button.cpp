#include "ui/accessible_button.h"

#include <QAbstractButton>
#include <QAccessible>

AccessibleButton::AccessibleButton(QAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton *AccessibleButton::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QString AccessibleButton::text(QAccessible::Text type) const
{
    QString text = QAccessibleWidget::text(type);
    if (type == QAccessible::Name && text.isEmpty())
        text = button()->text();
    return text;
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton *b = button();
    state.checkable = b->isCheckable();
    state.checked = b->isCheckable() && b->isChecked();
    state.pressed = b->isDown();
    return state;
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        if (button()->isCheckable())
            names << toggleAction();
        names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void AccessibleButton::doAction(const QString &actionName)
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        // One path for every way of pressing: the control and its screen
        // decide what the press does (a tool chip stays chosen, a switch flips).
        if (widget()->isEnabled() && widget()->isVisible())
            button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleButton::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction() || actionName == toggleAction())
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QAccessibleInterface *AccessibleButton::create(const QString &className, QObject *object)
{
    // Qt asks for each class of the object from the most derived up; answer
    // at the object's own class when that class is one of ours on top of
    // QAbstractButton.
    const QMetaObject *meta = object ? object->metaObject() : nullptr;
    if (!meta || meta->superClass() != &QAbstractButton::staticMetaObject
        || className != QLatin1String(meta->className()))
        return nullptr;
    return new AccessibleButton(static_cast<QAbstractButton *>(object));
}

namespace {
void installAccessibleButtons()
{
    QAccessible::installFactory(&AccessibleButton::create);
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(installAccessibleButtons)
