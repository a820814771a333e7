/*
 * Slows repeated sign-in attempts by counting them in the database, per user name and per client
 * address. begin() counts an attempt as a failure before its result is known, or returns the wait
 * when either subject is blocked; succeeded() takes that count back, so a failed sign-in needs no
 * further call. Each reads and writes in one write transaction, so parallel attempts do not
 * overwrite each other's counts.
 */
#include "sign_in_throttle.h"

#include "people_store.h"

#include <algorithm>

namespace {

// The prefixes keep a user name and an address with the same text from sharing a row.
std::string userKey(const std::string &username)
{
    return "user:" + username;
}

std::string addressKey(const std::string &address)
{
    return "address:" + address;
}

struct Count
{
    std::int64_t failures = 0;
    std::int64_t lastMs = 0;
    std::int64_t blockedUntilMs = 0;
};

Count countOf(SqlConnection &db, const std::string &key)
{
    auto st = db.prepare("SELECT failures, last_ms, blocked_until_ms FROM sign_in_throttle WHERE subject = ?1");
    st.bind(1, key);
    if (!st.step())
        return {};
    return Count{st.integer(0), st.integer(1), st.integer(2)};
}

void store(SqlConnection &db, const std::string &key, const Count &count)
{
    db.prepare("INSERT INTO sign_in_throttle(subject, failures, last_ms, blocked_until_ms) VALUES(?1, ?2, ?3, ?4) "
               "ON CONFLICT(subject) DO UPDATE SET failures = excluded.failures, last_ms = excluded.last_ms, "
               "blocked_until_ms = excluded.blocked_until_ms")
        .bind(1, key)
        .bind(2, count.failures)
        .bind(3, count.lastMs)
        .bind(4, count.blockedUntilMs)
        .run();
}

} // namespace

SignInThrottle::SignInThrottle(PeopleStore &store, Settings settings)
    : m_store(store)
    , m_settings(settings)
{
}

// Wall-clock time, because the values are stored and compared again after a restart or by another
// server.
std::int64_t SignInThrottle::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::chrono::milliseconds> SignInThrottle::begin(const std::string &username, const std::string &address,
                                                               std::int64_t now)
{
    const struct
    {
        std::string key;
        int limit;
    } subjects[] = {{userKey(username), m_settings.perUser}, {addressKey(address), m_settings.perAddress}};
    const std::int64_t window = m_settings.window.count();

    return m_store.write([&](SqlConnection &db) -> std::optional<std::chrono::milliseconds> {
        // A row goes only when it is outside the window and its block is over, so a long block
        // outlasts the window.
        db.prepare("DELETE FROM sign_in_throttle WHERE last_ms < ?1 AND blocked_until_ms < ?2")
            .bind(1, now - window)
            .bind(2, now)
            .run();
        Count counts[2];
        std::int64_t waitMs = 0;
        for (int i = 0; i < 2; ++i) {
            counts[i] = countOf(db, subjects[i].key);
            waitMs = std::max(waitMs, counts[i].blockedUntilMs - now);
        }
        // The longer of the two waits applies. A blocked attempt is not counted and does not
        // extend the block.
        if (waitMs > 0)
            return std::chrono::milliseconds(waitMs);
        for (int i = 0; i < 2; ++i) {
            Count &count = counts[i];
            count.failures = count.lastMs < now - window ? 1 : count.failures + 1;
            count.lastMs = now;
            count.blockedUntilMs = 0;
            if (count.failures >= subjects[i].limit) {
                // With a limit of 5 and a first block of 1000 ms, failure 5 blocks for 1000,
                // failure 6 for 2000 and failure 7 for 4000, up to longestBlock. The cap of 30
                // keeps the shift in range.
                const std::int64_t doublings = std::min<std::int64_t>(count.failures - subjects[i].limit, 30);
                const std::int64_t block = std::min(m_settings.firstBlock.count() << doublings,
                                                    m_settings.longestBlock.count());
                count.blockedUntilMs = now + block;
            }
            store(db, subjects[i].key, count);
        }
        return std::nullopt;
    });
}

void SignInThrottle::succeeded(const std::string &username, const std::string &address, std::int64_t now)
{
    m_store.write([&](SqlConnection &db) {
        db.prepare("DELETE FROM sign_in_throttle WHERE subject = ?1").bind(1, userKey(username)).run();
        const std::string key = addressKey(address);
        Count count = countOf(db, key);
        if (count.failures == 0)
            return;
        // Only one attempt is taken back, since other users may share the address. With a limit of
        // 20, going from 20 to 19 lifts the block; going from 21 to 20 leaves it.
        --count.failures;
        if (count.failures < m_settings.perAddress)
            count.blockedUntilMs = std::min(count.blockedUntilMs, now);
        store(db, key, count);
    });
}
