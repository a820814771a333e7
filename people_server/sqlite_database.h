#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement; values only ever reach SQL through bind().
class SqliteStatement final
{
public:
    SqliteStatement(sqlite3 *db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, std::string_view value);
    SqliteStatement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    SqliteStatement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    SqliteStatement &bind(int index, std::int64_t value);
    SqliteStatement &bind(int index, const std::optional<std::string> &value);
    SqliteStatement &bindNull(int index);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::int64_t integer(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

class SqliteDatabase final
{
public:
    explicit SqliteDatabase(const std::string &path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // For fixed statements without values (schema, transaction control).
    void exec(const char *sql);
    SqliteStatement prepare(std::string_view sql);
    std::int64_t lastInsertRowId() const;

private:
    sqlite3 *m_db = nullptr;
};

// Rolls back unless commit() was called.
class SqliteTransaction final
{
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;
    void commit();

private:
    SqliteDatabase &m_db;
    bool m_done = false;
};
