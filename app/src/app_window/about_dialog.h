#pragma once

// The About dialog (F1): product, version, the local data folder with a
// button that opens it, and the licences of the fonts we ship.

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

class AboutDialog final
{
public:
    static constexpr const char *productName = "Velmar";
    // The version the version resource carries.
    static QString version();

    // Shows the dialog over `parent`'s window until it is closed.
    static QCoro::Task<> show(QWidget *parent);
};
