#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class PeopleStore;

// Failed sign-ins, counted per user name and per client address in the
// database, so that every server instance sees them. From the limit on, each
// further attempt waits out a block twice as long as the one before; a
// success clears the user name's count.
class SignInThrottle final
{
public:
    struct Settings
    {
        int perUser = 5;
        // Higher: one office behind one address has many users.
        int perAddress = 30;
        std::chrono::milliseconds firstBlock{1000};
        std::chrono::milliseconds longestBlock{15 * 60 * 1000};
        // A count with no failure for this long starts again from zero.
        std::chrono::milliseconds window{15 * 60 * 1000};
    };

    SignInThrottle(PeopleStore &store, Settings settings);

    // Counts the attempt before its password is checked, so that guesses
    // sent in parallel cannot pass the limit either. Returns how long to wait
    // when the user name or the address is blocked (and counts nothing).
    std::optional<std::chrono::milliseconds> begin(const std::string &username, const std::string &address,
                                                   std::int64_t nowMs);
    // The attempt was right: the user name starts afresh, and the address no
    // longer counts this attempt (its earlier failures stay, or one account of
    // an attacker would unblock guessing at every other).
    void succeeded(const std::string &username, const std::string &address, std::int64_t nowMs);

    static std::int64_t nowMs();

private:
    PeopleStore &m_store;
    Settings m_settings;
};
