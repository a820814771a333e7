/*
 * Ties an engine's lifetime to a native window: the view controller is made once the window exists
 * and released before the window is destroyed. Messages are offered to the engine first and fall
 * through to the base class when it declines them. The window stays hidden until the engine's
 * next-frame callback shows it.
 */
#include "engine_window.h"

#include "url_launcher_plugin_c_api.h"

EngineWindow::EngineWindow(const EngineProject &project)
    : m_project(project)
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor can no longer reach our beforeDestroy.
    destroyWindow();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // Null while the window is still being created and again after beforeDestroy(), and messages
    // arrive in both phases.
    if (m_viewController) {
        if (const std::optional<LRESULT> result =
                m_viewController->handleTopLevelWindowMessage(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && m_viewController)
        OrvelEngineReloadSystemFonts(m_viewController->engine());
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

bool EngineWindow::afterCreate()
{
    if (!Win32Window::afterCreate())
        return false;
    const RECT frame = clientArea();
    // Replaces, and so destroys, an earlier controller.
    m_viewController = std::make_unique<ViewController>(frame.right - frame.left,
                                                        frame.bottom - frame.top, m_project);
    OrvelEngineRef engine = m_viewController->engine();
    OrvelViewRef view = m_viewController->view();
    if (!engine || !view)
        return false;
    UrlLauncherPluginRegisterWithRegistrar(
        OrvelEngineGetPluginRegistrar(engine, "UrlLauncherPlugin"));
    setContent(OrvelViewGetHwnd(view));
    // Registered before forceRedraw() so that the frame requested there cannot be missed. The
    // callback holds a plain pointer to this window, which must therefore still exist when the
    // frame comes.
    OrvelEngineSetNextFrameCallback(
        engine, [](void *self) { static_cast<EngineWindow *>(self)->showWindow(); }, this);
    m_viewController->forceRedraw();
    return true;
}

void EngineWindow::beforeDestroy()
{
    // Can run twice in one teardown, and before a first window exists; resetting an empty pointer
    // does nothing.
    m_viewController.reset();
}
