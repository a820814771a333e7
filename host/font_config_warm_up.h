#pragma once

// Reads the system's font configuration (fontconfig's FcInit) on a thread of
// its own while the application object and the window are made. Read on
// first use instead, it holds up the first text laid out for about as long
// as everything before it takes. The result is fontconfig's own: the
// configuration Qt then finds already made.

#include <thread>

class FontConfigWarmUp final
{
public:
    FontConfigWarmUp();
    // Waits for it (see wait()).
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    // Waits until the configuration is read. Called before anything may lay
    // out text, so that no second copy of it is read meanwhile.
    void wait();

private:
    std::thread m_thread;
};
