/*
 * Assembles the server from its settings and controls its life: bind(), run() and stop() pass
 * through to the HTTP front. The front is given two callbacks, one that may refuse a request from
 * its head and one that applies the test switches and then lets PeopleApi answer.
 */
#include "people_server.h"

#include "http_front.h"
#include "password_hasher.h"
#include "people_api.h"
#include "people_store.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

// Tests the raw target with the closing slash, so "/admin/switches" matches and "/administrator"
// does not.
bool isAdminPath(const std::string &target)
{
    return target.rfind("/admin/", 0) == 0;
}

} // namespace

PeopleServer::PeopleServer(const ServerConfig &config, PeopleStore &store)
    : m_config(config)
    , m_store(store)
    , m_tokens(store, config.tokenLifetime)
    , m_switches(config.faults)
{
    // Without a token file the token stays empty, and the empty digest passed below turns the
    // admin endpoint off. PeopleApi receives only the digest.
    if (!config.adminTokenFile.empty())
        m_adminToken = PasswordHasher::randomToken(32);
    m_api = std::make_unique<PeopleApi>(m_store, m_tokens, m_switches,
                                        m_adminToken.empty() ? std::string() : PasswordHasher::digestHex(m_adminToken),
                                        m_config);
    // Either file alone is refused at startup.
    if (config.useTls() && (config.tlsCert.empty() || config.tlsKey.empty()))
        throw std::runtime_error("HTTPS needs both a certificate and a key");

    HttpFront::Settings settings;
    settings.host = config.host;
    settings.port = config.port;
    settings.tlsCert = config.tlsCert;
    settings.tlsKey = config.tlsKey;
    settings.maxBodyBytes = config.maxBodyBytes;
    settings.requestTimeout = config.requestTimeout;
    settings.idleTimeout = config.idleTimeout;
    settings.maxConnections = config.maxConnections;
    settings.maxConnectionsPerClient = config.maxConnectionsPerClient;
    // Many clients arrive through the address of one proxy, so a cap per client would hit them all
    // together.
    settings.uncappedClients = config.trustedProxies;

    // Both callbacks capture this object and use m_api, so it must stay in place while the front
    // can still call them.
    const auto headCheck = [this](const HttpRequest &request) { return m_api->refusalBeforeBody(request); };
    const auto handler = [this](const HttpRequest &request) {
        HttpResponse response;
        // The admin endpoint is never delayed or failed by the switches it sets.
        if (!isAdminPath(request.target)) {
            if (const int delay = m_switches.delayMs(); delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // An injected failure returns before handle(), so the request changes nothing.
            if (const auto status = m_switches.failureFor(request.path)) {
                PeopleApi::replyError(response, *status, "Failure injected by the test switches.");
                return response;
            }
        }
        // Carries the drop request from the API to the front.
        response.dropConnection = m_api->handle(request, response);
        return response;
    };
    HttpFront::Logger logger;
    if (config.logRequests) {
        // Method, path and status only: bodies and headers carry credentials.
        logger = [](const HttpRequest &request, int status) {
            std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), status);
        };
    }
    m_http = std::make_unique<HttpFront>(settings, headCheck, handler, logger);
}

PeopleServer::~PeopleServer()
{
    // Ends serving before the members used by the callbacks go away.
    stop();
}

int PeopleServer::bind()
{
    return m_http->bind();
}

bool PeopleServer::run()
{
    return m_http->run();
}

void PeopleServer::stop()
{
    if (m_http)
        m_http->stop();
}

bool PeopleServer::isRunning() const
{
    return m_http && m_http->isRunning();
}
