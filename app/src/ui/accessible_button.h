#pragma once

// What assistive technology sees of the toolkit's own painted buttons
// (classes deriving straight from QAbstractButton: chips, switches, rows):
// a button, checkable when the control is, whose "Press" and "Toggle"
// actions do exactly what a click does. Qt's own interface toggles the
// checked state without a click, so a screen that acts on clicked() would
// show a chip or switch as on while nothing happened.
//
// Installed for the whole application when the library is loaded; nothing
// to call. Stock Qt buttons keep Qt's interface.

#include <QAccessibleWidget>

class QAbstractButton;

class AccessibleButton final : public QAccessibleWidget
{
public:
    explicit AccessibleButton(QAbstractButton *button);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // The factory Qt asks; answers for the toolkit's painted buttons only.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    QAbstractButton *button() const;
};
