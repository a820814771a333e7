#include "font_config_warm_up.h"

#include <dlfcn.h>

FontConfigWarmUp::FontConfigWarmUp()
{
    // Looked up rather than linked: fontconfig is loaded with Qt's GUI
    // library, and a Qt without it simply reads nothing here.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init)
        m_thread = std::thread([init] { init(); });
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
