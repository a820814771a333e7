/*
 * A ModalDialog placed at the bottom; all behaviour is inherited.
 */
#include "ui/bottom_sheet.h"

BottomSheet::BottomSheet(QWidget *parent)
    : ModalDialog(parent, Placement::Bottom)
{
    setObjectName(QStringLiteral("bottom-sheet"));
}
