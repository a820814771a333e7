#pragma once

// The question asked before leaving the floor editor with unsaved changes:
// "Discard unsaved changes?" with "Keep editing" and "Discard". True only
// when the user chose "Discard"; Escape, the scrim, Enter and closing the
// dialog keep editing, since that loses nothing.

#include <QCoro/QCoroTask>

class QWidget;

QCoro::Task<bool> askDiscardFloorChanges(QWidget *parent);
