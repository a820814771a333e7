#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A database failure. A retryable one (a serialisation conflict, a busy or
// lost connection) leaves nothing applied, so the whole transaction may run
// again; request identities make that safe even after an unclear commit.
class SqlError final : public std::runtime_error
{
public:
    explicit SqlError(const std::string &message, bool retryable = false)
        : std::runtime_error(message)
        , m_retryable(retryable)
    {
    }
    bool retryable() const { return m_retryable; }

private:
    bool m_retryable;
};

// What each database does with one prepared statement.
class SqlStatementBackend
{
public:
    virtual ~SqlStatementBackend() = default;
    virtual void bindText(int index, std::string_view value) = 0;
    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    virtual bool isNull(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
};

// One prepared statement; values only ever reach SQL through bind().
// Parameters are written ?1, ?2, ... in every dialect.
class SqlStatement final
{
public:
    explicit SqlStatement(std::unique_ptr<SqlStatementBackend> backend)
        : m_backend(std::move(backend))
    {
    }

    SqlStatement &bind(int index, std::string_view value)
    {
        m_backend->bindText(index, value);
        return *this;
    }
    SqlStatement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    SqlStatement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    SqlStatement &bind(int index, std::int64_t value)
    {
        m_backend->bindInteger(index, value);
        return *this;
    }
    SqlStatement &bind(int index, const std::optional<std::string> &value)
    {
        return value ? bind(index, std::string_view(*value)) : bindNull(index);
    }
    SqlStatement &bindNull(int index)
    {
        m_backend->bindNull(index);
        return *this;
    }

    // Advances to the next row; false when the statement is done.
    bool step() { return m_backend->step(); }
    // Runs a statement and skips any rows it returns.
    void run()
    {
        while (step()) {
        }
    }

    bool isNull(int column) const { return m_backend->isNull(column); }
    std::string text(int column) const { return m_backend->text(column); }
    std::optional<std::string> optionalText(int column) const
    {
        if (isNull(column))
            return std::nullopt;
        return text(column);
    }
    std::int64_t integer(int column) const { return m_backend->integer(column); }

private:
    std::unique_ptr<SqlStatementBackend> m_backend;
};

// One connection to SQLite or PostgreSQL. Not for use by two threads at once.
class SqlConnection
{
public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~SqlConnection() = default;
    virtual Dialect dialect() const = 0;
    // Fixed statements without values: schema, transaction control.
    virtual void exec(const std::string &sql) = 0;
    virtual SqlStatement prepare(std::string_view sql) = 0;
    // A transaction whose writes conflict with no other committed one.
    virtual void beginWrite() = 0;
    // A transaction that reads one consistent state and writes nothing.
    virtual void beginRead() = 0;
    // Lost for good: the pool drops it instead of handing it out again.
    virtual bool isBroken() const { return false; }

    // An ORDER BY term for text: ignoring ASCII case, or byte by byte, the
    // same on both databases whatever the server's locale.
    std::string caselessOrder(const std::string &expression) const;
    std::string byteOrder(const std::string &expression) const;
};

// A connection to the database a --db value names: a postgresql:// (or
// postgres://) URI, otherwise a SQLite file path.
std::unique_ptr<SqlConnection> openSqlConnection(const std::string &location);
bool isPostgresLocation(const std::string &location);
