/*
 * Entry point of the people server, with three ways to run: admin commands, printing a password
 * hash, or serving. Serving first fills the store from the configured users, the seed file, the
 * demo account and users added on the command line. It then blocks the stop signals, binds, and
 * runs the server on a second thread while the main thread waits for SIGINT or SIGTERM. Errors
 * thrown while reading options or starting up end in one line on stderr and exit status 1.
 */
#include "password_hasher.h"
#include "people_admin.h"
#include "people_server.h"
#include "people_store.h"
#include "startup_options.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One line from stdin; with a terminal, asks for it without echo.
std::string readPassword(const std::string &prompt)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        // The prompt goes to stderr, so stdout carries only results such as the printed hash.
        std::fprintf(stderr, "%s", prompt.c_str());
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        // Restored before the checks below can throw, so a refused password does not leave the
        // terminal without echo. The newline stands in for the one the user typed unseen.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    // Input with CRLF line ends leaves a CR that would otherwise become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!got || line.empty())
        throw std::runtime_error("no password given on stdin");
    return line;
}

void writeSecretFile(const std::string &path, const std::string &secret)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path);
    // The mode given to open() counts only when the file is created; this sets it on an existing
    // file too, before the secret is written.
    fchmod(fd, 0600);
    const std::string text = secret + "\n";
    // A short write counts as a failure, so half a token is not reported as success.
    const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

Json readSeed(const std::string &path)
{
    return readJsonFile(path, "seed file");
}

int serve(const StartupOptions &options)
{
    PeopleStore store(options.config.dbPath);
    for (const auto &user : options.configUsers)
        store.putUser(user.username, user.passwordHash, user.sites);

    std::string demoSite;
    if (!options.seedPath.empty()) {
        const Json seed = readSeed(options.seedPath);
        for (const auto &site : store.loadSeed(seed))
            std::printf("Seeded site %s\n", site.c_str());
        // The demo user belongs to the first site of the seed. An empty list leaves demoSite
        // empty, which the check below refuses.
        demoSite = seed.at("sites").empty() ? std::string() : seed.at("sites").at(0).at("id").get<std::string>();
    }
    if (!options.demoUser.empty()) {
        if (demoSite.empty())
            throw std::runtime_error("--demo-user needs --seed with at least one site");
        if (store.hasUser(options.demoUser)) {
            std::printf("Demo user %s exists; its password is unchanged (set a new one with --add-user %s:%s).\n",
                        options.demoUser.c_str(), demoSite.c_str(), options.demoUser.c_str());
        } else {
            const std::string password = PasswordHasher::randomPassword();
            // The store gets only the hash, so the line printed next is the only chance to learn
            // this password.
            store.putUser(options.demoUser, PasswordHasher::hash(password), {demoSite});
            // The one place a password is shown: the generated demo account, once.
            std::printf("Demo sign-in (shown once): site %s, username %s, password %s\n", demoSite.c_str(),
                        options.demoUser.c_str(), password.c_str());
        }
    }
    for (const auto &user : options.addUsers) {
        // Each call reads one line, so piped passwords must come in the order of the added users.
        // The stop signals are not blocked yet, so Ctrl+C still ends the program at this prompt.
        const std::string password = readPassword("Password for " + user.username + ": ");
        store.putUser(user.username, PasswordHasher::hash(password), {user.site});
        std::printf("User %s can sign in to site %s\n", user.username.c_str(), user.site.c_str());
    }

    // Signals are taken by sigwait below, not by the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the server is built and the listener starts: new threads inherit the mask,
    // and a thread without it could receive the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then gives an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    PeopleServer server(options.config, store);
    // Binding comes before the listening line is printed, so that line shows the port bind()
    // returned.
    const int port = server.bind();
    if (!options.config.adminTokenFile.empty()) {
        writeSecretFile(options.config.adminTokenFile, server.adminToken());
        std::printf("Admin endpoint on; its token is in %s\n", options.config.adminTokenFile.c_str());
    }
    // An IPv6 address needs brackets in a URL, so "::1" is shown as "[::1]".
    const std::string host = options.config.host.find(':') != std::string::npos ? "[" + options.config.host + "]"
                                                                                : options.config.host;
    std::printf("people_server listening on %s://%s:%d\n", options.config.useTls() ? "https" : "http", host.c_str(),
                port);
    // Stdout is buffered when it is not a terminal, and the wait below could hold these lines back
    // until shutdown.
    std::fflush(stdout);

    std::thread listener([&server] { server.run(); });
    int received = 0;
    // A signal that arrived after the mask was set is still pending and is taken here, so an early
    // stop is not lost.
    sigwait(&stopSignals, &received);
    server.stop();
    // The thread uses server by reference, so it must end before server goes out of scope;
    // destroying a thread that is not joined would also terminate the program.
    listener.join();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "admin") {
        if (!PasswordHasher::initialise()) {
            std::fprintf(stderr, "people_server: the crypto library did not start\n");
            return 1;
        }
        PeopleAdmin admin(readPassword, std::cout, std::cerr);
        // With "admin" alone both pointers are equal and the argument list is empty.
        return admin.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    try {
        // Options are read before the crypto library starts, so the help text does not depend on
        // it.
        const StartupOptions options = parseStartupOptions(argc, argv);
        if (options.help) {
            std::printf("%s", startupUsage());
            return 0;
        }
        if (!PasswordHasher::initialise()) {
            std::fprintf(stderr, "people_server: the crypto library did not start\n");
            return 1;
        }
        if (options.hashPassword) {
            std::printf("%s\n", PasswordHasher::hash(readPassword("Password: ")).c_str());
            return 0;
        }
        return serve(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "people_server: %s\n", error.what());
        return 1;
    }
}
