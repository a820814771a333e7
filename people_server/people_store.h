#pragma once

#include "json_fields.h"
#include "sql_connection.h"
#include "sql_pool.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct ChangeOutcome
{
    int status = 200;
    std::string body;       // the reply exactly as first sent
    bool replayed = false;  // an earlier outcome of the same request identity
};

// The server's persistent state, in a SQLite file or a PostgreSQL database:
// sites, users, and per site the people, companies, trackers, assignments and
// the outcome of every change, with the sign-in tokens and the sign-in
// throttle. Nothing that decides an outcome is kept in this process only, so
// several servers can share one PostgreSQL database.
class PeopleStore final
{
public:
    // A postgresql:// URI or a SQLite file path; creates or migrates the schema.
    explicit PeopleStore(const std::string &location);

    bool isPostgres() const { return m_postgres; }

    // Creates the site unless it exists; false when it did.
    bool createSite(const std::string &siteId, const std::string &name);
    // Creates or replaces the user and grants the sites (created when missing).
    void putUser(const std::string &username, const std::string &passwordHash, const std::vector<std::string> &sites);
    bool hasUser(const std::string &username);
    std::optional<std::string> passwordHash(const std::string &username);
    bool userHasSite(const std::string &username, const std::string &siteId);

    // Loads every site of the seed that does not exist yet; returns the IDs of
    // the sites it created. Throws std::runtime_error on a malformed seed.
    std::vector<std::string> loadSeed(const Json &seed);

    Json snapshot(const std::string &siteId);

    // Applies a change at most once per (site, request identity), also when
    // several servers receive the identity at once. The work runs inside a
    // transaction; an ApiError it throws is rolled back and kept as the
    // outcome, like a success. A reused identity with another fingerprint is
    // refused without touching the stored outcome.
    ChangeOutcome applyChange(const std::string &siteId, const std::string &requestId, const std::string &fingerprint,
                              const std::function<std::pair<int, Json>(SqlConnection &)> &work);

    // True when the database answers; otherwise why not.
    bool healthy(std::string &problem);

    enum class Access { Read, Write };
    // Runs work in one transaction and returns what it returns. A conflict
    // with a concurrent transaction reruns the work from the start, so it
    // must leave nothing behind outside the database.
    template<typename Work>
    auto transaction(Access access, Work &&work)
    {
        using Result = std::invoke_result_t<Work &, SqlConnection &>;
        if constexpr (std::is_void_v<Result>) {
            run(access, [&](SqlConnection &db) { work(db); });
        } else {
            std::optional<Result> result;
            run(access, [&](SqlConnection &db) { result.emplace(work(db)); });
            return std::move(*result);
        }
    }
    template<typename Work>
    auto read(Work &&work)
    {
        return transaction(Access::Read, std::forward<Work>(work));
    }
    template<typename Work>
    auto write(Work &&work)
    {
        return transaction(Access::Write, std::forward<Work>(work));
    }

private:
    void run(Access access, const std::function<void(SqlConnection &)> &work);
    static void loadSite(SqlConnection &db, const Json &site);

    bool m_postgres;
    SqlPool m_pool;
    std::mutex m_sqliteWriter;
};
