// The transport end to end: a local TLS server with a certificate authority
// made for the test, reached as the pinned host, through a proxy, and with a
// handshake that never completes.
#include "api_client/orvel_api_client.h"
#include "local_http_server.h"
#include "test_certificates.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

using namespace std::chrono_literals;
using Json = OrvelApiClient::Json;

namespace {

// The .invalid domain is reserved and never resolves, so a connection to this host can succeed
// only through the pinned address or a proxy that takes the name.
const QString pinnedHost = QStringLiteral("people.orvel.invalid");

// One certificate authority for the whole program; openssl takes a moment.
TestCertificates &certificates()
{
    // Made on first use and then shared, so every server certificate here comes from the one
    // authority that pinnedTo tells the clients to trust.
    static TestCertificates made;
    return made;
}

OrvelApiClientOptions pinnedTo(const QString &address)
{
    OrvelApiClientOptions options;
    options.http.caFile = certificates().caFile();
    options.pinning = {pinnedHost, address};
    return options;
}

// A TLS server on 127.0.0.1 with a certificate for `altName`, answering
// every GET with {"ok":true} and remembering the Host header.
struct TlsServer
{
    // `base` is declared before `local` and so is initialised first; `local` needs it for the
    // paths of the certificate and the key, which differ only in their suffix.
    explicit TlsServer(const QString &name, const QString &altName)
        : base(certificates().issue(name, altName))
        , local(base + QStringLiteral(".pem"), base + QStringLiteral(".key"))
    {
        // The handler runs on a thread of the server, so it takes the mutex before writing `host`,
        // and a test takes the same mutex to read it. It is registered before start(), so no
        // request can arrive without it.
        local.server().Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(mutex);
            host = request.get_header_value("Host");
            response.set_content(R"({"ok":true})", "application/json");
        });
        local.start();
    }
    QString base;
    LocalHttpServer local;
    std::mutex mutex;
    std::string host;
};

// Runs the task and returns the failure if it is of the expected type. An empty result means that
// the task succeeded or failed in another way; the second case is also reported as a test failure
// with its text. Callers therefore only have to check that the result is not empty.
template<typename Failure>
std::optional<Failure> failureOf(QCoro::Task<Json> task)
{
    try {
        runTask(std::move(task));
    } catch (const Failure &failure) {
        return failure;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "failed as another kind: " << other.what();
    }
    return std::nullopt;
}

// An HTTP CONNECT proxy on 127.0.0.1 that tunnels every target to the same
// port on 127.0.0.1, one connection at a time.
class ConnectProxy
{
public:
    ConnectProxy()
    {
        // The port is left at 0, so the system picks a free one, and getsockname reads it back.
        // The socket already listens when the thread starts, so a client may connect as soon as
        // the constructor returns.
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ConnectProxy()
    {
        // The loops of the thread wait at most 50 ms at a time and then look at m_stop, so the
        // join is short. The listener is closed only after it, when the thread can no longer use
        // it.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    // Counts every TCP connection, even one that never sends a complete request, so it says more
    // than requestLines() when a test wants to show that the proxy was left alone.
    int acceptedCount() const { return m_accepted; }
    std::vector<std::string> requestLines()
    {
        // Returns a copy made under the lock, because the proxy thread may add a line at any
        // moment.
        std::lock_guard lock(m_mutex);
        return m_requestLines;
    }

private:
    bool readable(int fd) const
    {
        pollfd entry{fd, POLLIN, 0};
        // A closed or broken connection also makes poll return more than 0. The read that follows
        // then gets 0 or an error, and that is how the callers notice the end.
        return ::poll(&entry, 1, 50) > 0;
    }

    void serve()
    {
        while (!m_stop) {
            if (!readable(m_listener))
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0) {
                ++m_accepted;
                // Runs on the accepting thread, so a second client waits in the listen queue until
                // this tunnel has ended.
                tunnel(client);
                ::close(client);
            }
        }
    }

    void tunnel(int client)
    {
        std::string head;
        char buffer[16384];
        while (head.find("\r\n\r\n") == std::string::npos && !m_stop) {
            if (!readable(client))
                continue;
            // One byte at a time, so that reading stops exactly after the blank line. A larger
            // read could swallow the first bytes of the TLS handshake, which have to go to the
            // target.
            const ssize_t got = ::read(client, buffer, 1);
            if (got <= 0)
                return;
            head.append(buffer, size_t(got));
        }
        const std::string line = head.substr(0, head.find("\r\n"));
        {
            std::lock_guard lock(m_mutex);
            m_requestLines.push_back(line);
        }
        // For "CONNECT people.orvel.invalid:4433 HTTP/1.1" the last colon stands before 4433, and
        // atoi stops at the space. The host name is only recorded, never looked up, so a name
        // without any DNS entry works too.
        const auto colon = line.rfind(':');
        const int targetPort = std::atoi(line.c_str() + colon + 1);
        const int target = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(targetPort));
        // rfind with position 0 is a test for the prefix. Any other method is refused without a
        // connection attempt, so a plain HTTP request sent to this proxy gets a 502 and never
        // reaches a server.
        if (line.rfind("CONNECT ", 0) != 0
            || ::connect(target, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            const char refusal[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
            (void) !::write(client, refusal, sizeof refusal - 1);
            ::close(target);
            return;
        }
        const char established[] = "HTTP/1.1 200 Connection established\r\n\r\n";
        (void) !::write(client, established, sizeof established - 1);
        // Bytes read from one end go to the other, ends[1 - i], and are not looked at. The TLS
        // session therefore runs between the client and the real server, and the client sees that
        // server's certificate.
        pollfd ends[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(ends, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                // Hang-ups and errors count as well, so that the read below runs and finds the end
                // of the connection.
                if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
                // The end of either side, or a write that takes less than was read, ends both
                // directions. The target is closed here and the client by serve().
                if (got <= 0 || ::write(ends[1 - i].fd, buffer, size_t(got)) != got) {
                    ::close(target);
                    return;
                }
            }
        }
        ::close(target);
    }

    int m_listener = -1;
    int m_port = 0;
    // Set by the test's thread and read by the proxy's, as m_accepted is the other way round; the
    // mutex is needed only for the request lines.
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_accepted = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requestLines;
};

} // namespace

TEST(PinnedTls, ThePinnedHostIsConnectedAtItsAddressButVerifiedByName)
{
    TlsServer server(QStringLiteral("pinned"), QStringLiteral("DNS:") + pinnedHost);
    OrvelApiClient client(QStringLiteral("https://%1:%2").arg(pinnedHost).arg(server.local.port()),
                          pinnedTo(QStringLiteral("127.0.0.1")));

    EXPECT_EQ(runTask(client.request(QStringLiteral("GET"), QStringLiteral("/ping"))).dump(), R"({"ok":true})");
    std::lock_guard lock(server.mutex);
    // The server must see the name and port of the URL, not the address the connection was made
    // to.
    EXPECT_EQ(server.host, QStringLiteral("%1:%2").arg(pinnedHost).arg(server.local.port()).toStdString());
}

TEST(PinnedTls, CertificatesNotIssuedForThePinnedNameAreRefused)
{
    // One for another host, one issued only for the address itself.
    for (const char *altName : {"DNS:elsewhere.example", "IP:127.0.0.1"}) {
        // Both certificates come from the trusted authority, so only the name can be the reason
        // for the refusal. The second one matches the very address connected to, which would pass
        // if the client checked that instead of the host.
        TlsServer server(QStringLiteral("wrong"), QString::fromLatin1(altName));
        OrvelApiClient client(QStringLiteral("https://%1:%2").arg(pinnedHost).arg(server.local.port()),
                              pinnedTo(QStringLiteral("127.0.0.1")));
        EXPECT_TRUE(failureOf<OrvelTlsFailure>(client.request(QStringLiteral("GET"), QStringLiteral("/ping"))))
            << altName;
    }
}

TEST(PinnedTls, OtherHostsUseOrdinaryTlsAndPlainHttpStaysPlain)
{
    TlsServer server(QStringLiteral("localhost"), QStringLiteral("DNS:localhost"));
    // Pinning points nowhere useful: only the pinned name may go there.
    OrvelApiClient tls(QStringLiteral("https://localhost:%1").arg(server.local.port()),
                       pinnedTo(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(runTask(tls.request(QStringLiteral("GET"), QStringLiteral("/ping"))).dump(), R"({"ok":true})");

    // The same server under a name its certificate does not carry.
    OrvelApiClient byAddress(QStringLiteral("https://127.0.0.1:%1").arg(server.local.port()),
                             pinnedTo(QStringLiteral("127.0.0.2")));
    // The authority is trusted and the server answers under localhost, so the only thing wrong is
    // that the certificate has no entry for 127.0.0.1.
    EXPECT_TRUE(failureOf<OrvelTlsFailure>(byAddress.request(QStringLiteral("GET"), QStringLiteral("/ping"))));

    LocalHttpServer plain;
    plain.server().Get("/ping", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"plain":true})", "application/json");
    });
    plain.start();
    // Plain HTTP with the same pinning options, to show that they do not force TLS on a URL that
    // does not ask for it.
    OrvelApiClient http(plain.url(), pinnedTo(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(runTask(http.request(QStringLiteral("GET"), QStringLiteral("/ping"))).dump(), R"({"plain":true})");
}

TEST(PinnedTls, AConfiguredProxyCarriesEvenThePinnedHostByName)
{
    TlsServer server(QStringLiteral("proxied"), QStringLiteral("DNS:") + pinnedHost);
    ConnectProxy proxy;
    // The port is known only once the proxy runs, so the variable is set here, ahead of the client
    // that has to find it.
    qputenv("https_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toUtf8());
    // Were the pinned address used, this would be refused at once.
    OrvelApiClient client(QStringLiteral("https://%1:%2").arg(pinnedHost).arg(server.local.port()),
                          pinnedTo(QStringLiteral("127.0.0.2")));

    const Json reply = runTask(client.request(QStringLiteral("GET"), QStringLiteral("/ping")));
    // Cleared before the first check, because a failed ASSERT leaves the test at once and later
    // tests would inherit the proxy.
    qunsetenv("https_proxy");
    EXPECT_EQ(reply.dump(), R"({"ok":true})");
    const auto lines = proxy.requestLines();
    ASSERT_EQ(lines.size(), 1u);
    // The target is the host name, so the proxy and not the client decides where it leads. The
    // size check above makes lines[0] valid.
    EXPECT_EQ(lines[0], QStringLiteral("CONNECT %1:%2 HTTP/1.1").arg(pinnedHost).arg(server.local.port()).toStdString());
    client.dispose();
}

// Sets the variables for the test's lifetime and restores what was there.
class ProxyEnvironment
{
public:
    ProxyEnvironment(std::initializer_list<const char *> names, const QByteArray &value)
    {
        for (const char *name : names) {
            // Keeps unset apart from set but empty, since restoring has to remove the first and
            // put back the second. Only the pointers to the names are kept, so they must outlive
            // this object, as string literals do.
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value);
        }
    }
    ~ProxyEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

TEST(PinnedTls, PlainHttpToLoopbackNeverGoesThroughAProxyButHttpsDoes)
{
    ConnectProxy proxy;
    // Both spellings and the catch-all are set, so the plain requests below stay direct although
    // several variables point to the proxy.
    const ProxyEnvironment environment({"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "https_proxy"},
                                       QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toUtf8());
    LocalHttpServer plain;
    std::atomic<int> served = 0;
    plain.server().Post("/api/auth/login", [&](const httplib::Request &, httplib::Response &response) {
        ++served;
        response.set_content(R"({"token":"t"})", "application/json");
    });
    plain.start();

    // The password of a sign-in is what a proxy must never see.
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        OrvelApiClient client(QStringLiteral("http://%1:%2").arg(host).arg(plain.port()),
                              pinnedTo(QStringLiteral("127.0.0.2")));
        const Json reply = runTask(client.request(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                                                  Json{{"username", "u"}, {"password", "secret"}}));
        EXPECT_EQ(reply.dump(), R"({"token":"t"})") << host.toStdString();
        client.dispose();
    }
    // One request for each host reached the server, and the proxy saw no connection at all, so
    // both went there directly.
    EXPECT_EQ(served, 2);
    EXPECT_EQ(proxy.acceptedCount(), 0);
    EXPECT_TRUE(proxy.requestLines().empty());

    // HTTPS still honours the proxy: the tunnel carries the verified TLS.
    TlsServer server(QStringLiteral("tunnelled"), QStringLiteral("DNS:localhost"));
    OrvelApiClient tls(QStringLiteral("https://localhost:%1").arg(server.local.port()),
                       pinnedTo(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(runTask(tls.request(QStringLiteral("GET"), QStringLiteral("/ping"))).dump(), R"({"ok":true})");
    tls.dispose();
    // The same proxy under the same variables now has exactly one connection, which shows that it
    // was working while the plain requests passed it by.
    EXPECT_EQ(proxy.acceptedCount(), 1);
}

TEST(PinnedTls, AnAttemptPastTheConnectionLimitIsCancelledAndItsSocketClosed)
{
    // Accepts the TCP connection and never answers the TLS handshake.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Turns null by itself if the socket is deleted, so it never dangles.
    QPointer<QTcpSocket> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] { accepted = silent.nextPendingConnection(); });

    OrvelApiClientOptions options = pinnedTo(QStringLiteral("127.0.0.1"));
    // TCP connects at once on loopback, so this limit can only run out during the handshake. The
    // short time keeps the test quick.
    options.http.connectTimeout = 300ms;
    OrvelApiClient client(QStringLiteral("https://%1:%2").arg(pinnedHost).arg(silent.serverPort()), options);

    const auto failure = failureOf<OrvelConnectionFailure>(client.request(QStringLiteral("GET"), QStringLiteral("/ping")));
    // Must be an ASSERT, as the next line reads the failure.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), QStringLiteral("Connection cancelled"));
    EXPECT_EQ(client.openSocketCount(), 0);
    // The server side learns of the connection, and later of its end, through the event loop. So
    // the test first waits for the socket to appear and then gives it up to 2000 ms to see the
    // client close.
    ASSERT_TRUE(waitUntil([&] { return !accepted.isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return accepted->state() == QAbstractSocket::UnconnectedState; }, 2000));
}
