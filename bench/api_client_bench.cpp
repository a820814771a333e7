// Requests per second and latency of OrvelApiClient::request against a local
// keep-alive HTTP server, and the same requests made with the curl program.
#include "api_client/orvel_api_client.h"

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
    ~BenchServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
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
            const int yes = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            std::lock_guard lock(m_mutex);
            m_clients.push_back(client);
            m_workers.emplace_back([client] { serve(client); });
        }
    }

    static void serve(int client)
    {
        static const std::string body = R"({"capability":"orvel-workforce-v2","people":[],"ok":true})";
        static const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                         + std::to_string(body.size()) + "\r\n\r\n" + body;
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
                const auto header = pending.find("ontent-Length: ");
                if (header != std::string::npos && header < end)
                    contentLength = std::stoul(pending.substr(header + 15));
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
void runRequests(OrvelApiClient &client, int count, int inFlight, benchmark::State &state)
{
    QEventLoop loop;
    int started = 0;
    int finished = 0;
    bool failed = false;
    std::function<void()> startOne;
    auto one = [](OrvelApiClient *client, int *finished, bool *failed, QEventLoop *loop,
                  std::function<void()> *next, int count) -> QCoro::Task<> {
        try {
            const auto reply = co_await client->request(QStringLiteral("GET"), QStringLiteral("/api/site-controls/s/workforce"));
            benchmark::DoNotOptimize(reply);
        } catch (const std::exception &) {
            *failed = true;
        }
        if (++*finished == count)
            loop->quit();
        else
            (*next)();
    };
    startOne = [&] {
        if (started < count) {
            ++started;
            one(&client, &finished, &failed, &loop, &startOne, count);
        }
    };
    for (int i = 0; i < inFlight; ++i)
        startOne();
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
BENCHMARK(BM_RequestOneAtATime)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RequestManyInFlight(benchmark::State &state)
{
    const int batch = 256;
    OrvelApiClient client(baseUrl());
    runRequests(client, 16, 8, state);
    for (auto _ : state)
        runRequests(client, batch, int(state.range(0)), state);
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
    for (int i = 0; i < batch; ++i)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << url;
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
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

} // namespace
