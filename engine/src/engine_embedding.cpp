// The embedding interface over the engine layer, for the Windows host.
#include <QtGlobal>

#ifdef Q_OS_WIN

#define ORVEL_ENGINE_BUILDING
#include "engine_embedding.h"

#include "engine.h"
#include "engine_embedding_handles.h"
#include "engine_platform.h"
#include "engine_view.h"
#include "view_controller.h"

#include <QPointer>
#include <QString>

#include <memory>

using namespace EngineEmbedding;

namespace {

QString fromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Relative project paths use the native separator; the engine resolves them
// with Qt's.
QString projectPath(const wchar_t *text)
{
    return fromWide(text).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

OrvelEngineRef OrvelEngineCreate(const OrvelEngineProperties *properties)
{
    if (!properties)
        return nullptr;
    EngineProject project;
    project.assetDirectory = projectPath(properties->assetsPath);
    project.icuDataPath = projectPath(properties->icuDataPath);
    project.applicationLibraryPath = projectPath(properties->applicationLibraryPath);
    if (properties->entryPointName)
        project.entryPointName = QString::fromUtf8(properties->entryPointName);
    for (int i = 0; i < properties->entryArgumentCount; ++i) {
        const char *argument = properties->entryArguments[i];
        project.entryArguments.emplace_back(argument ? argument : "");
    }
    return handle(Engine::create(project).release());
}

void OrvelEngineDestroy(OrvelEngineRef handle)
{
    delete engine(handle);
}

OrvelViewControllerRef OrvelViewControllerCreate(int width, int height, OrvelEngineRef engineHandle)
{
    auto *created = new ViewController(width, height, std::unique_ptr<Engine>(engine(engineHandle)));
    if (EngineView *engineView = created->view()) {
        // The host adopts the view's own native window as its child; it stays
        // hidden until the first frame, which is drawn off screen meanwhile.
        engineView->setAttribute(Qt::WA_NativeWindow);
        const HWND native = reinterpret_cast<HWND>(engineView->winId());
        SetWindowLongPtrW(native, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    }
    return handle(created);
}

void OrvelViewControllerDestroy(OrvelViewControllerRef handle)
{
    delete controller(handle);
}

OrvelEngineRef OrvelViewControllerGetEngine(OrvelViewControllerRef handle)
{
    return EngineEmbedding::handle(controller(handle)->engine());
}

OrvelViewRef OrvelViewControllerGetView(OrvelViewControllerRef handle)
{
    return EngineEmbedding::handle(controller(handle)->view());
}

BOOL OrvelViewControllerHandleTopLevelWindowMessage(OrvelViewControllerRef, HWND, UINT, WPARAM,
                                                    LPARAM, LRESULT *)
{
    // Qt follows its own native windows; the host's window needs nothing of it.
    return FALSE;
}

void OrvelViewControllerForceRedraw(OrvelViewControllerRef handle)
{
    if (Engine *running = controller(handle)->engine())
        running->forceRedraw();
}

HWND OrvelViewGetHwnd(OrvelViewRef handle)
{
    EngineView *engineView = view(handle);
    return engineView ? reinterpret_cast<HWND>(engineView->nativeWindow()->winId()) : nullptr;
}

OrvelPluginRegistrarRef OrvelEngineGetPluginRegistrar(OrvelEngineRef handle, const char *registrationName)
{
    Engine *running = engine(handle);
    if (!running || !registrationName)
        return nullptr;
    return EngineEmbedding::handle(running->registrarForPlugin(QString::fromUtf8(registrationName)));
}

void OrvelEngineSetNextFrameCallback(OrvelEngineRef handle, OrvelVoidCallback callback, void *userData)
{
    Engine *running = engine(handle);
    if (!running)
        return;
    // A child of a hidden window is never painted, so the view is shown with
    // the host's window, once the first frame exists.
    const QPointer<EngineView> shown = running->view();
    running->setNextFrameCallback([callback, userData, shown] {
        if (shown)
            shown->show();
        if (callback)
            callback(userData);
    });
}

void OrvelEngineReloadSystemFonts(OrvelEngineRef handle)
{
    if (Engine *running = engine(handle))
        running->reloadSystemFonts();
}

UINT OrvelGetDpiForMonitor(HMONITOR monitor)
{
    return static_cast<UINT>(EnginePlatform::nativeMonitorDpi(monitor));
}

void OrvelResyncOutputStreams()
{
    EnginePlatform::resyncOutputStreams();
}

#endif
