#pragma once

#include "sql_connection.h"

struct sqlite3;

// A SQLite file. Writers take the file's lock at the start of a transaction,
// so two transactions never interleave their writes.
class SqliteConnection final : public SqlConnection
{
public:
    explicit SqliteConnection(const std::string &path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void exec(const std::string &sql) override;
    SqlStatement prepare(std::string_view sql) override;
    void beginWrite() override;
    void beginRead() override;

private:
    sqlite3 *m_db = nullptr;
};
