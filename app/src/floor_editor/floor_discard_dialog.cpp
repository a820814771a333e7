#include "floor_editor/floor_discard_dialog.h"

#include "ui/modal_dialog.h"

QCoro::Task<bool> askDiscardFloorChanges(QWidget *parent)
{
    // "Keep editing" is the default: a stray Enter never throws a plan away.
    QCoro::Task<bool> asking = confirmDialog(parent, QStringLiteral("Discard unsaved changes?"),
                                             QStringLiteral("Save the floor before leaving to keep your changes."),
                                             QStringLiteral("Discard"), QStringLiteral("Keep editing"),
                                             ConfirmDefault::Cancel, QStringLiteral("discard-dialog"));
    co_return co_await std::move(asking);
}
