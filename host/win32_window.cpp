/*
 * Gives a window owner the create, show, destroy and message-handling cycle on top of
 * PlatformWindow. Messages come back through the receiver set in createWindow(), and
 * handleMessage() either acts on them or returns them to the window's defaultHandling(). Both
 * window and content are held in QPointers, which turn null when Qt deletes the object, so a null
 * check is enough before use.
 */
#include "win32_window.h"

#include "dpi_scale.h"
#include "engine_platform.h"
#include "platform_window.h"

#include <utility>

Win32Window::~Win32Window()
{
    destroyWindow();
}

bool Win32Window::createWindow(const QString &title, QPoint origin, QSize size)
{
    destroyWindow();
    const int dpi = EnginePlatform::monitorDpi(PlatformWindow::monitorFromPoint(origin));
    const QRect geometry = scaleToDpi(origin, size, dpi);
    // The window has no parent and deletes itself after destroyWindow(). The receiver captures
    // this object, so the window must be told to go before the object does, as the destructor
    // ensures.
    m_windowHandle = new PlatformWindow(title, geometry,
        [this](PlatformWindow *window, WindowMessage message, quintptr wparam, qintptr lparam) {
            return handleMessage(window, message, wparam, lparam);
        });
    return afterCreate();
}

PlatformWindow *Win32Window::windowHandle() const
{
    return m_windowHandle;
}

bool Win32Window::showWindow()
{
    if (!m_windowHandle)
        return false;
    m_windowHandle->showNormal();
    return true;
}

void Win32Window::destroyWindow()
{
    // Runs again when Destroy comes back through handleMessage(), so an override must cope with
    // repeated calls and with there being no window.
    beforeDestroy();
    // Forgotten before it goes: destroying delivers Destroy, which comes back here.
    if (PlatformWindow *window = std::exchange(m_windowHandle, nullptr))
        window->destroyWindow();
}

void Win32Window::setContent(QWidget *child)
{
    // Without a window the child is merely remembered, not adopted.
    m_childContent = child;
    if (m_windowHandle)
        m_windowHandle->adoptChild(child);
}

QRect Win32Window::clientArea() const
{
    return m_windowHandle ? m_windowHandle->clientArea() : QRect();
}

qintptr Win32Window::handleMessage(PlatformWindow *window, WindowMessage message, quintptr wparam,
                                   qintptr lparam)
{
    switch (message) {
    case WindowMessage::Destroy:
        // When the user closes the window, teardown starts in PlatformWindow and the handle is
        // still set here; clearing it keeps destroyWindow() from calling back into that window.
        m_windowHandle = nullptr;
        destroyWindow();
        if (m_quitOnClose)
            PlatformWindow::postQuit(0);
        return 0;
    case WindowMessage::DpiChanged:
        // The rectangle belongs to the sender and is valid just for this call.
        if (const auto *suggested = reinterpret_cast<const QRect *>(lparam))
            window->moveWidget(window, *suggested);
        return 0;
    case WindowMessage::Size:
        if (m_childContent)
            window->moveWidget(m_childContent, window->clientArea());
        return 0;
    case WindowMessage::Activate:
        if (m_childContent)
            m_childContent->setFocus();
        return 0;
    default:
        return window->defaultHandling(message, wparam, lparam);
    }
}
