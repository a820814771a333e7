#include "server_fixture.h"

#include "people_admin.h"

#include <sstream>

namespace {

class AdminTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        start();
    }

    // Runs one admin command on the fixture's database; the password, when
    // asked for, is `password`.
    int admin(std::vector<std::string> args, const std::string &password = "")
    {
        args.insert(args.begin(), {"--db", m_config.dbPath});
        m_out.str("");
        m_err.str("");
        PeopleAdmin tool([&](const std::string &) { return password; }, m_out, m_err);
        return tool.run(args);
    }

    int status(const std::string &site, const std::string &token)
    {
        return call("GET", "/api/site-controls/" + site + "/workforce", token).status;
    }

    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(AdminTest, CommandsChangeWhatTheRunningServerAllows)
{
    const std::string alice = alphaToken();
    ASSERT_EQ(admin({"create-site", "gamma", "Gamma site"}), 0) << m_err.str();
    ASSERT_EQ(admin({"add-user", "carol", "gamma"}, "carol-pass-3"), 0) << m_err.str();
    const std::string carol = signIn("carol", "carol-pass-3");
    EXPECT_EQ(status("gamma", carol), 200);
    EXPECT_EQ(status("alpha", carol), 403);

    ASSERT_EQ(admin({"grant", "carol", "alpha"}), 0) << m_err.str();
    EXPECT_EQ(status("alpha", carol), 200);
    ASSERT_EQ(admin({"revoke", "carol", "alpha"}), 0) << m_err.str();
    EXPECT_EQ(status("alpha", carol), 403);

    ASSERT_EQ(admin({"list-users"}), 0);
    EXPECT_NE(m_out.str().find("carol\tgamma\n"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("alice\talpha\n"), std::string::npos) << m_out.str();
    ASSERT_EQ(admin({"list-sites"}), 0);
    EXPECT_NE(m_out.str().find("alpha\tAlpha site\t3 workers\n"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("gamma\tGamma site\t0 workers\n"), std::string::npos) << m_out.str();

    // Revoking tokens signs the user out at once; others stay signed in.
    ASSERT_EQ(admin({"revoke-tokens", "carol"}), 0) << m_err.str();
    EXPECT_EQ(status("gamma", carol), 401);
    EXPECT_EQ(status("alpha", alice), 200);

    // A new password ends the old one and the sign-ins made with it.
    ASSERT_EQ(admin({"reset-password", "alice"}, "alice-new-4"), 0) << m_err.str();
    EXPECT_EQ(status("alpha", alice), 401);
    EXPECT_EQ(call("POST", "/api/auth/login", "", Json{{"username", "alice"}, {"password", alphaPassword}}).status, 401);
    EXPECT_EQ(status("alpha", signIn("alice", "alice-new-4")), 200);
}

TEST_F(AdminTest, RefusalsChangeNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        int exit;
    };
    const Case cases[] = {
        {{"create-site", "alpha"}, 1},          // exists
        {{"add-user", "alice"}, 1},             // exists: reset-password is the way
        {{"add-user", "dave", "nowhere"}, 1},   // unknown site
        {{"grant", "nobody", "alpha"}, 1},
        {{"grant", "alice", "nowhere"}, 1},
        {{"reset-password", "nobody"}, 1},
        {{"revoke-tokens", "nobody"}, 1},
        {{"grant", "alice"}, 2},
        {{"frobnicate"}, 2},
        {{}, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(admin(c.args, "some-password"), c.exit) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_FALSE(m_err.str().empty());
    }
    EXPECT_EQ(admin({"list-users"}), 0);
    EXPECT_EQ(m_out.str(), "alice\talpha\nbob\tbeta\n");
    EXPECT_EQ(status("alpha", signIn("alice", alphaPassword)), 200);
}

TEST_F(AdminTest, HealthCheckAsksTheDatabase)
{
    const Reply healthy = call("GET", "/healthz", "");
    EXPECT_EQ(healthy.status, 200);
    EXPECT_EQ(healthy.body.at("database"), "ok");

    // A database that no longer holds the server's tables is not healthy.
    openSqlConnection(m_config.dbPath)->exec("DROP TABLE schema_version");
    const Reply broken = call("GET", "/healthz", "");
    EXPECT_EQ(broken.status, 503);
    EXPECT_TRUE(broken.body.at("error").is_string());
}

} // namespace
