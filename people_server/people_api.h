#pragma once

#include "json_fields.h"

#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class FaultSwitches;
class PeopleStore;
class TokenRegistry;

// Answers the requests of the people server. Paths are matched on the raw
// request target, segment by segment after percent-decoding, so IDs that hold
// a slash or a blank work when the client encodes them.
class PeopleApi final
{
public:
    PeopleApi(PeopleStore &store, TokenRegistry &tokens, FaultSwitches &switches, std::string adminTokenDigest);

    // True when the request is a change whose connection must now be dropped.
    bool handle(const httplib::Request &request, httplib::Response &response);

    static std::vector<std::string> pathSegments(const std::string &target);
    static void reply(httplib::Response &response, int status, const Json &body);
    static void replyError(httplib::Response &response, int status, const std::string &message);

private:
    bool route(const httplib::Request &request, httplib::Response &response, const std::vector<std::string> &segments);
    void login(const httplib::Request &request, httplib::Response &response);
    void admin(const httplib::Request &request, httplib::Response &response);
    bool site(const httplib::Request &request, httplib::Response &response, const std::vector<std::string> &segments);
    void authorise(const httplib::Request &request, const std::string &siteId);
    void change(const httplib::Request &request, httplib::Response &response, const std::string &siteId,
                const std::vector<std::string> &segments);

    PeopleStore &m_store;
    TokenRegistry &m_tokens;
    FaultSwitches &m_switches;
    std::string m_adminTokenDigest;
};
