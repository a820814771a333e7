#include "raw_connection.h"
#include "server_fixture.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class ConnectionsTest : public ServerFixture
{
};

TEST_F(ConnectionsTest, SlowClientsLeaveOrdinaryRequestsServed)
{
    m_config.requestTimeout = std::chrono::milliseconds(2000);
    m_config.maxConnectionsPerClient = 8;
    start();
    const std::string token = alphaToken();

    // Six addresses, eight connections each: more than any pool of threads
    // here, each sending its head a byte at a time, well inside any timeout
    // of a single read.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int address = 2; address < 8; ++address) {
        for (int i = 0; i < 8; ++i) {
            slow.push_back(std::make_unique<RawConnection>(m_port, "127.0.0." + std::to_string(address)));
            ASSERT_TRUE(slow.back()->isOpen());
        }
    }
    const std::string head = "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "X-Slow: " + std::string(200, 's') + "\r\n";
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (std::size_t at = 0; at < head.size() && !done; ++at) {
            for (auto &connection : slow)
                connection->send(head.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    const auto began = Clock::now();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(call("GET", "/api/health", "").status, 200);
        EXPECT_EQ(call("GET", "/api/site-controls/alpha/workforce", token).status, 200);
    }
    // Served while the slow clients were still connected, not after they
    // were cut off.
    EXPECT_LT(Clock::now() - began, m_config.requestTimeout) << "ordinary requests waited for the slow ones";

    // One deadline for the whole head: every slow client is answered 408
    // and cut off, though it never paused long.
    for (auto &connection : slow) {
        const RawReply reply = connection->readReply(std::chrono::seconds(3));
        EXPECT_EQ(reply.status, 408);
        EXPECT_TRUE(connection->closedByPeer(std::chrono::seconds(3)));
    }
    done = true;
    trickle.join();
}

// A body sent a byte at a time kept its worker as long as each byte came
// within the timeout of a single read.
TEST_F(ConnectionsTest, TheRequestDeadlineCoversTheBodyToo)
{
    m_config.requestTimeout = std::chrono::milliseconds(1000);
    start();
    const std::string body = Json{{"requestId", "slow-1"}, {"name", std::string(400, 's')}, {"reference", ""}}.dump();
    // Signed in before connecting: the deadline runs from the connection's
    // opening, and a sign-in on a busy machine can outlast it.
    const std::string token = alphaToken();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.send("POST /api/site-controls/alpha/contractors HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Authorization: Bearer " + token + "\r\nContent-Type: application/json\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (std::size_t at = 0; at < body.size() && !done; ++at) {
            if (!connection.send(body.substr(at, 1)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const RawReply reply = connection.readReply(std::chrono::seconds(4));
    EXPECT_EQ(reply.status, 408);
    EXPECT_TRUE(connection.closedByPeer(std::chrono::seconds(3)));
    done = true;
    trickle.join();
}

TEST_F(ConnectionsTest, ConnectionsFromOneAddressAreCapped)
{
    m_config.maxConnectionsPerClient = 4;
    m_config.trustedProxies = {"127.0.0.10"};
    start();
    const std::string health = RawConnection::request("GET", "/api/health");
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(m_port, "127.0.0.9"));
        ASSERT_TRUE(held.back()->send(health));
        ASSERT_EQ(held.back()->readReply().status, 200) << i;
    }
    RawConnection extra(m_port, "127.0.0.9");
    extra.send(health);
    EXPECT_EQ(extra.readReply().status, 503);
    EXPECT_TRUE(extra.closedByPeer());

    // Other addresses are not affected, and a closed connection frees its place.
    EXPECT_EQ(call("GET", "/api/health", "").status, 200);
    held.pop_back();
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (status != 200 && Clock::now() < deadline) {
        RawConnection again(m_port, "127.0.0.9");
        again.send(health);
        status = again.readReply().status;
    }
    EXPECT_EQ(status, 200);

    // A load balancer brings every client through one address.
    std::vector<std::unique_ptr<RawConnection>> proxied;
    for (int i = 0; i < 6; ++i) {
        proxied.push_back(std::make_unique<RawConnection>(m_port, "127.0.0.10"));
        ASSERT_TRUE(proxied.back()->send(health));
        EXPECT_EQ(proxied.back()->readReply().status, 200) << i;
    }
}

TEST_F(ConnectionsTest, KeptAliveConnectionServesManyRequests)
{
    start();
    const std::string token = alphaToken();
    RawConnection connection(m_port);
    const std::string auth = "Authorization: Bearer " + token + "\r\n";
    for (int i = 0; i < 100; ++i) {
        const std::string request = i % 10 == 3
            ? RawConnection::request("POST", "/api/site-controls/alpha/contractors",
                                     Json{{"requestId", "k-" + std::to_string(i)}, {"name", "Kept " + std::to_string(i)},
                                          {"reference", ""}}
                                         .dump(),
                                     auth)
            : RawConnection::request("GET", i % 2 ? "/api/health" : "/api/site-controls/alpha/workforce", {}, auth);
        ASSERT_TRUE(connection.send(request)) << i;
        const RawReply reply = connection.readReply();
        ASSERT_EQ(reply.status, i % 10 == 3 ? 201 : 200) << i << reply.body;
        ASSERT_EQ(reply.header("connection"), "keep-alive") << i;
    }
    // Requests sent back to back are answered in order.
    ASSERT_TRUE(connection.send(RawConnection::request("GET", "/api/health") + RawConnection::request("GET", "/nowhere")
                                + RawConnection::request("GET", "/api/health", {}, "Connection: close\r\n")));
    EXPECT_EQ(connection.readReply().status, 200);
    EXPECT_EQ(connection.readReply().status, 404);
    const RawReply last = connection.readReply();
    EXPECT_EQ(last.status, 200);
    EXPECT_EQ(last.header("connection"), "close");
    EXPECT_TRUE(connection.closedByPeer());
}

} // namespace

namespace {

TEST_F(ConnectionsTest, StoppingLetsARequestUnderWayFinish)
{
    m_config.faults.delayMs = 600;
    start();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.send(RawConnection::request("GET", "/api/health")));
    // Stopped while the handler sleeps: once it has begun its delay.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (m_server->switches().delayedRequests() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(m_server->switches().delayedRequests(), 1);
    std::thread stopper([this] { m_server->stop(); });
    const RawReply reply = connection.readReply();
    stopper.join();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("connection"), "close");
    EXPECT_TRUE(connection.closedByPeer());
    stop();
}

} // namespace
