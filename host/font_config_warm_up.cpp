#include "font_config_warm_up.h"

#include <clocale>
#include <dlfcn.h>

FontConfigWarmUp::FontConfigWarmUp()
{
    // The application object sets the locale from the environment as it
    // starts; set here first, the locale the thread reads numbers by does
    // not change under it.
    std::setlocale(LC_ALL, "");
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
