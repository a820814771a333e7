/*
 * Wraps the SQLite C library in owning classes whose failures throw SqliteError. A SqliteDatabase
 * holds the handle, prepare() gives a statement to bind, step and read, and a SqliteTransaction
 * groups such work until commit(). Statements and transactions refer to the database without
 * owning it, so they must be gone before it is.
 */
#include "sqlite_database.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, std::string_view sql)
    : m_db(db)
{
    // On failure SQLite leaves m_stmt null, so nothing leaks although the destructor does not run
    // after a throwing constructor.
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement &SqliteStatement::bind(int index, std::string_view value)
{
    // Parameter indexes start at 1, while the column indexes of the readers below start at 0.
    // SQLite copies the text, so a temporary may be passed.
    if (sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const std::optional<std::string> &value)
{
    // No value becomes NULL, while an empty string is bound as empty text.
    return value ? bind(index, std::string_view(*value)) : bindNull(index);
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "step");
}

void SqliteStatement::run()
{
    while (step()) {
    }
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string SqliteStatement::text(int column) const
{
    const auto *data = sqlite3_column_text(m_stmt, column);
    // Must follow sqlite3_column_text, whose conversion to UTF-8 can change the length.
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(reinterpret_cast<const char *>(data), size_t(size)) : std::string();
}

std::optional<std::string> SqliteStatement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::int64_t SqliteStatement::integer(int column) const
{
    // NULL reads as 0 here, so call isNull() first where the difference matters.
    return sqlite3_column_int64(m_stmt, column);
}

SqliteDatabase::SqliteDatabase(const std::string &path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(m_db);
}

void SqliteDatabase::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql)
{
    return SqliteStatement(m_db, sql);
}

std::int64_t SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

SqliteTransaction::SqliteTransaction(SqliteDatabase &db)
    : m_db(db)
{
    // If this throws, no transaction was opened and the destructor does not run, so no stray
    // ROLLBACK is sent.
    m_db.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    // An exception leaving a destructor would end the program, so a failed ROLLBACK is swallowed.
    // It can fail harmlessly when SQLite has already rolled back by itself after an error.
    if (!m_done) {
        try {
            m_db.exec("ROLLBACK");
        } catch (const SqliteError &) {
        }
    }
}

void SqliteTransaction::commit()
{
    // m_done is set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
    m_db.exec("COMMIT");
    m_done = true;
}
