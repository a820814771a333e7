#pragma once

// The engine's embedding interface for a native Windows host: plain C over
// Win32 handles, so that a host needs neither the toolkit's headers nor its
// C++ runtime. Each call is one of the engine layer's operations (Engine,
// ViewController, EngineView, PluginRegistrar, EnginePlatform).
// All calls are made on the thread that runs the window's message loop.

#ifndef _WIN32
#error "engine_embedding.h is the interface of the engine for Windows hosts"
#endif

#include <windows.h>

#ifdef ORVEL_ENGINE_BUILDING
#define ORVEL_ENGINE_API __declspec(dllexport)
#else
#define ORVEL_ENGINE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OrvelEngineState *OrvelEngineRef;
typedef struct OrvelViewControllerState *OrvelViewControllerRef;
typedef struct OrvelViewState *OrvelViewRef;
typedef struct OrvelPluginRegistrarState *OrvelPluginRegistrarRef;

// What an engine is started with. Relative paths are resolved against the
// folder of the executable. The engine copies everything it keeps.
typedef struct OrvelEngineProperties
{
    const wchar_t *assetsPath;
    const wchar_t *icuDataPath;
    const wchar_t *applicationLibraryPath;
    // Null or empty: the engine's default entry.
    const char *entryPointName;
    // UTF-8 arguments handed to the entry, in this order.
    int entryArgumentCount;
    const char *const *entryArguments;
} OrvelEngineProperties;

typedef void (*OrvelVoidCallback)(void *userData);

// An engine object, not yet running; null on failure.
ORVEL_ENGINE_API OrvelEngineRef OrvelEngineCreate(const OrvelEngineProperties *properties);
// Frees an engine that was never handed to a view controller.
ORVEL_ENGINE_API void OrvelEngineDestroy(OrvelEngineRef engine);

// Takes ownership of `engine` (also on failure) and runs it in a view of
// `width` x `height` physical pixels. Never null; its engine or its view is
// null when the application could not be started (the reason goes to
// standard error).
ORVEL_ENGINE_API OrvelViewControllerRef OrvelViewControllerCreate(int width, int height,
                                                                  OrvelEngineRef engine);
// Shuts the engine down and destroys the view's window.
ORVEL_ENGINE_API void OrvelViewControllerDestroy(OrvelViewControllerRef controller);
ORVEL_ENGINE_API OrvelEngineRef OrvelViewControllerGetEngine(OrvelViewControllerRef controller);
ORVEL_ENGINE_API OrvelViewRef OrvelViewControllerGetView(OrvelViewControllerRef controller);
// Offers a message of the top-level window; true when the engine handled it,
// with its result in `result`.
ORVEL_ENGINE_API BOOL OrvelViewControllerHandleTopLevelWindowMessage(
    OrvelViewControllerRef controller, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    LRESULT *result);
ORVEL_ENGINE_API void OrvelViewControllerForceRedraw(OrvelViewControllerRef controller);

// The child window the host adopts as its content.
ORVEL_ENGINE_API HWND OrvelViewGetHwnd(OrvelViewRef view);

// One registrar per registration name, owned by the engine.
ORVEL_ENGINE_API OrvelPluginRegistrarRef OrvelEngineGetPluginRegistrar(OrvelEngineRef engine,
                                                                       const char *registrationName);
// `callback` is called once, after the next frame has been drawn.
ORVEL_ENGINE_API void OrvelEngineSetNextFrameCallback(OrvelEngineRef engine,
                                                      OrvelVoidCallback callback, void *userData);
ORVEL_ENGINE_API void OrvelEngineReloadSystemFonts(OrvelEngineRef engine);

ORVEL_ENGINE_API UINT OrvelGetDpiForMonitor(HMONITOR monitor);
// After the standard streams were reopened onto a new console.
ORVEL_ENGINE_API void OrvelResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
