#include "raw_connection.h"
#include "server_fixture.h"

#include <json_nesting/json_nesting.h>

namespace {

const std::string alphaBase = "/api/site-controls/alpha";

// An object whose member `name` holds arrays nested so that the whole text
// opens `depth` arrays and objects inside each other.
std::string nestedBody(const std::string &prefix, const char *name, int depth)
{
    return "{" + prefix + "\"" + name + "\":" + std::string(std::size_t(depth - 1), '[')
        + std::string(std::size_t(depth - 1), ']') + "}";
}

std::string chunked(const std::string &method, const std::string &target, const std::string &body,
                    const std::string &extraHeaders = {}, std::size_t chunkSize = 4096)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders
        + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string piece = body.substr(at, chunkSize);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        text += size + piece + "\r\n";
    }
    return text + "0\r\n\r\n";
}

class RequestLimitsTest : public ServerFixture
{
protected:
    RawReply send(const std::string &request)
    {
        RawConnection connection(m_port);
        EXPECT_TRUE(connection.send(request));
        return connection.readReply();
    }
    bool serverAnswers() { return send(RawConnection::request("GET", "/api/health")).status == 200; }
};

TEST_F(RequestLimitsTest, DeeplyNestedBodiesAreRefusedBeforeParsing)
{
    m_config.maxBodyBytes = 1024 * 1024;
    start();
    const std::string auth = "Authorization: Bearer " + alphaToken() + "\r\n";
    const std::string login = "/api/auth/login";
    const std::string workers = alphaBase + "/workers";
    const std::string worker = R"("requestId":"deep-1","personRef":"D-1",)";
    struct Case
    {
        std::string request;
        int status;
    };
    const Case cases[] = {
        {RawConnection::request("POST", login, nestedBody("", "username", 100000)), 400},
        {chunked("POST", login, nestedBody("", "username", 100000)), 400},
        {chunked("POST", login, nestedBody(R"("password":"x",)", "username", jsonNestingLimit + 1)), 400},
        {RawConnection::request("POST", workers, nestedBody(worker, "displayName", 100000), auth), 400},
        {chunked("POST", workers, nestedBody(worker, "displayName", 100000), auth), 400},
        {chunked("POST", workers, nestedBody(worker, "displayName", jsonNestingLimit + 1), auth), 400},
        // At the limit the body is parsed and judged member by member.
        {chunked("POST", workers, nestedBody(worker, "displayName", jsonNestingLimit), auth), 422},
    };
    for (const Case &c : cases) {
        const RawReply reply = send(c.request);
        EXPECT_EQ(reply.status, c.status) << c.request.substr(0, 120);
        EXPECT_EQ(Json::parse(reply.body, nullptr, false).value("error", "").empty(), false) << reply.body;
        ASSERT_TRUE(serverAnswers());
    }
    EXPECT_EQ(snapshot().at("people").size(), 3u);
}

} // namespace
