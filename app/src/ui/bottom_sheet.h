#pragma once

// A modal bottom sheet: a panel at the foot of the window (0xFFFFFEFA, top
// corners 28) over a dimmed scrim. It works as ModalDialog does: content in
// panel(), run() gives the value passed to finish(), or std::nullopt when
// Escape or a scrim click dismissed it; setBusy(true) refuses both.
//
//     auto *sheet = new BottomSheet(this);
//     auto *layout = new QVBoxLayout(sheet->panel());
//     ...
//     QPointer<WorkforceScreen> self(this);
//     const std::optional<QVariant> outcome = co_await sheet->run();
//     if (!self) co_return;

#include "ui/modal_dialog.h"

class BottomSheet final : public ModalDialog
{
    Q_OBJECT

public:
    explicit BottomSheet(QWidget *parent);
};
