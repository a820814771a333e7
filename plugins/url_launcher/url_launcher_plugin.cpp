#include "url_launcher_plugin.h"

#include "plugin_registrar.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

QVariant launchUrl(const QVariant &argument)
{
    const QUrl url = argument.canConvert<QUrl>() && argument.metaType() == QMetaType::fromType<QUrl>()
        ? argument.toUrl()
        : QUrl(argument.toString(), QUrl::StrictMode);
    // Only complete URLs go to the desktop; a bare word would be taken as a
    // local file name.
    if (!url.isValid() || url.isRelative())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace

void registerUrlLauncherPlugin(PluginRegistrar *registrar)
{
    if (registrar)
        registrar->addMethod(QString::fromLatin1(kLaunchUrlMethod), launchUrl);
}
