#pragma once

#include <QString>

class QApplication;
class QScreen;

// Process-wide services of the engine layer that need no engine object.
namespace EnginePlatform {

// The toolkit's application object, created on first use. Qt is given only
// the program path, so it never takes options out of the command line that
// belongs to the application.
QApplication *ensureApplication();

// The folder of the running executable; relative project paths resolve here.
QString executableDirectory();

// Dots per inch of the monitor in physical pixels: the toolkit's logical DPI
// times its device pixel ratio (96 for an unscaled monitor, also when
// `monitor` is null).
int monitorDpi(const QScreen *monitor);

#ifdef Q_OS_WIN
// Effective dots per inch of a native monitor handle (HMONITOR); 96 when the
// system cannot tell.
int nativeMonitorDpi(void *monitor);
#endif

// After the process's standard streams were reopened (a new console), make
// our buffered output follow them.
void resyncOutputStreams();

} // namespace EnginePlatform
