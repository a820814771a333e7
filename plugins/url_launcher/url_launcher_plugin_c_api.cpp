/*
 * On Windows, exports a C entry point that unwraps the engine's registrar handle and passes it to
 * registerUrlLauncherPlugin.
 */
#include <QtGlobal>

#ifdef Q_OS_WIN

#define ORVEL_URL_LAUNCHER_BUILDING
#include "url_launcher_plugin_c_api.h"

#include "engine_embedding_handles.h"
#include "url_launcher_plugin.h"

void UrlLauncherPluginRegisterWithRegistrar(OrvelPluginRegistrarRef registrar)
{
    registerUrlLauncherPlugin(EngineEmbedding::registrar(registrar));
}

#endif
