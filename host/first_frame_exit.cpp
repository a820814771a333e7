#include "first_frame_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

void FirstFrameExit::installIfRequested()
{
    if (qEnvironmentVariableIsEmpty(variable))
        return;
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstFrameExit(application));
}

bool FirstFrameExit::eventFilter(QObject *watched, QEvent *event)
{
    if (m_reported || (event->type() != QEvent::Paint && event->type() != QEvent::Expose))
        return false;
    if (event->type() == QEvent::Expose) {
        // A window whose first frame was drawn before it was shown puts that
        // frame on the screen when it is first exposed, painting nothing.
        const auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isVisible() || !window->isExposed())
            return false;
    } else {
        if (!watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        // Any widget of a shown window: opaque children leave the window itself
        // nothing to paint. A hidden window's widgets only paint into images.
        if (!widget->isVisible() || !widget->window()->windowHandle()
            || !widget->window()->windowHandle()->isExposed())
            return false;
    }
    m_reported = true;
    // The children paint and the frame reaches the screen before queued work runs.
    QTimer::singleShot(0, this, [] {
        std::fputs("FIRST_FRAME\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return false;
}
