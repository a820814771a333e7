/*
 * Implements SqlConnection and its statements on the SQLite C library. prepare() compiles SQL into
 * a SqliteStatement, which the caller binds, steps and reads through SqlStatement, while exec()
 * runs fixed SQL directly. Failures after opening leave as SqlError, marked retryable when SQLite
 * was busy or locked. Statements keep the raw handle, so they must be destroyed before their
 * connection.
 */
#include "sqlite_connection.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    // The low byte is the primary result code; an extended code such as SQLITE_BUSY_SNAPSHOT would
    // otherwise match neither comparison below.
    const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_ERROR;
    // Another connection holds the file's lock: nothing was done, try again.
    const bool retryable = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    throw SqlError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"), retryable);
}

class SqliteStatement final : public SqlStatementBackend
{
public:
    SqliteStatement(sqlite3 *db, std::string_view sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(db, "prepare");
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bindText(int index, std::string_view value) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may be gone
        // by the time step() runs.
        if (sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail(m_db, "bind");
    }
    void bindInteger(int index, std::int64_t value) override
    {
        if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
            fail(m_db, "bind");
    }
    void bindNull(int index) override
    {
        if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
            fail(m_db, "bind");
    }
    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(m_db, "step");
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::string text(int column) const override
    {
        // The order matters: sqlite3_column_text may convert the value to UTF-8, and the byte
        // count must describe the converted text. NULL comes back as an empty string, so use
        // isNull() to tell them apart.
        const auto *data = sqlite3_column_text(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        return data ? std::string(reinterpret_cast<const char *>(data), size_t(size)) : std::string();
    }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

SqliteConnection::SqliteConnection(const std::string &path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails; it holds the message and must
        // still be closed, so the text is copied first.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    // SQLite keeps this setting per connection, so each new one has to turn it on.
    exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_db);
}

void SqliteConnection::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        const int code = sqlite3_errcode(m_db) & 0xff;
        throw SqlError(message, code == SQLITE_BUSY || code == SQLITE_LOCKED);
    }
}

SqlStatement SqliteConnection::prepare(std::string_view sql)
{
    return SqlStatement(std::make_unique<SqliteStatement>(m_db, sql));
}

void SqliteConnection::beginWrite()
{
    // Takes the write lock now, waiting up to the 5000 ms busy timeout, rather than at the first
    // write, where a transaction that has already read may fail as busy.
    exec("BEGIN IMMEDIATE");
}

void SqliteConnection::beginRead()
{
    exec("BEGIN");
}
