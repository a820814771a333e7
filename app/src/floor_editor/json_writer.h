#pragma once

// Our compact JSON writer for documents whose number form matters: no white
// space between tokens, object members in their stored order, integers as
// integers and every other number in number text (20.0, 0.5, 1e-7). Strings
// get standard JSON escaping; control characters are escaped, everything else
// is written as UTF-8 (a byte sequence that is not UTF-8 becomes U+FFFD, so
// the output always reads back). A number that is not finite, which JSON
// cannot hold, is written as null.

#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

std::string compactJson(const nlohmann::ordered_json &value);
void appendCompactJson(std::string &out, const nlohmann::ordered_json &value);
// A JSON string literal, quotes included.
void appendJsonString(std::string &out, std::string_view utf8);

// A value as a reader is shown it: a string as itself, anything else as its
// compact JSON (an integer as an integer, other numbers in number text).
QString jsonValueText(const nlohmann::ordered_json &value);
