/*
 * Looks members up in a JSON value and turns a missing or wrongly typed one into nullopt instead
 * of an exception.
 */
#pragma once

// Reading members of a stored element without trusting it.

#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace FloorJson {

inline std::optional<QString> stringMember(const nlohmann::ordered_json &object, const char *key)
{
    // find() gives end() for a value that is not an object, so that also reads as absent.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get_ref<const std::string &>());
}

inline std::optional<double> finiteNumber(const nlohmann::ordered_json &value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    // Integers have become doubles by now; NaN and infinities are dropped.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

inline std::optional<double> numberMember(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return finiteNumber(*found);
}

} // namespace FloorJson
