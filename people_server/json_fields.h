#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

// Reading members of request bodies. Every failed check throws ApiError 422
// naming the member, so callers read as a list of rules.
namespace JsonFields {

std::string trimmed(const std::string &text);
std::size_t characterCount(const std::string &utf8);

// The text of an identity value: a string as it is, an integer in decimal.
// Anything else has no text (nullopt).
std::optional<std::string> identityText(const Json &value);

bool has(const Json &body, const char *name);
// A string, trimmed, 1..maxLength characters.
std::string requiredText(const Json &body, const char *name, std::size_t maxLength);
// Absent or null gives "", otherwise a string, trimmed, at most maxLength characters.
std::string optionalText(const Json &body, const char *name, std::size_t maxLength);
// Absent or null gives nullopt, otherwise a string or an integer.
std::optional<std::string> optionalIdentity(const Json &body, const char *name);
std::string requiredIdentity(const Json &body, const char *name);
bool requiredBool(const Json &body, const char *name);
std::int64_t requiredInteger(const Json &body, const char *name);
// A request identity: a string of 1..128 letters, digits and - _ . :
std::string requestId(const Json &body);

} // namespace JsonFields
