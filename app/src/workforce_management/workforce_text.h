#pragma once

// How the loosely typed members of a workforce snapshot become text: a
// string as it is, an integer in decimal, true/false as words, absent or null
// as "null", anything else in the JSON writer's ordinary rendering.

#include <QString>

#include <nlohmann/json.hpp>

#include <string_view>

using WorkforceJson = nlohmann::ordered_json;

QString workforceText(const WorkforceJson &value);
// The text of member `key` of `object` (null when absent or not an object).
QString workforceMemberText(const WorkforceJson &object, std::string_view key);
// True when the member is absent or null.
bool workforceMemberAbsent(const WorkforceJson &object, std::string_view key);

// The site base path: "/api/site-controls/" and the site ID percent-encoded
// as a URI component (unreserved: letters, digits and - _ . ! ~ * ' ( )).
QString workforceEncodeComponent(const QString &text);
QString workforceBasePath(const QString &siteId);
