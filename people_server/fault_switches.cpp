/*
 * Keeps a set of fault settings that can be changed at run time and answers whether a request
 * should be delayed, failed or dropped; carrying that out is left to the caller. New settings are
 * validated as a whole before they take effect. A mutex guards the settings, the compiled pattern
 * and the delay counter, so requests and updates may come from different threads.
 */
#include "fault_switches.h"

#include "api_error.h"

FaultSwitches::FaultSwitches(const Settings &settings)
{
    validate(settings);
    m_settings = settings;
    m_failPattern = std::regex(settings.failPath);
}

void FaultSwitches::validate(const Settings &settings)
{
    if (settings.delayMs < 0 || settings.delayMs > 120000)
        throw ApiError(422, "delayMs must be 0 to 120000.");
    if (settings.failStatus != 0 && (settings.failStatus < 400 || settings.failStatus > 599))
        throw ApiError(422, "failStatus must be 0 or 400 to 599.");
    if (settings.dropAfterApply < -1)
        throw ApiError(422, "dropAfterApply must be -1 (every change), 0 (off) or a count.");
    try {
        // Compiled just to see whether it throws, so that a bad pattern is refused with 422 before
        // anything is stored.
        std::regex check(settings.failPath);
    } catch (const std::regex_error &) {
        throw ApiError(422, "failPath is not a valid regular expression.");
    }
}

void FaultSwitches::update(const Json &changes)
{
    if (!changes.is_object())
        throw ApiError(400, "The request body must be a JSON object.");
    std::lock_guard lock(m_mutex);
    // Changes go into a copy, so a refused value leaves the current settings untouched, and absent
    // names keep their values. The lock is held from this copy to the final assignment, so two
    // updates cannot overwrite each other's changes.
    Settings next = m_settings;
    const auto integer = [&changes](const char *name, int &target) {
        if (!changes.contains(name))
            return;
        if (!changes.at(name).is_number_integer())
            throw ApiError(422, std::string(name) + " must be an integer.");
        target = changes.at(name).get<int>();
    };
    integer("delayMs", next.delayMs);
    integer("failStatus", next.failStatus);
    integer("dropAfterApply", next.dropAfterApply);
    if (changes.contains("failPath")) {
        if (!changes.at("failPath").is_string())
            throw ApiError(422, "failPath must be a string.");
        next.failPath = changes.at("failPath").get<std::string>();
    }
    validate(next);
    // Pattern and settings change under one lock, so failureFor() never pairs a new status with an
    // old pattern.
    m_failPattern = std::regex(next.failPath);
    m_settings = next;
}

Json FaultSwitches::toJson()
{
    std::lock_guard lock(m_mutex);
    Json out;
    out["delayMs"] = m_settings.delayMs;
    out["failStatus"] = m_settings.failStatus;
    out["failPath"] = m_settings.failPath;
    // Shows the count still left, since takeDrop() lowers it.
    out["dropAfterApply"] = m_settings.dropAfterApply;
    return out;
}

int FaultSwitches::delayMs()
{
    std::lock_guard lock(m_mutex);
    // Each call with a delay set counts as one delayed request, so ask once per request.
    if (m_settings.delayMs > 0)
        ++m_delayed;
    return m_settings.delayMs;
}

int FaultSwitches::delayedRequests()
{
    std::lock_guard lock(m_mutex);
    return m_delayed;
}

std::optional<int> FaultSwitches::failureFor(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    // The search matches anywhere in the path: "/people" also hits "/api/people/7".
    if (m_settings.failStatus == 0 || !std::regex_search(path, m_failPattern))
        return std::nullopt;
    return m_settings.failStatus;
}

bool FaultSwitches::takeDrop()
{
    std::lock_guard lock(m_mutex);
    if (m_settings.dropAfterApply == 0)
        return false;
    // A count of 2 answers true twice and then false, while -1 is never lowered and keeps
    // answering true.
    if (m_settings.dropAfterApply > 0)
        --m_settings.dropAfterApply;
    return true;
}
