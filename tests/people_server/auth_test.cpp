/*
 * Runs a server for each test and checks over HTTP who can sign in, what a token opens and what
 * the site snapshot contains. A test posts a name and password to the login path and sends the
 * token it gets back with later requests. The reply is 401 when the password or token is not
 * accepted and 403 when the token is for another site. Settings in m_config have to be made before
 * start(), which is why one fixture leaves that call to its test.
 */
#include "server_fixture.h"

#include <set>

namespace {

class SignInTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        start();
    }
};

TEST_F(SignInTest, AcceptsOnlyTheRightPassword)
{
    struct Case
    {
        Json body;
        int status;
    };
    // Spaces around the user name are dropped, but a space after the password counts. An unknown
    // name gets the same 401 as a wrong password, so the status does not tell which names exist.
    // 400 is for a password that is missing, empty or not a string.
    const Case cases[] = {
        {{{"username", "alice"}, {"password", alphaPassword}}, 200},
        {{{"username", "  alice "}, {"password", alphaPassword}}, 200},
        {{{"username", "alice"}, {"password", "alpha-pass-1 "}}, 401},
        {{{"username", "alice"}, {"password", betaPassword}}, 401},
        {{{"username", "nobody"}, {"password", alphaPassword}}, 401},
        {{{"username", "alice"}}, 400},
        {{{"username", "alice"}, {"password", ""}}, 400},
        {{{"username", "alice"}, {"password", 12}}, 400},
    };
    for (const Case &c : cases) {
        const Reply reply = call("POST", "/api/auth/login", "", c.body);
        EXPECT_EQ(reply.status, c.status) << c.body.dump();
        // 256 bits at 6 bits a character come to 42.7, so at least 43 characters. A missing token
        // reads as "" and fails on its size instead of throwing.
        if (c.status == 200) {
            // 32 random bytes in unpadded base64.
            EXPECT_GE(reply.body.value("token", "").size(), 43u);
        } else {
            EXPECT_FALSE(reply.body.contains("token"));
            EXPECT_TRUE(reply.body.at("error").is_string());
        }
    }
}

TEST_F(SignInTest, EverySignInGetsItsOwnToken)
{
    std::set<std::string> tokens;
    for (int i = 0; i < 3; ++i)
        tokens.insert(signIn("alice", alphaPassword));
    // The set drops duplicates, so a repeated token would leave fewer than three. The loop then
    // shows that a later sign-in does not end the earlier tokens.
    EXPECT_EQ(tokens.size(), 3u);
    for (const auto &token : tokens)
        EXPECT_EQ(call("GET", "/api/site-controls/alpha/workforce", token).status, 200);
}

TEST_F(SignInTest, SiteRequestsNeedATokenForThatSite)
{
    const std::string alice = signIn("alice", alphaPassword);
    const std::string bob = signIn("bob", betaPassword);
    const Json issue = {{"requestId", "r-iso"},         {"action", "issue"},
                        {"personId", "p-b"},            {"expectedAssignmentId", nullptr},
                        {"deviceMac", "bb:00:00:00:00:01"}, {"reason", "x"}};
    struct Case
    {
        std::string method, path, token;
        int status;
    };
    // A token that is missing, unknown or one character too long gives 401; a known one used
    // outside its site gives 403. The unknown site gives 403 as well, the same as a site that
    // belongs to someone else.
    const Case cases[] = {
        {"GET", "/api/site-controls/alpha/workforce", "", 401},
        {"GET", "/api/site-controls/alpha/workforce", "not-a-token", 401},
        {"GET", "/api/site-controls/alpha/workforce", alice + "x", 401},
        {"GET", "/api/site-controls/beta/workforce", alice, 403},
        {"GET", "/api/site-controls/alpha/workforce", bob, 403},
        {"POST", "/api/site-controls/beta/assignments", alice, 403},
        {"POST", "/api/site-controls/beta/assignments", "", 401},
        {"GET", "/api/site-controls/unknown/workforce", alice, 403},
    };
    for (const Case &c : cases) {
        const Reply reply = call(c.method, c.path, c.token, c.method == "POST" ? issue : Json());
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path;
        EXPECT_TRUE(reply.body.contains("error")) << c.path;
    }
    // None of the refused changes reached site beta.
    const Reply beta = call("GET", "/api/site-controls/beta/workforce", bob);
    // The 200 also proves bob's token good, so the 403 he got for alpha was about the site.
    ASSERT_EQ(beta.status, 200);
    EXPECT_TRUE(beta.body.at("assignments").empty());
}

class TokenLifetimeTest : public ServerFixture
{
};

TEST_F(TokenLifetimeTest, ExpiredTokenIsRefused)
{
    m_config.tokenLifetime = std::chrono::seconds(1);
    start();
    const std::string token = signIn("alice", alphaPassword);
    EXPECT_EQ(call("GET", "/api/site-controls/alpha/workforce", token).status, 200);
    // 100 ms past the lifetime of one second. The 200 just before shows that the token did work,
    // so the 401 comes from its age.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(call("GET", "/api/site-controls/alpha/workforce", token).status, 401);
}

TEST_F(SignInTest, SnapshotHasTheMembersTheAppReads)
{
    const Json snap = snapshot();
    EXPECT_EQ(snap.at("capability"), "orvel-workforce-v2");
    for (const char *list : {"people", "contractors", "assignments", "registeredBrisels"})
        ASSERT_TRUE(snap.at(list).is_array()) << list;

    const Json &ana = snap.at("people").at(0);
    EXPECT_EQ(ana.at("id"), "p-1");
    EXPECT_EQ(ana.at("displayName"), "Ana");
    EXPECT_EQ(ana.at("personRef"), "R-001");
    EXPECT_EQ(ana.at("employer"), "Volt Co");
    EXPECT_EQ(ana.at("team"), "Electricians");
    EXPECT_EQ(ana.at("contractorId"), "c-1");
    EXPECT_EQ(ana.at("active"), true);
    EXPECT_TRUE(ana.at("revision").is_number_integer());
    EXPECT_EQ(snap.at("people").at(1).at("active"), false); // "Idle" sorts before "Slash Person"
    // Without an employer the member is still there, as null; at() would throw if it were left
    // out.
    EXPECT_TRUE(snap.at("people").at(2).at("employer").is_null());

    EXPECT_EQ(snap.at("contractors").size(), 2u);
    EXPECT_EQ(snap.at("contractors").at(0).at("name"), "Gone Ltd"); // by name
    EXPECT_EQ(snap.at("contractors").at(0).at("active"), false);

    // History first, the open assignment last; MACs in one letter case.
    const Json &assignments = snap.at("assignments");
    ASSERT_EQ(assignments.size(), 2u);
    EXPECT_EQ(assignments.at(0).at("validTo"), "2026-01-02T08:00:00Z");
    EXPECT_TRUE(assignments.at(1).at("validTo").is_null());
    EXPECT_EQ(assignments.at(1).at("deviceMac"), "aa:00:00:00:00:01");
    EXPECT_EQ(assignments.at(1).at("personId"), "p-1");

    const Json &trackers = snap.at("registeredBrisels");
    ASSERT_EQ(trackers.size(), 3u);
    EXPECT_EQ(trackers.at(0).at("mac"), "aa:00:00:00:00:01");
    EXPECT_EQ(trackers.at(0).at("name"), "Brisel 1");
    // A tracker without a name has no such member at all, unlike employer and validTo, which are
    // null.
    EXPECT_FALSE(trackers.at(1).contains("name"));
}

} // namespace
