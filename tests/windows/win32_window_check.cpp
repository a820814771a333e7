// Checks Win32Window in process (under wine): replacement of an earlier
// window, the window class living as long as window objects do, hidden
// creation, quit on close, and the subclass hooks. Prints each fault; the
// exit code is their number.
#include "win32_window.h"

#include <cstdio>

namespace {

int faults = 0;

// The text in what words the behaviour wanted, so a printed line names what did not hold. The run
// goes on after it.
void expect(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "Win32Window fault: %s\n", what);
        ++faults;
    }
}

// Asks Windows whether this module still has the class registered; cbSize must be set before the
// call.
bool classRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), L"APP_HOST_WINDOW", &info) != FALSE;
}

// Empties the thread's message queue and tells whether a quit message with code 0 was in it. The
// quit message is taken out, so a second call does not see it again.
bool quitPosted()
{
    // Others are dispatched: an unhandled paint message would come back.
    MSG message;
    bool quit = false;
    // The cap of 1000 ends the loop even if dispatching keeps bringing new messages.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_QUIT)
            quit = quit || message.wParam == 0;
        else
            DispatchMessageW(&message);
    }
    return quit;
}

// Counts the hook calls and passes messages on to the base class, so that the window still behaves
// as usual. Setting answer to false lets the test make afterCreate fail.
class Hooked final : public Win32Window
{
public:
    bool answer = true;
    int afterCreateCalls = 0;
    int beforeDestroyCalls = 0;
    bool sawCreate = false;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override
    {
        sawCreate = sawCreate || message == WM_CREATE;
        return Win32Window::handleMessage(window, message, wparam, lparam);
    }
    bool afterCreate() override
    {
        ++afterCreateCalls;
        return answer;
    }
    void beforeDestroy() override { ++beforeDestroyCalls; }
};

} // namespace

int main()
{
    {
        // The enclosing block ends before the class is checked for the last time, so that first's
        // destructor has run by then.
        Win32Window first;
        expect(!first.showWindow(), "showWindow without a window says so");
        expect(first.createWindow(L"first", {10, 10}, {300, 200}), "a window is created");
        // Kept because the second createWindow replaces the handle the object gives out.
        const HWND earlier = first.windowHandle();
        expect(!IsWindowVisible(earlier), "the window is created hidden");
        expect(first.createWindow(L"second", {10, 10}, {300, 200}), "a second call creates again");
        expect(!IsWindow(earlier), "the earlier window is destroyed by a second call");
        wchar_t title[16] = {};
        GetWindowTextW(first.windowHandle(), title, 16);
        expect(std::wstring(title) == L"second", "the new window has the new title");
        expect(first.showWindow() && IsWindowVisible(first.windowHandle()), "showWindow shows it");

        {
            Win32Window other;
            expect(other.createWindow(L"other", {10, 10}, {300, 200}), "a second object's window");
            other.destroyWindow();
            expect(other.windowHandle() == nullptr, "destroyWindow forgets the window");
            expect(classRegistered(), "the class stays while window objects live");
        }
        expect(classRegistered(), "the class stays while one window object lives");
        // Called for its side effect: a quit message left from earlier steps would spoil the check
        // after DestroyWindow.
        quitPosted();
        // Goes past the object, which can learn of the loss only through the window's messages.
        DestroyWindow(first.windowHandle());
        expect(first.windowHandle() == nullptr, "the destroy message forgets the window");
        expect(!quitPosted(), "no quit message without quitOnClose");
    }
    expect(!classRegistered(), "the class is unregistered when the last window object goes");

    {
        Win32Window main;
        main.createWindow(L"Velmar", {10, 10}, {300, 200});
        main.setQuitOnClose(true);
        // SendMessageW returns once the message is handled, so the window is already gone on the
        // next line, while the quit message still waits in the queue.
        SendMessageW(main.windowHandle(), WM_CLOSE, 0, 0);
        expect(main.windowHandle() == nullptr, "closing destroys the window");
        expect(quitPosted(), "closing with quitOnClose posts the quit message with code 0");
    }

    {
        Hooked hooked;
        expect(hooked.createWindow(L"hooked", {10, 10}, {300, 200}) && hooked.afterCreateCalls == 1,
               "createWindow returns afterCreate's answer");
        expect(hooked.sawCreate, "messages from the creation on reach handleMessage");
        hooked.answer = false;
        expect(!hooked.createWindow(L"hooked", {10, 10}, {300, 200}), "afterCreate's false fails creation");
        // The hook may already have run when the second createWindow replaced the first window, so
        // only an increase is asked for.
        const int before = hooked.beforeDestroyCalls;
        hooked.destroyWindow();
        expect(hooked.beforeDestroyCalls > before, "destroyWindow runs beforeDestroy");
    }

    std::printf("%d Win32Window faults\n", faults);
    return faults;
}
