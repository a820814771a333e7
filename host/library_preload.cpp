#include "library_preload.h"

#include <dlfcn.h>

LibraryPreload::LibraryPreload(const QByteArray &path)
{
    // The flags QLibrary loads with, so that its load takes the same object.
    m_thread = std::thread([this, path] { m_handle = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL); });
}

LibraryPreload::~LibraryPreload()
{
    wait();
    if (m_runner.joinable())
        m_runner.join();
    if (m_handle)
        dlclose(m_handle);
}

void LibraryPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void LibraryPreload::runOnThread(const char *symbol)
{
    wait();
    if (!m_handle || m_runner.joinable())
        return;
    using Function = void (*)();
    const auto function = reinterpret_cast<Function>(dlsym(m_handle, symbol));
    if (function)
        m_runner = std::thread(function);
}
