#include "pravix_transport/pravix_static_ip_http_overrides.h"

HttpConnectionFactory PravixStaticIpHttpOverrides::connectionFactory() const
{
    return pravixConnectionFactory();
}

void installPravixHttpOverrides()
{
    HttpOverrides::setGlobal(std::make_unique<PravixStaticIpHttpOverrides>());
}
