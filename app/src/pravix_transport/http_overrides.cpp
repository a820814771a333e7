#include "pravix_transport/http_overrides.h"

namespace {

std::unique_ptr<HttpOverrides> &installed()
{
    static std::unique_ptr<HttpOverrides> overrides;
    return overrides;
}

} // namespace

const HttpOverrides *HttpOverrides::current()
{
    return installed().get();
}

void HttpOverrides::setGlobal(std::unique_ptr<HttpOverrides> overrides)
{
    installed() = std::move(overrides);
}

HttpConnectionFactory directConnectionFactory()
{
    // Pinning nothing: no host name is ever equal to an empty one.
    return pravixConnectionFactory(PravixPinning{});
}
