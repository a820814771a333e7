#pragma once

#include "sql_connection.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Connections to one database, opened when first needed and shared by the
// server's threads; a thread waits while all of them are in use.
class SqlPool final
{
public:
    SqlPool(std::string location, std::size_t maxConnections);

    class Lease final
    {
    public:
        Lease(SqlPool &pool, std::unique_ptr<SqlConnection> connection);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        SqlConnection &operator*() { return *m_connection; }
        SqlConnection *operator->() { return m_connection.get(); }

    private:
        SqlPool &m_pool;
        std::unique_ptr<SqlConnection> m_connection;
    };

    Lease lease();
    const std::string &location() const { return m_location; }

private:
    void giveBack(std::unique_ptr<SqlConnection> connection);

    std::string m_location;
    std::size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    std::size_t m_open = 0;
};
