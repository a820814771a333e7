#pragma once

#include "fault_switches.h"
#include "server_config.h"
#include "token_registry.h"

#include <memory>
#include <string>

class HttpFront;
class PeopleApi;
class PeopleStore;

// The people server: one store, its API and the HTTP or HTTPS listener.
class PeopleServer final
{
public:
    PeopleServer(const ServerConfig &config, PeopleStore &store);
    ~PeopleServer();

    // Binds the listening socket; returns the port, or throws std::runtime_error.
    int bind();
    // Serves until stop(); call after bind().
    bool run();
    void stop();
    bool isRunning() const;

    // The admin endpoint's token; empty when the endpoint is off.
    const std::string &adminToken() const { return m_adminToken; }
    FaultSwitches &switches() { return m_switches; }

private:
    ServerConfig m_config;
    PeopleStore &m_store;
    TokenRegistry m_tokens;
    FaultSwitches m_switches;
    std::string m_adminToken;
    std::unique_ptr<PeopleApi> m_api;
    std::unique_ptr<HttpFront> m_http;
};
