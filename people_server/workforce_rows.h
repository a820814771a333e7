#pragma once

#include "json_fields.h"
#include "sql_connection.h"

#include <optional>
#include <string>

// The JSON shapes of the workforce records, read from the database.
namespace WorkforceRows {

inline constexpr const char *capability = "orvel-workforce-v2";

// Current UTC time as 2026-03-01T09:05:00Z.
std::string nowText();
std::string normalisedMac(const std::string &mac);
bool isMac(const std::string &mac);

Json snapshot(SqlConnection &db, const std::string &siteId);
std::optional<Json> person(SqlConnection &db, const std::string &siteId, const std::string &personId);
std::optional<Json> contractor(SqlConnection &db, const std::string &siteId, const std::string &contractorId);
std::optional<Json> assignment(SqlConnection &db, std::int64_t assignmentId);

} // namespace WorkforceRows
