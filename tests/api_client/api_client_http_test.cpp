// OrvelApiClient against a local plain-HTTP server.
#include "api_client/orvel_api_client.h"
#include "local_http_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <curl/curl.h>

#include <atomic>
#include <future>
#include <mutex>

using namespace std::chrono_literals;
using Json = OrvelApiClient::Json;

namespace {

// What the server saw of the latest request. A handler fills it on a server thread while the test
// reads it on its own, so both sides take the mutex.
struct Seen
{
    std::mutex mutex;
    std::string path;
    std::string body;
    httplib::Headers headers;
};

// Runs a request to completion and returns what it threw, or nothing.
template<typename Failure>
std::optional<Failure> failureOf(QCoro::Task<Json> task)
{
    // Only the named kind is caught, so another exception passes through and fails the test by
    // itself. The failure is returned by value and so outlives the catch block.
    try {
        runTask(std::move(task));
    } catch (const Failure &failure) {
        return failure;
    }
    return std::nullopt;
}

} // namespace

TEST(OrvelApiClientHttp, SendsHeadersTokenAndBodyInOrderToTheCleanedBase)
{
    LocalHttpServer local;
    Seen seen;
    local.server().Post(".*", [&](const httplib::Request &request, httplib::Response &response) {
        std::lock_guard lock(seen.mutex);
        seen.path = request.path;
        seen.body = request.body;
        seen.headers = request.headers;
        response.set_content(R"({"token":"abc","n":1})", "application/json");
    });
    local.start();

    // Blanks around the base and its trailing slashes go, so the base path /base and
    // /api/auth/login join as /base/api/auth/login with single slashes.
    OrvelApiClient client(QStringLiteral("  %1/base//  ").arg(local.url()));
    Json body = Json::object();
    // Inserted against alphabetical order, so the body check below also shows that members are
    // sent in the order they were added. The blanks in the password must survive, and the letter ë
    // goes out as the two UTF-8 bytes c3 ab.
    body["username"] = "zoë";
    body["password"] = " p ";
    const Json reply = runTask(client.request(QStringLiteral("POST"), QStringLiteral("/api/auth/login"), body));
    EXPECT_EQ(reply.dump(), R"({"token":"abc","n":1})");
    {
        // The block frees the mutex before the next request. Held any longer, it would block the
        // handler while runTask waits for the handler's reply.
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.path, "/base/api/auth/login");
        EXPECT_EQ(seen.body, "{\"username\":\"zo\xc3\xab\",\"password\":\" p \"}");
        // httplib keeps headers in a multimap that ignores case, so lower-case names find them,
        // and count shows a header sent twice.
        EXPECT_EQ(httplib::detail::get_header_value(seen.headers, "accept", 0, ""), std::string("application/json"));
        EXPECT_EQ(httplib::detail::get_header_value(seen.headers, "content-type", 0, ""),
                  std::string("application/json; charset=utf-8"));
        EXPECT_EQ(seen.headers.count("authorization"), 0u);
        // Ours replace curl's own accept and form content type.
        EXPECT_EQ(seen.headers.count("accept"), 1u);
        EXPECT_EQ(seen.headers.count("content-type"), 1u);
    }

    client.setToken(QStringLiteral("stored"));
    runTask(client.request(QStringLiteral("POST"), QStringLiteral("/a")));
    {
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(httplib::detail::get_header_value(seen.headers, "authorization", 0, ""),
                  std::string("Bearer stored"));
        // No body: nothing written, no content type.
        EXPECT_EQ(seen.body, "");
        EXPECT_EQ(seen.headers.count("content-type"), 0u);
    }

    // An explicit token wins when not blank; a blank one falls back.
    runTask(client.requestWithToken(QStringLiteral("POST"), QStringLiteral("/a"), QStringLiteral("  other ")));
    {
        std::lock_guard lock(seen.mutex);
        // The token is trimmed before use, so two blanks, other and one more blank become Bearer
        // other.
        EXPECT_EQ(httplib::detail::get_header_value(seen.headers, "authorization", 0, ""),
                  std::string("Bearer other"));
    }
    runTask(client.requestWithToken(QStringLiteral("POST"), QStringLiteral("/a"), QStringLiteral("  ")));
    {
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(httplib::detail::get_header_value(seen.headers, "authorization", 0, ""),
                  std::string("Bearer stored"));
    }
}

TEST(OrvelApiClientHttp, SuccessBodiesBlankObjectAndOtherJson)
{
    LocalHttpServer local;
    local.server().Get("/204", [](const httplib::Request &, httplib::Response &response) { response.status = 204; });
    local.server().Get("/blank", [](const httplib::Request &, httplib::Response &response) {
        // White space alone is not a JSON document; the client treats it like the missing body of
        // a 204 and gives an empty object.
        response.set_content(" \r\n\t ", "application/json");
    });
    local.server().Get("/array", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("[1,2]", "application/json");
    });
    local.server().Get("/text", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("hello", "text/plain");
    });
    local.server().Get("/ordered", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"z":1,"a":{"y":2,"b":3}})", "application/json");
    });
    local.start();
    OrvelApiClient client(local.url());
    const auto get = [&](const char *path) { return client.request(QStringLiteral("GET"), QString::fromLatin1(path)); };

    EXPECT_EQ(runTask(get("/204")), Json::object());
    EXPECT_EQ(runTask(get("/blank")), Json::object());
    EXPECT_EQ(runTask(get("/ordered")).dump(), R"({"z":1,"a":{"y":2,"b":3}})");
    // One is valid JSON but not an object, the other is not JSON at all; both count as format
    // failures.
    for (const char *path : {"/array", "/text"}) {
        // The specific handler comes first, since the first matching one is taken. The general one
        // names a wrong kind of failure and lets the loop go on to the next path.
        try {
            runTask(get(path));
            ADD_FAILURE() << path << " did not fail";
        } catch (const OrvelFormatFailure &) {
        } catch (const std::exception &other) {
            ADD_FAILURE() << path << " failed as another kind: " << other.what();
        }
    }
}

TEST(OrvelApiClientHttp, NonSuccessRepliesRaiseTheHttpFailureWithTheServersText)
{
    LocalHttpServer local;
    const std::string html = "<!DOCTYPE html>\n<html><body><h1>Internal error</h1></body></html>\n";
    // The path tells the server what to answer: /409/string gives status 409 with the string body,
    // and matches[0] would be the whole path.
    local.server().Get(R"(/(\d+)/(\w+))", [&](const httplib::Request &request, httplib::Response &response) {
        response.status = std::stoi(request.matches[1]);
        const std::string kind = request.matches[2];
        if (kind == "string")
            response.set_content(R"({"error":"Badge already issued"})", "application/json");
        else if (kind == "html")
            response.set_content(html, "text/html");
        else if (kind == "noerror")
            response.set_content(R"({"message":"x"})", "application/json");
        else if (kind == "null")
            response.set_content(R"({"error":null})", "application/json");
        else if (kind == "number")
            response.set_content(R"({"error":7})", "application/json");
        // "empty": no body
    });
    local.start();
    OrvelApiClient client(local.url());

    // The message is the status, a colon and a blank, then the text of error, where a number is
    // written out as 7. With error missing or null, or a body that is not JSON, the whole body
    // follows, its last line break included. An empty body adds nothing.
    const struct
    {
        const char *path;
        int status;
        std::string message;
    } cases[] = {
        {"/409/string", 409, "409: Badge already issued"},
        {"/500/html", 500, "500: " + html},
        {"/502/empty", 502, "502: "},
        {"/400/noerror", 400, R"(400: {"message":"x"})"},
        {"/400/null", 400, R"(400: {"error":null})"},
        {"/422/number", 422, "422: 7"},
        {"/404/empty", 404, "404: "},
    };
    for (const auto &c : cases) {
        auto failure = failureOf<OrvelHttpFailure>(client.request(QStringLiteral("GET"), QString::fromLatin1(c.path)));
        ASSERT_TRUE(failure) << c.path;
        EXPECT_EQ(failure->status(), c.status);
        EXPECT_EQ(failure->message().toStdString(), c.message);
        EXPECT_EQ(failure->address(), local.url() + QString::fromLatin1(c.path));
    }
}

TEST(OrvelApiClientHttp, MalformedUtf8AndBodiesPastTheCapAreFormatFailures)
{
    LocalHttpServer local;
    local.server().Get("/latin1", [](const httplib::Request &, httplib::Response &response) {
        // f6 is ö in Latin-1 but a byte that UTF-8 never uses. The escape ends there because n is
        // not a hex digit.
        response.set_content("{\"name\":\"Sch\xf6n\"}", "application/json");
    });
    local.server().Get("/latin1-error", [](const httplib::Request &, httplib::Response &response) {
        // Unreadable text outranks the status: this 409 is expected as a format failure, not as an
        // HTTP failure.
        response.status = 409;
        response.set_content("{\"error\":\"Sch\xf6n\"}", "application/json");
    });
    // Twice the cap of 1 MiB set below. Blanks alone would give an empty object, so only the cap
    // can make these requests fail.
    const std::string huge(2 * 1024 * 1024, ' ');
    local.server().Get("/huge", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(huge, "application/json");
    });
    // The same size without a length announced up front.
    local.server().Get("/huge-chunked", [&](const httplib::Request &, httplib::Response &response) {
        response.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink &sink) {
            // httplib calls this again with the offset reached so far: at 0 and at 1 MiB a piece
            // of 1 MiB is written, at 2 MiB done() ends the chunked body.
            if (offset >= huge.size()) {
                sink.done();
                return true;
            }
            const size_t piece = std::min<size_t>(1 << 20, huge.size() - offset);
            return sink.write(huge.data() + offset, piece);
        });
    });
    const std::string large(24 * 1024 * 1024, ' ');
    local.server().Get("/large", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(large, "application/json");
    });
    local.start();
    OrvelApiClientOptions capped;
    capped.http.maxReplyBytes = 1024 * 1024;
    OrvelApiClient client(local.url(), capped);

    // The default cap admits a large site's snapshot (here a blank one).
    OrvelApiClient uncapped(local.url());
    EXPECT_EQ(runTask(uncapped.request(QStringLiteral("GET"), QStringLiteral("/large"))).dump(), "{}");
    uncapped.dispose();

    for (const char *path : {"/latin1", "/latin1-error", "/huge", "/huge-chunked"}) {
        try {
            runTask(client.request(QStringLiteral("GET"), QString::fromLatin1(path)));
            ADD_FAILURE() << path << " did not fail";
        } catch (const OrvelFormatFailure &) {
        } catch (const std::exception &other) {
            ADD_FAILURE() << path << " failed as another kind: " << other.what();
        }
    }
}

// A reply nesting 80,000 deep once overflowed the stack while being parsed.
TEST(OrvelApiClientHttp, DeeplyNestedRepliesAreFormatFailures)
{
    // The brackets match, so the text is well-formed JSON and only its depth can be the reason for
    // failing.
    const std::string deep = std::string(80000, '[') + std::string(80000, ']');
    LocalHttpServer local;
    local.server().Get("/deep-member", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"a":)" + deep + R"(,"b":1})", "application/json");
    });
    local.server().Get("/deep-error", [&](const httplib::Request &, httplib::Response &response) {
        response.status = 409;
        response.set_content(R"({"error":)" + deep + "}", "application/json");
    });
    local.start();
    OrvelApiClient client(local.url());

    for (const char *path : {"/deep-member", "/deep-error"}) {
        auto failure = failureOf<OrvelFormatFailure>(client.request(QStringLiteral("GET"), QString::fromLatin1(path)));
        ASSERT_TRUE(failure) << path;
        EXPECT_EQ(failure->message(), QStringLiteral("The reply is not JSON")) << path;
    }
}

TEST(OrvelApiClientHttp, SlowHeadAndSlowBodyTimeOut)
{
    LocalHttpServer local;
    // Set by the test and read on the server's threads, hence atomic. Without it each hold would
    // last 1000 waits of 10 ms, about 10 s.
    std::atomic<bool> release = false;
    local.server().Get("/slow-head", [&](const httplib::Request &, httplib::Response &response) {
        // Held until the test ends: a fixed hold that a slow run outlasts
        // would let the reply in before the timeout fires.
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(10ms);
        response.set_content("{}", "application/json");
    });
    local.server().Get("/slow-body", [&](const httplib::Request &, httplib::Response &response) {
        response.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink &sink) {
            // The first call sends one byte, so the head limit is met and the wait falls to the
            // body limit. The next call comes with offset 1 and holds back the rest.
            if (offset == 0)
                return sink.write("{", 1); // the head went out with this
            for (int i = 0; i < 1000 && !release; ++i)
                std::this_thread::sleep_for(10ms);
            sink.write("}", 1);
            sink.done();
            return true;
        });
    });
    local.start();
    OrvelApiClientOptions options;
    options.http.headTimeout = 250ms;
    options.http.bodyTimeout = 250ms;
    OrvelApiClient client(local.url(), options);

    for (const char *path : {"/slow-head", "/slow-body"}) {
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_TRUE(failureOf<OrvelTimeoutFailure>(client.request(QStringLiteral("GET"), QString::fromLatin1(path))))
            << path;
        EXPECT_LT(elapsed.elapsed(), 4000) << path; // well under the 8 s default
    }
    // Lets the held handlers return. Otherwise the server's destructor, which joins its thread,
    // would wait for them to run out.
    release = true;
}

TEST(OrvelApiClientHttp, WaitingForAFreeConnectionCountsTowardsTheOpenLimit)
{
    LocalHttpServer local;
    std::atomic<bool> release = false;
    // The first request holds the only connection until the second has
    // timed out, however long that takes on a busy machine.
    local.server().Get("/slow", [&](const httplib::Request &, httplib::Response &response) {
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(10ms);
        response.set_content("{}", "application/json");
    });
    local.start();
    OrvelApiClientOptions options;
    // One connection only, so the second request has to queue; its 250 ms run while it waits.
    options.http.maxConnectionsPerHost = 1;
    options.http.openTimeout = 250ms;
    OrvelApiClient client(local.url(), options);

    // A QCoro task starts when it is created, so this request takes the connection before the
    // second is made. It is not awaited until the end.
    auto first = client.request(QStringLiteral("GET"), QStringLiteral("/slow"));
    EXPECT_TRUE(failureOf<OrvelTimeoutFailure>(client.request(QStringLiteral("GET"), QStringLiteral("/slow"))));
    release = true;
    EXPECT_EQ(runTask(std::move(first)), Json::object());
}

TEST(OrvelApiClientHttp, AtMostEightConnectionsPerHostAndTheRestQueue)
{
    LocalHttpServer local;
    std::atomic<int> inside = 0;
    std::atomic<int> most = 0;
    local.server().Get("/work", [&](const httplib::Request &, httplib::Response &response) {
        const int now = ++inside;
        int seen = most;
        // Raises most to now unless it is already as high. A failed exchange reloads seen: with
        // now 7 and seen 5, another thread storing 6 causes one more try, storing 8 ends the loop.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Hold each request until eight have been in at once (or a while
        // has passed), so a busy machine does not hide a ninth connection.
        for (int i = 0; i < 1000 && inside < 8 && most < 8; ++i)
            std::this_thread::sleep_for(5ms);
        // Further time in which a ninth request, if the client let one through, would arrive and
        // be counted.
        std::this_thread::sleep_for(50ms);
        --inside;
        response.set_content("{}", "application/json");
    });
    local.start();
    OrvelApiClient client(local.url());

    std::vector<QCoro::Task<Json>> tasks;
    // All twelve start here, as creating a task starts it: eight get a connection and four wait
    // for one to come free.
    for (int i = 0; i < 12; ++i)
        tasks.push_back(client.request(QStringLiteral("GET"), QStringLiteral("/work")));
    for (auto &task : tasks)
        EXPECT_EQ(runTask(std::move(task)), Json::object());
    EXPECT_EQ(most.load(), 8);
}

TEST(OrvelApiClientHttp, ConnectionRefusedAndBadAddressesHaveTheirOwnKinds)
{
    int port = 0;
    {
        // Started and destroyed at once, which leaves a port number that was just valid and has no
        // listener.
        LocalHttpServer closed;
        port = closed.start();
    }
    OrvelApiClient refused(QStringLiteral("http://127.0.0.1:%1").arg(port));
    EXPECT_TRUE(failureOf<OrvelConnectionFailure>(refused.request(QStringLiteral("GET"), QStringLiteral("/x"))));

    // Blanks and no scheme, no scheme, a scheme other than HTTP, an IPv6 address without its
    // closing bracket. The constructor takes them all, and the failure comes with the request.
    for (const char *base : {"not a url", "people.example", "ftp://people.example", "http://[::1"}) {
        OrvelApiClient client(QString::fromLatin1(base));
        EXPECT_TRUE(failureOf<OrvelFormatFailure>(client.request(QStringLiteral("GET"), QStringLiteral("/x")))) << base;
    }
}

TEST(OrvelApiClientHttp, DisposeLetsRunningRequestsFinishAndRefusesNewOnes)
{
    LocalHttpServer local;
    local.server().Get("/slow", [](const httplib::Request &, httplib::Response &response) {
        std::this_thread::sleep_for(200ms);
        response.set_content(R"({"done":true})", "application/json");
    });
    local.start();
    auto *client = new OrvelApiClient(local.url());
    auto running = client->request(QStringLiteral("GET"), QStringLiteral("/slow"));
    client->dispose();
    EXPECT_TRUE(failureOf<OrvelClientDisposedFailure>(client->request(QStringLiteral("GET"), QStringLiteral("/slow"))));
    // Even the object itself may go while the request runs.
    delete client;
    // The reply still arrives, so a running request must not depend on the client object.
    EXPECT_EQ(runTask(std::move(running)).dump(), R"({"done":true})");
}

TEST(OrvelApiClientHttp, IdleConnectionsAreReusedThenClosed)
{
    LocalHttpServer local;
    std::mutex mutex;
    std::set<int> ports;
    local.server().Get("/x", [&](const httplib::Request &request, httplib::Response &response) {
        std::lock_guard lock(mutex);
        // The client's port differs from one open connection to the next, so a single entry after
        // two requests means one connection served both.
        ports.insert(request.remote_port);
        response.set_content("{}", "application/json");
    });
    local.start();
    OrvelApiClientOptions options;
    options.http.idleTimeout = 300ms;
    OrvelApiClient client(local.url(), options);

    runTask(client.request(QStringLiteral("GET"), QStringLiteral("/x")));
    runTask(client.request(QStringLiteral("GET"), QStringLiteral("/x")));
    EXPECT_EQ(ports.size(), 1u);
    EXPECT_EQ(client.openSocketCount(), 1);
    // Nothing is requested any more, so the 300 ms of idle time run out and the socket closes;
    // 2000 ms leave room for a slow machine.
    EXPECT_TRUE(waitUntil([&] { return client.openSocketCount() == 0; }, 2000));
}

// A body already waiting in the socket was read whole in one pass of the
// event loop (up to 1.6 MB, over 10 ms on loopback): it is read in passes of
// a bounded time, here none, so one piece a pass, and arrives whole.
TEST(OrvelApiClientHttp, ABodyIsReadInPassesOfTheEventLoopAndArrivesWhole)
{
    // Counted numbers rather than one repeated letter, so a piece lost or out of order changes the
    // text. The loop stops at the first length of at least 64 KiB.
    std::string body;
    for (int i = 0; body.size() < 64 * 1024; ++i)
        body += std::to_string(i) + ',';
    // Two gates between the threads: go lets the handler answer, and sent tells the test that the
    // whole body was written.
    std::promise<void> go;
    const std::shared_future<void> released = go.get_future().share();
    std::promise<void> sent;
    std::future<void> allSent = sent.get_future();
    std::atomic<bool> asked{false};
    LocalHttpServer local;
    local.server().Get("/body", [&](const httplib::Request &, httplib::Response &response) {
        asked = true;
        released.wait();
        response.set_content_provider(body.size(), "text/plain",
                                      [&](size_t offset, size_t length, httplib::DataSink &sink) {
                                          const bool written = sink.write(body.data() + offset, length);
                                          if (offset + length == body.size())
                                              sent.set_value();
                                          return written;
                                      });
    });
    local.start();
    OrvelApiClientOptions options;
    options.http.readPass = 0us;
    OrvelApiClient client(local.url(), options);

    // fetch gives the reply as it came. request would refuse this body, which is not a JSON
    // object.
    auto fetching = client.fetch(QStringLiteral("GET"), QStringLiteral("/body"));
    ASSERT_TRUE(waitUntil([&] { return asked.load(); }));
    // The whole reply waits in the socket before the client reads any of it.
    go.set_value();
    // Blocks this thread instead of running the event loop, so the client cannot read meanwhile
    // and the body has to gather in the socket.
    ASSERT_EQ(allSent.wait_for(5s), std::future_status::ready);
    int passes = 0;
    QTimer counting;
    // A timer of 0 ms fires once in each pass of the event loop, so it counts the passes taken to
    // read the body.
    QObject::connect(&counting, &QTimer::timeout, [&] { ++passes; });
    counting.start(0);
    const OrvelApiReply reply = runTask(std::move(fetching));
    EXPECT_EQ(reply.http.status, 200);
    EXPECT_EQ(reply.http.body.toStdString(), body);
    // 65536 / 16384 makes at least 4 passes, one for each full piece.
    EXPECT_GE(passes, int(body.size() / CURL_MAX_WRITE_SIZE)); // pieces of at most 16 KB
}
