#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Bearer tokens handed out at sign-in. Only a digest of each token is kept,
// so a memory dump or a debug print of the registry reveals no usable token.
class TokenRegistry final
{
public:
    using Clock = std::chrono::steady_clock;

    explicit TokenRegistry(std::chrono::seconds lifetime);

    std::string issue(const std::string &username);
    // The user the token was issued to, while it has not expired.
    std::optional<std::string> userFor(const std::string &token);
    std::chrono::seconds lifetime() const { return m_lifetime; }

private:
    struct Entry
    {
        std::string username;
        Clock::time_point expires;
    };
    void dropExpired(Clock::time_point now);

    std::chrono::seconds m_lifetime;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};
