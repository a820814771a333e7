#pragma once

#include "fault_switches.h"
#include "sign_in_throttle.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct ServerConfig
{
    std::string host = "127.0.0.1";
    int port = 8765; // 0: any free port
    std::string dbPath = "people.db";
    std::string tlsCert; // both set: HTTPS
    std::string tlsKey;
    std::chrono::seconds tokenLifetime{8 * 3600};
    std::size_t maxBodyBytes = 64 * 1024;
    // A request must arrive whole, head and body, within this time.
    std::chrono::milliseconds requestTimeout{10000};
    // A kept-alive connection with no request under way is closed after this.
    std::chrono::milliseconds idleTimeout{30000};
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerClient = 32;
    std::string adminTokenFile; // set: the admin endpoint is on, its token written here
    bool logRequests = true;
    FaultSwitches::Settings faults;
    SignInThrottle::Settings signInThrottle;
    // Load balancers whose X-Forwarded-For names the client (for the throttle).
    std::vector<std::string> trustedProxies;

    bool useTls() const { return !tlsCert.empty() || !tlsKey.empty(); }
};
