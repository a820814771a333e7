#include "people_store.h"

#include "api_error.h"
#include "workforce_rows.h"

#include <stdexcept>

PeopleStore::PeopleStore(const std::string &path)
    : m_db(path)
{
    createSchema();
}

void PeopleStore::createSchema()
{
    m_db.exec("PRAGMA journal_mode=WAL");
    m_db.exec("PRAGMA foreign_keys=ON");
    m_db.exec(R"sql(
CREATE TABLE IF NOT EXISTS sites(
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users(
  username TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS user_sites(
  username TEXT NOT NULL REFERENCES users(username) ON DELETE CASCADE,
  site_id TEXT NOT NULL REFERENCES sites(id),
  PRIMARY KEY(username, site_id));
CREATE TABLE IF NOT EXISTS contractors(
  id TEXT PRIMARY KEY,
  site_id TEXT NOT NULL REFERENCES sites(id),
  name TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '',
  active INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS people(
  id TEXT PRIMARY KEY,
  person_ref TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS memberships(
  site_id TEXT NOT NULL REFERENCES sites(id),
  person_id TEXT NOT NULL REFERENCES people(id),
  display_name TEXT NOT NULL,
  team TEXT NOT NULL DEFAULT '',
  contractor_id TEXT REFERENCES contractors(id),
  active INTEGER NOT NULL DEFAULT 1,
  revision INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY(site_id, person_id));
CREATE TABLE IF NOT EXISTS trackers(
  site_id TEXT NOT NULL REFERENCES sites(id),
  mac TEXT NOT NULL,
  name TEXT,
  PRIMARY KEY(site_id, mac));
CREATE TABLE IF NOT EXISTS assignments(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  site_id TEXT NOT NULL,
  person_id TEXT NOT NULL,
  device_mac TEXT NOT NULL,
  valid_from TEXT NOT NULL,
  valid_to TEXT,
  reason TEXT NOT NULL DEFAULT '',
  FOREIGN KEY(site_id, person_id) REFERENCES memberships(site_id, person_id),
  FOREIGN KEY(site_id, device_mac) REFERENCES trackers(site_id, mac));
CREATE UNIQUE INDEX IF NOT EXISTS assignments_open_device
  ON assignments(site_id, device_mac) WHERE valid_to IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS assignments_open_person
  ON assignments(site_id, person_id) WHERE valid_to IS NULL;
CREATE TABLE IF NOT EXISTS change_requests(
  site_id TEXT NOT NULL,
  request_id TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  status INTEGER NOT NULL,
  reply TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY(site_id, request_id));
)sql");
}

bool PeopleStore::siteExists(const std::string &siteId)
{
    std::lock_guard lock(m_mutex);
    auto st = m_db.prepare("SELECT 1 FROM sites WHERE id = ?1");
    st.bind(1, siteId);
    return st.step();
}

void PeopleStore::ensureSite(const std::string &siteId, const std::string &name)
{
    std::lock_guard lock(m_mutex);
    auto st = m_db.prepare("INSERT OR IGNORE INTO sites(id, name) VALUES(?1, ?2)");
    st.bind(1, siteId).bind(2, name).run();
}

void PeopleStore::putUser(const std::string &username, const std::string &passwordHash,
                          const std::vector<std::string> &sites)
{
    std::lock_guard lock(m_mutex);
    SqliteTransaction tx(m_db);
    auto user = m_db.prepare("INSERT INTO users(username, password_hash) VALUES(?1, ?2) "
                             "ON CONFLICT(username) DO UPDATE SET password_hash = excluded.password_hash");
    user.bind(1, username).bind(2, passwordHash).run();
    for (const auto &site : sites) {
        auto addSite = m_db.prepare("INSERT OR IGNORE INTO sites(id, name) VALUES(?1, ?1)");
        addSite.bind(1, site).run();
        auto grant = m_db.prepare("INSERT OR IGNORE INTO user_sites(username, site_id) VALUES(?1, ?2)");
        grant.bind(1, username).bind(2, site).run();
    }
    tx.commit();
}

bool PeopleStore::hasUser(const std::string &username)
{
    return passwordHash(username).has_value();
}

std::optional<std::string> PeopleStore::passwordHash(const std::string &username)
{
    std::lock_guard lock(m_mutex);
    auto st = m_db.prepare("SELECT password_hash FROM users WHERE username = ?1");
    st.bind(1, username);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

bool PeopleStore::userHasSite(const std::string &username, const std::string &siteId)
{
    std::lock_guard lock(m_mutex);
    auto st = m_db.prepare("SELECT 1 FROM user_sites WHERE username = ?1 AND site_id = ?2");
    st.bind(1, username).bind(2, siteId);
    return st.step();
}

std::vector<std::string> PeopleStore::loadSeed(const Json &seed)
{
    if (!seed.is_object() || !seed.contains("sites") || !seed.at("sites").is_array())
        throw std::runtime_error("the seed must be an object with a \"sites\" list");
    std::vector<std::string> created;
    std::lock_guard lock(m_mutex);
    for (const Json &site : seed.at("sites")) {
        if (!site.is_object() || !site.contains("id") || !site.at("id").is_string())
            throw std::runtime_error("every seed site needs a string \"id\"");
        const std::string id = site.at("id").get<std::string>();
        auto exists = m_db.prepare("SELECT 1 FROM sites WHERE id = ?1");
        exists.bind(1, id);
        if (exists.step())
            continue;
        SqliteTransaction tx(m_db);
        try {
            loadSite(site);
        } catch (const ApiError &error) {
            throw std::runtime_error("seed site " + id + ": " + error.what());
        } catch (const SqliteError &error) {
            throw std::runtime_error("seed site " + id + ": " + error.what());
        }
        tx.commit();
        created.push_back(id);
    }
    return created;
}

void PeopleStore::loadSite(const Json &site)
{
    using namespace JsonFields;
    const std::string siteId = requiredText(site, "id", 64);
    const std::string name = has(site, "name") ? requiredText(site, "name", 120) : siteId;
    m_db.prepare("INSERT INTO sites(id, name) VALUES(?1, ?2)").bind(1, siteId).bind(2, name).run();

    const auto list = [&site](const char *member) {
        return site.contains(member) && site.at(member).is_array() ? site.at(member) : Json::array();
    };
    for (const Json &c : list("contractors")) {
        auto st = m_db.prepare("INSERT INTO contractors(id, site_id, name, reference, active) VALUES(?1, ?2, ?3, ?4, ?5)");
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
        auto known = m_db.prepare("SELECT 1 FROM people WHERE id = ?1");
        known.bind(1, personId);
        if (!known.step()) {
            m_db.prepare("INSERT INTO people(id, person_ref, display_name) VALUES(?1, ?2, ?3)")
                .bind(1, personId)
                .bind(2, requiredText(p, "personRef", 64))
                .bind(3, displayName)
                .run();
        }
        m_db.prepare("INSERT INTO memberships(site_id, person_id, display_name, team, contractor_id, active) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(1, siteId)
            .bind(2, personId)
            .bind(3, displayName)
            .bind(4, optionalText(p, "team", 80))
            .bind(5, optionalIdentity(p, "contractorId"))
            .bind(6, std::int64_t(has(p, "active") ? requiredBool(p, "active") : true))
            .run();
    }
    for (const Json &t : list("registeredBrisels")) {
        m_db.prepare("INSERT INTO trackers(site_id, mac, name) VALUES(?1, ?2, ?3)")
            .bind(1, siteId)
            .bind(2, WorkforceRows::normalisedMac(requiredText(t, "mac", 32)))
            .bind(3, has(t, "name") ? std::optional(requiredText(t, "name", 80)) : std::nullopt)
            .run();
    }
    for (const Json &a : list("assignments")) {
        m_db.prepare("INSERT INTO assignments(site_id, person_id, device_mac, valid_from, valid_to, reason) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(1, siteId)
            .bind(2, requiredIdentity(a, "personId"))
            .bind(3, WorkforceRows::normalisedMac(requiredText(a, "deviceMac", 32)))
            .bind(4, requiredText(a, "validFrom", 40))
            .bind(5, has(a, "validTo") ? std::optional(requiredText(a, "validTo", 40)) : std::nullopt)
            .bind(6, optionalText(a, "reason", 200))
            .run();
    }
}

Json PeopleStore::snapshot(const std::string &siteId)
{
    std::lock_guard lock(m_mutex);
    return WorkforceRows::snapshot(m_db, siteId);
}

Json PeopleStore::read(const std::function<Json(SqliteDatabase &)> &work)
{
    std::lock_guard lock(m_mutex);
    return work(m_db);
}

ChangeOutcome PeopleStore::applyChange(const std::string &siteId, const std::string &requestId,
                                       const std::string &fingerprint,
                                       const std::function<std::pair<int, Json>(SqliteDatabase &)> &work)
{
    std::lock_guard lock(m_mutex);
    SqliteTransaction tx(m_db);

    auto earlier = m_db.prepare("SELECT fingerprint, status, reply FROM change_requests "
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
    m_db.exec("SAVEPOINT change_work");
    try {
        auto [status, reply] = work(m_db);
        outcome.status = status;
        outcome.body = reply.dump();
        m_db.exec("RELEASE change_work");
    } catch (const ApiError &refusal) {
        m_db.exec("ROLLBACK TO change_work");
        m_db.exec("RELEASE change_work");
        outcome.status = refusal.status();
        outcome.body = Json{{"error", refusal.what()}, {"requestId", requestId}}.dump();
    }

    m_db.prepare("INSERT INTO change_requests(site_id, request_id, fingerprint, status, reply, created_at) "
                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, siteId)
        .bind(2, requestId)
        .bind(3, fingerprint)
        .bind(4, std::int64_t(outcome.status))
        .bind(5, outcome.body)
        .bind(6, WorkforceRows::nowText())
        .run();
    tx.commit();
    return outcome;
}
