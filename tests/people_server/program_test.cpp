/*
 * Starts the people server as a separate process and also feeds its option parser directly,
 * checking what each accepts, refuses and prints. The process test runs the server twice on one
 * database: the port and the demo password are picked out of the printed lines, then used for a
 * sign-in and a workforce request over HTTP. The password from the first run is carried into the
 * second, so the runs depend on their order. The parser tests start no server.
 */
#include "server_process.h"
#include "startup_options.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Returns the first capture group of the first line that matches, or an empty string when no line
// does. A pattern therefore needs a group: without one, a match would also give an empty string
// and look like no match.
std::string find(const std::vector<std::string> &lines, const std::regex &pattern)
{
    for (const auto &line : lines) {
        std::smatch match;
        if (std::regex_search(line, match, pattern))
            return match[1];
    }
    return {};
}

TEST(ProgramTest, DemoSiteStartsAndItsPrintedPasswordSignsIn)
{
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() / ("people-program-test-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    // Port 0 lets the system choose a free port, so the test has to learn the real one from the
    // listening line.
    const std::vector<std::string> args = {"--db", (dir / "people.db").string(), "--seed", PEOPLE_SERVER_SEED,
                                           "--demo-user", "demo", "--port", "0", "--quiet"};
    std::string password;
    // The process object lives inside the loop body, so the first one is destroyed before the
    // second opens the same database file.
    for (int run = 0; run < 2; ++run) {
        ServerProcess server(args);
        const auto lines = server.linesUntilListening();
        const std::string port = find(lines, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"));
        ASSERT_FALSE(port.empty()) << "no listening line";
        if (run == 0) {
            password = find(lines, std::regex(R"(site demo-site, username demo, password (\S+))"));
            ASSERT_GE(password.size(), 16u);
        } else {
            // The second start keeps the data and the password and shows no password.
            EXPECT_EQ(find(lines, std::regex(R"(password (\S+)$)")), "");
            EXPECT_EQ(find(lines, std::regex(R"((Seeded))")), "");
        }
        httplib::Client client("127.0.0.1", std::stoi(port));
        const auto login = client.Post("/api/auth/login",
                                       nlohmann::json{{"username", "demo"}, {"password", password}}.dump(),
                                       "application/json");
        // The result holds no response when the request itself failed, so this must stop the test
        // before the status is read through it.
        ASSERT_TRUE(login);
        ASSERT_EQ(login->status, 200);
        const std::string token = nlohmann::json::parse(login->body).at("token");
        const auto snapshot = client.Get("/api/site-controls/demo-site/workforce",
                                         httplib::Headers{{"authorization", "Bearer " + token}});
        ASSERT_TRUE(snapshot);
        ASSERT_EQ(snapshot->status, 200);
        const auto body = nlohmann::json::parse(snapshot->body);
        EXPECT_GE(body.at("people").size(), 10u);
        EXPECT_GE(body.at("registeredBrisels").size(), 10u);
    }
    std::filesystem::remove_all(dir);
}

TEST(StartupOptionsTest, SampleSettingsForACompanyAreAccepted)
{
    const std::string path = PEOPLE_SERVER_DEPLOY_DIR "/people_server.json";
    // Unlike the argv of main, these arrays have no null pointer at the end, so the parser must
    // stay within the count it is given.
    const char *argv[] = {"people_server", "--config", path.c_str()};
    const StartupOptions options = parseStartupOptions(3, argv);
    // Searching backwards from position 0 can match only at the very start, so 0 means the path
    // begins with the scheme.
    EXPECT_EQ(options.config.dbPath.rfind("postgresql://", 0), 0u);
    EXPECT_TRUE(options.config.useTls());
    EXPECT_EQ(options.config.trustedProxies.size(), 2u);
    EXPECT_EQ(options.config.signInThrottle.perUser, 5);
}

// A settings or seed file is held to the same nesting limit as every other
// JSON text the server reads; a deep one was taken in whole.
TEST(StartupOptionsTest, FilesNestedTooDeepAreRefusedUnparsed)
{
    const auto path = std::filesystem::temp_directory_path() / ("people-deep-" + std::to_string(::getpid()) + ".json");
    {
        // The inner block closes the stream, which flushes the text to disk before the parser
        // opens the file.
        std::ofstream file(path);
        // The brackets balance, so the text is well-formed JSON and depth is what sets it apart:
        // one object around 100000 arrays.
        file << R"({"port":0,"note":)" << std::string(100000, '[') << std::string(100000, ']') << "}";
    }
    // Kept in a named string because argv holds a pointer into it.
    const std::string text = path.string();
    const char *argv[] = {"people_server", "--config", text.c_str()};
    EXPECT_THROW(parseStartupOptions(3, argv), std::runtime_error);
    try {
        readJsonFile(text, "seed file");
        ADD_FAILURE() << "a deep seed file was read";
    } catch (const std::runtime_error &error) {
        // The exception type alone could come from a missing file, so the message is checked as
        // well.
        EXPECT_NE(std::string(error.what()).find("the seed file " + text + " nests deeper than"), std::string::npos)
            << error.what();
    }
    std::filesystem::remove(path);
}

TEST(StartupOptionsTest, RefusesUnsafeOrMalformedSettings)
{
    const std::vector<std::vector<const char *>> refused = {
        {"people_server", "--host", "0.0.0.0"},
        {"people_server", "--tls-cert", "cert.pem"},
        {"people_server", "--port", "70000"},
        {"people_server", "--port", "80x"},
        {"people_server", "--add-user", "demo-site"},
        {"people_server", "--add-user", ":demo"},
        {"people_server", "--fail-status", "200"},
        {"people_server", "--fail-path", "("},
        {"people_server", "--token-ttl-s", "0"},
        {"people_server", "--request-timeout-s", "0"},
        {"people_server", "--max-client-connections", "0"},
        {"people_server", "--db"},
        {"people_server", "--frobnicate"},
    };
    // The last rows matter for bounds too: "--db" comes with a count of 2 and has no value after
    // it. The option name is printed to tell which row failed.
    for (const auto &argv : refused)
        EXPECT_THROW(parseStartupOptions(int(argv.size()), argv.data()), std::runtime_error) << argv[1];

    // The host refused above is accepted here, where a certificate and a key come with it.
    const std::vector<const char *> good = {"people_server", "--host", "0.0.0.0", "--tls-cert", "c.pem", "--tls-key",
                                            "k.pem", "--add-user", "site-a:ann", "--drop-after-apply", "all"};
    const StartupOptions options = parseStartupOptions(int(good.size()), good.data());
    EXPECT_TRUE(options.config.useTls());
    ASSERT_EQ(options.addUsers.size(), 1u);
    EXPECT_EQ(options.addUsers[0].site, "site-a");
    EXPECT_EQ(options.addUsers[0].username, "ann");
    // The word "all" is stored as -1, which no real count of requests can equal.
    EXPECT_EQ(options.config.faults.dropAfterApply, -1);
}

} // namespace
