#pragma once

class SqlConnection;

// The tables of the people server, created or brought up to date at start.
// The schema_version table holds the version a database is at; each step
// runs once, in order, in one transaction with the version it reaches.
namespace SchemaMigrations {

int latestVersion();
// Throws SqlError when the database is newer than this program knows.
void migrate(SqlConnection &db);

} // namespace SchemaMigrations
