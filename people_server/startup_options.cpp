/*
 * Builds the server's StartupOptions from a JSON settings file and the command line, and refuses
 * unusable combinations before returning them. parseStartupOptions() goes through the arguments
 * twice: first for --config, whose file applySettingsFile() writes into the options, then for the
 * rest, which overwrite or extend those values. The range checks run last, on the merged result,
 * so a value from either source meets the same rule. Bad input is reported as std::runtime_error
 * with a message that names the option or file at fault.
 */
#include "startup_options.h"

#include "api_error.h"
#include "json_fields.h"
#include "password_hasher.h"

#include <json_nesting/json_nesting.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Accepts the text only if std::stoi used all of it: "12abc" stops after 2 of 5 characters and is
// refused, as is "3.5" after 1 of 3. Empty text and numbers beyond int make stoi throw, which ends
// in the same message. A sign is allowed, so callers check ranges themselves.
int parseInt(const std::string &text, const std::string &option)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception &) {
    }
    throw std::runtime_error(option + " needs a whole number, not \"" + text + "\"");
}

// Overwrites just the options the file mentions and leaves the others at their current value.
// Members with unknown names are ignored. Values are stored here without range checks;
// parseStartupOptions() makes those after the command line has been read too.
void applySettingsFile(const std::string &path, StartupOptions &options)
{
    const Json settings = readJsonFile(path, "settings file");
    if (!settings.is_object())
        throw std::runtime_error("the settings file must hold a JSON object");
    try {
        ServerConfig &config = options.config;
        // Leaves the target alone when the member is absent; a member that is present but not a
        // string throws Json::exception, handled at the end.
        const auto text = [&settings](const char *name, std::string &target) {
            if (settings.contains(name))
                target = settings.at(name).get<std::string>();
        };
        text("host", config.host);
        text("db", config.dbPath);
        text("tlsCert", config.tlsCert);
        text("tlsKey", config.tlsKey);
        text("adminTokenFile", config.adminTokenFile);
        text("seed", options.seedPath);
        text("demoUser", options.demoUser);
        if (settings.contains("port"))
            config.port = settings.at("port").get<int>();
        if (settings.contains("tokenTtlSeconds"))
            config.tokenLifetime = std::chrono::seconds(settings.at("tokenTtlSeconds").get<int>());
        if (settings.contains("maxBodyBytes"))
            config.maxBodyBytes = settings.at("maxBodyBytes").get<std::size_t>();
        if (settings.contains("requestTimeoutSeconds"))
            config.requestTimeout = std::chrono::seconds(settings.at("requestTimeoutSeconds").get<int>());
        if (settings.contains("maxConnectionsPerClient"))
            config.maxConnectionsPerClient = settings.at("maxConnectionsPerClient").get<std::size_t>();
        if (settings.contains("logRequests"))
            config.logRequests = settings.at("logRequests").get<bool>();
        if (settings.contains("switches")) {
            // Each field falls back to its current value, so a file that sets only delayMs keeps
            // the other three. value() throws if "switches" is not an object.
            const Json &s = settings.at("switches");
            config.faults.delayMs = s.value("delayMs", config.faults.delayMs);
            config.faults.failStatus = s.value("failStatus", config.faults.failStatus);
            config.faults.failPath = s.value("failPath", config.faults.failPath);
            config.faults.dropAfterApply = s.value("dropAfterApply", config.faults.dropAfterApply);
        }
        if (settings.contains("trustedProxies"))
            config.trustedProxies = settings.at("trustedProxies").get<std::vector<std::string>>();
        if (settings.contains("signIn")) {
            const Json &s = settings.at("signIn");
            auto &limits = config.signInThrottle;
            limits.perUser = s.value("perUser", limits.perUser);
            limits.perAddress = s.value("perAddress", limits.perAddress);
            // value() returns the type of its default, so the cast makes the number be read as a
            // 64-bit integer whatever type the platform's millisecond count has.
            limits.firstBlock = std::chrono::milliseconds(s.value("firstBlockMs", std::int64_t(limits.firstBlock.count())));
            limits.longestBlock =
                std::chrono::milliseconds(s.value("longestBlockMs", std::int64_t(limits.longestBlock.count())));
            limits.window = std::chrono::milliseconds(s.value("windowMs", std::int64_t(limits.window.count())));
        }
        if (settings.contains("users")) {
            for (const Json &user : settings.at("users")) {
                // A user name and a hash are required, since at() throws when either is absent;
                // without "sites" the user gets an empty list.
                ConfiguredUser entry{user.at("username").get<std::string>(), user.at("passwordHash").get<std::string>(),
                                     user.value("sites", std::vector<std::string>{})};
                // Stops a plain password put in this field by mistake from being accepted as a
                // hash. This error is not a Json::exception, so it passes the handler below with
                // its own wording.
                if (!PasswordHasher::looksLikeHash(entry.passwordHash))
                    throw std::runtime_error("user " + entry.username
                                             + ": passwordHash must be an Argon2id hash (people_server --hash-password)");
                options.configUsers.push_back(std::move(entry));
            }
        }
    } catch (const Json::exception &error) {
        // Turns the library's exception into the type used for the other startup errors and adds
        // the file's path, which the library does not know.
        throw std::runtime_error("the settings file " + path + " has a member of the wrong kind: " + error.what());
    }
}

} // namespace

const char *startupUsage()
{
    // The defaults quoted in this text are typed by hand, not read from ServerConfig, so changing
    // a default or adding an option means editing it here as well. The raw string keeps line
    // breaks and indentation as they stand.
    return R"(Usage: people_server [options]

  --config FILE            settings JSON; options given on the command line win
  --host ADDRESS           listen address (default 127.0.0.1)
  --port N                 port (default 8765; 0 picks a free one)
  --db FILE|URI            SQLite database file (default people.db), or a
                           postgresql:// connection URI
  --seed FILE              create the sites of this seed file that do not exist yet
  --demo-user NAME         create NAME for the seed's first site with a generated
                           password, printed once; an existing NAME is kept as it is
  --add-user SITE:NAME     create NAME (or set a new password) with access to SITE;
                           the password is read from stdin, one line; repeatable
  --hash-password          read a password from stdin, print its hash for the
                           settings file's "users", and exit
  --tls-cert FILE          PEM certificate; with --tls-key serves HTTPS
  --tls-key FILE           PEM private key
  --token-ttl-s N          lifetime of sign-in tokens in seconds (default 28800)
  --max-body-bytes N       largest request body accepted (default 65536)
  --request-timeout-s N    time for a request's head and body to arrive (default 10)
  --max-client-connections N
                           open connections allowed from one address (default 32)
  --trusted-proxy ADDRESS  a load balancer whose X-Forwarded-For names the
                           client (for the sign-in throttle); repeatable
  --admin-token-file FILE  turn on the loopback-only /admin/switches endpoint and
                           write its token to FILE (mode 0600)
  --delay-ms N             wait N ms before answering every request
  --fail-status N          answer requests whose path matches --fail-path with N
  --fail-path REGEX        paths that --fail-status applies to (default: all)
  --drop-after-apply N     apply the next N changes, then close the connection
                           without a reply ("all": every change)
  --quiet                  no request log on stderr
  --help                   this text

  people_server admin --help   commands for sites, users and tokens
)";
}

StartupOptions parseStartupOptions(int argc, const char *const *argv)
{
    StartupOptions options;
    // Skips argv[0], the program's name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The settings file comes first so that the command line overrides it.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        // With several --config options the files are applied in order and later ones win. A
        // --config at the very end has no file and is passed over here; the second pass reports
        // it.
        if (args[i] == "--config")
            applySettingsFile(args[i + 1], options);
    }

    ServerConfig &config = options.config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &option = args[i];
        // Takes the argument after the option and moves i onto it, so that the loop does not read
        // the value as an option. The reference named option stays on the original argument, which
        // is why parseInt(value(), option) can still name it in an error.
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw std::runtime_error(option + " needs a value");
            return args[++i];
        };
        if (option == "--help" || option == "-h") {
            // Only sets a flag: parsing and the checks below continue, so a bad option still
            // throws when --help is given.
            options.help = true;
        } else if (option == "--config") {
            // The file was applied in the first pass; this just steps over its name, or throws if
            // there is none.
            value();
        } else if (option == "--host") {
            config.host = value();
        } else if (option == "--port") {
            config.port = parseInt(value(), option);
        } else if (option == "--db") {
            config.dbPath = value();
        } else if (option == "--seed") {
            options.seedPath = value();
        } else if (option == "--demo-user") {
            options.demoUser = value();
        } else if (option == "--add-user") {
            const std::string userSite = value();
            // Splits at the first colon, so "north:a:b" gives site "north" and name "a:b". Both
            // halves must hold something: ":ann" and "north:" are refused.
            const auto colon = userSite.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == userSite.size())
                throw std::runtime_error("--add-user needs SITE:NAME");
            options.addUsers.push_back({userSite.substr(0, colon), userSite.substr(colon + 1)});
        } else if (option == "--hash-password") {
            options.hashPassword = true;
        } else if (option == "--tls-cert") {
            config.tlsCert = value();
        } else if (option == "--tls-key") {
            config.tlsKey = value();
        } else if (option == "--token-ttl-s") {
            config.tokenLifetime = std::chrono::seconds(parseInt(value(), option));
        } else if (option == "--max-body-bytes") {
            config.maxBodyBytes = std::size_t(parseInt(value(), option));
        } else if (option == "--request-timeout-s") {
            config.requestTimeout = std::chrono::seconds(parseInt(value(), option));
        } else if (option == "--max-client-connections") {
            // A negative number becomes 0, which the check below rejects; converted directly to
            // std::size_t it would turn into a huge limit and pass.
            config.maxConnectionsPerClient = std::size_t(std::max(0, parseInt(value(), option)));
        } else if (option == "--trusted-proxy") {
            config.trustedProxies.push_back(value());
        } else if (option == "--admin-token-file") {
            config.adminTokenFile = value();
        } else if (option == "--delay-ms") {
            config.faults.delayMs = parseInt(value(), option);
        } else if (option == "--fail-status") {
            config.faults.failStatus = parseInt(value(), option);
        } else if (option == "--fail-path") {
            config.faults.failPath = value();
        } else if (option == "--drop-after-apply") {
            const std::string count = value();
            // "all" is stored as -1, so it needs no separate flag; "3" is stored as 3.
            config.faults.dropAfterApply = count == "all" ? -1 : parseInt(count, option);
        } else if (option == "--quiet") {
            config.logRequests = false;
        } else {
            throw std::runtime_error("unknown option " + option);
        }
    }
    // Port 0 is let through because it asks for a free port.
    if (config.port < 0 || config.port > 65535)
        throw std::runtime_error("--port must be 0 to 65535");
    // These limits come from the settings file or the defaults, as no option sets them. Equal
    // blocks are allowed, but firstBlockMs 1000 with longestBlockMs 500 is refused. Since the
    // first block is at least 1 ms, the longest is too.
    const auto &limits = config.signInThrottle;
    if (limits.perUser < 1 || limits.perAddress < 1 || limits.firstBlock.count() < 1
        || limits.longestBlock < limits.firstBlock || limits.window.count() < 1)
        throw std::runtime_error("signIn: the limits must be at least 1 and longestBlockMs at least firstBlockMs");
    // Covers both --token-ttl-s and tokenTtlSeconds; zero is refused along with negative numbers.
    if (config.tokenLifetime.count() <= 0)
        throw std::runtime_error("--token-ttl-s must be positive");
    if (config.requestTimeout.count() <= 0)
        throw std::runtime_error("--request-timeout-s must be positive");
    if (config.maxConnectionsPerClient == 0)
        throw std::runtime_error("--max-client-connections must be positive");
    if (config.useTls() && (config.tlsCert.empty() || config.tlsKey.empty()))
        throw std::runtime_error("HTTPS needs both --tls-cert and --tls-key");
    // Passwords and tokens travel in clear over plain HTTP, so it stays on
    // this machine; the app itself allows HTTP only to loopback addresses.
    const bool loopback = config.host == "127.0.0.1" || config.host == "localhost" || config.host == "::1";
    if (!loopback && !config.useTls())
        throw std::runtime_error("plain HTTP is served on loopback only; give --tls-cert and --tls-key to listen on "
                                 + config.host);
    // Runs after both passes because the switches may be mixed, for example failStatus from the
    // file and --fail-path from the command line.
    try {
        FaultSwitches::validate(config.faults);
    } catch (const ApiError &error) {
        throw std::runtime_error(std::string("test switches: ") + error.what());
    }
    return options;
}

// Reads and parses a whole JSON file. The what argument is a noun for the messages: "settings
// file" gives "cannot read the settings file" and then the path. An empty file opens but fails as
// invalid JSON.
Json readJsonFile(const std::string &path, const std::string &what)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read the " + what + " " + path);
    // The braces matter: with parentheses this line would declare a function instead of reading
    // the file.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The depth is checked on the raw text, before the parser builds any nested values from it.
    if (jsonNestedDeeperThan(text))
        throw std::runtime_error("the " + what + " " + path + " nests deeper than "
                                 + std::to_string(jsonNestingLimit) + " levels");
    try {
        return Json::parse(text);
    } catch (const Json::exception &error) {
        throw std::runtime_error("the " + what + " " + path + " is not valid JSON: " + error.what());
    }
}
