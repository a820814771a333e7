#pragma once

#include "json_fields.h"
#include "server_config.h"

#include <string>
#include <vector>

struct ConfiguredUser
{
    std::string username;
    std::string passwordHash;
    std::vector<std::string> sites;
};

struct UserToAdd
{
    std::string site;
    std::string username;
};

struct StartupOptions
{
    ServerConfig config;
    std::string seedPath;
    std::string demoUser;
    std::vector<UserToAdd> addUsers;          // passwords come from stdin
    std::vector<ConfiguredUser> configUsers;  // hashes from the settings file
    bool hashPassword = false;
    bool help = false;
};

// Reads the command line, and the settings file it names with --config first
// (the command line wins). Throws std::runtime_error with a usage message.
StartupOptions parseStartupOptions(int argc, const char *const *argv);
const char *startupUsage();

// The JSON of a settings or seed file; `what` names it in the error. A text
// nested deeper than the limit every reader holds to is refused unparsed.
Json readJsonFile(const std::string &path, const std::string &what);
