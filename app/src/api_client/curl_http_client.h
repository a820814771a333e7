#pragma once

// An HTTP/1.1 client over libcurl's multi interface, driven by the Qt event
// loop of the calling thread (a socket notifier per socket, one timer for
// curl). One object is one connection pool: one multi handle with a share
// handle for DNS and TLS sessions.
//
// send() runs one request. Per request: waiting for a free connection,
// connecting and the TLS handshake together must end within openTimeout;
// a new connection must be set up within connectTimeout of its first socket;
// the reply head must arrive within headTimeout of the request being sent,
// and the body within bodyTimeout after the head. Failures are the
// OrvelApiFailure kinds.

#include "pravix_transport/pravix_connection.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;
typedef void CURLM;
typedef void CURLSH;
typedef void CURL;

struct HttpClientSettings
{
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds openTimeout{5000};
    std::chrono::milliseconds headTimeout{8000};
    std::chrono::milliseconds bodyTimeout{8000};
    // An idle kept-alive connection is closed after this.
    std::chrono::milliseconds idleTimeout{8000};
    // Well above a large site's workforce snapshot (10,000 people with
    // 100,000 assignments is about 22 MB); beyond it a reply is refused.
    qint64 maxReplyBytes = 256 * 1024 * 1024;
    int maxConnectionsPerHost = 8;
    // A body is read in passes of the event loop of about this long: past
    // it the transfer pauses and goes on in the next pass, so that the
    // thread paints and takes input meanwhile (on loopback, reading what one
    // pass may take without pausing, 1.6 MB, has taken over 10 ms).
    std::chrono::microseconds readPass{2000};
    // Trust only the certificates in this file instead of the system store.
    QString caFile;
};

struct HttpRequestSpec
{
    QByteArray method;
    QByteArray url;
    QList<QByteArray> headers; // "name: value"
    std::optional<QByteArray> body;
};

struct HttpReplyData
{
    int status = 0;
    QByteArray body;
};

class CurlHttpClient final : public std::enable_shared_from_this<CurlHttpClient>
{
public:
    explicit CurlHttpClient(HttpClientSettings settings = {});
    ~CurlHttpClient();
    CurlHttpClient(const CurlHttpClient &) = delete;
    CurlHttpClient &operator=(const CurlHttpClient &) = delete;

    // The factory asked for the route of every request. Starts as the one
    // of the installed HttpOverrides, or a direct one.
    void setConnectionFactory(HttpConnectionFactory factory);

    // The whole reply, whatever its status. The client stays alive until
    // the request ends.
    QCoro::Task<HttpReplyData> send(HttpRequestSpec request);

    // No new request may start; requests under way finish, then every
    // connection is closed.
    void close();
    bool isClosed() const { return m_closed; }

    // Sockets this pool holds open (connections being set up, busy or idle).
    int openSocketCount() const { return m_openSockets; }
    int activeRequestCount() const { return static_cast<int>(m_transfers.size()); }

    struct Transfer;

private:
    struct SocketWatch;

    void createMulti();
    void destroyMulti();
    void watchSocket(int socket, int what);
    void onSocketActivated(int socket, int eventMask);
    void onCurlTimer();
    void collectFinished();
    void start(Transfer *transfer);
    void finish(Transfer *transfer, std::exception_ptr failure);
    void abort(Transfer *transfer, std::exception_ptr failure);
    void afterTransferRemoved();
    void beginPass();
    void resumeNextPass(Transfer *transfer);

    static int socketCallback(CURL *easy, int socket, int what, void *client, void *socketData);
    static int timerCallback(CURLM *multi, long timeoutMs, void *client);
    static int openSocketCallback(void *transfer, int purpose, struct curl_sockaddr *address);
    static int closeSocketCallback(void *client, int socket);
    static int prereqCallback(void *transfer, char *, char *, int, int);
    static size_t headerCallback(char *data, size_t size, size_t count, void *transfer);
    static size_t writeCallback(char *data, size_t size, size_t count, void *transfer);

    HttpClientSettings m_settings;
    HttpConnectionFactory m_factory;
    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    std::unique_ptr<QTimer> m_curlTimer;
    std::unique_ptr<QTimer> m_idleTimer;
    std::map<int, std::unique_ptr<SocketWatch>> m_sockets;
    std::map<CURL *, Transfer *> m_transfers;
    int m_openSockets = 0;
    bool m_closed = false;
    // The pass curl is running in, and what it has read in it so far.
    QElapsedTimer m_pass;
    qint64 m_passBytes = 0;
};
