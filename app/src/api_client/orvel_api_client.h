#pragma once

// The one way the application talks to the people server: JSON requests
// with an optional bearer token over one owned connection pool.
//
// The creator releases the client with dispose() (the destructor does it
// too). A request already under way keeps the pool alive until it ends, so
// the client object may go away first; results then reach only whoever
// awaits them.

#include "api_client/curl_http_client.h"
#include "api_client/orvel_api_failure.h"
#include "pravix_transport/pravix_connection.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// Settings of a client. Only tests change them: shorter limits, a test
// certificate authority, another pinning.
struct OrvelApiClientOptions
{
    HttpClientSettings http;
    PravixPinning pinning = PravixPinning::builtIn();
};

// A reply as it came, with the address it was asked of; OrvelApiClient::
// interpretReply() judges it.
struct OrvelApiReply
{
    HttpReplyData http;
    QString address;
};

class OrvelApiClient final : public QObject
{
    Q_OBJECT

public:
    using Json = nlohmann::ordered_json;

    explicit OrvelApiClient(const QString &baseUrl, QObject *parent = nullptr);
    OrvelApiClient(const QString &baseUrl, const OrvelApiClientOptions &options,
                   QObject *parent = nullptr);
    ~OrvelApiClient() override;

    // Leading and trailing white space removed, then one trailing run of '/'.
    static QString clean(const QString &text);

    QString baseUrl() const { return m_baseUrl; }
    QString token() const { return m_token; }
    void setToken(const QString &token) { m_token = token; }

    // `method` "GET", "POST", "PATCH"...; `path` is appended to baseUrl as
    // text. Sends the client's own token. The result is the reply's JSON
    // object (empty for a blank 2xx reply), judged by OrvelReply. Throws
    // OrvelHttpFailure for a status outside 200-299, and the other
    // OrvelApiFailure kinds.
    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt);

    // As request(), with an explicit token: used when not blank after
    // trimming, else the client's own token. No token, no "authorization".
    QCoro::Task<Json> requestWithToken(QString method, QString path, QString token,
                                       std::optional<Json> body = std::nullopt);

    // As requestWithToken() (the client's own token when `token` is blank),
    // up to the reply: nothing of it is judged yet. With interpretReply(),
    // which may run on any thread, a large reply is parsed away from the
    // UI thread.
    QCoro::Task<OrvelApiReply> fetch(QString method, QString path, QString token = QString(),
                                     std::optional<Json> body = std::nullopt);
    // The reply's JSON object, or the failure request() would throw.
    static Json interpretReply(const OrvelApiReply &reply);

    // Requests under way may finish; idle connections close; a later request
    // fails with OrvelClientDisposedFailure.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // Sockets the client's pool holds open (for diagnostics and tests).
    int openSocketCount() const { return m_http->openSocketCount(); }

private:
    QString m_baseUrl;
    QString m_token;
    std::shared_ptr<CurlHttpClient> m_http;
    bool m_disposed = false;
};
