#pragma once

// The plugin's registration function for a native Windows host, which knows
// the engine only through its embedding interface.

#include "engine_embedding.h"

#ifdef ORVEL_URL_LAUNCHER_BUILDING
#define ORVEL_URL_LAUNCHER_API __declspec(dllexport)
#else
#define ORVEL_URL_LAUNCHER_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Called once by the host with the registrar obtained for this plugin.
ORVEL_URL_LAUNCHER_API void UrlLauncherPluginRegisterWithRegistrar(OrvelPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
