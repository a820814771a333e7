// orvel_tracking: opens the main window "Velmar" and runs the application
// library inside it until the window is closed.
//
// On Linux the program keeps the standard streams it was started with (no
// console to attach) and there is no COM to initialise.

#include "app_entry.h"
#include "command_line.h"
#include "engine.h"
#include "engine_platform.h"
#include "engine_window.h"
#include "first_frame_exit.h"
#include "font_config_warm_up.h"
#include "library_preload.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

int main(int argc, char **argv)
{
    FontConfigWarmUp fontConfig;
    EngineProject project = EngineProject::fromBaseDirectory(QStringLiteral("data"));
    project.entryArguments = entryArgumentsFromArgv(argc, argv);
    // The application library is mapped and relocated while the application
    // object is made and the display connected; the engine's load finds it.
    LibraryPreload applicationLibrary(
        QFile::encodeName(Engine::resolvePath(project.applicationLibraryPath)));

    QApplication *application = EnginePlatform::ensureApplication();
    // Only the main window's quit-on-close ends the run.
    application->setQuitOnLastWindowClosed(false);
    FirstFrameExit::installIfRequested();
    const QString icon = Engine::resolvePath(project.assetDirectory + QStringLiteral("/velmar-logo.png"));
    // Read as the PNG it is: left to guess the format, the reader loads every
    // image format plugin to ask each whether it knows the file.
    QImageReader iconReader(icon, "png");
    iconReader.setAutoDetectImageFormat(false);
    const QImage iconImage = iconReader.read();
    if (!iconImage.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconImage)));

    // The application lays out its first texts while the window is made.
    fontConfig.wait();
    // The application registers its fonts while the window is made.
    applicationLibrary.runOnThread(ORVEL_APP_WARM_UP_SYMBOL);
    EngineWindow window(project);
    if (!window.createWindow(QStringLiteral("Velmar"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.setQuitOnClose(true);
    QApplication::exec();
    return 0;
}
