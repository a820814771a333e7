// Serves one large site's workforce snapshot on loopback, in a process of its
// own as a site's server is: its threads, its heap and its copy of every
// reply are not the measured application's.
//
// Usage: bench_snapshot_server PERCENT. Prints "PORT REPLY_BYTES" on one line
// once it serves, and ends when its standard input closes (its parent has
// ended or let it go), or after an hour at most.

#include "support/workforce_site.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const int percent = std::atoi(argv[1]);
    if (percent <= 0 || percent > 1000)
        return 2;
    const std::string reply = snapshotOf(sizeFor(percent)).dump();

    httplib::Server server;
    server.Get(R"(/api/site-controls/.*/workforce)", [&reply](const httplib::Request &, httplib::Response &response) {
        response.set_content(reply, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    std::printf("%d %zu\n", port, reply.size());
    std::fflush(stdout);

    std::promise<void> closed;
    std::thread watching([&closed] {
        while (std::fgetc(stdin) != EOF) {
        }
        closed.set_value();
    });
    watching.detach();
    closed.get_future().wait_for(std::chrono::hours(1));
    server.stop();
    serving.join();
    // The watcher may still be reading; the process ends under it.
    std::_Exit(0);
}
