#pragma once

#include "window_message.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class PlatformWindow;
class QWidget;

// A top-level window bound to this object: its messages come to
// handleMessage. Subclasses hook in after creation and before destruction.
class Win32Window
{
public:
    Win32Window() = default;
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden, `origin` and `size` in logical pixels scaled
    // to the DPI of the monitor nearest to `origin`. An earlier window is
    // destroyed first. Returns afterCreate()'s answer.
    bool createWindow(const QString &title, QPoint origin, QSize size);
    bool showWindow();
    void destroyWindow();
    // Makes `child` the content: adopted, filling the client area, focused.
    void setContent(QWidget *child);
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    // The client area in physical pixels; empty without a window.
    QRect clientArea() const;

    PlatformWindow *windowHandle() const;

protected:
    virtual qintptr handleMessage(PlatformWindow *window, WindowMessage message, quintptr wparam,
                                  qintptr lparam);
    virtual bool afterCreate() { return true; }
    virtual void beforeDestroy() {}

private:
    bool m_quitOnClose = false;
    QPointer<PlatformWindow> m_windowHandle;
    QPointer<QWidget> m_childContent;
};
