#include "engine_window.h"

#include "engine.h"
#include "engine_view.h"
#include "platform_window.h"
#include "url_launcher_plugin.h"
#include "view_controller.h"

EngineWindow::EngineWindow(const EngineProject &project)
    : m_project(project)
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor can no longer reach our beforeDestroy.
    destroyWindow();
}

qintptr EngineWindow::handleMessage(PlatformWindow *window, WindowMessage message, quintptr wparam,
                                    qintptr lparam)
{
    if (m_viewController) {
        const WindowMessageResult offered =
            m_viewController->handleTopLevelWindowMessage(window, message, wparam, lparam);
        if (offered.handled)
            return offered.result;
    }
    if (message == WindowMessage::FontChange && m_viewController && m_viewController->engine())
        m_viewController->engine()->reloadSystemFonts();
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

bool EngineWindow::afterCreate()
{
    if (!Win32Window::afterCreate())
        return false;
    const QRect frame = clientArea();
    m_viewController = std::make_unique<ViewController>(frame.width(), frame.height(),
                                                        Engine::create(m_project));
    Engine *engine = m_viewController->engine();
    EngineView *view = m_viewController->view();
    if (!engine || !view)
        return false;
    registerUrlLauncherPlugin(engine->registrarForPlugin(QStringLiteral("UrlLauncherPlugin")));
    setContent(view->nativeWindow());
    engine->setNextFrameCallback([this] { showWindow(); });
    engine->forceRedraw();
    return true;
}

void EngineWindow::beforeDestroy()
{
    m_viewController.reset();
}
