/*
 * Sends oversized, deeply nested, unfinished and malformed requests to a running server and checks
 * the status of each refusal. Requests are built as raw text and go out over fresh connections, so
 * framing errors reach the server unchanged. Where a refusal should end the connection, the reply
 * is read first and the close is awaited after it. Several tests also check afterwards that the
 * server still works or that no data changed.
 */
#include "raw_connection.h"
#include "server_fixture.h"

#include <json_nesting/json_nesting.h>

#include <atomic>
#include <thread>

namespace {

const std::string alphaBase = "/api/site-controls/alpha";

// An object whose member `name` holds arrays nested so that the whole text
// opens `depth` arrays and objects inside each other.
std::string nestedBody(const std::string &prefix, const char *name, int depth)
{
    // The object itself is the first level, so depth - 1 arrays follow: depth 3 with the name "a"
    // gives {"a":[[]]}. A non-empty prefix must end in a comma.
    return "{" + prefix + "\"" + name + "\":" + std::string(std::size_t(depth - 1), '[')
        + std::string(std::size_t(depth - 1), ']') + "}";
}

std::string chunked(const std::string &method, const std::string &target, const std::string &body,
                    const std::string &extraHeaders = {}, std::size_t chunkSize = 4096)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders
        + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    // An empty body skips the loop and leaves just the final zero-length chunk.
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string piece = body.substr(at, chunkSize);
        char size[32];
        // Chunk sizes are written in hexadecimal: a full piece of 4096 bytes is announced as 1000.
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        text += size + piece + "\r\n";
    }
    return text + "0\r\n\r\n";
}

class RequestLimitsTest : public ServerFixture
{
protected:
    // Opens a new connection for each request, so nothing left over from an earlier one can affect
    // the reply. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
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
    // A body nested 100000 deep takes about 200 KB. The limit is raised to 1 MiB so that depth,
    // not size, decides the outcome, and this must happen before the server starts.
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
        // A parser that recursed on such a body could exhaust the stack and take the server down,
        // so it is asked again after each case.
        ASSERT_TRUE(serverAnswers());
    }
    // The seed gives alpha three people, counting the inactive one, so no refused request added a
    // worker.
    EXPECT_EQ(snapshot().at("people").size(), 3u);
}

} // namespace

namespace {

// Sends a chunked body of `total` bytes on its own thread, stopping when the
// server closes the connection; the test reads the reply meanwhile.
struct ChunkedSender
{
    // The connection is held by reference and must outlive this object; the head is copied into
    // the thread.
    ChunkedSender(RawConnection &connection, const std::string &head, std::size_t total)
        : thread([this, &connection, head, total] {
            if (!connection.send(head))
                return;
            // The size line is hexadecimal: 10000 announces the 65536 spaces that follow. A total
            // of 64 MiB thus takes 1024 chunks.
            const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
            while (sent < total) {
                if (!connection.send(chunk))
                    return;
                sent += 0x10000;
            }
            // Becomes true only when the whole body and its closing chunk could be sent.
            finished = connection.send("0\r\n\r\n");
        })
    {
    }
    // Joins on each way out of the scope, since destroying a std::thread that is still joinable
    // ends the program.
    ~ChunkedSender() { join(); }
    void join()
    {
        // Makes a second call harmless: the test joins by hand before the destructor does.
        if (thread.joinable())
            thread.join();
    }

    // Both values are written by the sending thread and read by the test, hence the atomics.
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> finished{false};
    // Must stay the last member. Members are initialised in declaration order, and the thread uses
    // the two above as soon as it starts.
    std::thread thread;
};

TEST_F(RequestLimitsTest, BodyPastTheLimitIsRefusedAsSoonAsItPassesIt)
{
    start();
    const std::size_t total = 64 * 1024 * 1024;
    const std::string auth = "Authorization: Bearer " + alphaToken() + "\r\n";
    const std::string chunkedHead = "Host: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string workers = alphaBase + "/workers";
    const struct
    {
        std::string head;
        bool chunked;
    } cases[] = {
        {"POST /api/auth/login HTTP/1.1\r\n" + chunkedHead, true},
        {"POST " + workers + " HTTP/1.1\r\n" + auth + chunkedHead, true},
        // A declared length is refused from the head; the client that waits
        // for 100 Continue sends no body at all.
        {"POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 67108864\r\n\r\n",
         false},
    };
    for (const auto &c : cases) {
        RawConnection connection(m_port);
        RawReply reply;
        if (c.chunked) {
            // Two threads share the connection here: the sender only writes to the socket, while
            // the test thread alone reads and touches the receive buffer.
            ChunkedSender sender(connection, c.head, total);
            reply = connection.readReply();
            EXPECT_TRUE(connection.closedByPeer()) << c.head;
            // The sender has to be finished before its results are judged; otherwise a body still
            // being sent would also look unfinished.
            sender.join();
            EXPECT_FALSE(sender.finished) << c.head;
            // The counter covers bytes handed to the socket, some of which may still sit in
            // buffers unread. The bound of 16 MiB leaves room for that.
            EXPECT_LT(sender.sent, total / 4) << "the server went on reading after its refusal";
        } else {
            ASSERT_TRUE(connection.send(c.head));
            reply = connection.readReply();
            EXPECT_TRUE(connection.closedByPeer()) << c.head;
        }
        EXPECT_EQ(reply.status, 413) << c.head;
        EXPECT_EQ(reply.header("connection"), "close");
    }
    // A chunked body within the limit is read whole.
    Json worker = {{"requestId", "chunk-1"}, {"displayName", std::string(60000, 'x')}, {"personRef", "C-1"}};
    const RawReply accepted = send(chunked("POST", workers, worker.dump(), auth, 1000));
    EXPECT_EQ(accepted.status, 422) << accepted.body; // judged: the name is too long
    worker["displayName"] = "Chunked Person";
    worker["requestId"] = "chunk-2";
    // Chunks of 7 bytes cut through names and values, so the pieces make sense only once joined.
    EXPECT_EQ(send(chunked("POST", workers, worker.dump(), auth, 7)).status, 201);
}

TEST_F(RequestLimitsTest, RefusalsKnownFromTheHeadComeBeforeTheBody)
{
    start();
    const std::string expired = "Authorization: Bearer not-a-token\r\n";
    const struct
    {
        std::string target, headers;
        int status;
    } cases[] = {
        {alphaBase + "/workers", "", 401},
        {alphaBase + "/workers", expired, 401},
        {alphaBase + "/assignments", expired, 401},
        {"/api/unknown", "", 404},
        {"/admin/switches", "", 404},
    };
    for (const auto &c : cases) {
        RawConnection connection(m_port);
        // The head announces a body that never comes.
        ASSERT_TRUE(connection.send("POST " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.headers
                                    + "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n"));
        // A server that waited for the 1000 announced bytes would let this time out, and the
        // status would be 0 instead of the expected one.
        const RawReply reply = connection.readReply(std::chrono::seconds(3));
        EXPECT_EQ(reply.status, c.status) << c.target << " " << c.headers;
        EXPECT_TRUE(connection.closedByPeer()) << c.target;
    }
}

TEST_F(RequestLimitsTest, MalformedHeadsAreRefusedAndCloseTheConnection)
{
    start();
    const struct
    {
        std::string request;
        // The cases tell apart a head that breaks the syntax (400), an unsupported protocol
        // version (505), an unsupported transfer coding (501) and oversized headers (431). In the
        // last two chunked cases the head is valid and the fault lies in the body: a size that is
        // not hexadecimal, and data not followed by CRLF.
        int status;
    } cases[] = {
        {"GET /api/health\r\n\r\n", 400},
        {"GET  /api/health HTTP/1.1\r\n\r\n", 400},
        {"GET /api/health HTTP/1.1\nHost: x\n\n\r\n\r\n", 400},
        {"GET /api/health HTTP/1.1\r\nHost x\r\n\r\n", 400},
        {"GET /api/health HTTP/1.1\r\nHost : x\r\n\r\n", 400},
        {"GET /api/health HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", 400},
        {"GET /api/health HTTP/2.0\r\n\r\n", 505},
        // Two framings, or two lengths, could be read differently elsewhere.
        {"POST /api/auth/login HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"POST /api/auth/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"POST /api/auth/login HTTP/1.1\r\nContent-Length: -2\r\n\r\n{}", 400},
        {"POST /api/auth/login HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501},
        {"POST /api/auth/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"POST /api/auth/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}xx\r\n", 400},
        {"GET /api/health HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431},
    };
    for (const auto &c : cases) {
        RawConnection connection(m_port);
        ASSERT_TRUE(connection.send(c.request));
        const RawReply reply = connection.readReply();
        EXPECT_EQ(reply.status, c.status) << c.request.substr(0, 80);
        // After broken framing nobody can tell where the next request would begin, so the
        // connection cannot be reused.
        EXPECT_TRUE(connection.closedByPeer()) << c.request.substr(0, 80);
    }
    EXPECT_TRUE(serverAnswers());
}

} // namespace
