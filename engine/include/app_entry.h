#pragma once

// The one function the engine looks up in the application library and runs
// once the view exists. The library builds its user interface inside `view`
// and returns at once; 0 means started.

class QWidget;

#define ORVEL_APP_ENTRY_SYMBOL "orvel_app_entry"

extern "C" {
using OrvelAppEntry = int (*)(int argc, const char *const *argv, QWidget *view);
}
