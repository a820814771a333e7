#pragma once

// Finding and answering the dialogs the workforce screens show.

#include "ui/modal_dialog.h"

#include <QApplication>
#include <QPushButton>

template<typename Dialog = ModalDialog>
Dialog *shownDialog(const char *objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(objectName) && widget->isVisible())
            if (auto *dialog = qobject_cast<Dialog *>(widget))
                return dialog;
    }
    return nullptr;
}

// Presses "Confirm" (or "Cancel") on the confirmation dialog once it shows.
inline bool answerConfirmation(bool confirm)
{
    ModalDialog *dialog = nullptr;
    const QElapsedTimer started = [] { QElapsedTimer t; t.start(); return t; }();
    while (!(dialog = shownDialog("confirm-dialog"))) {
        if (started.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    auto *button = dialog->findChild<QPushButton *>(confirm ? "dialog-confirm" : "dialog-cancel");
    if (!button)
        return false;
    button->click();
    return true;
}
