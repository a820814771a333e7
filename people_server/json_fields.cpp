/*
 * Reads single members out of a parsed JSON body and turns each broken rule into an ApiError that
 * names the member. The readers first ask has(), which treats null like a missing member, then
 * check the type, and only then convert. Text is trimmed before its length is judged, while
 * identities and request ids are taken as sent.
 */
#include "json_fields.h"

#include "api_error.h"

namespace JsonFields {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Being noreturn, it lets callers use the value right after a failed check without an else.
[[noreturn]] void refuse(const char *name, const char *rule)
{
    throw ApiError(422, std::string(name) + " " + rule);
}

} // namespace

// Removes ASCII blanks only; text made up of blanks gives "".
std::string trimmed(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9
// does not, so the result is 1.
std::size_t characterCount(const std::string &utf8)
{
    std::size_t count = 0;
    for (const unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// The integer 42 and the string "42" give the same text. 42.0 is a floating-point number and gives
// nullopt.
std::optional<std::string> identityText(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return value.dump();
    return std::nullopt;
}

// contains() is false for anything but an object, so at() runs only where the member exists.
bool has(const Json &body, const char *name)
{
    return body.contains(name) && !body.at(name).is_null();
}

std::string requiredText(const Json &body, const char *name, std::size_t maxLength)
{
    if (!has(body, name))
        refuse(name, "is required.");
    const Json &value = body.at(name);
    if (!value.is_string())
        refuse(name, "must be a string.");
    std::string text = trimmed(value.get<std::string>());
    if (text.empty())
        refuse(name, "must not be blank.");
    // Measured after trimming, so "  abc " passes a maximum of 3.
    if (characterCount(text) > maxLength)
        throw ApiError(422, std::string(name) + " must be at most " + std::to_string(maxLength) + " characters.");
    return text;
}

// A blank string also gives "", so callers cannot tell it from an absent member.
std::string optionalText(const Json &body, const char *name, std::size_t maxLength)
{
    if (!has(body, name))
        return {};
    const Json &value = body.at(name);
    if (!value.is_string())
        refuse(name, "must be a string.");
    std::string text = trimmed(value.get<std::string>());
    if (characterCount(text) > maxLength)
        throw ApiError(422, std::string(name) + " must be at most " + std::to_string(maxLength) + " characters.");
    return text;
}

std::optional<std::string> optionalIdentity(const Json &body, const char *name)
{
    if (!has(body, name))
        return std::nullopt;
    auto text = identityText(body.at(name));
    if (!text || text->empty())
        refuse(name, "must be a non-empty string or an integer.");
    return text;
}

std::string requiredIdentity(const Json &body, const char *name)
{
    auto text = optionalIdentity(body, name);
    // Wrong types and empty strings have already thrown in optionalIdentity(), so nullopt here
    // means absent or null.
    if (!text)
        refuse(name, "is required.");
    return *text;
}

bool requiredBool(const Json &body, const char *name)
{
    if (!has(body, name))
        refuse(name, "is required.");
    if (!body.at(name).is_boolean())
        refuse(name, "must be true or false.");
    return body.at(name).get<bool>();
}

std::int64_t requiredInteger(const Json &body, const char *name)
{
    if (!has(body, name))
        refuse(name, "is required.");
    const Json &value = body.at(name);
    if (!value.is_number_integer())
        refuse(name, "must be an integer.");
    return value.get<std::int64_t>();
}

// Failures here carry status 400, not the 422 of the other readers.
std::string requestId(const Json &body)
{
    if (!has(body, "requestId"))
        throw ApiError(400, "requestId is required.");
    const Json &value = body.at("requestId");
    if (!value.is_string())
        throw ApiError(400, "requestId must be a string.");
    const std::string id = value.get<std::string>();
    // size() counts bytes, which equal characters for an accepted id, since the loop below admits
    // only ASCII.
    if (id.empty() || id.size() > 128)
        throw ApiError(400, "requestId must be 1 to 128 characters.");
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == ':';
        if (!ok)
            throw ApiError(400, "requestId may hold only letters, digits and - _ . :");
    }
    return id;
}

} // namespace JsonFields
