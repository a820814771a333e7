// A bounded load run against people_server processes: each connection sends
// mostly snapshot reads and some worker edits (each to its own worker, so
// none is stale), over kept-alive connections. Reported: requests per second,
// p50 and p99 latency, and failures. Cases: SQLite, PostgreSQL with one
// instance, and two instances on one PostgreSQL database (connections spread
// over both). The PostgreSQL cases need PEOPLE_SERVER_TEST_PG (a connection
// URI, as for the tests) and are skipped without it.

#include "password_hasher.h"
#include "people_store.h"
#include "postgres_connection.h"
#include "server_process.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// loadRun carries all three cases: it seeds a database, starts the server processes on it, signs
// in once and gives each connection a thread that sends its next request only after the last
// reply. The threads share the instances and the sign-in header but write only to their own slot
// of the results, so they need no lock. The figures are worked out after the join, and what was
// seeded is removed last.
constexpr int connections = 16;
constexpr int requestsPerConnection = 400;
// With n counted from 0, the edits fall on n = 4, 9, 14 and so on: 80 per connection, 1280 of the
// 6400 requests in a run.
constexpr int editEvery = 5; // one change in five requests
const std::string base = "/api/site-controls/load";

// One server program on the database, with the port it listens on.
struct Instance
{
    // Port 0 lets the system choose a free port, so two instances can run side by side. The limit
    // of 256 stands well above the 16 load clients and the sign-in client.
    explicit Instance(const std::string &db)
        : process({"--db", db, "--port", "0", "--quiet", "--max-client-connections", "256"})
        , port(process.port())
    {}
    // Has to stay above port: members are initialised in declaration order, and port is read from
    // the process.
    ServerProcess process;
    const int port;
};

// A site with one worker per connection and a few dozen others.
std::string seededDatabase(bool postgres, std::string &schema, std::filesystem::path &folder)
{
    // The result is empty when PostgreSQL is asked for without its variable. Otherwise either
    // schema or folder is filled, which later tells loadRun what to remove.
    std::string location;
    std::random_device random;
    if (postgres) {
        const char *uri = std::getenv("PEOPLE_SERVER_TEST_PG");
        if (!uri || !*uri)
            return {};
        schema = "load_" + std::to_string(random());
        PostgresConnection(uri).exec("CREATE SCHEMA " + schema);
        // The search_path option makes connections opened with this URI find unqualified table
        // names in the new schema. A URI ending in "?a=b" continues with "&options=", one without
        // a query with "?options="; %3D is an encoded equals sign inside the option's value.
        location = std::string(uri) + (std::string(uri).find('?') == std::string::npos ? "?" : "&")
            + "options=-csearch_path%3D" + schema;
    } else {
        folder = std::filesystem::temp_directory_path() / ("people-load-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
        location = (folder / "people.db").string();
    }
    Json site = {{"id", "load"}, {"name", "Load site"}};
    site["contractors"] = Json::array({Json{{"id", "c-1"}, {"name", "Volt Co"}}});
    site["people"] = Json::array();
    site["registeredBrisels"] = Json::array();
    // 56 workers: w-0 to w-15 are edited, one by each thread, and the other 40 only add to the
    // snapshot.
    for (int i = 0; i < connections + 40; ++i) {
        site["people"].push_back(Json{{"id", "w-" + std::to_string(i)},
                                      {"personRef", "L-" + std::to_string(i)},
                                      {"displayName", "Worker " + std::to_string(i)},
                                      {"contractorId", "c-1"}});
        // The last pair runs from 10 to 65 here. It keeps two digits only while i is below 90, so
        // at most 50 connections fit this scheme.
        site["registeredBrisels"].push_back(Json{{"mac", "aa:00:00:00:01:" + std::to_string(10 + i)}});
    }
    PeopleStore store(location);
    store.loadSeed(Json{{"sites", Json::array({site})}});
    // The name and password have to match the sign-in body in loadRun, and "load" the site's id
    // and the end of base.
    store.putUser("loader", PasswordHasher::hash("load-pass"), {"load"});
    return location;
}

void loadRun(benchmark::State &state, bool postgres, int instanceCount)
{
    // Comes before seeding, which hashes the loader's password.
    PasswordHasher::initialise();
    std::string schema;
    std::filesystem::path folder;
    const std::string db = seededDatabase(postgres, schema, folder);
    if (db.empty()) {
        state.SkipWithError("PEOPLE_SERVER_TEST_PG is not set");
        return;
    }
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < instanceCount; ++i)
        instances.push_back(std::make_unique<Instance>(db));
    httplib::Client login("127.0.0.1", instances[0]->port);
    const auto signedIn = login.Post("/api/auth/login", R"({"username":"loader","password":"load-pass"})",
                                     "application/json");
    if (!signedIn || signedIn->status != 200) {
        state.SkipWithError("sign-in failed");
        return;
    }
    // The first instance issues the token for all threads, so with two instances the second has to
    // accept it too.
    const httplib::Headers headers{{"authorization", "Bearer " + Json::parse(signedIn->body).at("token").get<std::string>()}};

    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(connections);
        std::vector<int> failures(connections, 0);
        std::vector<std::thread> clients;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < connections; ++c) {
            // c is captured by value because the loop goes on changing it; what is captured by
            // reference outlives the threads through the join below.
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", instances[std::size_t(c) % instances.size()]->port);
                client.set_keep_alive(true);
                // Otherwise Nagle's algorithm could hold back small writes, and that wait would
                // count as server latency.
                client.set_tcp_nodelay(true);
                const std::string worker = "w-" + std::to_string(c);
                // The first edit expects revision 1, and each successful one takes the next value
                // from its reply. A failed edit leaves it as it was.
                std::int64_t revision = 1;
                latencies[c].reserve(requestsPerConnection);
                for (int n = 0; n < requestsPerConnection; ++n) {
                    const auto sent = std::chrono::steady_clock::now();
                    const bool edit = n % editEvery == editEvery - 1;
                    const Json body = {{"requestId", "e-" + std::to_string(c) + "-" + std::to_string(n)},
                                       {"expectedRevision", revision},
                                       {"displayName", "Worker " + std::to_string(c)},
                                       {"team", "Team " + std::to_string(n)}};
                    const httplib::Result result = edit
                        ? client.Patch(base + "/workers/" + worker, headers, body.dump(), "application/json")
                        : client.Get(base + "/workforce", headers);
                    // Recorded before the result is checked, so failed requests count in the
                    // percentiles and the rate too, and the sample count stays at 6400.
                    latencies[c].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                    if (!result || result->status != 200) {
                        ++failures[c];
                        continue;
                    }
                    if (edit)
                        revision = Json::parse(result->body).at("person").at("revision").get<std::int64_t>();
                }
            });
        }
        for (auto &client : clients)
            client.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<double> all;
        int failed = 0;
        for (int c = 0; c < connections; ++c) {
            all.insert(all.end(), latencies[c].begin(), latencies[c].end());
            failed += failures[c];
        }
        std::sort(all.begin(), all.end());
        state.SetIterationTime(seconds);
        state.counters["requests_per_s"] = double(all.size()) / seconds;
        state.counters["p50_ms"] = all[all.size() / 2];
        // With 6400 sorted samples p50 is index 3200 and p99 index 6336, which leaves 63 samples
        // above it.
        state.counters["p99_ms"] = all[all.size() * 99 / 100];
        state.counters["failed"] = failed;
    }
    // The server processes go first, so that the schema or folder is not removed under them.
    instances.clear();
    if (!schema.empty())
        PostgresConnection(std::getenv("PEOPLE_SERVER_TEST_PG")).exec("DROP SCHEMA " + schema + " CASCADE");
    if (!folder.empty())
        std::filesystem::remove_all(folder);
}

void BM_LoadSqlite(benchmark::State &state)
{
    loadRun(state, false, 1);
}
void BM_LoadPostgresOneInstance(benchmark::State &state)
{
    loadRun(state, true, 1);
}
void BM_LoadPostgresTwoInstances(benchmark::State &state)
{
    loadRun(state, true, 2);
}

} // namespace

// One iteration is a whole run. Its time is the wall-clock span set by loadRun, since the work
// happens in other threads and processes.
BENCHMARK(BM_LoadSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPostgresOneInstance)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPostgresTwoInstances)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
