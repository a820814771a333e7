#pragma once

// What the handles of the embedding interface stand for in the engine layer,
// shared by the engine and the plugin libraries built with it.

#include "engine_embedding.h"

class Engine;
class EngineView;
class PluginRegistrar;
class ViewController;

namespace EngineEmbedding {

inline Engine *engine(OrvelEngineRef handle) { return reinterpret_cast<Engine *>(handle); }
inline OrvelEngineRef handle(Engine *engine) { return reinterpret_cast<OrvelEngineRef>(engine); }

inline ViewController *controller(OrvelViewControllerRef handle)
{
    return reinterpret_cast<ViewController *>(handle);
}
inline OrvelViewControllerRef handle(ViewController *controller)
{
    return reinterpret_cast<OrvelViewControllerRef>(controller);
}

inline EngineView *view(OrvelViewRef handle) { return reinterpret_cast<EngineView *>(handle); }
inline OrvelViewRef handle(EngineView *view) { return reinterpret_cast<OrvelViewRef>(view); }

inline PluginRegistrar *registrar(OrvelPluginRegistrarRef handle)
{
    return reinterpret_cast<PluginRegistrar *>(handle);
}
inline OrvelPluginRegistrarRef handle(PluginRegistrar *registrar)
{
    return reinterpret_cast<OrvelPluginRegistrarRef>(registrar);
}

} // namespace EngineEmbedding
