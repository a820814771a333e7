// Requests per second and latency of OrvelApiClient::request against a local
// keep-alive HTTP server, the same requests made with the curl program, and
// the client against the people server itself over kept-alive connections.
#include "api_client/orvel_api_client.h"

#include "password_hasher.h"
#include "people_server.h"
#include "people_store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A minimal HTTP/1.1 server on 127.0.0.1, one thread per connection,
// answering every request with the same small JSON object.
class BenchServer
{
public:
    // Binds with port 0, so the system picks a free one, which getsockname then reads back. The
    // socket is already listening when the constructor returns, so a client can connect before
    // acceptLoop first runs.
    BenchServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 128);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    // Order matters: shutting the listener down wakes the blocked accept, and joining the acceptor
    // first means that m_clients and m_workers no longer grow. Shutting the client sockets down
    // then ends the workers' blocking reads, without which the joins would wait for the clients to
    // hang up.
    ~BenchServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        // Held across the joins without deadlock, because serve never takes this mutex.
        std::lock_guard lock(m_mutex);
        for (int fd : m_clients)
            ::shutdown(fd, SHUT_RDWR);
        for (auto &worker : m_workers)
            worker.join();
    }
    int port() const { return m_port; }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            // Small replies go out at once instead of waiting on Nagle's algorithm, which could
            // distort the latency.
            const int yes = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            std::lock_guard lock(m_mutex);
            m_clients.push_back(client);
            m_workers.emplace_back([client] { serve(client); });
        }
    }

    // Answers requests in arrival order until the peer closes, a read fails or a reply cannot be
    // written whole, then closes the socket. Being static, it touches no member that would need
    // the mutex.
    static void serve(int client)
    {
        static const std::string body = R"({"capability":"orvel-workforce-v2","people":[],"ok":true})";
        static const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                         + std::to_string(body.size()) + "\r\n\r\n" + body;
        // Bytes not yet answered. A request may arrive in pieces over several reads, and one read
        // may bring several requests, hence the inner loop.
        std::string pending;
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, size_t(got));
            for (;;) {
                const auto end = pending.find("\r\n\r\n");
                if (end == std::string::npos)
                    break;
                size_t contentLength = 0;
                // The first letter is left out so that either case of it matches; 15 is the length
                // of the searched text. A match past the header's end is ignored.
                const auto header = pending.find("ontent-Length: ");
                if (header != std::string::npos && header < end)
                    contentLength = std::stoul(pending.substr(header + 15));
                // Waits for the body too: with the blank line found at 100 and a body of 20, the
                // request is complete at 124 bytes.
                if (pending.size() < end + 4 + contentLength)
                    break;
                pending.erase(0, end + 4 + contentLength);
                if (::write(client, reply.data(), reply.size()) != ssize_t(reply.size()))
                    goto done;
            }
        }
    done:
        ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_workers;
};

BenchServer &server()
{
    static BenchServer running;
    return running;
}

QString baseUrl()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server().port());
}

// Runs `count` requests with at most `inFlight` of them started at once and
// waits for all of them.
void runRequests(OrvelApiClient &client, int count, int inFlight, benchmark::State &state,
                 const QString &path = QStringLiteral("/api/site-controls/s/workforce"))
{
    // Each completion but the last calls startOne again, which keeps the number in flight steady.
    // With count 16 and inFlight 8, eight start at first and the first eight completions start one
    // more each; later calls find started at 16 and do nothing.
    QEventLoop loop;
    int started = 0;
    int finished = 0;
    bool failed = false;
    std::function<void()> startOne;
    // The coroutine gets everything as parameters, which are kept in its frame, whereas captures
    // would live in the lambda object. path is taken by value so that it outlasts the suspension.
    auto one = [](OrvelApiClient *client, int *finished, bool *failed, QEventLoop *loop,
                  std::function<void()> *next, int count, QString path) -> QCoro::Task<> {
        try {
            const auto reply = co_await client->request(QStringLiteral("GET"), path);
            benchmark::DoNotOptimize(reply);
        } catch (const std::exception &) {
            *failed = true;
        }
        // Failures count as finished too, otherwise the loop would never quit.
        if (++*finished == count)
            loop->quit();
        else
            (*next)();
    };
    startOne = [&] {
        if (started < count) {
            ++started;
            one(&client, &finished, &failed, &loop, &startOne, count, path);
        }
    };
    for (int i = 0; i < inFlight; ++i)
        startOne();
    // If all requests finished without suspending, quit was called before the loop ran and exec
    // would wait forever.
    if (finished < count)
        loop.exec();
    if (failed)
        state.SkipWithError("a request failed");
}

void BM_RequestOneAtATime(benchmark::State &state)
{
    OrvelApiClient client(baseUrl());
    runRequests(client, 10, 1, state); // warm the connection
    for (auto _ : state)
        runRequests(client, 1, 1, state);
    state.SetItemsProcessed(state.iterations());
}
// Real time, because this thread's CPU time would leave out the wait for the server.
BENCHMARK(BM_RequestOneAtATime)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RequestManyInFlight(benchmark::State &state)
{
    const int batch = 256;
    OrvelApiClient client(baseUrl());
    runRequests(client, 16, 8, state);
    for (auto _ : state)
        runRequests(client, batch, int(state.range(0)), state);
    // One iteration is a whole batch, so items per second are requests per second.
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_RequestManyInFlight)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The curl program fetching the same URL `batch` times in one run: one
// connection in turn, or --parallel with up to 8 at once.
void runCurl(benchmark::State &state, bool parallel, int batch)
{
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-H"), QStringLiteral("accept: application/json")};
    if (parallel)
        arguments << QStringLiteral("--parallel") << QStringLiteral("--parallel-max") << QStringLiteral("8");
    const QString url = baseUrl() + QStringLiteral("/api/site-controls/s/workforce");
    // curl pairs each -o with one URL, so it is repeated; a single one would leave the other
    // bodies going to standard output.
    for (int i = 0; i < batch; ++i)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << url;
    for (auto _ : state) {
        // Starting the process is timed along with the transfers: shared by 256 requests in the
        // batch runs, carried by one in the single-request run.
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        // waitForFinished is also false when curl could not be started or ran past 60 seconds.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

void BM_CurlProgramSequential(benchmark::State &state)
{
    runCurl(state, false, 256);
}
BENCHMARK(BM_CurlProgramSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlProgramParallel8(benchmark::State &state)
{
    runCurl(state, true, 256);
}
BENCHMARK(BM_CurlProgramParallel8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One request per curl run: what a shell loop of curl calls costs.
void BM_CurlProgramOneRequest(benchmark::State &state)
{
    runCurl(state, false, 1);
}
BENCHMARK(BM_CurlProgramOneRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The people server in-process on a free loopback port, with one small site
// and a signed-in client.
class PeopleBench
{
public:
    // The store is seeded and the user added before the server starts on it, and the hasher is
    // initialised before its first hash. The configured port is 0, so clients use the one bind
    // returns, and the closing wait holds them back until the server reports that it is running.
    PeopleBench()
    {
        PasswordHasher::initialise();
        m_dir = std::filesystem::temp_directory_path() / ("people-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ServerConfig config;
        config.port = 0;
        config.dbPath = (m_dir / "people.db").string();
        config.logRequests = false;
        m_store = std::make_unique<PeopleStore>(config.dbPath);
        m_store->loadSeed(nlohmann::ordered_json::parse(R"({"sites": [{"id": "s", "name": "Bench site",
            "people": [{"id": "p-1", "personRef": "R-1", "displayName": "Ana"},
                       {"id": "p-2", "personRef": "R-2", "displayName": "Ben"}],
            "registeredBrisels": [{"mac": "aa:00:00:00:00:01"}]}]})"));
        m_store->putUser("bench", PasswordHasher::hash("bench-pass"), {"s"});
        m_server = std::make_unique<PeopleServer>(config, *m_store);
        m_port = m_server->bind();
        m_thread = std::thread([this] { m_server->run(); });
        while (!m_server->isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread has to leave run before the server is destroyed, and the server was built on the
    // store, so it goes first. The database folder is removed last, with the error code overload
    // so that a failure does not throw out of the destructor.
    ~PeopleBench()
    {
        m_server->stop();
        m_thread.join();
        m_server.reset();
        m_store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // A client signed in as the bench user.
    std::unique_ptr<OrvelApiClient> client(benchmark::State &state)
    {
        auto signedIn = std::make_unique<OrvelApiClient>(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
        QEventLoop loop;
        // Once suspended, it continues inside loop.exec below, so the objects behind its pointers
        // stay alive until quit.
        auto signIn = [](OrvelApiClient *client, QEventLoop *loop, bool *ok) -> QCoro::Task<> {
            try {
                // Named before the await: g++ 12 mishandles temporaries inside it.
                const OrvelApiClient::Json body = {{"username", "bench"}, {"password", "bench-pass"}};
                const QString method = QStringLiteral("POST");
                const QString path = QStringLiteral("/api/auth/login");
                const auto reply = co_await client->request(method, path, body);
                // A reply without a token makes at throw, which leaves ok false just like a failed
                // request.
                client->setToken(QString::fromStdString(reply.at("token").get<std::string>()));
                *ok = true;
            } catch (const std::exception &) {
            }
            loop->quit();
        };
        bool ok = false;
        signIn(signedIn.get(), &loop, &ok);
        loop.exec();
        if (!ok)
            state.SkipWithError("sign-in failed");
        return signedIn;
    }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<PeopleStore> m_store;
    std::unique_ptr<PeopleServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Set up at the first call, outside the timed loops, and reused by later benchmarks in the same
// process.
PeopleBench &peopleServer()
{
    static PeopleBench running;
    return running;
}

const QString healthPath = QStringLiteral("/api/health");
const QString snapshotPath = QStringLiteral("/api/site-controls/s/workforce");

// One request after another on one kept-alive connection: each reply's
// latency decides the rate.
void BM_PeopleServerOneAtATime(benchmark::State &state)
{
    const auto client = peopleServer().client(state);
    // Argument 0 requests the health path, 1 the workforce snapshot.
    const QString &path = state.range(0) ? snapshotPath : healthPath;
    runRequests(*client, 10, 1, state, path);
    for (auto _ : state)
        runRequests(*client, 1, 1, state, path);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "workforce snapshot" : "health");
}
BENCHMARK(BM_PeopleServerOneAtATime)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The client's pool of kept-alive connections, eight requests at a time.
void BM_PeopleServerEightInFlight(benchmark::State &state)
{
    const int batch = 256;
    const auto client = peopleServer().client(state);
    const QString &path = state.range(0) ? snapshotPath : healthPath;
    // Sixteen untimed requests, eight at a time, let the client open its connections before the
    // timing starts.
    runRequests(*client, 16, 8, state, path);
    for (auto _ : state)
        runRequests(*client, batch, 8, state, path);
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetLabel(state.range(0) ? "workforce snapshot" : "health");
}
BENCHMARK(BM_PeopleServerEightInFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
