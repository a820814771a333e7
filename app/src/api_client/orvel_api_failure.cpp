#include "api_client/orvel_api_failure.h"

OrvelApiFailure::OrvelApiFailure(const QString &message)
    : std::runtime_error(message.toStdString())
{}

OrvelHttpFailure::OrvelHttpFailure(int status, const QString &errorText, const QString &address)
    : OrvelApiFailure(QStringLiteral("%1: %2, uri = %3").arg(status).arg(errorText, address))
    , m_status(status)
    , m_message(QStringLiteral("%1: %2").arg(status).arg(errorText))
    , m_errorText(errorText)
    , m_address(address)
{}

OrvelClientDisposedFailure::OrvelClientDisposedFailure()
    : OrvelApiFailure(QStringLiteral("The server client has been closed"))
{}
