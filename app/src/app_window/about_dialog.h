#pragma once

// The About dialog (F1): product, version, the local data folder with a
// button that opens it, backup and restore of that data, and the licences
// of the fonts we ship.

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

class AboutDialog final
{
public:
    static constexpr const char *productName = "Velmar";
    // The version the version resource carries.
    static QString version();

    // What the user asked for when closing it.
    enum class Choice { None, Backup, Restore };

    // Shows the dialog over `parent`'s window until it is closed.
    static QCoro::Task<Choice> show(QWidget *parent);
};
