#pragma once

#include "json_fields.h"
#include "people_server.h"
#include "people_store.h"
#include "server_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

struct Reply
{
    int status = 0; // 0: no reply at all (connection dropped or failed)
    Json body;
    bool replayed = false;
};

// A people server on a free loopback port with a small site "alpha" (two
// workers, two Brisels, one open assignment), a second site "beta", and one
// user per site.
class ServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void start();
    void stop();
    void restart();

    Reply call(const std::string &method, const std::string &path, const std::string &token, const Json &body = nullptr);
    Reply callRaw(const std::string &method, const std::string &path, const std::string &token, const std::string &body);
    std::string signIn(const std::string &username, const std::string &password);
    Json snapshot(const std::string &site = "alpha");
    std::string alphaToken();

    static Json fixtureSeed();
    // Where the data lives: a SQLite file in m_dir, or, in the PostgreSQL
    // build of these tests, a schema of its own in the database that
    // PEOPLE_SERVER_TEST_PG names (the test skips when it is not set).
    static bool onPostgres();
    std::string m_pgSchema;

    ServerConfig m_config;
    std::filesystem::path m_dir;
    std::unique_ptr<PeopleStore> m_store;
    std::unique_ptr<PeopleServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_alphaToken;
};

inline constexpr const char *alphaPassword = "alpha-pass-1";
inline constexpr const char *betaPassword = "beta-pass-2";
