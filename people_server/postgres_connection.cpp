/*
 * Runs SQL over one libpq connection behind the SqlConnection interface. prepare() rewrites ?N to
 * $N, prepares each distinct text once and hands out a PostgresStatement, which collects the bound
 * values, executes at its first step() and then walks the fetched rows. check() turns failed
 * results into SqlError, whose retryable flag decides whether PeopleStore runs the transaction
 * again. Statements borrow the connection and must not outlive it.
 */
#include "postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult *)>;

Result wrap(PGresult *result)
{
    return Result(result, PQclear);
}

bool retryableState(const char *state)
{
    // There is no SQLSTATE when libpq itself reports the failure; fail() then goes by the
    // connection's status.
    if (!state)
        return false;
    const std::string code = state;
    // Serialisation failure, deadlock, and a key another transaction has just
    // taken: each rolls the whole transaction back, and a rerun sees the
    // other's outcome. Class 08 is a lost connection.
    return code == "40001" || code == "40P01" || code == "23505" || code.rfind("08", 0) == 0;
}

// Copies the text into the exception, since the result is freed as the throw unwinds. The
// connection's message stands in when there is no result or its message is empty.
[[noreturn]] void fail(pg_conn *conn, const PGresult *result, const char *what)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const bool lost = PQstatus(conn) == CONNECTION_BAD;
    std::string message = std::string(what) + ": ";
    const char *text = result ? PQresultErrorMessage(result) : nullptr;
    message += text && *text ? text : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    throw SqlError(message, lost || retryableState(state));
}

// A null result, which libpq gives when it runs out of memory or cannot send, counts as a fatal
// error. A query that finds no rows is PGRES_TUPLES_OK and passes.
void check(pg_conn *conn, const Result &result, const char *what)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(conn, result.get(), what);
}

void ignoreNotice(void *, const char *)
{
}

// The largest N of the ?N placeholders outside quotes.
int highestParameter(std::string_view sql)
{
    const std::string dollars = PostgresConnection::withDollarParameters(sql);
    int highest = 0;
    char quote = 0;
    for (std::size_t i = 0; i < dollars.size(); ++i) {
        const char c = dollars[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '$') {
            int n = 0;
            while (i + 1 < dollars.size() && dollars[i + 1] >= '0' && dollars[i + 1] <= '9')
                n = n * 10 + (dollars[++i] - '0');
            highest = std::max(highest, n);
        }
    }
    return highest;
}

// Values are kept as owned text until step() sends them; a slot that was not bound goes out as
// NULL. A statement runs once: binding after the first step() does not change the rows already
// fetched.
class PostgresStatement final : public SqlStatementBackend
{
public:
    PostgresStatement(pg_conn *conn, std::string name, int parameterCount)
        : m_conn(conn)
        , m_name(std::move(name))
        , m_values(std::size_t(parameterCount))
        , m_result(nullptr, PQclear)
    {
    }

    void bindText(int index, std::string_view value) override { slot(index) = std::string(value); }
    void bindInteger(int index, std::int64_t value) override { slot(index) = std::to_string(value); }
    void bindNull(int index) override { slot(index).reset(); }

    bool step() override
    {
        if (!m_result) {
            std::vector<const char *> values;
            values.reserve(m_values.size());
            for (const auto &value : m_values)
                values.push_back(value ? value->c_str() : nullptr);
            m_result = wrap(PQexecPrepared(m_conn, m_name.c_str(), int(values.size()), values.data(), nullptr,
                                           nullptr, 0));
            check(m_conn, m_result, "statement");
            m_row = -1;
        }
        // m_row starts at -1, so two rows give true, true, false, and an INSERT without RETURNING
        // gives false at once.
        return ++m_row < PQntuples(m_result.get());
    }
    bool isNull(int column) const override { return PQgetisnull(m_result.get(), m_row, column) != 0; }
    std::string text(int column) const override
    {
        return std::string(PQgetvalue(m_result.get(), m_row, column),
                           std::size_t(PQgetlength(m_result.get(), m_row, column)));
    }
    std::int64_t integer(int column) const override
    {
        // libpq hands back an empty string for NULL, so this reads it as 0 and text() as empty;
        // isNull() tells the difference.
        return std::strtoll(PQgetvalue(m_result.get(), m_row, column), nullptr, 10);
    }

private:
    std::optional<std::string> &slot(int index)
    {
        if (index < 1 || std::size_t(index) > m_values.size())
            throw SqlError("bind: no parameter " + std::to_string(index));
        return m_values[std::size_t(index - 1)];
    }

    pg_conn *m_conn;
    std::string m_name;
    std::vector<std::optional<std::string>> m_values;
    Result m_result;
    int m_row = -1;
};

} // namespace

PostgresConnection::PostgresConnection(const std::string &uri)
{
    const char *keys[] = {"dbname", "client_encoding", "application_name", nullptr};
    const char *values[] = {uri.c_str(), "UTF8", "people_server", nullptr};
    // The final 1 makes libpq expand the URI given as dbname; the entries after it override the
    // same settings in the URI.
    m_conn = PQconnectdbParams(keys, values, 1);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        // The destructor does not run for a constructor that throws, so the connection has to be
        // freed here.
        PQfinish(m_conn);
        m_conn = nullptr;
        throw SqlError("cannot connect to PostgreSQL: " + message, true);
    }
    // "relation already exists, skipping" and the like are not for the log.
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(m_conn);
}

bool PostgresConnection::isBroken() const
{
    return PQstatus(m_conn) != CONNECTION_OK;
}

void PostgresConnection::exec(const std::string &sql)
{
    check(m_conn, wrap(PQexec(m_conn, sql.c_str())), "statement");
}

// Turns id = ?1 AND x = '?2' into id = $1 AND x = '?2'. Only the question mark is replaced; the
// digits are copied by the following rounds.
std::string PostgresConnection::withDollarParameters(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote reopens at once on the next character
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            out += '$';
            continue;
        }
        out += c;
    }
    return out;
}

// The cache key is the whole SQL text, so values belong in binds: written into the text, each
// would leave another prepared statement on the server. Names stay unique because entries are not
// removed, and prepared statements outlast a rollback, so the cache stays valid.
SqlStatement PostgresConnection::prepare(std::string_view sql)
{
    const std::string key(sql);
    auto known = m_prepared.find(key);
    if (known == m_prepared.end()) {
        Prepared prepared{"s" + std::to_string(m_prepared.size() + 1), highestParameter(sql)};
        const Result result = wrap(PQprepare(m_conn, prepared.name.c_str(), withDollarParameters(sql).c_str(), 0, nullptr));
        check(m_conn, result, "prepare");
        known = m_prepared.emplace(key, std::move(prepared)).first;
    }
    return SqlStatement(std::make_unique<PostgresStatement>(m_conn, known->second.name, known->second.parameters));
}

void PostgresConnection::beginWrite()
{
    // A conflict can surface at a later statement or at COMMIT, as state 40001, which
    // retryableState() accepts.
    exec("BEGIN ISOLATION LEVEL SERIALIZABLE");
}

void PostgresConnection::beginRead()
{
    // The transaction's queries all see the snapshot taken by the first one, and writes to tables
    // are refused.
    exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}
