#pragma once

class PluginRegistrar;

// Method the plugin registers: "launchUrl", argument a QUrl or its text,
// result true when the desktop accepted the URL.
inline constexpr const char *kLaunchUrlMethod = "launchUrl";

// Called once by the host with the registrar obtained for this plugin.
void registerUrlLauncherPlugin(PluginRegistrar *registrar);
