// Stands in for the URL-launcher plugin library: records its registration.
#define ORVEL_URL_LAUNCHER_BUILDING
#include "url_launcher_plugin_c_api.h"

#include "stand_in_record.h"

void UrlLauncherPluginRegisterWithRegistrar(OrvelPluginRegistrarRef registrar)
{
    record("plugin-registered registrar=%p", static_cast<void *>(registrar));
}
