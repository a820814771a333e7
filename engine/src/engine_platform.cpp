#include "engine_platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <iostream>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>
#endif

namespace EnginePlatform {

namespace {

QString executablePath()
{
    // Read before any application object exists.
#ifdef Q_OS_WIN
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    return QString::fromWCharArray(path.data(), int(length));
#else
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return target.isEmpty() ? QString() : target;
#endif
}

} // namespace

QApplication *ensureApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return existing;
    // Lives until the process ends: widgets and the application library may
    // still refer to it while static objects are torn down.
    static std::string program = executablePath().toStdString();
    static char *argv[] = {program.data(), nullptr};
    static int argc = 1;
    return new QApplication(argc, argv);
}

QString executableDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(executablePath()).absolutePath();
}

int monitorDpi(const QScreen *monitor)
{
    if (!monitor)
        return 96;
    return static_cast<int>(std::lround(monitor->logicalDotsPerInch() * monitor->devicePixelRatio()));
}

#ifdef Q_OS_WIN
int nativeMonitorDpi(void *monitor)
{
    // GetDpiForMonitor exists from Windows 8.1 on; looked up so older
    // systems fall back to the system DPI.
    enum { effectiveDpi = 0 };
    using GetDpiForMonitor = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    if (HMODULE shcore = LoadLibraryA("Shcore.dll")) {
        const auto get = reinterpret_cast<GetDpiForMonitor>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        const bool found = get && SUCCEEDED(get(static_cast<HMONITOR>(monitor), effectiveDpi, &x, &y));
        FreeLibrary(shcore);
        if (found && x > 0)
            return int(x);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
#endif

void resyncOutputStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // namespace EnginePlatform
