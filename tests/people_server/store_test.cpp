/*
 * Builds a database in the first table layout with raw SQL, opens it through PeopleStore and
 * checks what became of its rows. The store's own snapshot and its replay of a saved change show
 * the data, while a separate SQLite connection reads the version the migration left behind. That
 * same version is then raised by one, so that the next PeopleStore on the file has to refuse it.
 */
#include "people_store.h"
#include "schema_migrations.h"
#include "sqlite_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

std::filesystem::path freshFolder()
{
    // The random number in the name gives each run a folder of its own, since create_directories
    // also accepts one that already exists.
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() / ("people-store-test-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A file written by the first release: its tables, no version table, and
// trackers whose order was only their row order.
void writeFirstLayout(const std::string &path)
{
    SqliteConnection db(path);
    // The rows are picked for the checks that follow. The ff tracker goes in before the aa one, so
    // sorting by mac would swap them and show that the row order was lost. The assignment is
    // already closed and has a reason, and the change request has fingerprint 'f', which a retry
    // must repeat.
    db.exec(R"sql(
CREATE TABLE sites(id TEXT PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE users(username TEXT PRIMARY KEY, password_hash TEXT NOT NULL);
CREATE TABLE user_sites(username TEXT NOT NULL REFERENCES users(username) ON DELETE CASCADE,
  site_id TEXT NOT NULL REFERENCES sites(id), PRIMARY KEY(username, site_id));
CREATE TABLE contractors(id TEXT PRIMARY KEY, site_id TEXT NOT NULL REFERENCES sites(id), name TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '', active INTEGER NOT NULL DEFAULT 1);
CREATE TABLE people(id TEXT PRIMARY KEY, person_ref TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL);
CREATE TABLE memberships(site_id TEXT NOT NULL REFERENCES sites(id), person_id TEXT NOT NULL REFERENCES people(id),
  display_name TEXT NOT NULL, team TEXT NOT NULL DEFAULT '', contractor_id TEXT REFERENCES contractors(id),
  active INTEGER NOT NULL DEFAULT 1, revision INTEGER NOT NULL DEFAULT 1, PRIMARY KEY(site_id, person_id));
CREATE TABLE trackers(site_id TEXT NOT NULL REFERENCES sites(id), mac TEXT NOT NULL, name TEXT,
  PRIMARY KEY(site_id, mac));
CREATE TABLE assignments(id INTEGER PRIMARY KEY AUTOINCREMENT, site_id TEXT NOT NULL, person_id TEXT NOT NULL,
  device_mac TEXT NOT NULL, valid_from TEXT NOT NULL, valid_to TEXT, reason TEXT NOT NULL DEFAULT '',
  FOREIGN KEY(site_id, person_id) REFERENCES memberships(site_id, person_id),
  FOREIGN KEY(site_id, device_mac) REFERENCES trackers(site_id, mac));
CREATE TABLE change_requests(site_id TEXT NOT NULL, request_id TEXT NOT NULL, fingerprint TEXT NOT NULL,
  status INTEGER NOT NULL, reply TEXT NOT NULL, created_at TEXT NOT NULL, PRIMARY KEY(site_id, request_id));
INSERT INTO sites VALUES('s', 'Old site');
INSERT INTO people VALUES('p-1', 'R-1', 'Ana');
INSERT INTO memberships(site_id, person_id, display_name) VALUES('s', 'p-1', 'Ana');
INSERT INTO trackers VALUES('s', 'ff:00:00:00:00:09', 'Last registered first');
INSERT INTO trackers VALUES('s', 'aa:00:00:00:00:01', NULL);
INSERT INTO assignments(site_id, person_id, device_mac, valid_from, valid_to, reason)
  VALUES('s', 'p-1', 'aa:00:00:00:00:01', '2026-01-01T08:00:00Z', '2026-01-02T08:00:00Z', 'Lost it');
INSERT INTO change_requests VALUES('s', 'r-old', 'f', 201, '{"ok":true}', '2026-01-01T08:00:00Z');
)sql");
}

// Gives -1 when schema_version exists but holds no row, a value that cannot pass for a migrated
// file.
std::int64_t versionOf(const std::string &path)
{
    SqliteConnection db(path);
    auto st = db.prepare("SELECT version FROM schema_version");
    return st.step() ? st.integer(0) : -1;
}

TEST(SchemaTest, FileOfTheFirstLayoutIsMigratedInPlaceAndKeepsItsData)
{
    const auto dir = freshFolder();
    const std::string path = (dir / "people.db").string();
    writeFirstLayout(path);
    {
        // The inner scope ends the store before versionOf opens the file over a connection of its
        // own.
        PeopleStore store(path);
        const Json snap = store.snapshot("s");
        ASSERT_EQ(snap.at("registeredBrisels").size(), 2u);
        EXPECT_EQ(snap.at("registeredBrisels").at(0).at("mac"), "ff:00:00:00:00:09");
        const Json &old = snap.at("assignments").at(0);
        EXPECT_EQ(old.at("reason"), "Lost it");
        // The first layout has no column for a return reason, so the migrated row must show null
        // and not a copy of the old reason.
        EXPECT_TRUE(old.at("returnReason").is_null());
        // Outcomes stored before the upgrade still answer their retries.
        const ChangeOutcome replay = store.applyChange("s", "r-old", "f", [](SqlConnection &) -> std::pair<int, Json> {
            // Runs only if the stored outcome is not found. Its 500 differs from the stored 201,
            // so the status check below would fail as well.
            ADD_FAILURE() << "a stored change ran again";
            return {500, nullptr};
        });
        EXPECT_TRUE(replay.replayed);
        EXPECT_EQ(replay.status, 201);
    }
    EXPECT_EQ(versionOf(path), SchemaMigrations::latestVersion());
    // A second start finds nothing left to do.
    EXPECT_NO_THROW(PeopleStore{path});

    // A database from a newer program is left alone.
    {
        SqliteConnection db(path);
        // The version was just found equal to latestVersion(), so this makes it exactly one too
        // high.
        db.exec("UPDATE schema_version SET version = version + 1");
    }
    EXPECT_THROW(PeopleStore{path}, SqlError);
    std::filesystem::remove_all(dir);
}

} // namespace
