#include "engine_platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace EnginePlatform {

namespace {

QString executablePath()
{
    // Read before any application object exists.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return target.isEmpty() ? QString() : target;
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
