/*
 * Runs HTTP requests as coroutines on the Qt event loop, with libcurl's multi interface doing the
 * network work. send() decides the route, configures an easy handle, registers it through start()
 * and suspends; socket notifiers and one timer then drive curl, whose callbacks fill the shared
 * Transfer and move its deadlines from phase to phase. Completion, timeout and abandonment meet in
 * finish(), which records the outcome and queues the coroutine's resumption. The multi handle,
 * with its cached connections, is made on demand and dropped after an idle period or once a closed
 * client has no transfers left. Long replies are read in timed passes so that other events get
 * their turn.
 */
#include "api_client/curl_http_client.h"

#include "api_client/orvel_api_failure.h"
#include "pravix_transport/http_overrides.h"
#include "pravix_transport/system_proxy.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <coroutine>

// Notifiers for one of curl's sockets. Either stays null until curl first asks to wait in that
// direction.
struct CurlHttpClient::SocketWatch
{
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

// State of one request. The coroutine frame of send() owns it through a shared pointer;
// m_transfers and curl hold raw pointers, so finish() must take it out of both before the frame
// goes. Queued calls hold weak pointers and do nothing once it is gone.
struct CurlHttpClient::Transfer : std::enable_shared_from_this<CurlHttpClient::Transfer>
{
    CurlHttpClient *client = nullptr;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    curl_slist *connectTo = nullptr;
    QByteArray reply;
    HttpConnectionRoute route;
    QTimer deadline;        // the current phase: open, head or body
    QTimer connectDeadline; // a new connection being set up
    // Set at the first socket opened for this request, so that further connection attempts share
    // one connectDeadline.
    bool connecting = false;
    // The connection is ready, whether new or reused, and the request is about to be sent.
    bool opened = false;
    bool headDone = false;
    // Tells our own refusal in writeCallback() from other write errors, since curl reports both
    // with the same code.
    bool tooLarge = false;
    bool paused = false;
    // The outcome is settled: a null failure then means success, or a transfer dropped by its own
    // coroutine.
    bool done = false;
    std::exception_ptr failure;
    // Set only while send() is suspended; whoever takes it must clear it, so that the coroutine is
    // resumed once.
    std::coroutine_handle<> waiter;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first, because curl keeps pointers to both lists instead of copying
    // them.
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        curl_slist_free_all(connectTo);
    }
};

namespace {

// Builds the exception without throwing it: failures arise in timers and event handlers, and
// send() rethrows them to its caller.
template<typename Failure>
std::exception_ptr failureOf(const QString &message)
{
    return std::make_exception_ptr(Failure(message));
}

QString curlMessage(CURLcode code, const char *detail)
{
    QString message = QString::fromUtf8(curl_easy_strerror(code));
    if (detail && *detail)
        message += QStringLiteral(": ") + QString::fromUtf8(detail).trimmed();
    return message;
}

// Sorts curl's result codes into the failure types callers can catch. Codes not listed, such as a
// refused connection or a failed name lookup, count as connection failures.
std::exception_ptr failureForCode(CURLcode code, const CurlHttpClient::Transfer &transfer,
                                  qint64 maxReplyBytes)
{
    const QString message = curlMessage(code, transfer.errorText);
    switch (code) {
    // With a limit of 1000 bytes, an announced length of 1500 makes curl itself report
    // FILESIZE_EXCEEDED. Without an announcement, the piece that crosses 1000 is refused by
    // writeCallback(), giving WRITE_ERROR with tooLarge set.
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return failureOf<OrvelFormatFailure>(
                QStringLiteral("Reply body larger than %1 bytes").arg(maxReplyBytes));
        return failureOf<OrvelApiFailure>(message);
    // Covers curl's own time limit. Our phase timers go through abort() and bring their own
    // message.
    case CURLE_OPERATION_TIMEDOUT:
        return failureOf<OrvelTimeoutFailure>(message);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return failureOf<OrvelFormatFailure>(message);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return failureOf<OrvelTlsFailure>(message);
    default:
        return failureOf<OrvelConnectionFailure>(message);
    }
}

QString phaseText(std::chrono::milliseconds limit)
{
    return QStringLiteral("%1 ms").arg(limit.count());
}

// Resumes a waiting coroutine from the event loop, never from inside curl.
void resumeLater(const std::weak_ptr<CurlHttpClient::Transfer> &weak)
{
    // The weak pointer makes the queued call harmless if the coroutine is destroyed before the
    // event loop reaches it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            // The locked pointer keeps the Transfer alive while the resumed coroutine runs to its
            // end and gives up its own references.
            if (auto transfer = weak.lock()) {
                if (auto handle = std::exchange(transfer->waiter, {}))
                    handle.resume();
            }
        },
        Qt::QueuedConnection);
}

// Suspends send() until finish() has run. It carries no result, as send() reads the failure,
// status and reply from the transfer. The raw pointer holds because the suspended frame owns the
// Transfer.
struct TransferAwaiter
{
    CurlHttpClient::Transfer *transfer;
    bool await_ready() const noexcept { return transfer->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { transfer->waiter = handle; }
    void await_resume() const noexcept {}
};

} // namespace

CurlHttpClient::CurlHttpClient(HttpClientSettings settings)
    : m_settings(std::move(settings))
    , m_curlTimer(std::make_unique<QTimer>())
    , m_idleTimer(std::make_unique<QTimer>())
{
    // A function-local static, so curl's global setup runs once per process however many clients
    // are built.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);

    const HttpOverrides *overrides = HttpOverrides::current();
    m_factory = overrides ? overrides->connectionFactory() : directConnectionFactory();

    // Name lookups and TLS sessions live here, outside the multi handle, so they survive
    // destroyMulti() and speed up the next connection. No lock callbacks are set, so the share
    // must stay on one thread.
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);

    m_curlTimer->setSingleShot(true);
    QObject::connect(m_curlTimer.get(), &QTimer::timeout, m_curlTimer.get(), [this] { onCurlTimer(); });
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(m_settings.idleTimeout);
    // curl closes idle connections only when it next looks at its cache;
    // with nothing under way, dropping the multi handle closes them on time.
    QObject::connect(m_idleTimer.get(), &QTimer::timeout, m_idleTimer.get(), [this] {
        // Destroying the multi handle under a running transfer would leave its coroutine waiting,
        // hence the check.
        if (m_transfers.empty())
            destroyMulti();
    });
}

CurlHttpClient::~CurlHttpClient()
{
    // Transfers keep the client alive, so none is left here.
    destroyMulti();
    // curl refuses to free a share that an easy handle still uses, which is why finish() detaches
    // each handle.
    curl_share_cleanup(m_share);
}

// Applies from the next send(); a request under way keeps the route it was given.
void CurlHttpClient::setConnectionFactory(HttpConnectionFactory factory)
{
    m_factory = std::move(factory);
}

void CurlHttpClient::createMulti()
{
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // Requests above this number wait inside curl. Their open deadline is already running, so a
    // long queue can end in a timeout.
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(m_settings.maxConnectionsPerHost));
}

// Callers make sure that no transfer is left. Calling it again is harmless.
void CurlHttpClient::destroyMulti()
{
    m_idleTimer->stop();
    if (m_multi) {
        // Closes the cached connections, which can call back into closeSocketCallback() and the
        // timer callback. The timer and m_sockets are therefore cleared afterwards.
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    m_curlTimer->stop();
    for (auto &[socket, watch] : m_sockets) {
        for (auto *notifier : {&watch->read, &watch->write}) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                // Deferred because this can run inside the notifier's own signal:
                // onSocketActivated(), collectFinished(), finish(), afterTransferRemoved(), then
                // here.
                notifier->release()->deleteLater();
            }
        }
    }
    m_sockets.clear();
}

// Refuses new requests but lets running ones finish; the last of them destroys the multi handle in
// afterTransferRemoved().
void CurlHttpClient::close()
{
    m_closed = true;
    if (m_transfers.empty())
        destroyMulti();
}

QCoro::Task<HttpReplyData> CurlHttpClient::send(HttpRequestSpec request)
{
    if (m_closed)
        throw OrvelClientDisposedFailure();
    // Keeps the client alive for the whole request. Declared before the transfer and the guard, it
    // is released after them, and the guard still needs the client.
    auto self = shared_from_this();

    auto transfer = std::make_shared<Transfer>();
    transfer->client = this;
    transfer->easy = curl_easy_init();
    CURL *easy = transfer->easy;

    const QUrl uri = QUrl::fromEncoded(request.url);
    // Plain HTTP goes only to loopback, and never through a proxy: a proxy
    // would read the password, the token and every change in the clear.
    // HTTPS keeps the environment's proxy; TLS is still checked end to end.
    const bool plainHttp = uri.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    // No proxy for plain HTTP, whatever the environment says; the factory is then told of none
    // either.
    const std::optional<QUrl> proxy = plainHttp ? std::nullopt : SystemProxy::forUrl(uri);
    std::optional<QString> proxyHost;
    std::optional<int> proxyPort;
    if (proxy) {
        proxyHost = proxy->host();
        // A proxy URL without a port gets curl's own defaults: 443 for an https proxy, 1080 for
        // the others.
        proxyPort = proxy->port(proxy->scheme() == QLatin1String("https") ? 443 : 1080);
    }
    transfer->route = m_factory(uri, proxyHost, proxyPort);

    curl_easy_setopt(easy, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // HTTP/1.1 carries one request at a time on a connection, so the connection limit per host
    // also bounds the parallel requests.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "orvel_tracking");
    // Keeps curl from reusing a connection that sat idle too long while other transfers held off
    // the idle timer. The option takes whole seconds: 15500 ms becomes 15.
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, long(m_settings.idleTimeout.count() / 1000));
    // Our own timers end each phase; curl's limit is only a backstop.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.openTimeout.count() + 1000));
    // Acts on the length curl knows of; writeCallback() also counts the bytes that arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_settings.maxReplyBytes));
    // A proxy's reply to CONNECT must not reach headerCallback(), which looks for the server's
    // reply head.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Clearing the directory as well leaves the given file to supply the root certificates,
    // without curl's default directory beside it. curl copies the path, so the local buffer may
    // go.
    if (!m_settings.caFile.isEmpty()) {
        const QByteArray caFile = m_settings.caFile.toLocal8Bit();
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }

    // The route decides; curl must not look at the environment again.
    switch (transfer->route.kind) {
    case HttpConnectionRoute::Kind::Proxy: {
        // A factory may choose the proxy route although there is no proxy; the request then goes
        // direct. The empty string also stops curl from reading the proxy variables.
        if (!proxy) {
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
            break;
        }
        const QByteArray proxyText = proxy->toString(QUrl::FullyEncoded).toUtf8();
        curl_easy_setopt(easy, CURLOPT_PROXY, proxyText.constData());
        // An empty list overrides no_proxy from the environment, which could otherwise bypass the
        // chosen proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        break;
    }
    case HttpConnectionRoute::Kind::PinnedTls: {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        // TCP goes to the pinned address; SNI and verification keep the name.
        const QByteArray entry = QStringLiteral("%1:%2:%3:%4")
                                     .arg(transfer->route.serverName)
                                     .arg(uri.port(443))
                                     .arg(transfer->route.connectHost)
                                     .arg(transfer->route.connectPort)
                                     .toUtf8();
        // For server name "people", no port in the URL, connect host "pinned" and port 8443, the
        // entry reads "people:443:pinned:8443". It takes effect only if its first two parts match
        // the URL's host and port.
        transfer->connectTo = curl_slist_append(nullptr, entry.constData());
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer->connectTo);
        break;
    }
    // Both connect directly; the URL's scheme decides whether TLS is used.
    case HttpConnectionRoute::Kind::PlainTcp:
    case HttpConnectionRoute::Kind::Tls:
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        break;
    }

    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    // CUSTOMREQUEST changes only the method word. Without NOBODY, curl would wait for the body
    // that a HEAD reply's Content-Length announces.
    if (request.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    for (const QByteArray &header : std::as_const(request.headers))
        transfer->headers = curl_slist_append(transfer->headers, header.constData());
    // No "Expect: 100-continue" round trip for large bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (request.body) {
        // The size must be set before the copy, or curl measures the body as a C string and cuts
        // it at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body->constData());
    } else if (request.method != "GET" && request.method != "HEAD") {
        // An empty body, and no form content type of curl's choosing.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, "");
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type:");
    }
    // curl keeps only the pointer, so the list stays in the Transfer until the easy handle is
    // gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlHttpClient::openSocketCallback);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
    // Receives the client and not the transfer, because a cached connection outlives the request
    // that opened it.
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlHttpClient::closeSocketCallback);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CurlHttpClient::prereqCallback);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlHttpClient::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());

    start(transfer.get());

    // If the awaiting coroutine is destroyed first, the transfer is dropped.
    struct Guard
    {
        std::shared_ptr<Transfer> transfer;
        ~Guard()
        {
            // Cleared first, so that finish() queues no resumption for a frame that is being
            // destroyed.
            transfer->waiter = {};
            // After a normal end done is set and nothing happens. Otherwise curl must let go of
            // the transfer before its memory is freed; the null failure is never read.
            if (!transfer->done)
                transfer->client->abort(transfer.get(), nullptr);
        }
    } guard{transfer};

    // start() may already have failed, and then nothing would ever resume the coroutine.
    if (!transfer->done)
        co_await TransferAwaiter{transfer.get()};

    if (transfer->failure)
        std::rethrow_exception(transfer->failure);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    co_return HttpReplyData{int(status), std::move(transfer->reply)};
}

// Hands a configured transfer to curl. Adding the handle makes curl request a timeout through
// timerCallback(), and the transfer's work begins when that timer fires.
void CurlHttpClient::start(Transfer *transfer)
{
    if (!m_multi)
        createMulti();
    m_idleTimer->stop();

    transfer->deadline.setSingleShot(true);
    transfer->connectDeadline.setSingleShot(true);
    // One timer serves three phases, and the flags tell which one ran out: not opened means
    // opening, opened without headDone means the head, otherwise the body. The timer is also the
    // connection's context, so the raw transfer pointer cannot outlive its Transfer here.
    QObject::connect(&transfer->deadline, &QTimer::timeout, &transfer->deadline, [this, transfer] {
        if (!transfer->opened)
            abort(transfer, failureOf<OrvelTimeoutFailure>(
                                QStringLiteral("Opening the request took longer than %1")
                                    .arg(phaseText(m_settings.openTimeout))));
        else if (!transfer->headDone)
            abort(transfer, failureOf<OrvelTimeoutFailure>(
                                QStringLiteral("No reply head within %1")
                                    .arg(phaseText(m_settings.headTimeout))));
        else
            abort(transfer, failureOf<OrvelTimeoutFailure>(
                                QStringLiteral("Reply body not read within %1")
                                    .arg(phaseText(m_settings.bodyTimeout))));
    });
    // Runs only for requests that open a socket; a reused connection never starts it.
    QObject::connect(&transfer->connectDeadline, &QTimer::timeout, &transfer->connectDeadline,
                     [this, transfer] {
                         if (transfer->opened)
                             return;
                         // Removing the transfer closes the half-made
                         // connection and its socket.
                         const bool pinned = transfer->route.kind == HttpConnectionRoute::Kind::PinnedTls;
                         abort(transfer, failureOf<OrvelConnectionFailure>(
                                             pinned ? QStringLiteral("Connection cancelled")
                                                    : QStringLiteral("Connection timed out")));
                     });
    // Started before the handle is added, so time spent queued for a free connection counts as
    // opening time.
    transfer->deadline.start(m_settings.openTimeout);

    m_transfers.emplace(transfer->easy, transfer);
    const CURLMcode added = curl_multi_add_handle(m_multi, transfer->easy);
    // finish() does not fit here, as the handle never joined the multi handle. send() has not
    // suspended yet, so it finds done set and throws the failure.
    if (added != CURLM_OK) {
        m_transfers.erase(transfer->easy);
        transfer->deadline.stop();
        transfer->done = true;
        transfer->failure = failureOf<OrvelConnectionFailure>(
            QString::fromUtf8(curl_multi_strerror(added)));
        afterTransferRemoved();
    }
}

// The common end of every transfer that curl accepted. The first caller decides the outcome; later
// calls return at once.
void CurlHttpClient::finish(Transfer *transfer, std::exception_ptr failure)
{
    if (transfer->done)
        return;
    // For an unfinished transfer this also closes its connection, since the rest of the reply
    // would spoil it for reuse.
    curl_multi_remove_handle(m_multi, transfer->easy);
    // The easy handle may outlive this client; it must not hold the share.
    curl_easy_setopt(transfer->easy, CURLOPT_SHARE, nullptr);
    m_transfers.erase(transfer->easy);
    transfer->deadline.stop();
    transfer->connectDeadline.stop();
    transfer->done = true;
    transfer->failure = std::move(failure);
    // Queued, so the Transfer is not freed inside its own deadline's signal. There is no waiter
    // when the guard in send() is what ends the transfer.
    if (transfer->waiter)
        resumeLater(transfer->weak_from_this());
    afterTransferRemoved();
}

void CurlHttpClient::abort(Transfer *transfer, std::exception_ptr failure)
{
    finish(transfer, std::move(failure));
}

// Runs last in finish() because it may destroy the multi handle. An open client keeps its idle
// connections for idleTimeout, and start() calls that off.
void CurlHttpClient::afterTransferRemoved()
{
    if (!m_transfers.empty())
        return;
    if (m_closed)
        destroyMulti();
    else
        m_idleTimer->start();
}

void CurlHttpClient::collectFinished()
{
    if (!m_multi)
        return;
    CURLMsg *message = nullptr;
    int left = 0;
    while ((message = curl_multi_info_read(m_multi, &left))) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Copied out now, because removing the handle in finish() invalidates the message.
        CURL *easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto found = m_transfers.find(easy);
        if (found == m_transfers.end())
            continue;
        Transfer *transfer = found->second;
        // An HTTP error status such as 404 is still CURLE_OK here; the caller finds it in the
        // reply's status.
        finish(transfer, code == CURLE_OK
                             ? nullptr
                             : failureForCode(code, *transfer, m_settings.maxReplyBytes));
        // Finishing the last transfer of a closed client destroys the multi handle this loop reads
        // from.
        if (!m_multi)
            return;
    }
}

// Opens a new time budget for reading bodies, shared by all transfers. It must precede each call
// that lets curl deliver data, as writeCallback() measures against it.
void CurlHttpClient::beginPass()
{
    m_pass.start();
    m_passBytes = 0;
}

void CurlHttpClient::resumeNextPass(Transfer *transfer)
{
    transfer->paused = true;
    // A zero timer lets waiting events run first. With m_curlTimer as its context, the call is
    // dropped when the client goes, so `this` stays valid.
    QTimer::singleShot(0, m_curlTimer.get(), [this, weak = transfer->weak_from_this()] {
        const std::shared_ptr<Transfer> held = weak.lock();
        // The transfer may have timed out or been dropped between the pause and this turn.
        if (!held || held->done || !held->paused)
            return;
        // Cleared before curl continues, because writeCallback() can pause the transfer again
        // within that very call.
        held->paused = false;
        beginPass();
        // Hands over the held piece at once, then reads on from the next pass.
        curl_easy_pause(held->easy, CURLPAUSE_CONT);
        // Continuing may complete the transfer, and curl reports that only through its message
        // queue.
        collectFinished();
    });
}

// Passes a socket's readiness to curl, then collects what ended, since curl announces completion
// by no callback.
void CurlHttpClient::onSocketActivated(int socket, int eventMask)
{
    if (!m_multi)
        return;
    int running = 0;
    beginPass();
    curl_multi_socket_action(m_multi, socket, eventMask, &running);
    collectFinished();
}

void CurlHttpClient::onCurlTimer()
{
    if (!m_multi)
        return;
    int running = 0;
    beginPass();
    // Tells curl that its requested timeout has passed; this also sets newly added transfers
    // going.
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    collectFinished();
}

// Brings the notifiers in line with what curl wants to wait for. While connecting it may ask for
// OUT, which creates the write notifier; a later IN creates the read notifier and disables the
// other.
void CurlHttpClient::watchSocket(int socket, int what)
{
    auto found = m_sockets.find(socket);
    if (what == CURL_POLL_REMOVE) {
        // Normal when curl has already withdrawn the socket before closeSocketCallback() asks for
        // the same.
        if (found == m_sockets.end())
            return;
        // We may be inside one of these notifiers' signals.
        for (auto *notifier : {&found->second->read, &found->second->write}) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        }
        m_sockets.erase(found);
        return;
    }
    if (found == m_sockets.end())
        found = m_sockets.emplace(socket, std::make_unique<SocketWatch>()).first;
    SocketWatch &watch = *found->second;
    const auto ensure = [this, socket](std::unique_ptr<QSocketNotifier> &notifier,
                                       QSocketNotifier::Type type, bool wanted) {
        if (!notifier) {
            if (!wanted)
                return;
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            const int mask = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                             [this, socket, mask] { onSocketActivated(socket, mask); });
        }
        // An unwanted notifier must be off: a connected socket is nearly always writable, and the
        // write notifier would fire without pause.
        notifier->setEnabled(wanted);
    };
    ensure(watch.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    ensure(watch.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

int CurlHttpClient::socketCallback(CURL *, int socket, int what, void *client, void *)
{
    static_cast<CurlHttpClient *>(client)->watchSocket(socket, what);
    return 0;
}

int CurlHttpClient::timerCallback(CURLM *, long timeoutMs, void *client)
{
    auto *self = static_cast<CurlHttpClient *>(client);
    // A negative value means curl needs no timeout. Zero fires on a later turn of the event loop,
    // not inside this callback, where curl must not be entered again.
    if (timeoutMs < 0)
        self->m_curlTimer->stop();
    else
        self->m_curlTimer->start(int(timeoutMs));
    return 0;
}

int CurlHttpClient::openSocketCallback(void *data, int purpose, curl_sockaddr *address)
{
    auto *transfer = static_cast<Transfer *>(data);
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKET_BAD;
    // Close-on-exec keeps the connection from being inherited by programs this process starts.
    const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket < 0)
        return CURL_SOCKET_BAD;
    // Balanced by closeSocketCallback(), perhaps long after this transfer has ended.
    ++transfer->client->m_openSockets;
    // curl may try several addresses, IPv6 and IPv4 for example; the later sockets do not extend
    // the deadline.
    if (!transfer->connecting) {
        transfer->connecting = true;
        transfer->connectDeadline.start(transfer->client->m_settings.connectTimeout);
    }
    return socket;
}

int CurlHttpClient::closeSocketCallback(void *client, int socket)
{
    auto *self = static_cast<CurlHttpClient *>(client);
    --self->m_openSockets;
    // No notifier may outlive its socket, whose number is soon reused.
    self->watchSocket(socket, CURL_POLL_REMOVE);
    return ::close(socket);
}

// curl calls this once the connection is ready and before it sends the request. The head gets its
// full time: if opening took 3 of 10 seconds, the other 7 are dropped, not added.
int CurlHttpClient::prereqCallback(void *data, char *, char *, int, int)
{
    auto *transfer = static_cast<Transfer *>(data);
    transfer->opened = true;
    transfer->connectDeadline.stop();
    transfer->deadline.start(transfer->client->m_settings.headTimeout);
    return CURL_PREREQFUNC_OK;
}

size_t CurlHttpClient::headerCallback(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const size_t length = size * count;
    // curl delivers one header line per call, and an empty line ends a head.
    const bool blank = (length == 2 && data[0] == '\r' && data[1] == '\n')
                       || (length == 1 && data[0] == '\n');
    if (blank && transfer->opened && !transfer->headDone) {
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        // Interim replies such as 100 also end in an empty line; the wait goes on until the final
        // head.
        if (status >= 200) {
            transfer->headDone = true;
            transfer->deadline.start(transfer->client->m_settings.bodyTimeout);
            // Room for the announced body at once: growing a large one step
            // by step copies it again and again on the UI thread.
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            // The length is -1 when the server gave none. One above the limit reserves nothing, so
            // a mere announcement cannot claim the memory.
            if (announced > 0 && announced <= transfer->client->m_settings.maxReplyBytes)
                transfer->reply.reserve(qsizetype(announced));
        }
    }
    return length;
}

size_t CurlHttpClient::writeCallback(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    CurlHttpClient *client = transfer->client;
    const size_t length = size * count;
    // With a limit of 1000 and 900 bytes held, a piece of 100 is accepted and one of 101 is
    // refused.
    if (transfer->reply.size() + qint64(length) > client->m_settings.maxReplyBytes) {
        transfer->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    // Curl keeps the piece and hands it over again when resumed.
    if (client->m_passBytes > 0
        && client->m_pass.nsecsElapsed() >= std::chrono::nanoseconds(client->m_settings.readPass).count()) {
        // The first piece of a pass is accepted however late it comes, because m_passBytes is
        // still 0. Each pass that receives data thus makes progress, even with a tiny readPass.
        client->resumeNextPass(transfer);
        return CURL_WRITEFUNC_PAUSE;
    }
    client->m_passBytes += qint64(length);
    transfer->reply.append(data, qsizetype(length));
    return length;
}
