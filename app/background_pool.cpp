#include "background_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

QThreadPool *backgroundPool()
{
    // Static: torn down (after its jobs end) even when the application
    // object never is.
    static QThreadPool pool;
    static const bool prepared = [] {
        // Mostly waits on the disk: a few threads whatever the core count.
        pool.setMaxThreadCount(4);
        // The program leaves right after the event loop ends; wait there,
        // while everything a job uses is still alive.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [] { pool.waitForDone(); }, Qt::DirectConnection);
        }
        return true;
    }();
    Q_UNUSED(prepared);
    return &pool;
}
