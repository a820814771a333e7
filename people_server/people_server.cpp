#include "people_server.h"

#include "password_hasher.h"
#include "people_api.h"
#include "people_store.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// httplib gives handlers no socket, so find the connection by its two ports
// and shut it down: the client then sees the connection close with no reply.
void dropConnection(const httplib::Request &request)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir))
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0) {
            continue;
        }
        if (portOf(local) == request.local_port && portOf(peer) == request.remote_port) {
            shutdown(fd, SHUT_RDWR);
            break;
        }
    }
    closedir(dir);
}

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
    if (!config.adminTokenFile.empty())
        m_adminToken = PasswordHasher::randomToken(32);
    m_api = std::make_unique<PeopleApi>(m_store, m_tokens, m_switches,
                                        m_adminToken.empty() ? std::string() : PasswordHasher::digestHex(m_adminToken));
    if (config.useTls()) {
        if (config.tlsCert.empty() || config.tlsKey.empty())
            throw std::runtime_error("HTTPS needs both a certificate and a key");
        auto tls = std::make_unique<httplib::SSLServer>(config.tlsCert.c_str(), config.tlsKey.c_str());
        if (!tls->is_valid())
            throw std::runtime_error("cannot load the TLS certificate or key");
        m_http = std::move(tls);
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    install();
}

PeopleServer::~PeopleServer()
{
    stop();
}

void PeopleServer::install()
{
    auto &http = *m_http;
    http.set_payload_max_length(m_config.maxBodyBytes);
    http.set_read_timeout(10);
    http.set_write_timeout(10);

    http.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        if (isAdminPath(request.target))
            return httplib::Server::HandlerResponse::Unhandled;
        if (const int delay = m_switches.delayMs(); delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (const auto status = m_switches.failureFor(request.path)) {
            PeopleApi::replyError(response, *status, "Failure injected by the test switches.");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        if (m_api->handle(request, response))
            dropConnection(request);
    };
    http.Get(".*", handler);
    http.Post(".*", handler);
    http.Patch(".*", handler);
    http.Put(".*", handler);
    http.Delete(".*", handler);

    http.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        if (!response.body.empty())
            return;
        if (response.status == 413)
            PeopleApi::replyError(response, 413, "The request body is too large.");
        else if (response.status == 404)
            PeopleApi::replyError(response, 404, "Not found.");
        else
            PeopleApi::replyError(response, response.status, "The request could not be handled.");
    });
    http.set_exception_handler([](const httplib::Request &, httplib::Response &response, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "people_server: internal error: %s\n", e.what());
        } catch (...) {
        }
        PeopleApi::replyError(response, 500, "Internal server error.");
    });
    if (m_config.logRequests) {
        // Method, path and status only: bodies and headers carry credentials.
        http.set_logger([](const httplib::Request &request, const httplib::Response &response) {
            std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
        });
    }
}

int PeopleServer::bind()
{
    if (m_config.port == 0) {
        const int port = m_http->bind_to_any_port(m_config.host);
        if (port <= 0)
            throw std::runtime_error("cannot listen on " + m_config.host);
        return port;
    }
    if (!m_http->bind_to_port(m_config.host, m_config.port))
        throw std::runtime_error("cannot listen on " + m_config.host + ":" + std::to_string(m_config.port));
    return m_config.port;
}

bool PeopleServer::run()
{
    return m_http->listen_after_bind();
}

void PeopleServer::stop()
{
    if (m_http)
        m_http->stop();
}

bool PeopleServer::isRunning() const
{
    return m_http && m_http->is_running();
}
