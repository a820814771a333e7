/*
 * Binds a Win32 window to a C++ object and gives it default behaviour for sizing, focus, DPI and
 * theme. createWindow() passes the object to CreateWindowExW; windowProcedure() stores it in the
 * window's user data at WM_NCCREATE and from then on routes messages to the virtual
 * handleMessage(). Destruction can start from the object or from the system, and both ways meet in
 * destroyWindow(). The window class is shared by all objects through file-level state that has no
 * locking, so windows belong on one thread.
 */
#include "win32_window.h"

#include "engine_embedding.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t *kWindowClassName = L"APP_HOST_WINDOW";
constexpr int kApplicationIcon = 101;
constexpr int kLogicalDpi = 96;
// Older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr const wchar_t *kThemeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t *kLightThemeValue = L"AppsUseLightTheme";

// Window objects alive; the class is unregistered when the last one goes.
int s_liveWindows = 0;
bool s_classRegistered = false;

int scaled(int logical, double scale)
{
    // The cast cuts off fractions: 10 at scale 1.25 is 12.5 and becomes 12.
    return static_cast<int>(logical * scale);
}

// Lets Windows scale the caption and frame with the monitor, where the
// system offers it.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // Looked up at run time, so the program still starts on a Windows version without this
    // function; the pointer is then null and the call is skipped.
    const auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window()
{
    ++s_liveWindows;
}

Win32Window::~Win32Window()
{
    // Counted down first, so that destroyWindow() sees 0 for the last object and gets to
    // unregister the class. In this destructor beforeDestroy() resolves to the empty base version,
    // so a subclass with cleanup must call destroyWindow() in its own destructor.
    --s_liveWindows;
    destroyWindow();
}

bool Win32Window::createWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    destroyWindow();

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!s_classRegistered) {
        WNDCLASSW windowClass{};
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIcon));
        // Without a brush Windows does not erase the client area, which leaves its painting to the
        // content.
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpfnWndProc = windowProcedure;
        RegisterClassW(&windowClass);
        s_classRegistered = true;
    }

    const POINT target{origin.x, origin.y};
    const HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is scale 1. At 120 DPI the scale is 1.25, so a width of 1280 becomes 1600.
    const double scale = static_cast<double>(OrvelGetDpiForMonitor(monitor)) / kLogicalDpi;

    // The size covers caption and borders, so the client area ends up smaller. WS_VISIBLE is not
    // among the styles, which keeps the window hidden until showWindow().
    const HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                        scaled(origin.x, scale), scaled(origin.y, scale),
                                        scaled(size.width, scale), scaled(size.height, scale),
                                        nullptr, nullptr, instance, this);
    if (!window)
        return false;
    updateTheme(window);
    // m_windowHandle was already set during WM_NCCREATE, so the hook can use it. If the hook
    // returns false the window still exists until destroyWindow() or the destructor.
    return afterCreate();
}

bool Win32Window::showWindow()
{
    if (!m_windowHandle)
        return false;
    // ShowWindow answers whether the window was visible before, not success.
    ShowWindow(m_windowHandle, SW_SHOWNORMAL);
    return true;
}

void Win32Window::destroyWindow()
{
    // DestroyWindow sends WM_DESTROY before it returns, and handleMessage() then calls this method
    // again with a null handle. The hook therefore runs twice and has to tolerate that, as well as
    // a call when there was no window at all.
    beforeDestroy();
    if (m_windowHandle) {
        DestroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    if (s_liveWindows == 0 && s_classRegistered) {
        UnregisterClassW(kWindowClassName, nullptr);
        s_classRegistered = false;
    }
}

void Win32Window::setContent(HWND content)
{
    m_childContent = content;
    // Parent first: MoveWindow takes a child's position relative to its parent's client area.
    SetParent(content, m_windowHandle);
    const RECT frame = clientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(m_childContent);
}

RECT Win32Window::clientArea() const
{
    RECT frame{};
    GetClientRect(m_windowHandle, &frame);
    return frame;
}

void Win32Window::updateTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue,
                                      RRF_RT_REG_DWORD, nullptr, &light, &size);
    // When the value is missing or is not a DWORD, the title bar keeps its present look.
    if (read != ERROR_SUCCESS)
        return;
    // The setting asks for light, the attribute for dark, so 0 becomes TRUE and 1 becomes FALSE.
    const BOOL dark = light == 0;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept
{
    // Messages sent before WM_NCCREATE find no object and go to DefWindowProcW. So does
    // WM_NCCREATE itself after the binding, because its result decides whether creation goes on.
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        enableNonClientDpiScaling(window);
        // Set here and not after CreateWindowExW returns, since messages handled during creation
        // already use the handle.
        static_cast<Win32Window *>(creation->lpCreateParams)->m_windowHandle = window;
    } else if (Win32Window *that = fromHandle(window)) {
        return that->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window *Win32Window::fromHandle(HWND window) noexcept
{
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first so that destroyWindow() does not destroy a window that is already going.
        m_windowHandle = nullptr;
        destroyWindow();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        // Windows supplies a rectangle fitting the new DPI. The size change brings a WM_SIZE,
        // which in turn refits the content.
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        const RECT frame = clientArea();
        if (m_childContent)
            MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        updateTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
