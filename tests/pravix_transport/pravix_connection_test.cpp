#include "orvel_endpoint.h"
#include "pravix_transport/pravix_connection.h"
#include "pravix_transport/pravix_static_ip_http_overrides.h"
#include "pravix_transport/system_proxy.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <map>

using Kind = HttpConnectionRoute::Kind;

TEST(PravixConnection, ChoosesProxyThenPlainThenTlsThenPinnedInThatOrder)
{
    const PravixPinning pinning{QStringLiteral("people.orvel.invalid"), QStringLiteral("192.0.2.47")};
    const struct
    {
        const char *uri;
        bool proxied;
        Kind kind;
        const char *connectHost;
        int connectPort;
        const char *serverName;
    } cases[] = {
        {"https://people.orvel.invalid/api", true, Kind::Proxy, "proxy.local", 3128, ""},
        {"http://people.orvel.invalid/api", false, Kind::PlainTcp, "people.orvel.invalid", 80, ""},
        {"http://127.0.0.1:8080/api", false, Kind::PlainTcp, "127.0.0.1", 8080, ""},
        {"https://people.example/api", false, Kind::Tls, "people.example", 443, "people.example"},
        {"https://other.orvel.invalid/", false, Kind::Tls, "other.orvel.invalid", 443, "other.orvel.invalid"},
        {"https://people.orvel.invalid/api", false, Kind::PinnedTls, "192.0.2.47", 443, "people.orvel.invalid"},
        {"https://people.orvel.invalid:8443/", false, Kind::PinnedTls, "192.0.2.47", 8443, "people.orvel.invalid"},
        {"HTTPS://PEOPLE.ORVEL.INVALID/", false, Kind::PinnedTls, "192.0.2.47", 443, "people.orvel.invalid"},
    };
    for (const auto &c : cases) {
        const auto route = c.proxied
                               ? pravixConnection(QUrl(QString::fromLatin1(c.uri)), QStringLiteral("proxy.local"), 3128, pinning)
                               : pravixConnection(QUrl(QString::fromLatin1(c.uri)), std::nullopt, std::nullopt, pinning);
        EXPECT_EQ(route.kind, c.kind) << c.uri;
        EXPECT_EQ(route.connectHost, QString::fromLatin1(c.connectHost)) << c.uri;
        EXPECT_EQ(route.connectPort, c.connectPort) << c.uri;
        EXPECT_EQ(route.serverName, QString::fromLatin1(c.serverName)) << c.uri;
    }
}

TEST(PravixConnection, BuiltInPinningIsTheDefaultServersHostAtADocumentationAddress)
{
    const QUrl defaultServer(defaultServerUrl());
    EXPECT_EQ(PravixPinning::builtIn().host, defaultServer.host());
    EXPECT_TRUE(PravixPinning::builtIn().address.startsWith(QStringLiteral("192.0.2.")));

    installPravixHttpOverrides();
    ASSERT_NE(HttpOverrides::current(), nullptr);
    const auto route = HttpOverrides::current()->connectionFactory()(defaultServer, std::nullopt, std::nullopt);
    EXPECT_EQ(route.kind, Kind::PinnedTls);
    EXPECT_EQ(route.connectHost, PravixPinning::builtIn().address);
    EXPECT_EQ(route.serverName, defaultServer.host());
}

TEST(SystemProxy, ReadsTheUsualEnvironmentLikeCurl)
{
    using Env = std::map<std::string, QString>;
    const struct
    {
        const char *url;
        Env env;
        const char *proxy; // "" for direct
    } cases[] = {
        {"https://people.example/", {}, ""},
        {"https://people.example/", {{"https_proxy", "http://p1:3128"}}, "http://p1:3128"},
        {"https://people.example/", {{"HTTPS_PROXY", "p2:8080"}}, "http://p2:8080"},
        {"https://people.example/", {{"https_proxy", "http://p1:3128"}, {"HTTPS_PROXY", "http://p2:1"}}, "http://p1:3128"},
        {"https://people.example/", {{"all_proxy", "http://p3:1"}}, "http://p3:1"},
        {"https://people.example/", {{"ALL_PROXY", "http://p4:1"}}, "http://p4:1"},
        {"https://people.example/", {{"http_proxy", "http://p5:1"}}, ""},
        {"http://people.example/", {{"http_proxy", "http://p5:1"}}, "http://p5:1"},
        {"http://people.example/", {{"HTTP_PROXY", "http://p6:1"}}, ""},
        {"https://people.example/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "*"}}, ""},
        {"https://people.example/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "example"}}, ""},
        {"https://people.example/", {{"https_proxy", "http://p1:1"}, {"NO_PROXY", ".people.example"}}, ""},
        {"https://people.example/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "ople.example"}}, "http://p1:1"},
        {"https://people.example/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "a.test, people.example"}}, ""},
        {"https://10.1.2.3/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "10.0.0.0/8"}}, ""},
        {"https://10.1.2.3/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "10.1.2.4"}}, "http://p1:1"},
        {"https://[::1]:8443/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "::1"}}, ""},
        // Addresses and subnets, IPv4 and IPv6, compared as addresses.
        {"https://10.1.2.3/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "10.1.2.0/24"}}, ""},
        {"https://10.1.2.3/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "10.1.3.0/24, 10.1.2.3/33"}}, "http://p1:1"},
        {"https://10.1.2.3/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "0.0.0.0/0"}}, ""},
        {"https://[fd00:0:0:0::5]/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "[fd00::5]"}}, ""},
        {"https://[fd00::5]/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "fd00::/15"}}, ""},
        {"https://[fd01::5]/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "fd00::/15"}}, ""},
        {"https://[fd01::5]/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "fd00::/16"}}, "http://p1:1"},
        {"https://[::ffff:10.1.2.3]/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "::ffff:10.1.0.0/112"}}, ""},
        {"https://[::1]/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "::2, 0.0.0.1, ::1::, 1.2.3"}}, "http://p1:1"},
        {"https://10.1.2.3/", {{"https_proxy", "http://p1:1"}, {"no_proxy", "::/0, 10.1.2.03, 10.1.2.3.4"}}, "http://p1:1"},
    };
    for (const auto &c : cases) {
        const auto environment = [&c](const char *name) {
            const auto found = c.env.find(name);
            return found == c.env.end() ? QString() : found->second;
        };
        const auto proxy = SystemProxy::forUrl(QUrl(QString::fromLatin1(c.url)), environment);
        EXPECT_EQ(proxy ? proxy->toString() : QString(), QString::fromLatin1(c.proxy))
            << c.url << " " << (c.env.empty() ? "" : c.env.begin()->first);
    }
}
