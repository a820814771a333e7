#include "pravix_transport/system_proxy.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString fromProcessEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

QString firstSet(const SystemProxy::Environment &environment, std::initializer_list<QByteArray> names)
{
    for (const QByteArray &name : names) {
        const QString value = environment(name.constData()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

std::optional<QUrl> SystemProxy::forUrl(const QUrl &url)
{
    return forUrl(url, fromProcessEnvironment);
}

std::optional<QUrl> SystemProxy::forUrl(const QUrl &url, const Environment &environment)
{
    const QString noProxy = firstSet(environment, {"no_proxy", "NO_PROXY"});
    if (!noProxy.isEmpty() && isExempt(url.host(), noProxy))
        return std::nullopt;

    const QByteArray scheme = url.scheme().toLower().toLatin1();
    QString proxy;
    // Upper-case HTTP_PROXY is ignored, as by curl: CGI programs get it from
    // a request header.
    if (scheme == "http")
        proxy = firstSet(environment, {"http_proxy"});
    else
        proxy = firstSet(environment, {scheme + "_proxy", scheme.toUpper() + "_PROXY"});
    if (proxy.isEmpty())
        proxy = firstSet(environment, {"all_proxy", "ALL_PROXY"});
    if (proxy.isEmpty())
        return std::nullopt;

    if (!proxy.contains(QLatin1String("://")))
        proxy.prepend(QLatin1String("http://"));
    QUrl proxyUrl(proxy, QUrl::StrictMode);
    if (!proxyUrl.isValid() || proxyUrl.host().isEmpty())
        return std::nullopt;
    return proxyUrl;
}

bool SystemProxy::isExempt(const QString &rawHost, const QString &noProxy)
{
    QString host = rawHost.toLower();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty())
        return false;
    const QHostAddress hostAddress(host);

    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList entries = noProxy.toLower().split(separators, Qt::SkipEmptyParts);
    for (QString entry : entries) {
        if (entry == QLatin1String("*"))
            return true;
        if (!hostAddress.isNull()) {
            if (entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']')))
                entry = entry.mid(1, entry.size() - 2);
            if (entry.contains(QLatin1Char('/'))) {
                const auto subnet = QHostAddress::parseSubnet(entry);
                if (!subnet.first.isNull() && hostAddress.isInSubnet(subnet))
                    return true;
            } else if (QHostAddress(entry) == hostAddress) {
                return true;
            }
            continue;
        }
        while (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        while (entry.endsWith(QLatin1Char('.')))
            entry.chop(1);
        if (entry.isEmpty())
            continue;
        if (host == entry || host.endsWith(QLatin1Char('.') + entry))
            return true;
    }
    return false;
}
