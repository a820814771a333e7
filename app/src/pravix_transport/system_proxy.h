#pragma once

// The proxy the usual environment settings choose for a URL, read the way
// curl reads them: "http_proxy" for http (lower case only), "<scheme>_proxy"
// or its upper-case form otherwise, then "all_proxy"/"ALL_PROXY"; a host
// matched by "no_proxy"/"NO_PROXY" goes direct.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SystemProxy final
{
public:
    using Environment = std::function<QString(const char *name)>;

    // The proxy URL (scheme defaulting to http) for the given request URL,
    // or nothing for a direct connection.
    static std::optional<QUrl> forUrl(const QUrl &url);
    static std::optional<QUrl> forUrl(const QUrl &url, const Environment &environment);

    // Whether a "no_proxy" list exempts the host.
    static bool isExempt(const QString &host, const QString &noProxy);
};
