/*
 * Issues, resolves and revokes expiring bearer tokens, with the database as the only shared state.
 * Issuing returns the plain token to the caller and stores its digest; a lookup hashes the
 * presented token the same way and matches on that digest. Expiry is kept as an absolute time in
 * milliseconds.
 */
#include "token_registry.h"

#include "password_hasher.h"
#include "people_store.h"

namespace {

// Wall-clock time, not a steady clock, because the value is stored and later compared by other
// server processes.
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TokenRegistry::TokenRegistry(PeopleStore &store, std::chrono::seconds lifetime)
    : m_store(store)
    , m_lifetime(lifetime)
{
}

std::string TokenRegistry::issue(const std::string &username)
{
    // 32 random bytes: 256 bits.
    const std::string token = PasswordHasher::randomToken(32);
    const std::string digest = PasswordHasher::digestHex(token);
    const std::int64_t now = nowMs();
    const std::int64_t expires = now + std::chrono::duration_cast<std::chrono::milliseconds>(m_lifetime).count();
    m_store.write([&](SqlConnection &db) {
        // Every issue also purges the expired tokens of all users. A token whose expiry equals now
        // counts as expired, here and in userFor.
        db.prepare("DELETE FROM tokens WHERE expires_ms <= ?1").bind(1, now).run();
        db.prepare("INSERT INTO tokens(digest, username, expires_ms) VALUES(?1, ?2, ?3)")
            .bind(1, digest)
            .bind(2, username)
            .bind(3, expires)
            .run();
    });
    return token;
}

std::optional<std::string> TokenRegistry::userFor(const std::string &token)
{
    if (token.empty())
        return std::nullopt;
    const std::string digest = PasswordHasher::digestHex(token);
    const std::int64_t now = nowMs();
    return m_store.read([&](SqlConnection &db) -> std::optional<std::string> {
        auto st = db.prepare("SELECT username FROM tokens WHERE digest = ?1 AND expires_ms > ?2");
        st.bind(1, digest).bind(2, now);
        if (!st.step())
            return std::nullopt;
        return st.text(0);
    });
}

std::int64_t TokenRegistry::revokeAll(PeopleStore &store, const std::string &username)
{
    return store.write([&](SqlConnection &db) {
        // RETURNING yields one row per deleted token, so stepping through them gives the count,
        // including expired rows not yet purged.
        auto st = db.prepare("DELETE FROM tokens WHERE username = ?1 RETURNING digest");
        st.bind(1, username);
        std::int64_t count = 0;
        while (st.step())
            ++count;
        return count;
    });
}
