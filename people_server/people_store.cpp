/*
 * Keeps sites, users, workforce rows and change outcomes in SQLite or PostgreSQL, with each piece
 * of work as one transaction. The query methods go through read() or write() to run(), which
 * leases a connection, begins, calls the work, commits, and starts over after a retryable
 * SqlError. The constructor migrates the schema before any of them can be called. SQLite writers
 * share one mutex that is not recursive, so work given to write() must not call write() again.
 */
#include "people_store.h"

#include "api_error.h"
#include "schema_migrations.h"
#include "workforce_rows.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

// One connection per server thread that may need one at once. SQLite reads
// in parallel too; its writers queue in this process (see run()).
constexpr std::size_t postgresConnections = 16;
constexpr std::size_t sqliteConnections = 8;
constexpr int attemptsPerTransaction = 30;

// Ends the failed transaction so that the connection can be used again. An error from ROLLBACK
// itself is dropped: the caller still has the first error to act on, and a failed BEGIN leaves
// nothing to end.
void rollBack(SqlConnection &db)
{
    if (db.isBroken())
        return;
    try {
        db.exec("ROLLBACK");
    } catch (const SqlError &) {
    }
}

// A short random wait, growing with the attempt, so that two transactions
// that keep meeting drift apart.
void pauseBeforeRetry(int attempt)
{
    thread_local std::minstd_rand random{std::random_device{}()};
    // The ceiling doubles from 4 ms at attempt 1 to 64 ms at attempt 5, then stays at 100 ms, as 2
    // << 6 is 128. The wait is drawn in microseconds below it, so attempt 1 sleeps between 0 and
    // 3.999 ms.
    const int ceilingMs = std::min(2 << std::min(attempt, 6), 100);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (unsigned(ceilingMs) * 1000u)));
}

} // namespace

// The migration has its own retry loop because run() would open a transaction around it, while
// migrate() gets a connection with none begun. m_postgres is declared before m_pool, so it is set
// when the pool size is chosen.
PeopleStore::PeopleStore(const std::string &location)
    : m_postgres(isPostgresLocation(location))
    , m_pool(location, m_postgres ? postgresConnections : sqliteConnections)
{
    for (int attempt = 1;; ++attempt) {
        try {
            auto db = m_pool.lease();
            SchemaMigrations::migrate(*db);
            return;
        } catch (const SqlError &error) {
            if (!error.retryable() || attempt >= attemptsPerTransaction)
                throw;
        }
        pauseBeforeRetry(attempt);
    }
}

// Repeats the work until it commits, fails for good or has used its attempts. Exceptions other
// than SqlError are rolled back and passed on without a rerun; that is how an ApiError reaches the
// caller.
void PeopleStore::run(Access access, const std::function<void(SqlConnection &)> &work)
{
    for (int attempt = 1;; ++attempt) {
        {
            // A SQLite file takes one writer at a time: waiting here is fair
            // and prompt, where its busy handler would sleep and poll.
            std::unique_lock<std::mutex> writing;
            // The lock comes before the lease, so a queued SQLite writer holds no connection; the
            // other way round, waiting writers could use up the pool and hold back readers. Both
            // are released before the pause below.
            if (access == Access::Write && !m_postgres)
                writing = std::unique_lock(m_sqliteWriter);
            auto db = m_pool.lease();
            try {
                if (access == Access::Write)
                    db->beginWrite();
                else
                    db->beginRead();
                work(*db);
                // COMMIT belongs inside the try: PostgreSQL may report a serialisation conflict
                // only here, and the work then has to run again.
                db->exec("COMMIT");
                return;
            } catch (const SqlError &error) {
                rollBack(*db);
                if (!error.retryable() || attempt >= attemptsPerTransaction)
                    throw;
            } catch (...) {
                rollBack(*db);
                throw;
            }
        }
        pauseBeforeRetry(attempt);
    }
}

bool PeopleStore::healthy(std::string &problem)
{
    try {
        read([](SqlConnection &db) { db.prepare("SELECT version FROM schema_version").run(); });
        return true;
    } catch (const SqlError &error) {
        problem = error.what();
        return false;
    }
}

bool PeopleStore::createSite(const std::string &siteId, const std::string &name)
{
    return write([&](SqlConnection &db) {
        // RETURNING yields a row only when the insert took place, so step() tells a new site from
        // an existing one, whose name stays unchanged.
        auto st = db.prepare("INSERT INTO sites(id, name) VALUES(?1, ?2) ON CONFLICT DO NOTHING RETURNING id");
        st.bind(1, siteId).bind(2, name);
        return st.step();
    });
}

// User, sites and grants commit together. Grants are only added: a user with site a who is put
// again with site b alone ends up with both, and with the new password hash.
void PeopleStore::putUser(const std::string &username, const std::string &passwordHash,
                          const std::vector<std::string> &sites)
{
    write([&](SqlConnection &db) {
        db.prepare("INSERT INTO users(username, password_hash) VALUES(?1, ?2) "
                   "ON CONFLICT(username) DO UPDATE SET password_hash = excluded.password_hash")
            .bind(1, username)
            .bind(2, passwordHash)
            .run();
        for (const auto &site : sites) {
            db.prepare("INSERT INTO sites(id, name) VALUES(?1, ?1) ON CONFLICT DO NOTHING").bind(1, site).run();
            db.prepare("INSERT INTO user_sites(username, site_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING")
                .bind(1, username)
                .bind(2, site)
                .run();
        }
    });
}

bool PeopleStore::hasUser(const std::string &username)
{
    return passwordHash(username).has_value();
}

std::optional<std::string> PeopleStore::passwordHash(const std::string &username)
{
    return read([&](SqlConnection &db) -> std::optional<std::string> {
        auto st = db.prepare("SELECT password_hash FROM users WHERE username = ?1");
        st.bind(1, username);
        if (!st.step())
            return std::nullopt;
        return st.text(0);
    });
}

bool PeopleStore::userHasSite(const std::string &username, const std::string &siteId)
{
    return read([&](SqlConnection &db) {
        auto st = db.prepare("SELECT 1 FROM user_sites WHERE username = ?1 AND site_id = ?2");
        st.bind(1, username).bind(2, siteId);
        return st.step();
    });
}

// Each site loads in its own transaction. If the second of three is malformed, the first stays
// stored, the third is not tried and the caller gets the exception instead of the list. A later
// run skips the first.
std::vector<std::string> PeopleStore::loadSeed(const Json &seed)
{
    if (!seed.is_object() || !seed.contains("sites") || !seed.at("sites").is_array())
        throw std::runtime_error("the seed must be an object with a \"sites\" list");
    std::vector<std::string> created;
    for (const Json &site : seed.at("sites")) {
        if (!site.is_object() || !site.contains("id") || !site.at("id").is_string())
            throw std::runtime_error("every seed site needs a string \"id\"");
        const std::string id = site.at("id").get<std::string>();
        try {
            const bool loaded = write([&](SqlConnection &db) {
                auto exists = db.prepare("SELECT 1 FROM sites WHERE id = ?1");
                exists.bind(1, id);
                if (exists.step())
                    return false;
                loadSite(db, site);
                return true;
            });
            // Added after the commit: inside the work, a rerun would list the ID twice.
            if (loaded)
                created.push_back(id);
        } catch (const ApiError &error) {
            throw std::runtime_error("seed site " + id + ": " + error.what());
        } catch (const SqlError &error) {
            throw std::runtime_error("seed site " + id + ": " + error.what());
        }
    }
    return created;
}

// Inserts one new site; the caller's transaction makes it all or nothing. Rows that others refer
// to come first: the site, then contractors and people before memberships, and trackers before
// assignments.
void PeopleStore::loadSite(SqlConnection &db, const Json &site)
{
    using namespace JsonFields;
    const std::string siteId = requiredText(site, "id", 64);
    const std::string name = has(site, "name") ? requiredText(site, "name", 120) : siteId;
    db.prepare("INSERT INTO sites(id, name) VALUES(?1, ?2)").bind(1, siteId).bind(2, name).run();

    // A missing member, or one that is not an array, counts as an empty list. The result is a
    // copy, which the range-for keeps alive during its loop.
    const auto list = [&site](const char *member) {
        return site.contains(member) && site.at(member).is_array() ? site.at(member) : Json::array();
    };
    for (const Json &c : list("contractors")) {
        auto st = db.prepare("INSERT INTO contractors(id, site_id, name, reference, active) VALUES(?1, ?2, ?3, ?4, ?5)");
        st.bind(1, requiredIdentity(c, "id"))
            .bind(2, siteId)
            .bind(3, requiredText(c, "name", 120))
            .bind(4, optionalText(c, "reference", 64))
            .bind(5, std::int64_t(has(c, "active") ? requiredBool(c, "active") : true))
            .run();
    }
    for (const Json &p : list("people")) {
        const std::string personId = requiredIdentity(p, "id");
        const std::string displayName = requiredText(p, "displayName", 120);
        // People are shared between sites: a person who is already stored keeps that row,
        // personRef is then not read, and this site's display name goes into the membership alone.
        auto known = db.prepare("SELECT 1 FROM people WHERE id = ?1");
        known.bind(1, personId);
        if (!known.step()) {
            db.prepare("INSERT INTO people(id, person_ref, display_name) VALUES(?1, ?2, ?3)")
                .bind(1, personId)
                .bind(2, requiredText(p, "personRef", 64))
                .bind(3, displayName)
                .run();
        }
        db.prepare("INSERT INTO memberships(site_id, person_id, display_name, team, contractor_id, active) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(1, siteId)
            .bind(2, personId)
            .bind(3, displayName)
            .bind(4, optionalText(p, "team", 80))
            .bind(5, optionalIdentity(p, "contractorId"))
            .bind(6, std::int64_t(has(p, "active") ? requiredBool(p, "active") : true))
            .run();
    }
    std::int64_t seq = 0;
    for (const Json &t : list("registeredBrisels")) {
        db.prepare("INSERT INTO trackers(site_id, mac, name, seq) VALUES(?1, ?2, ?3, ?4)")
            .bind(1, siteId)
            .bind(2, WorkforceRows::normalisedMac(requiredText(t, "mac", 32)))
            .bind(3, has(t, "name") ? std::optional(requiredText(t, "name", 80)) : std::nullopt)
            .bind(4, ++seq)
            .run();
    }
    // Device MACs get the same normalisation as the trackers above, so both tables spell a device
    // alike. An absent validTo or returnReason is stored as NULL.
    for (const Json &a : list("assignments")) {
        db.prepare("INSERT INTO assignments(site_id, person_id, device_mac, valid_from, valid_to, reason, "
                   "return_reason) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .bind(1, siteId)
            .bind(2, requiredIdentity(a, "personId"))
            .bind(3, WorkforceRows::normalisedMac(requiredText(a, "deviceMac", 32)))
            .bind(4, requiredText(a, "validFrom", 40))
            .bind(5, has(a, "validTo") ? std::optional(requiredText(a, "validTo", 40)) : std::nullopt)
            .bind(6, optionalText(a, "reason", 200))
            .bind(7, has(a, "returnReason") ? std::optional(requiredText(a, "returnReason", 200)) : std::nullopt)
            .run();
    }
}

Json PeopleStore::snapshot(const std::string &siteId)
{
    return read([&](SqlConnection &db) { return WorkforceRows::snapshot(db, siteId); });
}

// Stores the outcome in the same transaction as the work, so a change and its record commit
// together or not at all. Example: a refusal with 409 is stored as 409; the same request again
// returns that body with replayed true, while the same identity with another fingerprint gets 422.
ChangeOutcome PeopleStore::applyChange(const std::string &siteId, const std::string &requestId,
                                       const std::string &fingerprint,
                                       const std::function<std::pair<int, Json>(SqlConnection &)> &work)
{
    return write([&](SqlConnection &db) {
        auto earlier = db.prepare("SELECT fingerprint, status, reply FROM change_requests "
                                  "WHERE site_id = ?1 AND request_id = ?2");
        earlier.bind(1, siteId).bind(2, requestId);
        if (earlier.step()) {
            if (earlier.text(0) != fingerprint) {
                const Json reply = {{"error", "This requestId was already used for a different change."},
                                    {"requestId", requestId}};
                return ChangeOutcome{422, reply.dump(), false};
            }
            return ChangeOutcome{int(earlier.integer(1)), earlier.text(2), true};
        }

        ChangeOutcome outcome;
        // The savepoint lets a refusal undo the work's rows while the transaction stays open for
        // recording the outcome. Other exceptions, a SqlError among them, pass through to run(),
        // which rolls everything back and records nothing.
        db.exec("SAVEPOINT change_work");
        try {
            auto [status, reply] = work(db);
            outcome.status = status;
            outcome.body = reply.dump();
            db.exec("RELEASE SAVEPOINT change_work");
        } catch (const ApiError &refusal) {
            // ROLLBACK TO undoes the changes but leaves the savepoint in place, hence the RELEASE
            // after it.
            db.exec("ROLLBACK TO SAVEPOINT change_work");
            db.exec("RELEASE SAVEPOINT change_work");
            outcome.status = refusal.status();
            outcome.body = Json{{"error", refusal.what()}, {"requestId", requestId}}.dump();
        }

        // The key (site, request identity) is unique: of two servers that got
        // the same identity at once, one commits and the other starts over
        // and finds this outcome.
        db.prepare("INSERT INTO change_requests(site_id, request_id, fingerprint, status, reply, created_at) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(1, siteId)
            .bind(2, requestId)
            .bind(3, fingerprint)
            .bind(4, std::int64_t(outcome.status))
            .bind(5, outcome.body)
            .bind(6, WorkforceRows::nowText())
            .run();
        return outcome;
    });
}
