#pragma once

// Failures of OrvelApiClient::request. Catch OrvelApiFailure for all of
// them; tell the kinds apart by type. what() never holds a token.

#include <QString>

#include <stdexcept>

class OrvelApiFailure : public std::runtime_error
{
public:
    explicit OrvelApiFailure(const QString &message);
    virtual QString message() const { return QString::fromUtf8(what()); }
};

// The reply's status was outside 200 to 299. message() is the status in
// decimal, ": " and the server's error text; what() adds the address.
class OrvelHttpFailure final : public OrvelApiFailure
{
public:
    OrvelHttpFailure(int status, const QString &errorText, const QString &address);

    int status() const { return m_status; }
    QString message() const override { return m_message; }
    QString errorText() const { return m_errorText; }
    QString address() const { return m_address; }

private:
    int m_status;
    QString m_message;
    QString m_errorText;
    QString m_address;
};

// A time limit passed: opening the request, the reply head or the body.
class OrvelTimeoutFailure final : public OrvelApiFailure
{
public:
    using OrvelApiFailure::OrvelApiFailure;
};

// No connection: refused, unreachable, not resolved, dropped, or the
// connection attempt cancelled at its limit ("Connection cancelled").
class OrvelConnectionFailure : public OrvelApiFailure
{
public:
    using OrvelApiFailure::OrvelApiFailure;
};

// The TLS handshake failed, a certificate not valid for the host among it.
class OrvelTlsFailure final : public OrvelConnectionFailure
{
public:
    using OrvelConnectionFailure::OrvelConnectionFailure;
};

// An address that does not parse, a reply that is not valid UTF-8, too
// large, not JSON or not a JSON object.
class OrvelFormatFailure final : public OrvelApiFailure
{
public:
    using OrvelApiFailure::OrvelApiFailure;
};

// A request made after dispose().
class OrvelClientDisposedFailure final : public OrvelApiFailure
{
public:
    OrvelClientDisposedFailure();
};
