#include "server_fixture.h"

#include "sign_in_throttle.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>

namespace {

using std::chrono::milliseconds;

class SignInThrottleTest : public ServerFixture
{
protected:
    Reply login(const std::string &username, const std::string &password, std::string *retryAfter = nullptr,
                const std::string &forwardedFor = "")
    {
        httplib::Client client("127.0.0.1", m_port);
        httplib::Headers headers;
        if (!forwardedFor.empty())
            headers.emplace("X-Forwarded-For", forwardedFor);
        const auto result = client.Post("/api/auth/login", headers,
                                        Json{{"username", username}, {"password", password}}.dump(), "application/json");
        Reply reply;
        if (!result)
            return reply;
        reply.status = result->status;
        reply.body = Json::parse(result->body, nullptr, false);
        if (retryAfter)
            *retryAfter = result->get_header_value("Retry-After");
        return reply;
    }
};

TEST_F(SignInThrottleTest, FailuresUpToTheLimitThen429EvenForTheRightPasswordAndASuccessStartsAfresh)
{
    m_config.signInThrottle.perUser = 3;
    m_config.signInThrottle.firstBlock = std::chrono::minutes(2);
    start();
    struct Step
    {
        const char *password;
        int status;
    };
    const Step steps[] = {
        {"wrong-1", 401}, {"wrong-2", 401}, {alphaPassword, 200}, // the success clears the two failures
        {"wrong-3", 401}, {"wrong-4", 401}, {"wrong-5", 401},     // the third in a row starts a block
        {alphaPassword, 429},                                     // even the right password waits
        {"wrong-6", 429},
    };
    // The block starts with the last failure; Retry-After is what is left of
    // it, rounded up, so it is 120 unless that failure is a while ago.
    std::chrono::steady_clock::time_point blockFrom;
    for (const Step &step : steps) {
        std::string retryAfter;
        const auto sent = std::chrono::steady_clock::now();
        const Reply reply = login("alice", step.password, &retryAfter);
        ASSERT_EQ(reply.status, step.status) << step.password;
        if (step.status == 401)
            blockFrom = sent;
        if (step.status == 429) {
            EXPECT_TRUE(reply.body.at("error").is_string());
            EXPECT_FALSE(reply.body.contains("token"));
            const auto since = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - blockFrom);
            const long long leastLeft = (120'000 - since.count() + 999) / 1000;
            EXPECT_LE(std::atoll(retryAfter.c_str()), 120) << retryAfter;
            EXPECT_GE(std::atoll(retryAfter.c_str()), leastLeft) << retryAfter;
        }
    }
    // Another user from the same address signs in as usual.
    EXPECT_EQ(login("bob", betaPassword).status, 200);
}

TEST_F(SignInThrottleTest, OneAddressGuessingAtManyUsersIsBlocked)
{
    m_config.signInThrottle.perAddress = 4;
    // Long enough that no block ends while the test runs, however slowly.
    m_config.signInThrottle.firstBlock = std::chrono::minutes(2);
    start();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login("guess-" + std::to_string(i), "password").status, 401) << i;
    EXPECT_EQ(login("alice", alphaPassword).status, 429);
}

TEST_F(SignInThrottleTest, BehindATrustedProxyTheForwardedClientIsCounted)
{
    m_config.signInThrottle.perAddress = 2;
    m_config.signInThrottle.firstBlock = std::chrono::minutes(2);
    m_config.trustedProxies = {"127.0.0.1"};
    start();
    EXPECT_EQ(login("guess-1", "password", nullptr, "198.51.100.1, 203.0.113.9").status, 401);
    EXPECT_EQ(login("guess-2", "password", nullptr, "203.0.113.9").status, 401);
    EXPECT_EQ(login("alice", alphaPassword, nullptr, "203.0.113.9").status, 429);
    // Another client behind the same proxy is not held up.
    EXPECT_EQ(login("alice", alphaPassword, nullptr, "203.0.113.10").status, 200);

    // From a peer that is not trusted the header is the client's own word.
    stop();
    m_config.trustedProxies.clear();
    start();
    EXPECT_EQ(login("guess-3", "password", nullptr, "192.0.2.1").status, 401);
    EXPECT_EQ(login("guess-4", "password", nullptr, "192.0.2.2").status, 401);
    EXPECT_EQ(login("alice", alphaPassword, nullptr, "192.0.2.3").status, 429);
}

TEST_F(SignInThrottleTest, BlocksGrowAndAreSharedByEveryInstanceOfTheDatabase)
{
    // Two stores on one database stand for two server instances.
    PeopleStore first(m_config.dbPath);
    PeopleStore second(m_config.dbPath);
    SignInThrottle::Settings settings;
    settings.perUser = 2;
    settings.firstBlock = milliseconds(1000);
    settings.window = milliseconds(60'000);
    SignInThrottle a(first, settings);
    SignInThrottle b(second, settings);
    const std::string address = "192.0.2.7";

    struct Attempt
    {
        SignInThrottle *via;
        std::int64_t at;
        std::optional<milliseconds> wait; // nullopt: the password may be checked
    };
    const Attempt attempts[] = {
        {&a, 0, std::nullopt},
        {&b, 10, std::nullopt},             // second failure: blocked for 1 s
        {&a, 500, milliseconds(510)},       // seen by the other instance
        {&b, 1010, std::nullopt},           // the block is over: 2 s next
        {&a, 2000, milliseconds(1010)},
        {&b, 3010, std::nullopt},           // then 4 s
        {&a, 3011, milliseconds(3999)},
    };
    for (std::size_t i = 0; i < std::size(attempts); ++i) {
        const Attempt &attempt = attempts[i];
        EXPECT_EQ(attempt.via->begin("alice", address, attempt.at), attempt.wait) << "attempt " << i;
    }
    // A success clears the user name; a count untouched for the window starts again.
    a.succeeded("alice", address, 8000);
    EXPECT_EQ(b.begin("alice", address, 8001), std::nullopt);
    EXPECT_EQ(b.begin("alice", address, 8001 + 60'001), std::nullopt);
    EXPECT_EQ(b.begin("alice", address, 8001 + 60'002), std::nullopt);
    EXPECT_EQ(b.begin("alice", address, 8001 + 60'003), milliseconds(999));
}

} // namespace
