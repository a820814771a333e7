#pragma once

// The check of a people server address typed on the sign-in screen.

#include <QString>

#include <optional>

class PeopleServerAddress final
{
public:
    // The trimmed text parsed as a URI and written back in normal form
    // (scheme and host in lower case), or nothing when it is not acceptable:
    // no host, user information, a query or fragment (even an empty one), a
    // scheme other than "https", or "http" to a host other than "localhost",
    // "127.0.0.1" and "::1".
    static std::optional<QString> check(const QString &text);

    // Whether the configured address is the built-in default, which the
    // server field does not show.
    static bool isBuiltInDefault(const QString &address);
};
