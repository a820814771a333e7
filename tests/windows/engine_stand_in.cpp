// Stands in for the engine library under the Windows host: plain Win32
// drawing instead of the toolkit, and a record of every call (see
// stand_in_record.h). With ORVEL_STAND_IN_SCENARIO=close it plays the user
// and the system once the first frame is shown: resizes the window, moves it
// to "another DPI", activates it, switches the system to the light theme,
// sends a message the engine claims and a font change, then closes the
// window.
#define ORVEL_ENGINE_BUILDING
#include "engine_embedding.h"

#include "stand_in_record.h"

#include <objbase.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct OrvelPluginRegistrarState
{
    std::string name;
};

struct OrvelViewState
{
    // A plain handle with no destructor behind it: the window is destroyed explicitly in
    // OrvelViewControllerDestroy, not when this struct is freed.
    HWND window = nullptr;
};

struct OrvelEngineState
{
    std::wstring libraryPath;
    // One slot, used once: OrvelEngineSetNextFrameCallback fills it and the kFrameDrawn handler
    // empties it before calling.
    OrvelVoidCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
    std::map<std::string, std::unique_ptr<OrvelPluginRegistrarState>> registrars;
};

struct OrvelViewControllerState
{
    // Both pointers stay empty when creation fails, which is how the getters come to return null.
    std::unique_ptr<OrvelEngineState> engine;
    std::unique_ptr<OrvelViewState> view;
};

namespace {

// Posted to the view by OrvelViewControllerForceRedraw, so the next-frame callback runs from the
// message loop and not inside that call.
constexpr UINT kFrameDrawn = WM_APP + 1;
constexpr UINT kScenario = WM_APP + 2;
// A top-level window message this engine claims, answering kClaimedResult.
constexpr UINT kClaimed = WM_APP + 7;
constexpr LRESULT kClaimedResult = 4242;
constexpr const wchar_t *kViewClass = L"ORVEL_ENGINE_STAND_IN_VIEW";

// The first conversion only measures, the second fills the buffer. Passing the explicit length
// keeps a terminator out of the count. Empty text returns early because the API fails on a length
// of zero.
std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length, nullptr,
                        nullptr);
    return out;
}

// Hex keeps an argument with spaces, line breaks or non-ASCII bytes in one unbroken word of the
// record: "a b" becomes 612062. An empty argument shows as "-", which no encoded byte can produce.
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

std::wstring textOf(const wchar_t *text) { return text ? text : L""; }

// Cuts the path at its last separator and drops that separator too, so C:\\app\\host.exe gives
// C:\\app and the caller adds its own backslash.
std::wstring executableFolder()
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    std::wstring folder(path.data(), length);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// Returns null until OrvelViewControllerCreate has stored the pointer, so messages that arrive
// while the window is being created find no engine. The view only borrows the engine; the
// controller owns it.
OrvelEngineState *engineOfView(HWND view)
{
    return reinterpret_cast<OrvelEngineState *>(GetWindowLongPtrW(view, GWLP_USERDATA));
}

bool visible(HWND window) { return IsWindowVisible(window) != FALSE; }

void paintFrame(HDC dc, const RECT &area)
{
    HBRUSH background = CreateSolidBrush(RGB(0x10, 0x1c, 0x2c));
    FillRect(dc, &area, background);
    DeleteObject(background);
    RECT text = area;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xf0, 0xf4, 0xf8));
    DrawTextW(dc, L"Velmar \x2014 engine stand-in", -1, &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Measures the view and its top-level ancestor together, so one line shows whether the view fills
// the client area. child=1 needs the view to sit directly under that ancestor; titles are cut to
// 63 characters.
void recordWindow(const char *what, HWND view)
{
    HWND root = GetAncestor(view, GA_ROOT);
    wchar_t title[64] = {};
    wchar_t className[64] = {};
    GetWindowTextW(root, title, 64);
    GetClassNameW(root, className, 64);
    RECT frame{};
    RECT client{};
    RECT content{};
    GetWindowRect(root, &frame);
    GetClientRect(root, &client);
    GetClientRect(view, &content);
    record("%s title=%s class=%s visible=%d window=%ld,%ld,%ldx%ld client=%ldx%ld view=%ldx%ld "
           "child=%d",
           what, utf8(title).c_str(), utf8(className).c_str(), visible(root), frame.left, frame.top,
           frame.right - frame.left, frame.bottom - frame.top, client.right, client.bottom,
           content.right, content.bottom, root != view && GetParent(view) == root);
}

// Steps use SendMessageW, so the window's handler has finished before the following record is
// written and each record shows the state it left behind.
void playScenario(HWND view)
{
    HWND root = GetAncestor(view, GA_ROOT);
    SetWindowPos(root, nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    recordWindow("resized", view);
    // What the system suggests after a move to a monitor of another DPI.
    RECT suggested{40, 50, 40 + 1000, 50 + 700};
    // 144 DPI is 150% of the usual 96. The suggested rectangle runs from 40,50 to 1040,750, so a
    // host that adopts it is recorded as 1000x700 at 40,50.
    SendMessageW(root, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    recordWindow("dpi-changed", view);
    // Focus goes to the top-level window first, so focus-on-view=1 can only come from the handling
    // of the activation message.
    SetFocus(root);
    SendMessageW(root, WM_ACTIVATE, WA_ACTIVE, 0);
    record("activated focus-on-view=%d", GetFocus() == view);
    // The user switches to the light theme.
    const DWORD light = 1;
    // The registry value has to change before the colorization message is sent, since a host that
    // reads the theme while handling that message would otherwise still see the old one.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                    L"AppsUseLightTheme", REG_DWORD, &light, sizeof(light));
    record("theme-switched-to-light");
    SendMessageW(root, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    record("claimed-message result=%lld", static_cast<long long>(SendMessageW(root, kClaimed, 0, 0)));
    SendMessageW(root, WM_FONTCHANGE, 0, 0);
    // Posted rather than sent, so this function and the timer handler that called it return before
    // the close is handled.
    PostMessageW(root, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(view, &paint);
        RECT area;
        GetClientRect(view, &area);
        paintFrame(dc, area);
        EndPaint(view, &paint);
        return 0;
    }
    case WM_SIZE:
        record("view-size %dx%d", LOWORD(lparam), HIWORD(lparam));
        return 0;
    case kFrameDrawn: {
        OrvelEngineState *engine = engineOfView(view);
        // A frame with no callback waiting ends here, so a repeated redraw neither calls the host
        // twice nor starts the scenario again.
        if (!engine || !engine->nextFrame)
            return 0;
        const HWND root = GetAncestor(view, GA_ROOT);
        const OrvelVoidCallback callback = engine->nextFrame;
        // Cleared before the call, so a callback that registers another one keeps its new
        // registration.
        engine->nextFrame = nullptr;
        record("next-frame-callback visible-before=%d", visible(root));
        callback(engine->nextFrameData);
        record("next-frame-callback-done visible-after=%d", visible(root));
        const char *scenario = std::getenv("ORVEL_STAND_IN_SCENARIO");
        if (scenario && std::string(scenario) == "close") {
            const char *delay = std::getenv("ORVEL_STAND_IN_CLOSE_AFTER_MS");
            // The timer lets the host get back to its message loop before the scenario starts.
            // Without a delay variable the value is 0, which the system raises to its minimum
            // interval.
            SetTimer(view, 1, delay ? UINT(std::atoi(delay)) : 0, nullptr);
        }
        return 0;
    }
    case WM_TIMER:
        // Window timers repeat until killed; stopping it first keeps the scenario to a single run.
        KillTimer(view, 1);
        playScenario(view);
        return 0;
    default:
        return DefWindowProcW(view, message, wparam, lparam);
    }
}

// The static flag lets later controllers reuse the class, as registering the same name again would
// fail.
void registerViewClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = kViewClass;
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&viewClass);
    registered = true;
}

// Finds the thread's COM state by trying to join a single-threaded apartment. S_FALSE means one
// was already set up, S_OK that there was none. Both add a reference that CoUninitialize gives
// back, while RPC_E_CHANGED_MODE adds none and must not be balanced.
const char *apartment()
{
    const HRESULT probe = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (probe == RPC_E_CHANGED_MODE)
        return "multi-threaded";
    CoUninitialize();
    return probe == S_FALSE ? "single-threaded" : "none";
}

} // namespace

// Copies the library path into the engine, because OrvelViewControllerCreate needs it later. The
// caller owns the result until it hands it to a view controller.
OrvelEngineRef OrvelEngineCreate(const OrvelEngineProperties *properties)
{
    auto *engine = new OrvelEngineState;
    engine->libraryPath = textOf(properties->applicationLibraryPath);
    record("engine-create com=%s assets=%s icu=%s library=%s entry=%s argc=%d", apartment(),
           utf8(textOf(properties->assetsPath)).c_str(), utf8(textOf(properties->icuDataPath)).c_str(),
           utf8(engine->libraryPath).c_str(),
           properties->entryPointName && *properties->entryPointName ? properties->entryPointName : "-",
           properties->entryArgumentCount);
    for (int i = 0; i < properties->entryArgumentCount; ++i)
        record("arg %d %s", i, hex(properties->entryArguments[i]).c_str());
    return engine;
}

void OrvelEngineDestroy(OrvelEngineRef engine)
{
    delete engine;
}

// Takes ownership of the engine on every path, so the caller must not destroy it afterwards, even
// on failure. A failed creation still returns a controller, but one with neither engine nor view;
// the engine is freed on return.
OrvelViewControllerRef OrvelViewControllerCreate(int width, int height, OrvelEngineRef engine)
{
    auto *controller = new OrvelViewControllerState;
    record("view-controller-create %dx%d", width, height);
    std::unique_ptr<OrvelEngineState> owned(engine);
    if (!owned)
        return controller;
    const std::wstring library = executableFolder() + L"\\" + owned->libraryPath;
    if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "engine stand-in: cannot load the application library %s\n",
                     utf8(library).c_str());
        record("view-controller-failed");
        return controller;
    }
    registerViewClass();
    // Parked as a message-only window until the host adopts it.
    HWND view = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!view)
        return controller;
    // The engine pointer is stored before the controller takes over ownership; moving the
    // unique_ptr leaves the address unchanged.
    SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.get()));
    controller->engine = std::move(owned);
    controller->view = std::make_unique<OrvelViewState>();
    controller->view->window = view;
    return controller;
}

void OrvelViewControllerDestroy(OrvelViewControllerRef controller)
{
    record("view-controller-destroy");
    // The window goes before the controller is deleted, because its procedure reaches the engine
    // through a raw pointer.
    if (controller->view)
        DestroyWindow(controller->view->window);
    delete controller;
}

OrvelEngineRef OrvelViewControllerGetEngine(OrvelViewControllerRef controller)
{
    return controller->engine.get();
}

OrvelViewRef OrvelViewControllerGetView(OrvelViewControllerRef controller)
{
    return controller->view.get();
}

// A font change is recorded but not claimed, so the host still handles it. The result is written
// only when TRUE is returned.
BOOL OrvelViewControllerHandleTopLevelWindowMessage(OrvelViewControllerRef, HWND, UINT message,
                                                    WPARAM, LPARAM, LRESULT *result)
{
    if (message == WM_FONTCHANGE)
        record("offered font-change");
    if (message != kClaimed)
        return FALSE;
    *result = kClaimedResult;
    return TRUE;
}

void OrvelViewControllerForceRedraw(OrvelViewControllerRef controller)
{
    if (!controller->view)
        return;
    HWND view = controller->view->window;
    recordWindow("force-redraw", view);
    // The window is still hidden, so the frame is drawn off screen.
    RECT area;
    GetClientRect(view, &area);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // A view without area still gets a 1x1 bitmap. It is made from the screen DC because a fresh
    // memory DC is monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right > 0 ? area.right : 1,
                                            area.bottom > 0 ? area.bottom : 1);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    paintFrame(memory, area);
    // The old bitmap goes back first, since a bitmap cannot be deleted while selected into a DC.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    PostMessageW(view, kFrameDrawn, 0, 0);
}

HWND OrvelViewGetHwnd(OrvelViewRef view)
{
    return view->window;
}

OrvelPluginRegistrarRef OrvelEngineGetPluginRegistrar(OrvelEngineRef engine, const char *name)
{
    // Indexing inserts an empty entry for a new name, filled just below. Asking again with the
    // same name returns the same registrar, which lives as long as the engine.
    auto &registrar = engine->registrars[name];
    if (!registrar)
        registrar = std::make_unique<OrvelPluginRegistrarState>(OrvelPluginRegistrarState{name});
    record("plugin-registrar name=%s registrar=%p", name, static_cast<void *>(registrar.get()));
    return registrar.get();
}

void OrvelEngineSetNextFrameCallback(OrvelEngineRef engine, OrvelVoidCallback callback,
                                     void *userData)
{
    record("set-next-frame-callback");
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
}

void OrvelEngineReloadSystemFonts(OrvelEngineRef)
{
    record("reload-system-fonts");
}

UINT OrvelGetDpiForMonitor(HMONITOR)
{
    // One monitor under test: the system DPI is its DPI.
    HDC screen = GetDC(nullptr);
    const UINT dpi = UINT(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    record("monitor-dpi %u", dpi);
    return dpi;
}

void OrvelResyncOutputStreams()
{
    record("resync-output-streams");
}
