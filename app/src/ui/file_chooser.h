#pragma once

// The system's file dialogs for choosing where to save or what to open.
// Tests replace them, since a native dialog would wait for a user.
//
//     const QString path = FileChooser::saveFileName(this, tr("Export alerts"),
//                                                    QStringLiteral("alerts.csv"),
//                                                    tr("CSV files (*.csv)"));
//     if (path.isEmpty())
//         return; // cancelled

#include <QString>

#include <functional>

class QWidget;

class FileChooser final
{
public:
    // The chosen path, or an empty text when the user cancelled.
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                                const QString &filter);
    static QString openFileName(QWidget *parent, const QString &caption, const QString &filter);

    // Answers every later request instead of a dialog; an empty function
    // restores the dialogs. The chooser gets the caption and suggested name
    // (empty when opening).
    using Chooser = std::function<QString(const QString &caption, const QString &suggestedName)>;
    static void setChooserForTesting(Chooser chooser);
};
