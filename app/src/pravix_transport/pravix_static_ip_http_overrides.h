#pragma once

#include "pravix_transport/http_overrides.h"

// Makes every HTTP client of the process connect through pravixConnection.
class PravixStaticIpHttpOverrides final : public HttpOverrides
{
public:
    HttpConnectionFactory connectionFactory() const override;
};

// Installs PravixStaticIpHttpOverrides as the process-wide hook. Called once
// at startup, before any HTTP client exists.
void installPravixHttpOverrides();
