/*
 * Wraps a Qt top-level window so that its owner can work in physical pixels and window messages
 * while Qt works in logical pixels. Qt events enter through event(), become WindowMessages in
 * deliver() and go to the receiver, or to defaultHandling() when there is none. A receiver that
 * does not deal with Close itself has to pass it to defaultHandling(), because that is where
 * closing leads to destroyWindow(). Teardown delivers Destroy once, drops the receiver and leaves
 * deletion to the event loop.
 */
#include "platform_window.h"

#include "engine_platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

// Rounds to the nearest pixel, halves away from zero: 101 at ratio 1.5 is 151.5 and gives 152,
// which toLogical turns back into 101.
int toPhysical(int value, qreal ratio) { return static_cast<int>(std::lround(value * ratio)); }
int toLogical(int value, qreal ratio) { return static_cast<int>(std::lround(value / ratio)); }

QRect toLogical(const QRect &rect, qreal ratio)
{
    return QRect(toLogical(rect.x(), ratio), toLogical(rect.y(), ratio),
                 toLogical(rect.width(), ratio), toLogical(rect.height(), ratio));
}

} // namespace

PlatformWindow::PlatformWindow(const QString &title, const QRect &geometry, Receiver receiver)
    : m_receiver(std::move(receiver))
{
    // Closing must not delete the object; destroyWindow() arranges that through deleteLater().
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(title);
    QScreen *screen = monitorFromPoint(geometry.topLeft());
    setScreen(screen);
    setGeometry(toLogical(geometry, screen ? screen->devicePixelRatio() : 1.0));
    winId(); // the native window exists from now on, still hidden
    // windowHandle() is null until winId() has made the native window, so the connection has to
    // come after it.
    if (QWindow *native = windowHandle())
        connect(native, &QWindow::screenChanged, this, &PlatformWindow::onScreenChanged);
}

QScreen *PlatformWindow::monitorFromPoint(QPoint point)
{
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect area = screen->geometry();
        const QRect physical(toPhysical(area.x(), ratio), toPhysical(area.y(), ratio),
                             toPhysical(area.width(), ratio), toPhysical(area.height(), ratio));
        // Distance to the screen's rectangle along one axis, 0 when the point lies within it: with
        // a right edge of 3839, x = 3900 gives 61. The squares need 64 bits, since 50000 squared
        // no longer fits an int.
        const qint64 dx = std::max({physical.left() - point.x(), 0, point.x() - physical.right()});
        const qint64 dy = std::max({physical.top() - point.y(), 0, point.y() - physical.bottom()});
        // Strictly less, so of two equally near screens the earlier one in the list wins.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

void PlatformWindow::postQuit(int code)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
                              Qt::QueuedConnection);
}

qreal PlatformWindow::pixelRatio() const
{
    return devicePixelRatioF();
}

QRect PlatformWindow::clientArea() const
{
    const qreal ratio = pixelRatio();
    return QRect(0, 0, toPhysical(width(), ratio), toPhysical(height(), ratio));
}

void PlatformWindow::moveWidget(QWidget *widget, const QRect &geometry)
{
    if (widget)
        widget->setGeometry(toLogical(geometry, pixelRatio()));
}

void PlatformWindow::adoptChild(QWidget *child)
{
    if (!child)
        return;
    // setParent() hides the child, so show() must follow; the geometry set in between is relative
    // to this window.
    child->setParent(this);
    moveWidget(child, clientArea());
    child->show();
    child->setFocus();
}

void PlatformWindow::destroyWindow()
{
    if (m_destroying)
        return;
    // Set before Destroy is delivered, because the receiver may call destroyWindow() again while
    // handling it.
    m_destroying = true;
    hide();
    deliver(WindowMessage::Destroy);
    m_receiver = {};
    deleteLater(); // may be inside one of our own event handlers
}

qintptr PlatformWindow::defaultHandling(WindowMessage message, quintptr, qintptr)
{
    if (message == WindowMessage::Close)
        destroyWindow();
    return 0;
}

bool PlatformWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        event->ignore(); // the receiver decides; by default the window is destroyed
        deliver(WindowMessage::Close);
        return true;
    case QEvent::Resize: {
        // Sent in physical pixels: 1280 x 720 at ratio 1.5 arrives as 1920 and 1080. Qt processes
        // the resize before the receiver hears of it.
        const QRect area = clientArea();
        const bool handled = QWidget::event(event);
        deliver(WindowMessage::Size, quintptr(area.width()), qintptr(area.height()));
        return handled;
    }
    case QEvent::WindowActivate: {
        const bool handled = QWidget::event(event);
        deliver(WindowMessage::Activate);
        return handled;
    }
    case QEvent::ApplicationFontChange: {
        const bool handled = QWidget::event(event);
        deliver(WindowMessage::FontChange);
        return handled;
    }
    default:
        return QWidget::event(event);
    }
}

qintptr PlatformWindow::deliver(WindowMessage message, quintptr wparam, qintptr lparam)
{
    if (!m_receiver)
        return defaultHandling(message, wparam, lparam);
    return m_receiver(this, message, wparam, lparam);
}

void PlatformWindow::onScreenChanged(QScreen *screen)
{
    if (!screen)
        return;
    // Qt keeps the window's size in device-independent pixels on the new
    // screen; suggest that same size, in the new screen's physical pixels.
    const qreal ratio = screen->devicePixelRatio();
    const QRect frame = geometry();
    // The receiver is handed the address of this local, so it must use the rectangle before it
    // returns and not keep the pointer.
    const QRect suggested(toPhysical(frame.x(), ratio), toPhysical(frame.y(), ratio),
                          toPhysical(frame.width(), ratio), toPhysical(frame.height(), ratio));
    deliver(WindowMessage::DpiChanged, quintptr(EnginePlatform::monitorDpi(screen)),
            reinterpret_cast<qintptr>(&suggested));
}
