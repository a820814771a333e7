#pragma once

#include <QtGlobal>

// Messages a top-level window delivers to its owner and may offer to the
// engine. Parameters travel as two integers, as with native window messages.
enum class WindowMessage {
    Close,       // the user asked to close; default handling destroys the window
    Destroy,     // the window is going away
    Size,        // w: width, l: height of the client area, physical pixels
    Activate,    // the window became active
    DpiChanged,  // w: new DPI, l: const QRect * suggested geometry, physical pixels
    FontChange,  // the set of available fonts changed
};

struct WindowMessageResult
{
    bool handled = false;
    qintptr result = 0;
};
