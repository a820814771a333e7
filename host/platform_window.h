#pragma once

#include "window_message.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QScreen;

// The native top-level window as the host sees it: created hidden, measured
// in physical pixels, and delivering what happens to it as WindowMessages to
// its receiver (the window procedure). Qt works in device-independent
// pixels; this class converts with the screen's device pixel ratio.
class PlatformWindow final : public QWidget
{
    Q_OBJECT

public:
    using Receiver = std::function<qintptr(PlatformWindow *window, WindowMessage message,
                                           quintptr wparam, qintptr lparam)>;

    // `geometry` is the client area in physical pixels (the window manager
    // adds its frame).
    PlatformWindow(const QString &title, const QRect &geometry, Receiver receiver);

    // The monitor nearest to a point in physical pixels of the desktop.
    static QScreen *monitorFromPoint(QPoint point);
    // Ends the event loop with `code` once the events before it are handled.
    static void postQuit(int code);

    qreal pixelRatio() const;
    QRect clientArea() const;
    // Moves this window (geometry on the desktop) or one of its children
    // (geometry in the client area), in physical pixels.
    void moveWidget(QWidget *widget, const QRect &geometry);
    void adoptChild(QWidget *child);

    // Delivers Destroy, then the window goes away. Safe to call twice.
    void destroyWindow();
    // What happens to a message nobody handled.
    qintptr defaultHandling(WindowMessage message, quintptr wparam, qintptr lparam);

protected:
    bool event(QEvent *event) override;

private:
    qintptr deliver(WindowMessage message, quintptr wparam = 0, qintptr lparam = 0);
    void onScreenChanged(QScreen *screen);

    Receiver m_receiver;
    bool m_destroying = false;
};
