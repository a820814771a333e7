#include "people_connection/people_server_address.h"

#include <QUrl>

std::optional<QString> PeopleServerAddress::check(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // hasQuery()/hasFragment() are true even for a bare "?" or "#".
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // QUrl already gives scheme and host in lower case, IPv6 without brackets.
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    const bool loopback = host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")
                          || host == QLatin1String("::1");
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

bool PeopleServerAddress::isBuiltInDefault(const QString &address)
{
    return address.contains(QLatin1String(".invalid"));
}
