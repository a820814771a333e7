#pragma once

#include "http_message.h"
#include "json_fields.h"
#include "server_config.h"
#include "sign_in_throttle.h"

#include <optional>
#include <string>
#include <vector>

class FaultSwitches;
class PeopleStore;
class TokenRegistry;

// Answers the requests of the people server. Paths are matched on the raw
// request target, segment by segment after percent-decoding, so IDs that hold
// a slash or a blank work when the client encodes them.
class PeopleApi final
{
public:
    PeopleApi(PeopleStore &store, TokenRegistry &tokens, FaultSwitches &switches, std::string adminTokenDigest,
              const ServerConfig &config);

    // True when the request is a change whose connection must now be dropped.
    bool handle(const HttpRequest &request, HttpResponse &response);
    // What can be refused from the head alone, before the body is read: an
    // unknown path, a site request without a valid token, the admin endpoint
    // without its token. Quick and without storage access.
    std::optional<HttpResponse> refusalBeforeBody(const HttpRequest &request);

    static std::vector<std::string> pathSegments(const std::string &target);
    static void reply(HttpResponse &response, int status, const Json &body);
    static void replyError(HttpResponse &response, int status, const std::string &message);
    static void replyError(HttpResponse &response, const class ApiError &error);

private:
    bool route(const HttpRequest &request, HttpResponse &response, const std::vector<std::string> &segments);
    void login(const HttpRequest &request, HttpResponse &response);
    void health(HttpResponse &response);
    std::string clientAddress(const HttpRequest &request) const;
    void admin(const HttpRequest &request, HttpResponse &response);
    void checkAdminToken(const HttpRequest &request) const;
    bool site(const HttpRequest &request, HttpResponse &response, const std::vector<std::string> &segments);
    void authorise(const HttpRequest &request, const std::string &siteId);
    void change(const HttpRequest &request, HttpResponse &response, const std::string &siteId,
                const std::vector<std::string> &segments);

    PeopleStore &m_store;
    TokenRegistry &m_tokens;
    FaultSwitches &m_switches;
    std::string m_adminTokenDigest;
    SignInThrottle m_throttle;
    std::vector<std::string> m_trustedProxies;
};
