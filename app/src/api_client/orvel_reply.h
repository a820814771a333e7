#pragma once

// How a reply of the people server is judged once its body is read: the
// JSON object of a 2xx reply, or the failure the request raises. Plain
// functions, so that any reply can be tried without a server.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

class OrvelReply final
{
public:
    using Json = nlohmann::ordered_json;

    // The reply's JSON object (empty for a blank 2xx body). Throws
    // OrvelHttpFailure for a status outside 200-299, OrvelFormatFailure for
    // a body that is not valid UTF-8, nests too deep, or (2xx only) is not a
    // JSON object.
    static Json judge(int status, const QByteArray &body, const QString &address);

    // The error text of a non-2xx reply: the "error" member of a JSON object
    // body when present and not null, else the raw body.
    static QString errorTextOf(const QString &body);
    // Checks that the bytes are well-formed UTF-8 (no overlong forms,
    // surrogates or values past U+10FFFF).
    static bool isValidUtf8(const QByteArray &bytes);
};
