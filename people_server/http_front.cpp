/*
 * Serves HTTP/1.1, plain or over TLS, from one epoll thread that owns the connections, while a
 * pool of workers runs the head check and the handler. Bytes go from readInput() through the
 * parser to dispatch(), which queues a job; the worker puts its result in m_done and writes to the
 * eventfd, and takeDone() answers through respond(), flush() and finishReply(). Workers touch jobs
 * and results, never a connection. closeConnection() only marks an entry closed and reap() erases
 * it later, so references stay valid within one event. bind() must come before run(); stop() makes
 * run() drain and return.
 */
#include "http_front.h"

#include "http_request_parser.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <pthread.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Epoll hands back one 64-bit key per event: 0 is the listening socket, all ones the eventfd, and
// other values are connection ids, so ids must not take these two.
constexpr std::uint64_t listenerKey = 0;
constexpr std::uint64_t wakeKey = ~std::uint64_t(0);
// Also the longest wait in epoll_wait(), so an idle loop notices an expired deadline about 100 ms
// late at worst.
constexpr auto sweepInterval = std::chrono::milliseconds(100);
// After a refusal whose request was not read to its end, what the client
// still sends is read and dropped for a moment, so that closing does not
// reset the connection before the client has read the refusal.
constexpr auto lingerTime = std::chrono::seconds(2);
constexpr std::size_t lingerBytes = 256 * 1024;
// A call of readInput() makes at most 16 reads of 64 KiB, 1 MiB in all, so that one fast sender
// cannot hold the loop. Epoll is level-triggered here and reports what is left again.
constexpr int readsPerEvent = 16;
// Counted from the moment the loop notices stop(). run() may last longer, since it still joins
// workers whose handlers are running.
constexpr auto drainTime = std::chrono::seconds(5);

// TLS may have to write in order to read and the other way round, so both calls report what the
// socket must become ready for.
enum class Io { Ok, WantRead, WantWrite, Closed };

const char *reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 417: return "Expectation Failed";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

// Builds the JSON by hand: quotes and backslashes get a backslash in front, so the message a"b is
// sent as a\"b. The no-store header keeps caches from repeating a passing failure.
HttpResponse errorResponse(int status, const std::string &message)
{
    HttpResponse response;
    response.status = status;
    response.setHeader("Cache-Control", "no-store");
    std::string escaped;
    for (const char c : message) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    response.setContent("{\"error\":\"" + escaped + "\"}", "application/json; charset=utf-8");
    return response;
}

// An address that is neither IPv4 nor IPv6 gives an empty string, since the buffer starts out
// zeroed.
std::string addressText(const sockaddr_storage &address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr, text, sizeof text);
    return text;
}

// One client, however it reaches an IPv6 socket.
std::string clientKey(const std::string &address)
{
    constexpr std::string_view mapped = "::ffff:";
    // The dot tells an IPv4 address in mapped form from an IPv6 address that merely begins the
    // same way; only the former loses the 7-character prefix.
    if (address.rfind(mapped, 0) == 0 && address.find('.') != std::string::npos)
        return address.substr(mapped.size());
    return address;
}

} // namespace

// Held by m_connections and used on the loop thread. The usual round is Reading, Handling, Writing
// and back to Reading. Handshake comes first with TLS, Lingering may come before Closed, and a
// closed entry stays in the map until reap().
struct HttpFront::Connection
{
    enum class Phase { Handshake, Reading, Handling, Writing, Lingering, Closed };

    Connection(std::uint64_t id, int fd, const HttpRequestParser::Limits &limits)
        : id(id)
        , fd(fd)
        , parser(limits)
    {
    }
    // Releases only what closeConnection() has not: that method leaves a null ssl and an fd of -1,
    // so nothing is freed twice. SSL_set_fd() does not hand over the descriptor, hence the
    // separate close().
    ~Connection()
    {
        if (ssl)
            SSL_free(ssl);
        if (fd >= 0)
            close(fd);
    }

    // Sets got only with Io::Ok. The peer's end of stream, where recv() gives 0, counts as Closed
    // just like an error; an interrupted call counts as WantRead because epoll will report the
    // waiting bytes again.
    Io read(char *buffer, std::size_t size, std::size_t &got)
    {
        if (!ssl) {
            const ssize_t n = recv(fd, buffer, size, 0);
            if (n > 0) {
                got = std::size_t(n);
                return Io::Ok;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Io::WantRead : Io::Closed;
        }
        // SSL_get_error() also looks at the thread's OpenSSL error queue, so an error left there
        // by another connection would be taken for this one's.
        ERR_clear_error();
        if (SSL_read_ex(ssl, buffer, size, &got) == 1)
            return Io::Ok;
        return tlsOutcome(SSL_get_error(ssl, 0));
    }

    // May take less than it was given; flush() moves its offset by wrote and calls again.
    // MSG_NOSIGNAL turns a hung-up peer into an error return instead of a signal.
    Io write(const char *data, std::size_t size, std::size_t &wrote)
    {
        if (!ssl) {
            const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n >= 0) {
                wrote = std::size_t(n);
                return Io::Ok;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Io::WantWrite : Io::Closed;
        }
        ERR_clear_error();
        if (SSL_write_ex(ssl, data, size, &wrote) == 1)
            return Io::Ok;
        return tlsOutcome(SSL_get_error(ssl, 0));
    }

    // Everything but the two wait states ends the connection, the peer's orderly TLS close
    // included.
    static Io tlsOutcome(int error)
    {
        if (error == SSL_ERROR_WANT_READ)
            return Io::WantRead;
        if (error == SSL_ERROR_WANT_WRITE)
            return Io::WantWrite;
        return Io::Closed;
    }

    // Serves as the epoll key and travels with jobs in place of a pointer, so a late event or
    // result finds no entry rather than a freed object.
    std::uint64_t id;
    int fd;
    SSL *ssl = nullptr;
    std::string remoteAddress;
    // Key into m_perClient, as made by clientKey(). closeConnection() counts down under it, so it
    // must stay what it was when acceptAll() counted up.
    std::string client;
    Phase phase = Phase::Reading;
    HttpRequestParser parser;
    std::string input;  // read but not yet taken by the parser
    std::string output; // to send
    // Offset of the first unsent byte of output. More may be appended while a part still waits, so
    // it goes back to 0 only when flush() has sent everything.
    std::size_t sent = 0;
    bool started = false;   // bytes of the current request have arrived
    // Keeps a head from going to the check twice; finishReply() clears it for the next request.
    bool headChecked = false;
    bool closeAfterWrite = false;
    bool unreadInput = false; // the request was not read to its end
    Io want = Io::WantRead;  // what the last read or write waited for
    // The mask epoll holds for the socket, 0 while it is off the list; updateInterest() compares
    // against it to save system calls.
    std::uint32_t interest = 0;
    bool registered = false;
    // The time at which sweep() steps in. Depending on the phase it limits the handshake and
    // request, the idle wait, the sending or the lingering. It is ignored in Handling, so a slow
    // handler is not cut off.
    Clock::time_point deadline;
    std::size_t lingered = 0;
};

// No destructor runs for a constructor that throws, so each failure path frees what was opened
// before it. Certificate and key both empty means plain HTTP; just one of them is an error.
HttpFront::HttpFront(const Settings &settings, HeadCheck headCheck, Handler handler, Logger logger)
    : m_settings(settings)
    , m_headCheck(std::move(headCheck))
    , m_handler(std::move(handler))
    , m_logger(std::move(logger))
{
    if (settings.tlsCert.empty() != settings.tlsKey.empty())
        throw std::runtime_error("HTTPS needs both a certificate and a key");
    if (!settings.tlsCert.empty()) {
        m_tls = SSL_CTX_new(TLS_server_method());
        if (!m_tls)
            throw std::runtime_error("the TLS library did not start");
        SSL_CTX_set_min_proto_version(m_tls, TLS1_2_VERSION);
        SSL_CTX_set_options(m_tls, SSL_OP_NO_RENEGOTIATION);
        // Partial writes let flush() record its progress. The moving-buffer mode is needed because
        // an append may reallocate output between a write that had to wait and its retry.
        SSL_CTX_set_mode(m_tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        if (SSL_CTX_use_certificate_chain_file(m_tls, settings.tlsCert.c_str()) != 1
            || SSL_CTX_use_PrivateKey_file(m_tls, settings.tlsKey.c_str(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_check_private_key(m_tls) != 1) {
            ERR_clear_error();
            SSL_CTX_free(m_tls);
            m_tls = nullptr;
            throw std::runtime_error("cannot load the TLS certificate or key");
        }
    }
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epollFd < 0 || m_wakeFd < 0) {
        for (const int fd : {m_epollFd, m_wakeFd}) {
            if (fd >= 0)
                close(fd);
        }
        if (m_tls)
            SSL_CTX_free(m_tls);
        throw std::runtime_error("cannot wait for sockets");
    }
}

// If run() was ever called it must have returned by now, as it works on the same members.
// Connections go before the epoll descriptor and the TLS context they were made with.
HttpFront::~HttpFront()
{
    stop();
    for (auto &worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
    m_connections.clear();
    for (const int fd : {m_listenFd, m_epollFd, m_wakeFd}) {
        if (fd >= 0)
            close(fd);
    }
    if (m_tls)
        SSL_CTX_free(m_tls);
}

// Tries the addresses the host resolves to in turn and keeps the first that can be bound and
// listened on. The result is the real port: when the setting is 0 the system picks one, which
// getsockname() then tells.
int HttpFront::bind()
{
    const std::string where = m_settings.host + (m_settings.port ? ":" + std::to_string(m_settings.port) : "");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (getaddrinfo(m_settings.host.c_str(), std::to_string(m_settings.port).c_str(), &hints, &found) != 0)
        throw std::runtime_error("cannot listen on " + where);
    for (const addrinfo *a = found; a && m_listenFd < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // Lets a restarted server bind while connections of the previous run are still in
        // TIME_WAIT.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 1024) == 0)
            m_listenFd = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    if (m_listenFd < 0)
        throw std::runtime_error("cannot listen on " + where);
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&local), &size);
    return ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6 &>(local).sin6_port
                                             : reinterpret_cast<const sockaddr_in &>(local).sin_port);
}

// Sets the flag and wakes epoll_wait() through the eventfd, so the loop need not wait out its
// timeout. Workers do not end here: they look at m_workersStop, which run() sets after the drain,
// so that requests under way can still be answered.
void HttpFront::stop()
{
    {
        std::lock_guard lock(m_jobsMutex);
        m_stopping = true;
    }
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = write(m_wakeFd, &one, sizeof one);
    }
    m_jobsReady.notify_all();
}

// Occupies the calling thread as the event loop until stop() has been called and the drain is
// over. Returns false at once when bind() has not produced a listening socket.
bool HttpFront::run()
{
    if (m_listenFd < 0 || m_epollFd < 0 || m_wakeFd < 0)
        return false;
    // TLS writes go through OpenSSL's socket BIO, which cannot ask for
    // MSG_NOSIGNAL: a peer that hangs up mid-handshake would otherwise raise
    // SIGPIPE and end whatever process hosts the server. Blocked here, the
    // write fails with EPIPE instead; the workers inherit the mask.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    epoll_event listener{EPOLLIN, {.u64 = listenerKey}};
    epoll_event wake{EPOLLIN, {.u64 = wakeKey}};
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &listener);
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &wake);

    // A setting of 0 means one worker per hardware thread but at least 4: 2 threads give 4
    // workers, 16 give 16, and an unknown count, reported as 0, gives 4.
    unsigned workers = m_settings.workerThreads;
    if (workers == 0)
        workers = std::max(4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { workerLoop(); });

    m_running = true;
    auto nextSweep = Clock::now() + sweepInterval;
    std::optional<Clock::time_point> drainEnd;
    epoll_event events[256];
    for (;;) {
        if (m_stopping && !drainEnd) {
            // Stopping: no new connections or requests; the requests under
            // way get their replies for a while yet.
            drainEnd = Clock::now() + drainTime;
            epoll_ctl(m_epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
            // closeConnection() leaves the map itself alone, so closing inside this loop does not
            // disturb the iteration; reap() erases the entries afterwards.
            for (const auto &[id, connection] : m_connections) {
                if (connection->phase != Connection::Phase::Handling && connection->phase != Connection::Phase::Writing)
                    closeConnection(id);
            }
            reap();
        }
        if (drainEnd && (m_connections.empty() || Clock::now() >= *drainEnd))
            break;
        const int count = epoll_wait(m_epollFd, events, 256, int(sweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t key = events[i].data.u64;
            if (key == listenerKey) {
                acceptAll();
            } else if (key == wakeKey) {
                takeDone();
            } else if (const auto it = m_connections.find(key); it != m_connections.end()) {
                onEvent(*it->second, events[i].events);
            }
            // Later events of the same batch may name a connection erased here. Their ids are
            // looked up afresh and ids count upwards, so such an event finds nothing and is
            // skipped.
            reap();
        }
        if (Clock::now() >= nextSweep) {
            sweep();
            reap();
            nextSweep = Clock::now() + sweepInterval;
        }
    }

    {
        // Workers leave on this flag even if jobs are still queued. It is set under the mutex so
        // that a worker between testing the condition and going to sleep cannot miss the
        // notification.
        std::lock_guard lock(m_jobsMutex);
        m_workersStop = true;
    }
    m_jobsReady.notify_all();
    for (auto &worker : m_workers)
        worker.join();
    m_workers.clear();
    m_connections.clear();
    m_perClient.clear();
    m_running = false;
    return true;
}

// Runs the callbacks with no lock held, so several may run at once and must allow for that. An
// exception becomes a 500 reply; when the head check throws, takeDone() treats that reply as a
// refusal and the body is not read.
void HttpFront::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_jobsMutex);
            m_jobsReady.wait(lock, [this] { return m_workersStop || !m_jobs.empty(); });
            if (m_workersStop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::optional<HttpResponse> response;
        try {
            if (job.headOnly)
                response = m_headCheck(job.request);
            else
                response = m_handler(job.request);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "people_server: internal error: %s\n", error.what());
            response = errorResponse(500, "Internal server error.");
        } catch (...) {
            response = errorResponse(500, "Internal server error.");
        }
        {
            std::lock_guard lock(m_doneMutex);
            m_done.push_back({job.connection, std::move(job.request), std::move(response), job.headOnly});
        }
        // Written only after the result is in m_done; the other way round the loop could wake,
        // find nothing and leave the result lying until the next wake-up.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = write(m_wakeFd, &one, sizeof one);
    }
}

// Accepts until no connection is waiting, applying both connection limits before any state is kept
// for the newcomer.
void HttpFront::acceptAll()
{
    static const std::string busy = [] {
        const HttpResponse response = errorResponse(503, "Too many connections; try again shortly.");
        return serialised(response, false);
    }();
    for (;;) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr *>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop accepting until the next sweep.
                epoll_ctl(m_epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
                // Waiting connections would keep the level-triggered listener ready and the loop
                // spinning; sweep() puts it back on the list.
                m_acceptPaused = true;
            }
            return;
        }
        const std::string address = addressText(peer);
        const std::string client = clientKey(address);
        const auto known = m_perClient.find(client);
        // Copied out now, because makeRoom() may close this client's last connection and erase the
        // entry that known points to.
        const std::size_t ofClient = known == m_perClient.end() ? 0 : known->second;
        const bool capped = std::find(m_settings.uncappedClients.begin(), m_settings.uncappedClients.end(), client)
            == m_settings.uncappedClients.end();
        // The client's own limit is tested first, so a client that has reached it cannot push out
        // someone else's idle connection. Closed entries awaiting reap() are not counted: 100 in
        // the map with 2 in m_closed make 98.
        if ((capped && ofClient >= m_settings.maxConnectionsPerClient)
            || (m_connections.size() - m_closed.size() >= m_settings.maxConnections && !makeRoom())) {
            // Over TLS the socket is closed without a word: no handshake has taken place, so the
            // client could not make sense of plain text.
            if (!m_tls)
                [[maybe_unused]] const auto ignored = send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(fd);
            continue;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        HttpRequestParser::Limits limits;
        limits.maxBodyBytes = m_settings.maxBodyBytes;
        limits.maxHeadBytes = m_settings.maxHeadBytes;
        auto connection = std::make_unique<Connection>(m_nextId++, fd, limits);
        connection->remoteAddress = address;
        connection->client = client;
        // The first request, TLS handshake included, must arrive within one
        // request time of the connection's start.
        connection->deadline = Clock::now() + m_settings.requestTimeout;
        if (m_tls) {
            connection->ssl = SSL_new(m_tls);
            if (!connection->ssl || SSL_set_fd(connection->ssl, fd) != 1)
                continue; // the connection closes as it goes out of scope
            SSL_set_accept_state(connection->ssl);
            connection->phase = Connection::Phase::Handshake;
        }
        // Counted only once the TLS steps that can fail are done, so that each count is matched by
        // one closeConnection().
        ++m_perClient[client];
        Connection &added = *connection;
        m_connections.emplace(added.id, std::move(connection));
        updateInterest(added);
    }
}

// Looks for a connection in Reading with no byte of a request yet and takes the one whose deadline
// is nearest. A new connection that has sent nothing qualifies too. When none is found it returns
// false and the newcomer is refused.
bool HttpFront::makeRoom()
{
    // The kept-alive connection idle the longest gives way to a new client.
    Connection *oldest = nullptr;
    for (const auto &[id, connection] : m_connections) {
        if (connection->phase == Connection::Phase::Reading && !connection->started
            && (!oldest || connection->deadline < oldest->deadline)) {
            oldest = connection.get();
        }
    }
    if (!oldest)
        return false;
    closeConnection(oldest->id);
    return true;
}

// The event mask is not used: each phase makes its own call and learns from the outcome, so
// hang-ups and errors show up there as Closed.
void HttpFront::onEvent(Connection &connection, std::uint32_t)
{
    switch (connection.phase) {
    case Connection::Phase::Handshake:
        handshake(connection);
        break;
    case Connection::Phase::Reading:
        // Output during Reading is a 100 Continue that did not go out in one piece; it is finished
        // before more is read.
        if (!connection.output.empty() && connection.want != Io::WantRead) {
            flush(connection);
            break;
        }
        readInput(connection);
        break;
    case Connection::Phase::Handling:
        break;
    case Connection::Phase::Writing:
        flush(connection);
        break;
    case Connection::Phase::Lingering:
        linger(connection);
        break;
    case Connection::Phase::Closed:
        break;
    }
}

void HttpFront::handshake(Connection &connection)
{
    ERR_clear_error();
    const int done = SSL_do_handshake(connection.ssl);
    if (done == 1) {
        connection.phase = Connection::Phase::Reading;
        connection.want = Io::WantRead;
        updateInterest(connection);
        // The first request may have arrived together with the end of the handshake and already
        // sit inside OpenSSL, where epoll cannot see it.
        readInput(connection);
        return;
    }
    connection.want = Connection::tlsOutcome(SSL_get_error(connection.ssl, done));
    if (connection.want == Io::Closed)
        return closeConnection(connection.id);
    updateInterest(connection);
}

// The buffer is shared by all connections of the thread. That works even when processInput() leads
// back into this method, because the bytes are copied to the connection's input first.
void HttpFront::readInput(Connection &connection)
{
    static thread_local std::string buffer(64 * 1024, '\0');
    for (int i = 0; i < readsPerEvent && connection.phase == Connection::Phase::Reading; ++i) {
        std::size_t got = 0;
        const Io outcome = connection.read(buffer.data(), buffer.size(), got);
        if (outcome == Io::Closed)
            return closeConnection(connection.id);
        if (outcome != Io::Ok) {
            if (connection.want != outcome) {
                connection.want = outcome;
                updateInterest(connection);
            }
            return;
        }
        if (!connection.started) {
            connection.started = true;
            // The clock for a request starts at its first byte and is not extended by later ones,
            // and min() keeps an earlier deadline. With 4 s of idle time left and a request time
            // of 10 s, the whole request has 4 s.
            connection.deadline = std::min(connection.deadline, Clock::now() + m_settings.requestTimeout);
        }
        connection.input.append(buffer.data(), got);
        processInput(connection);
    }
}

// Feeds the parser until it fails, has a whole request, or takes nothing more. Bytes of a
// following request stay in input until finishReply() comes back for them, so requests on a
// connection are handled one at a time and in order.
void HttpFront::processInput(Connection &connection)
{
    HttpRequestParser &parser = connection.parser;
    while (connection.phase == Connection::Phase::Reading && !connection.input.empty()) {
        const std::size_t used = parser.feed(connection.input);
        connection.input.erase(0, used);
        if (parser.state() == HttpRequestParser::State::Failed) {
            connection.unreadInput = true;
            return respond(connection, parser.request(),
                           errorResponse(parser.failureStatus(), parser.failureMessage()), true);
        }
        if (parser.headComplete() && !connection.headChecked) {
            parser.request().remoteAddress = connection.remoteAddress;
            // A request with no body pending skips the head check and goes straight to the
            // handler, so the handler cannot rely on the check having run.
            if (parser.bodyPending() && m_headCheck) {
                // Nothing more is read until the head has passed.
                return dispatch(connection, true);
            }
            connection.headChecked = true;
        }
        if (parser.state() == HttpRequestParser::State::Complete)
            return dispatch(connection, false);
        if (used == 0)
            return;
    }
}

// Leaves Reading before the job is queued, so no further input is parsed while a worker has the
// request. The request is moved out of the parser; after a head check takeDone() moves it back.
void HttpFront::dispatch(Connection &connection, bool headOnly)
{
    connection.phase = Connection::Phase::Handling;
    updateInterest(connection);
    {
        std::lock_guard lock(m_jobsMutex);
        m_jobs.push_back({connection.id, std::move(connection.parser.request()), headOnly});
    }
    m_jobsReady.notify_one();
}

// Reading the eventfd resets its counter, so one wake-up may stand for many results; that is why
// the whole list is taken. The swap keeps the lock short, and replies are sent without it.
void HttpFront::takeDone()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto ignored = read(m_wakeFd, &count, sizeof count);
    std::vector<Done> done;
    {
        std::lock_guard lock(m_doneMutex);
        done.swap(m_done);
    }
    for (Done &item : done) {
        const auto it = m_connections.find(item.connection);
        if (it == m_connections.end())
            continue;
        Connection &connection = *it->second;
        if (connection.phase == Connection::Phase::Closed)
            continue;
        if (item.headOnly) {
            connection.headChecked = true;
            // The head check answers with a response to refuse and with nothing to let the request
            // pass. After a refusal the body is still unread, hence the lingering close.
            if (item.response) {
                connection.unreadInput = true;
                respond(connection, item.request, std::move(*item.response), true);
                continue;
            }
            if (m_stopping) {
                closeConnection(connection.id);
                continue;
            }
            // The parser needs its request back before it can go on with the body. The deadline is
            // not renewed, so the time the check took counts towards the request time.
            connection.parser.request() = std::move(item.request);
            connection.phase = Connection::Phase::Reading;
            connection.want = Io::WantRead;
            if (connection.parser.expectsContinue())
                connection.output += "HTTP/1.1 100 Continue\r\n\r\n";
            updateInterest(connection);
            if (!connection.output.empty())
                flush(connection);
            processInput(connection);
            // Decrypted bytes held by OpenSSL do not make the socket readable, so waiting for
            // epoll could leave them there until the deadline.
            if (connection.phase == Connection::Phase::Reading && connection.ssl && SSL_pending(connection.ssl) > 0)
                readInput(connection);
            continue;
        }
        // The change may have been applied, yet the client sees only a closed connection. The log
        // shows status 0, as no reply was sent.
        if (!item.response || item.response->dropConnection) {
            if (m_logger)
                m_logger(item.request, 0);
            closeConnection(connection.id);
            continue;
        }
        respond(connection, item.request, std::move(*item.response), false);
    }
}

// Queues the reply behind any unsent 100 Continue and starts sending at once. The connection stays
// open only if the caller, the parser and the running state all allow it. The client has one
// request time to take the whole reply.
void HttpFront::respond(Connection &connection, const HttpRequest &request, HttpResponse response, bool close)
{
    const bool keepAlive = !close && connection.parser.keepAlive() && !m_stopping;
    if (m_logger)
        m_logger(request, response.status);
    // Head and body in one buffer and so in one send: with the socket's
    // TCP_NODELAY no reply waits for the client's delayed acknowledgement.
    connection.output += serialised(response, keepAlive);
    connection.closeAfterWrite = !keepAlive;
    connection.phase = Connection::Phase::Writing;
    connection.deadline = Clock::now() + m_settings.requestTimeout;
    flush(connection);
}

// Sends until output is empty or the socket must wait, in which case onEvent() comes back here. It
// serves both replies and the 100 Continue; only in Writing does an empty buffer mean that the
// reply is finished.
void HttpFront::flush(Connection &connection)
{
    while (connection.sent < connection.output.size()) {
        std::size_t wrote = 0;
        const Io outcome = connection.write(connection.output.data() + connection.sent,
                                            connection.output.size() - connection.sent, wrote);
        if (outcome == Io::Closed)
            return closeConnection(connection.id);
        if (outcome != Io::Ok) {
            connection.want = outcome;
            updateInterest(connection);
            return;
        }
        connection.sent += wrote;
    }
    connection.output.clear();
    connection.sent = 0;
    connection.want = Io::WantRead;
    if (connection.phase == Connection::Phase::Writing)
        finishReply(connection);
    else
        updateInterest(connection);
}

// Either ends the connection or makes it ready for the next request. The parser and the
// per-request flags must be reset before leftover input is processed, or the next request would be
// taken as part of the last.
void HttpFront::finishReply(Connection &connection)
{
    if (connection.closeAfterWrite) {
        if (connection.unreadInput || !connection.input.empty())
            return startLingering(connection);
        return closeConnection(connection.id);
    }
    connection.parser.reset();
    connection.headChecked = false;
    connection.started = false;
    connection.phase = Connection::Phase::Reading;
    connection.deadline = Clock::now() + m_settings.idleTimeout;
    updateInterest(connection);
    if (!connection.input.empty()) {
        // A request sent before this reply was read.
        connection.started = true;
        connection.deadline = std::min(connection.deadline, Clock::now() + m_settings.requestTimeout);
        processInput(connection);
    }
    if (connection.phase == Connection::Phase::Reading && connection.ssl && SSL_pending(connection.ssl) > 0)
        readInput(connection);
}

void HttpFront::startLingering(Connection &connection)
{
    if (m_stopping)
        return closeConnection(connection.id);
    if (connection.ssl) {
        ERR_clear_error();
        // Tells the client that the TLS stream ends here; it must come before the socket's sending
        // side is shut, as it still has to write.
        SSL_shutdown(connection.ssl);
    }
    shutdown(connection.fd, SHUT_WR);
    connection.phase = Connection::Phase::Lingering;
    connection.deadline = Clock::now() + std::min<Clock::duration>(lingerTime, m_settings.requestTimeout);
    connection.lingered = 0;
    connection.want = Io::WantRead;
    updateInterest(connection);
    linger(connection);
}

// Reads the socket directly even under TLS, since the bytes are dropped and need no decrypting.
// Arriving data does not extend the deadline. With full 16 KiB reads the 16th reaches exactly 256
// KiB and the 17th goes past it and closes.
void HttpFront::linger(Connection &connection)
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        connection.lingered += got > 0 ? std::size_t(got) : 0;
        if (got <= 0 || connection.lingered > lingerBytes)
            return closeConnection(connection.id);
    }
}

// Acts on deadlines that no event would report, and resumes accepting after a shortage of
// descriptors.
void HttpFront::sweep()
{
    const auto now = Clock::now();
    if (m_acceptPaused) {
        epoll_event listener{EPOLLIN, {.u64 = listenerKey}};
        epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &listener);
        m_acceptPaused = false;
    }
    std::vector<std::uint64_t> late;
    for (const auto &[id, connection] : m_connections) {
        if (connection->phase != Connection::Phase::Handling && connection->deadline <= now)
            late.push_back(id);
    }
    for (const std::uint64_t id : late) {
        Connection &connection = *m_connections.at(id);
        if (connection.phase == Connection::Phase::Closed)
            continue;
        // Only a client that has begun a request is told 408. An idle connection, an unfinished
        // handshake, a stuck reply or the end of lingering is closed without a reply.
        if (connection.phase == Connection::Phase::Reading && connection.started) {
            connection.unreadInput = true;
            respond(connection, connection.parser.request(),
                    errorResponse(408, "The request did not arrive in time."), true);
        } else {
            closeConnection(id);
        }
    }
}

// Brings epoll's registration in line with the phase and with what the last call waited for. It
// must follow each change of either, or the loop would wait for the wrong event.
void HttpFront::updateInterest(Connection &connection)
{
    std::uint32_t wanted = 0;
    switch (connection.phase) {
    case Connection::Phase::Closed:
        return;
    case Connection::Phase::Handling:
        break;
    case Connection::Phase::Lingering:
        wanted = EPOLLIN;
        break;
    case Connection::Phase::Reading:
        if (!connection.output.empty() && connection.want != Io::WantRead)
            wanted = EPOLLOUT;
        else
            wanted = connection.want == Io::WantWrite ? EPOLLOUT : EPOLLIN;
        break;
    case Connection::Phase::Handshake:
    case Connection::Phase::Writing:
        wanted = connection.want == Io::WantRead ? EPOLLIN : EPOLLOUT;
        break;
    }
    if (connection.phase == Connection::Phase::Writing && connection.output.empty())
        wanted = EPOLLIN;
    if (wanted == 0) {
        // Off the list while a worker has the request: a hang-up would
        // otherwise be reported again and again.
        if (connection.registered)
            epoll_ctl(m_epollFd, EPOLL_CTL_DEL, connection.fd, nullptr);
        connection.registered = false;
        connection.interest = 0;
        return;
    }
    if (connection.registered && wanted == connection.interest)
        return;
    epoll_event event{wanted, {.u64 = connection.id}};
    epoll_ctl(m_epollFd, connection.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.fd, &event);
    connection.registered = true;
    connection.interest = wanted;
}

// Gives back the count, the TLS state and the descriptor at once but keeps the object for reap(),
// as callers up the stack may still hold a reference; they test the phase before going on. A
// second call for the same id does nothing.
void HttpFront::closeConnection(std::uint64_t id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second->phase == Connection::Phase::Closed)
        return;
    Connection &connection = *it->second;
    const auto client = m_perClient.find(connection.client);
    // Entries are erased at 0, so m_perClient holds just the clients that are connected now.
    if (client != m_perClient.end() && --client->second == 0)
        m_perClient.erase(client);
    if (connection.registered)
        epoll_ctl(m_epollFd, EPOLL_CTL_DEL, connection.fd, nullptr);
    connection.registered = false;
    if (connection.ssl) {
        SSL_free(connection.ssl);
        connection.ssl = nullptr;
    }
    close(connection.fd);
    connection.fd = -1;
    connection.phase = Connection::Phase::Closed;
    m_closed.push_back(id);
}

void HttpFront::reap()
{
    for (const std::uint64_t id : m_closed)
        m_connections.erase(id);
    m_closed.clear();
}

// Adds Content-Length and Connection itself, so response.headers should not carry them, or they
// would be sent twice.
std::string HttpFront::serialised(const HttpResponse &response, bool keepAlive)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers) {
        // A line break would end the header early and turn the rest of the value into further
        // header lines or body, so such a header is left out.
        if ((name + value).find_first_of("\r\n") != std::string::npos)
            continue;
        text += name + ": " + value + "\r\n";
    }
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    text += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    text += response.body;
    return text;
}
