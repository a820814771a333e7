#pragma once

// The one function the engine looks up in the application library and runs
// once the view exists. The library builds its user interface inside `view`
// and returns at once; 0 means started.

class QWidget;

#define ORVEL_APP_ENTRY_SYMBOL "orvel_app_entry"

// Optional: what the library can prepare on another thread once the
// application object exists, before its entry runs (its fonts). The entry
// waits for whatever of it is still going on.
#define ORVEL_APP_WARM_UP_SYMBOL "orvel_app_warm_up"

extern "C" {
using OrvelAppEntry = int (*)(int argc, const char *const *argv, QWidget *view);
using OrvelAppWarmUp = void (*)();
}
