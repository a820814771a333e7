#pragma once

// How the HTTP client reaches a server. The client asks its connection
// factory for a route whenever it opens a request; the route says where the
// TCP connection goes and under which name TLS is spoken.
//
// pravixConnection() is the application's factory: the default server's host
// is connected at a fixed IPv4 address while TLS still names and verifies the
// host, so the certificate is checked against the name and never against the
// address.

#include "orvel_endpoint.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Which host is pinned and where it is connected. builtIn() is the build's
// setting; tests pin another host or address.
struct PravixPinning
{
    QString host;
    QString address;

    static PravixPinning builtIn();
};

struct HttpConnectionRoute
{
    enum class Kind {
        Proxy,     // TCP to the proxy; the client tunnels through it
        PlainTcp,  // TCP to the URI's host and port, no TLS
        Tls,       // TCP and TLS to the URI's host, verified against it
        PinnedTls, // TCP to the pinned address, TLS named and verified as the URI's host
    };

    Kind kind = Kind::PlainTcp;
    QString connectHost; // where the TCP connection goes
    int connectPort = 0;
    QString serverName; // TLS name (sent for SNI, verified); empty without TLS
};

// The factory the HTTP client calls: proxyHost/proxyPort are given when the
// client goes through a proxy.
using HttpConnectionFactory = std::function<HttpConnectionRoute(
    const QUrl &uri, const std::optional<QString> &proxyHost, std::optional<int> proxyPort)>;

// The pinned host is the default server's host; the address is where it is
// reached.
inline constexpr const char *pravixPinnedHost = defaultServerHost;
inline constexpr const char *pravixPinnedAddress = "192.0.2.47";

HttpConnectionRoute pravixConnection(const QUrl &uri,
                                     const std::optional<QString> &proxyHost,
                                     std::optional<int> proxyPort,
                                     const PravixPinning &pinning = PravixPinning::builtIn());

// The factory bound to one pinning (the built-in one unless a test says otherwise).
HttpConnectionFactory pravixConnectionFactory(const PravixPinning &pinning = PravixPinning::builtIn());
