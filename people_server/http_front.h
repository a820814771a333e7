#pragma once

#include "http_message.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

// The HTTP/1.1 front of the people server: one thread waits on every socket
// (epoll) and reads requests; handlers run on a pool of workers only once a
// request is whole. A slow client therefore costs a socket and a buffer, not
// a thread, and every request must arrive whole within one deadline.
class HttpFront final
{
public:
    struct Settings
    {
        std::string host = "127.0.0.1";
        int port = 0; // 0: any free port
        std::string tlsCert; // both set: TLS
        std::string tlsKey;
        std::size_t maxBodyBytes = 64 * 1024;
        std::size_t maxHeadBytes = 16 * 1024;
        // From a request's first byte (or the connection's start) to its last.
        std::chrono::milliseconds requestTimeout{10000};
        // A kept-alive connection with no request under way.
        std::chrono::milliseconds idleTimeout{30000};
        std::size_t maxConnections = 1024;
        std::size_t maxConnectionsPerClient = 32;
        // Addresses the cap per client does not apply to (load balancers).
        std::vector<std::string> uncappedClients;
        unsigned workerThreads = 0; // 0: one per core, at least 4
    };

    // Runs on a worker once the head of a request with a body is read: a
    // refusal here is sent without reading the body.
    using HeadCheck = std::function<std::optional<HttpResponse>(const HttpRequest &)>;
    // Runs on a worker with the whole request.
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    // Method, path and status of every reply (nothing of headers or bodies).
    using Logger = std::function<void(const HttpRequest &, int status)>;

    // Throws std::runtime_error when the certificate or key cannot be used.
    HttpFront(const Settings &settings, HeadCheck headCheck, Handler handler, Logger logger = {});
    ~HttpFront();
    HttpFront(const HttpFront &) = delete;
    HttpFront &operator=(const HttpFront &) = delete;

    // Binds the listening socket; returns the port, or throws std::runtime_error.
    int bind();
    // Serves until stop(); call after bind(). False when it could not start.
    bool run();
    // From any thread. Requests whose handler is running or whose reply is
    // being sent finish first, for a few seconds at most.
    void stop();
    bool isRunning() const { return m_running; }

    static std::string serialised(const HttpResponse &response, bool keepAlive);

private:
    struct Connection;
    struct Job
    {
        std::uint64_t connection;
        HttpRequest request;
        bool headOnly = false; // for the head check, not the handler
    };
    struct Done
    {
        std::uint64_t connection;
        HttpRequest request;
        std::optional<HttpResponse> response; // none: the head passed its check
        bool headOnly = false;
    };

    void workerLoop();
    void acceptAll();
    void onEvent(Connection &connection, std::uint32_t events);
    void readInput(Connection &connection);
    void processInput(Connection &connection);
    void dispatch(Connection &connection, bool headOnly);
    void respond(Connection &connection, const HttpRequest &request, HttpResponse response, bool close);
    void flush(Connection &connection);
    void startLingering(Connection &connection);
    void linger(Connection &connection);
    void finishReply(Connection &connection);
    void handshake(Connection &connection);
    void takeDone();
    void sweep();
    void updateInterest(Connection &connection);
    // Closes at once; the object goes at the next reap(), so that callers up
    // the stack may still look at it (its phase is then Closed).
    void closeConnection(std::uint64_t id);
    void reap();
    bool makeRoom();

    Settings m_settings;
    HeadCheck m_headCheck;
    Handler m_handler;
    Logger m_logger;
    SSL_CTX *m_tls = nullptr;
    int m_listenFd = -1;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    bool m_acceptPaused = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    bool m_workersStop = false; // under m_jobsMutex
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, std::unique_ptr<Connection>> m_connections;
    std::map<std::string, std::size_t> m_perClient;
    std::vector<std::uint64_t> m_closed;

    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::deque<Job> m_jobs;
    std::mutex m_doneMutex;
    std::vector<Done> m_done;
    std::vector<std::thread> m_workers;
};
