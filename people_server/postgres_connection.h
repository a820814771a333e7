#pragma once

#include "sql_connection.h"

#include <string>
#include <unordered_map>

struct pg_conn;

// A PostgreSQL connection through libpq. Every statement with values is
// prepared once per connection and run with its values sent apart from the
// SQL text. Writes run serialisable: a conflict with another instance's
// transaction fails with a retryable SqlError instead of mixing the two.
class PostgresConnection final : public SqlConnection
{
public:
    explicit PostgresConnection(const std::string &uri);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    Dialect dialect() const override { return Dialect::Postgres; }
    void exec(const std::string &sql) override;
    SqlStatement prepare(std::string_view sql) override;
    void beginWrite() override;
    void beginRead() override;
    bool isBroken() const override;

    // ?1 ?2 ... as $1 $2 ..., leaving quoted text alone.
    static std::string withDollarParameters(std::string_view sql);

private:
    pg_conn *m_conn = nullptr;
    struct Prepared
    {
        std::string name;
        int parameters = 0;
    };
    std::unordered_map<std::string, Prepared> m_prepared; // by SQL text
};
