#include "token_registry.h"

#include "password_hasher.h"

TokenRegistry::TokenRegistry(std::chrono::seconds lifetime)
    : m_lifetime(lifetime)
{
}

std::string TokenRegistry::issue(const std::string &username)
{
    // 32 random bytes: 256 bits.
    std::string token = PasswordHasher::randomToken(32);
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    dropExpired(now);
    m_entries[PasswordHasher::digestHex(token)] = Entry{username, now + m_lifetime};
    return token;
}

std::optional<std::string> TokenRegistry::userFor(const std::string &token)
{
    if (token.empty())
        return std::nullopt;
    const std::string key = PasswordHasher::digestHex(token);
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    if (Clock::now() >= it->second.expires) {
        m_entries.erase(it);
        return std::nullopt;
    }
    return it->second.username;
}

void TokenRegistry::dropExpired(Clock::time_point now)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now >= it->second.expires)
            it = m_entries.erase(it);
        else
            ++it;
    }
}
