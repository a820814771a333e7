#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class PeopleStore;

// Bearer tokens handed out at sign-in, kept in the database so that every
// server instance knows them. Only a digest of each token is stored, so the
// database or a dump of it reveals no usable token.
class TokenRegistry final
{
public:
    TokenRegistry(PeopleStore &store, std::chrono::seconds lifetime);

    std::string issue(const std::string &username);
    // The user the token was issued to, while it has not expired.
    std::optional<std::string> userFor(const std::string &token);
    std::chrono::seconds lifetime() const { return m_lifetime; }

    // Ends every token of the user; returns how many there were.
    static std::int64_t revokeAll(PeopleStore &store, const std::string &username);

private:
    PeopleStore &m_store;
    std::chrono::seconds m_lifetime;
};
