#include "api_client/orvel_api_client.h"

#include "api_client/orvel_reply.h"

#include <QRegularExpression>

#include <curl/curl.h>

namespace {

// The address as curl will request it, or a format failure.
QByteArray parseAddress(const QString &address)
{
    CURLU *url = curl_url();
    const QByteArray text = address.toUtf8();
    const CURLUcode parsed = curl_url_set(url, CURLUPART_URL, text.constData(), 0);
    char *scheme = nullptr;
    char *full = nullptr;
    QByteArray result;
    bool ok = parsed == CURLUE_OK
              && curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
              && curl_url_get(url, CURLUPART_URL, &full, 0) == CURLUE_OK;
    if (ok) {
        const QByteArray schemeText(scheme);
        ok = schemeText == "http" || schemeText == "https";
        result = full;
    }
    curl_free(scheme);
    curl_free(full);
    curl_url_cleanup(url);
    if (!ok)
        throw OrvelFormatFailure(QStringLiteral("Not a valid server address: %1").arg(address));
    return result;
}

} // namespace

OrvelApiClient::OrvelApiClient(const QString &baseUrl, QObject *parent)
    : OrvelApiClient(baseUrl, OrvelApiClientOptions{}, parent)
{}

OrvelApiClient::OrvelApiClient(const QString &baseUrl, const OrvelApiClientOptions &options,
                               QObject *parent)
    : QObject(parent)
    , m_baseUrl(clean(baseUrl))
    , m_http(std::make_shared<CurlHttpClient>(options.http))
{
    // Set explicitly, whatever hook is installed: the default server is
    // always reached at its pinned address.
    m_http->setConnectionFactory(pravixConnectionFactory(options.pinning));
}

OrvelApiClient::~OrvelApiClient()
{
    dispose();
}

QString OrvelApiClient::clean(const QString &text)
{
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    QString cleaned = text.trimmed();
    cleaned.remove(trailingSlashes);
    return cleaned;
}

QCoro::Task<OrvelApiClient::Json> OrvelApiClient::request(QString method, QString path,
                                                           std::optional<Json> body)
{
    return requestWithToken(std::move(method), std::move(path), m_token, std::move(body));
}

QCoro::Task<OrvelApiClient::Json> OrvelApiClient::requestWithToken(QString method, QString path,
                                                                    QString token,
                                                                    std::optional<Json> body)
{
    QCoro::Task<OrvelApiReply> sending = fetch(std::move(method), std::move(path), std::move(token),
                                               std::move(body));
    const OrvelApiReply reply = co_await std::move(sending);
    co_return interpretReply(reply);
}

QCoro::Task<OrvelApiReply> OrvelApiClient::fetch(QString method, QString path, QString token,
                                                 std::optional<Json> body)
{
    if (m_disposed)
        throw OrvelClientDisposedFailure();

    const QByteArray url = parseAddress(m_baseUrl + path);
    HttpRequestSpec outgoing;
    outgoing.method = method.toUtf8();
    outgoing.url = url;
    outgoing.headers.append("accept: application/json");
    QString chosen = token.trimmed();
    if (chosen.isEmpty())
        chosen = m_token;
    if (!chosen.isEmpty())
        outgoing.headers.append("authorization: Bearer " + chosen.toUtf8());
    if (body) {
        outgoing.headers.append("content-type: application/json; charset=utf-8");
        try {
            outgoing.body = QByteArray::fromStdString(body->dump());
        } catch (const nlohmann::json::exception &) {
            throw OrvelFormatFailure(QStringLiteral("The request body is not valid UTF-8"));
        }
    }

    // The pool outlives this object while the request runs; after the wait
    // only locals are used.
    std::shared_ptr<CurlHttpClient> http = m_http;
    HttpReplyData reply = co_await http->send(std::move(outgoing));
    co_return OrvelApiReply{std::move(reply), QString::fromUtf8(url)};
}

OrvelApiClient::Json OrvelApiClient::interpretReply(const OrvelApiReply &reply)
{
    return OrvelReply::judge(reply.http.status, reply.http.body, reply.address);
}

void OrvelApiClient::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_http->close();
}
