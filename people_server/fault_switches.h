#pragma once

#include "json_fields.h"

#include <mutex>
#include <optional>
#include <regex>
#include <string>

// Switches that make the server misbehave on purpose, for testing clients:
// a delay before every reply, a forced failure status for matching paths, and
// dropping the connection after a change was applied.
class FaultSwitches final
{
public:
    struct Settings
    {
        int delayMs = 0;
        int failStatus = 0;          // 0: off
        std::string failPath = ".*"; // ECMAScript regex over the request path
        int dropAfterApply = 0;      // replies left to drop; -1: every one
    };

    FaultSwitches() = default;
    explicit FaultSwitches(const Settings &settings);

    // Replaces the members given; throws ApiError 422 on a bad value and then
    // changes nothing.
    void update(const Json &changes);
    Json toJson();

    // The delay for a request about to be handled; each request it delays
    // is counted, so that a test can tell when one has reached its handler.
    int delayMs();
    int delayedRequests();
    std::optional<int> failureFor(const std::string &path);
    // True when this change's reply must be dropped; counts it down.
    bool takeDrop();

    static void validate(const Settings &settings);

private:
    std::mutex m_mutex;
    Settings m_settings;
    int m_delayed = 0;
    std::regex m_failPattern{".*"};
};
