/*
 * Hands out database connections up to a fixed maximum: lease() reuses an idle one or opens
 * another, and the Lease's destructor returns it through giveBack(), which wakes a waiter. The
 * pool must outlive its leases.
 */
#include "sql_pool.h"

SqlPool::SqlPool(std::string location, std::size_t maxConnections)
    : m_location(std::move(location))
    , m_max(maxConnections == 0 ? 1 : maxConnections)
{
}

SqlPool::Lease::Lease(SqlPool &pool, std::unique_ptr<SqlConnection> connection)
    : m_pool(pool)
    , m_connection(std::move(connection))
{
}

SqlPool::Lease::~Lease()
{
    m_pool.giveBack(std::move(m_connection));
}

SqlPool::Lease SqlPool::lease()
{
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_idle.empty() || m_open < m_max; });
    if (!m_idle.empty()) {
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    // The slot is taken before unlocking, so a slow open holds up no other thread and m_open still
    // cannot pass m_max.
    ++m_open;
    lock.unlock();
    try {
        return Lease(*this, openSqlConnection(m_location));
    } catch (...) {
        lock.lock();
        --m_open;
        m_returned.notify_one();
        throw;
    }
}

void SqlPool::giveBack(std::unique_ptr<SqlConnection> connection)
{
    std::lock_guard lock(m_mutex);
    if (connection && !connection->isBroken())
        m_idle.push_back(std::move(connection));
    else
        --m_open;
    m_returned.notify_one();
}
