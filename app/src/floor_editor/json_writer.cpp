/*
 * Serializes a JSON tree to compact text by appending to one string, so no partial results are
 * copied from one nesting level to the next. Containers are walked in a loop over an explicit
 * stack, scalars are written in place, and member names and string values go through the same
 * escaping. Malformed UTF-8 is replaced rather than refused. The value text for readers takes the
 * same route, except that a top-level string is given bare, without quotes or escapes.
 */
#include "floor_editor/json_writer.h"

#include "floor_editor/number_text.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Length of the well-formed UTF-8 sequence starting at text[i], or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0x80 to 0xBF are continuation bytes out of place, and 0xC0 and 0xC1 could only start
    // overlong forms, so the range begins at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // These leads narrow the range of the second byte only: below 0xA0 after 0xE0, or below
        // 0x90 after 0xF0, the form would be overlong, and above 0x8F after 0xF4 it would pass
        // U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

void appendScalar(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    // Kept apart from the signed case, where a value above the int64 range would come out
    // negative.
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        // numberTextUtf8 would answer with the words NaN or Infinity, which are not JSON tokens.
        if (std::isfinite(number))
            out += numberTextUtf8(number);
        else
            out += "null";
        break;
    }
    case Json::value_t::string:
        appendJsonString(out, value.get_ref<const std::string &>());
        break;
    default:
        // Binary values and discarded ones never come from reading JSON text.
        out += "null";
        break;
    }
}

} // namespace

void appendJsonString(std::string &out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += char(c);
                }
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(utf8, i);
        // Only the one byte is given up, so reading resumes at the very next one: E2 82 41 becomes
        // two U+FFFD followed by the letter A, and the A is not swallowed.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

void appendCompactJson(std::string &out, const Json &value)
{
    // An explicit stack, so that deep nesting costs heap rather than the
    // call stack.
    struct Frame
    {
        const Json *container;
        Json::const_iterator next;
        bool first;
    };
    if (!value.is_structured()) {
        appendScalar(out, value);
        return;
    }
    std::vector<Frame> stack;
    out += value.is_object() ? '{' : '[';
    stack.push_back({&value, value.cbegin(), true});
    while (!stack.empty()) {
        // This reference dies when the push below makes the vector grow, so the frame must be
        // brought fully up to date before that and not touched after it.
        Frame &frame = stack.back();
        if (frame.next == frame.container->cend()) {
            out += frame.container->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (!frame.first)
            out += ',';
        frame.first = false;
        // Advanced before descending, so that the loop goes on with the following element once the
        // nested container is closed and popped.
        const auto current = frame.next++;
        if (frame.container->is_object()) {
            appendJsonString(out, current.key());
            out += ':';
        }
        const Json &element = *current;
        if (element.is_structured()) {
            out += element.is_object() ? '{' : '[';
            stack.push_back({&element, element.cbegin(), true});
        } else {
            appendScalar(out, element);
        }
    }
}

std::string compactJson(const Json &value)
{
    std::string out;
    appendCompactJson(out, value);
    return out;
}

QString jsonValueText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(compactJson(value));
}
