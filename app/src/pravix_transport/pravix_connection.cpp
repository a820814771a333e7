#include "pravix_transport/pravix_connection.h"

PravixPinning PravixPinning::builtIn()
{
    return {QString::fromLatin1(pravixPinnedHost), QString::fromLatin1(pravixPinnedAddress)};
}

HttpConnectionRoute pravixConnection(const QUrl &uri,
                                     const std::optional<QString> &proxyHost,
                                     std::optional<int> proxyPort,
                                     const PravixPinning &pinning)
{
    const bool https = uri.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int port = uri.port(https ? 443 : 80);

    // Through a proxy even the default server is reached by its name: the
    // proxy resolves it, the pinned address stays out of the picture.
    if (proxyHost && proxyPort)
        return {HttpConnectionRoute::Kind::Proxy, *proxyHost, *proxyPort, {}};
    if (!https)
        return {HttpConnectionRoute::Kind::PlainTcp, uri.host(), port, {}};
    if (uri.host() != pinning.host)
        return {HttpConnectionRoute::Kind::Tls, uri.host(), port, uri.host()};
    return {HttpConnectionRoute::Kind::PinnedTls, pinning.address, port, uri.host()};
}

HttpConnectionFactory pravixConnectionFactory(const PravixPinning &pinning)
{
    return [pinning](const QUrl &uri, const std::optional<QString> &proxyHost,
                     std::optional<int> proxyPort) {
        return pravixConnection(uri, proxyHost, proxyPort, pinning);
    };
}
