/*
 * Gives each test its own seeded database and a server running on a background thread, with
 * helpers to call it over HTTP. Setup writes the seed and two users through a short-lived store; a
 * test may then change the configuration before it starts the server, which opens the same
 * database again. The store must outlive the server and the server its thread, so stopping takes
 * them down in a fixed order. Data survives a restart and is removed at teardown.
 */
#include "server_fixture.h"

#include "password_hasher.h"
#include "postgres_connection.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <random>

void ServerFixture::SetUp()
{
    // Comes first because the password hashes below depend on it.
    ASSERT_TRUE(PasswordHasher::initialise());
    std::random_device random;
    m_dir = std::filesystem::temp_directory_path() / ("people-server-test-" + std::to_string(random()));
    std::filesystem::create_directories(m_dir);
    m_config.port = 0;
    m_config.dbPath = (m_dir / "people.db").string();
    m_config.logRequests = false;
    if (onPostgres()) {
        const char *uri = std::getenv("PEOPLE_SERVER_TEST_PG");
        // Skipping returns from here with the schema name still empty, which tells teardown that
        // there is nothing to drop.
        if (!uri || !*uri)
            GTEST_SKIP() << "PEOPLE_SERVER_TEST_PG names no PostgreSQL database";
        // The name holds only lower-case letters, digits and an underscore, so it can go into the
        // SQL unquoted.
        m_pgSchema = "test_" + std::to_string(random()) + std::to_string(random());
        PostgresConnection(uri).exec("CREATE SCHEMA " + m_pgSchema);
        const std::string base = uri;
        // Makes each connection opened with this path work inside the test's own schema. %3D is an
        // encoded equals sign. A URI without a query gets "?options=...", one that already has a
        // query gets "&options=...".
        m_config.dbPath = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + m_pgSchema;
    }

    // This store is local and closes when setup ends, before the server's own store is opened.
    PeopleStore store(m_config.dbPath);
    store.loadSeed(fixtureSeed());
    store.putUser("alice", PasswordHasher::hash(alphaPassword), {"alpha"});
    store.putUser("bob", PasswordHasher::hash(betaPassword), {"beta"});
}

bool ServerFixture::onPostgres()
{
#ifdef PEOPLE_SERVER_TEST_POSTGRES
    return true;
#else
    return false;
#endif
}

void ServerFixture::TearDown()
{
    // The server and its store must let go of the database before the schema and the directory are
    // deleted.
    stop();
    if (!m_pgSchema.empty()) {
        try {
            PostgresConnection(std::getenv("PEOPLE_SERVER_TEST_PG")).exec("DROP SCHEMA " + m_pgSchema + " CASCADE");
        } catch (const SqlError &error) {
            ADD_FAILURE() << error.what();
        }
    }
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// The data covers edge cases on purpose: inactive entries, a person id with a slash and a space
// that needs encoding in a URL, a MAC in upper case, and one ended and one open assignment. Other
// tests count these entries, so additions can break them.
Json ServerFixture::fixtureSeed()
{
    return Json::parse(R"({"sites": [
      {"id": "alpha", "name": "Alpha site",
       "contractors": [{"id": "c-1", "name": "Volt Co"}, {"id": "c-old", "name": "Gone Ltd", "active": false}],
       "people": [
         {"id": "p-1", "personRef": "R-001", "displayName": "Ana", "contractorId": "c-1", "team": "Electricians"},
         {"id": "crew/7 a", "personRef": "R-007", "displayName": "Slash Person"},
         {"id": "p-off", "personRef": "R-009", "displayName": "Idle", "active": false}],
       "registeredBrisels": [{"mac": "AA:00:00:00:00:01", "name": "Brisel 1"}, {"mac": "aa:00:00:00:00:02"},
                             {"mac": "aa:00:00:00:00:03"}],
       "assignments": [
         {"personId": "p-1", "deviceMac": "aa:00:00:00:00:02", "validFrom": "2026-01-01T08:00:00Z",
          "validTo": "2026-01-02T08:00:00Z", "reason": "old"},
         {"personId": "p-1", "deviceMac": "aa:00:00:00:00:01", "validFrom": "2026-01-03T08:00:00Z"}]},
      {"id": "beta", "name": "Beta site",
       "people": [{"id": "p-b", "personRef": "B-100", "displayName": "Berta"}],
       "registeredBrisels": [{"mac": "bb:00:00:00:00:01"}]}]})");
}

void ServerFixture::start()
{
    if (IsSkipped())
        return;
    m_store = std::make_unique<PeopleStore>(m_config.dbPath);
    m_server = std::make_unique<PeopleServer>(m_config, *m_store);
    // Binding happens on the calling thread, so the port is known before the server thread runs.
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->run(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A failure here returns from this function but does not stop the test that called it.
    ASSERT_TRUE(m_server->isRunning());
}

// The loop is told to end, the thread is joined, and only then are the server and the store it
// refers to destroyed. Works without a started server and may be called twice.
void ServerFixture::stop()
{
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
    m_store.reset();
}

void ServerFixture::restart()
{
    stop();
    // The cached token is dropped so that the next use signs in to the new server.
    m_alphaToken.clear();
    start();
}

Reply ServerFixture::callRaw(const std::string &method, const std::string &path, const std::string &token,
                             const std::string &body)
{
    std::unique_ptr<httplib::Client> client;
    if (m_config.useTls()) {
        client = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(m_port));
        // The server's own certificate serves as the trusted authority, which lets a self-signed
        // one pass verification.
        client->set_ca_cert_path(m_config.tlsCert);
    } else {
        client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    }
    client->set_read_timeout(10);
    httplib::Headers headers{{"accept", "application/json"}};
    if (!token.empty())
        headers.emplace("authorization", "Bearer " + token);
    const char *type = "application/json; charset=utf-8";
    // A GET drops the body, and any method other than GET and PATCH is sent as a POST.
    httplib::Result result = method == "GET" ? client->Get(path, headers)
        : method == "PATCH"                  ? client->Patch(path, headers, body, type)
                                             : client->Post(path, headers, body, type);
    Reply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.replayed = result->get_header_value("Idempotent-Replayed") == "true";
    // An empty body becomes null, and text that is not JSON becomes a discarded value instead of
    // an exception.
    reply.body = result->body.empty() ? Json() : Json::parse(result->body, nullptr, false);
    return reply;
}

Reply ServerFixture::call(const std::string &method, const std::string &path, const std::string &token,
                          const Json &body)
{
    // A null body is sent as no text at all, not as the word "null".
    return callRaw(method, path, token, body.is_null() ? std::string() : body.dump());
}

std::string ServerFixture::signIn(const std::string &username, const std::string &password)
{
    const Reply reply = call("POST", "/api/auth/login", "", Json{{"username", username}, {"password", password}});
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body.value("token", "");
}

std::string ServerFixture::alphaToken()
{
    // Signs in on first use and then reuses the token. A failed sign-in leaves it empty, so the
    // next call tries again.
    if (m_alphaToken.empty())
        m_alphaToken = signIn("alice", alphaPassword);
    return m_alphaToken;
}

Json ServerFixture::snapshot(const std::string &site)
{
    // The request is made as alice, whose only site is alpha.
    const Reply reply = call("GET", "/api/site-controls/" + site + "/workforce", alphaToken());
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body;
}
