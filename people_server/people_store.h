#pragma once

#include "json_fields.h"
#include "sqlite_database.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct ChangeOutcome
{
    int status = 200;
    std::string body;       // the reply exactly as first sent
    bool replayed = false;  // an earlier outcome of the same request identity
};

// The server's persistent state in one SQLite file: sites, users, and per site
// the people, companies, trackers, assignments and the outcome of every change.
// All access is serialised; each change runs in one transaction.
class PeopleStore final
{
public:
    explicit PeopleStore(const std::string &path);

    bool siteExists(const std::string &siteId);
    void ensureSite(const std::string &siteId, const std::string &name);
    // Creates or replaces the user and grants the sites (created when missing).
    void putUser(const std::string &username, const std::string &passwordHash, const std::vector<std::string> &sites);
    bool hasUser(const std::string &username);
    std::optional<std::string> passwordHash(const std::string &username);
    bool userHasSite(const std::string &username, const std::string &siteId);

    // Loads every site of the seed that does not exist yet; returns the IDs of
    // the sites it created. Throws std::runtime_error on a malformed seed.
    std::vector<std::string> loadSeed(const Json &seed);

    Json snapshot(const std::string &siteId);

    // Read-only work under the store's lock.
    Json read(const std::function<Json(SqliteDatabase &)> &work);

    // Applies a change at most once per (site, request identity). The work runs
    // inside a transaction; an ApiError it throws is rolled back and kept as
    // the outcome, like a success. A reused identity with another fingerprint
    // is refused without touching the stored outcome.
    ChangeOutcome applyChange(const std::string &siteId, const std::string &requestId, const std::string &fingerprint,
                              const std::function<std::pair<int, Json>(SqliteDatabase &)> &work);

private:
    void createSchema();
    void loadSite(const Json &site);

    std::mutex m_mutex;
    SqliteDatabase m_db;
};
