#pragma once

#include <windows.h>

#include <string>

// A top-level window bound to this object: the window procedure shared by
// all windows of the class hands their messages to handleMessage.
// Subclasses hook in after creation and before destruction.
class Win32Window
{
public:
    struct Point
    {
        int x;
        int y;
    };
    struct Size
    {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden, `origin` and `size` in logical pixels scaled
    // to the DPI of the monitor nearest to `origin`. An earlier window is
    // destroyed first. Returns afterCreate()'s answer.
    bool createWindow(const std::wstring &title, const Point &origin, const Size &size);
    // Shows the window in its normal state.
    bool showWindow();
    void destroyWindow();
    // Makes `content` a child filling the client area, with the focus.
    void setContent(HWND content);
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    RECT clientArea() const;
    HWND windowHandle() const { return m_windowHandle; }

    // Dark or light title bar, as the user's "AppsUseLightTheme" asks.
    static void updateTheme(HWND window);

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool afterCreate() { return true; }
    virtual void beforeDestroy() {}

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) noexcept;
    static Win32Window *fromHandle(HWND window) noexcept;

    bool m_quitOnClose = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
};
