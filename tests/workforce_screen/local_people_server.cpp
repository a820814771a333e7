/*
 * Runs a real people server on a thread of the test process, backed by a database in a temporary
 * directory. The constructor fills the store, binds the port, starts the thread and returns only
 * once the server reports that it is running, so tests can connect at once. The destructor takes
 * this apart in reverse.
 */
#include "local_people_server.h"

#include "password_hasher.h"

#include <chrono>
#include <random>
#include <stdexcept>

namespace {

Json seed()
{
    Json s = Json::parse(R"({"sites": [{"name": "North yard",
       "contractors": [{"id": "c-volt", "name": "Volt Co"}, {"id": 7, "name": "Seven Ltd"}],
       "people": [
         {"id": "p-1", "personRef": "R-001", "displayName": "Ana Kovač", "contractorId": "c-volt", "team": "Electricians"},
         {"id": "p-2", "personRef": "R-002", "displayName": "Ben Stone", "contractorId": "c-volt"},
         {"id": "p-3", "personRef": "R-003", "displayName": "Cleo Idle", "active": false}],
       "registeredBrisels": [{"mac": "aa:00:00:00:00:01", "name": "Brisel 1"}, {"mac": "aa:00:00:00:00:02", "name": "Brisel 2"},
                             {"mac": "aa:00:00:00:00:03"}],
       "assignments": [{"personId": "p-2", "deviceMac": "aa:00:00:00:00:03", "validFrom": "2026-01-03T08:00:00Z"}]}]})");
    // Set from the constant, so the seeded ID cannot drift from the one granted to the user and
    // read by snapshot().
    s["sites"][0]["id"] = LocalPeopleServer::site;
    return s;
}

} // namespace

LocalPeopleServer::LocalPeopleServer()
{
    if (!PasswordHasher::initialise())
        throw std::runtime_error("crypto library failed");
    std::random_device random;
    // The random suffix keeps test processes that run side by side out of each other's database.
    m_dir = std::filesystem::temp_directory_path() / ("workforce-screen-test-" + std::to_string(random()));
    std::filesystem::create_directories(m_dir);
    ServerConfig config;
    // Port 0 lets the system pick a free port; bind() returns the one chosen.
    config.port = 0;
    config.dbPath = (m_dir / "people.db").string();
    config.logRequests = false;
    m_store = std::make_unique<PeopleStore>(config.dbPath);
    m_store->loadSeed(seed());
    m_store->putUser(username, PasswordHasher::hash(password), {site});
    m_server = std::make_unique<PeopleServer>(config, *m_store);
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->run(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!m_server->isRunning()) {
        // No destructor runs for a constructor that throws.
        m_server->stop();
        // Destroying a thread that is still joinable would terminate the process.
        m_thread.join();
        throw std::runtime_error("people server did not start");
    }
}

LocalPeopleServer::~LocalPeopleServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // The server uses the store, so it goes first, and both go before their directory is deleted.
    m_server.reset();
    m_store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

QString LocalPeopleServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LocalPeopleServer::setSwitches(const Json &changes)
{
    m_server->switches().update(changes);
}

Json LocalPeopleServer::snapshot()
{
    return m_store->snapshot(site);
}
