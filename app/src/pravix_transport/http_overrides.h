#pragma once

// The process-wide hook through which HTTP clients get their connection
// factory. An HTTP client asks current() once when it is created; with no
// hook installed it connects directly.

#include "pravix_transport/pravix_connection.h"

#include <memory>

class HttpOverrides
{
public:
    virtual ~HttpOverrides() = default;

    // The factory a newly created HTTP client uses.
    virtual HttpConnectionFactory connectionFactory() const = 0;

    static const HttpOverrides *current();
    // Replaces the installed hook; clients created before keep theirs.
    static void setGlobal(std::unique_ptr<HttpOverrides> overrides);
};

// Routes every destination the ordinary way: TCP to the URI's host (or the
// proxy), TLS verified against the URI's host.
HttpConnectionFactory directConnectionFactory();
