/*
 * Picks SQLite or PostgreSQL by the location's prefix and builds ORDER BY terms that sort text
 * alike on both.
 */
#include "sql_connection.h"

#include "postgres_connection.h"
#include "sqlite_connection.h"

std::string SqlConnection::caselessOrder(const std::string &expression) const
{
    if (dialect() == Dialect::Sqlite)
        return expression + " COLLATE NOCASE";
    // Under the C collation lower() changes only A to Z, as NOCASE does, so É and é stay
    // different.
    return "lower(" + expression + " COLLATE \"C\")";
}

std::string SqlConnection::byteOrder(const std::string &expression) const
{
    if (dialect() == Dialect::Sqlite)
        return expression;
    return expression + " COLLATE \"C\"";
}

bool isPostgresLocation(const std::string &location)
{
    // Searching back from position 0 can match only at the start.
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<SqlConnection> openSqlConnection(const std::string &location)
{
    if (isPostgresLocation(location))
        return std::make_unique<PostgresConnection>(location);
    return std::make_unique<SqliteConnection>(location);
}
