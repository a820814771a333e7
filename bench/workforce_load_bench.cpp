// The workforce screen loading a large site in the running app: a local HTTP
// server answers the snapshot, the screen is shown (offscreen), and a probe
// on the UI thread measures the longest time the thread did not get back to
// its event loop (nothing painted, no input taken) while a load ran. Then
// the heap the screen holds after a load, against the size of the reply, and
// what one more refresh adds.
//
// Sizes in percent of 10,000 people and 100,000 assignments: 35, 50, 70 and
// 100 are 3,500, 5,000, 7,000 and 10,000 people.

#include "api_client/orvel_api_client.h"
#include "support/workforce_site.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "workforce_management/workforce_management_page.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <thread>

namespace {

// Serves one fixed workforce reply from its own thread.
class SnapshotServer
{
public:
    explicit SnapshotServer(std::string reply)
        : m_reply(std::move(reply))
    {
        m_server.Get(R"(/api/site-controls/.*/workforce)", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(m_reply, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~SnapshotServer()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    std::string m_reply;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A zero-interval timer fires on every pass of the event loop; the longest
// gap between two firings is the longest the UI thread was held.
class StallProbe
{
public:
    StallProbe()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_timer.start(0);
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

template<typename Condition>
void spinUntil(Condition condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs a load of the page to its end, with the event loop turning.
void runLoad(WorkforceManagementPage *page)
{
    bool done = false;
    auto wrapper = [](WorkforceManagementPage *p, bool *finished) -> QCoro::Task<> {
        co_await p->load();
        *finished = true;
    };
    auto task = wrapper(page, &done);
    spinUntil([&] { return done; });
}

// Heap in use (arenas and mmapped blocks), once work handed to other
// threads, such as freeing an old directory, is done.
double heapInUseBytes()
{
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

struct ShownPage
{
    explicit ShownPage(const QString &url)
        : client(url)
    {
        client.setToken(QStringLiteral("t"));
        stack.resize(800, 1000);
        stack.setRoot(new Screen);
        stack.show();
        page = new WorkforceManagementPage(&client, QStringLiteral("north yard"), []() -> QCoro::Task<> { co_return; });
        pushed = stack.push(page);
        spinUntil([&] { return !page->state().loading; });
    }
    ~ShownPage() { client.dispose(); }

    OrvelApiClient client;
    NavigationStack stack;
    WorkforceManagementPage *page = nullptr;
    QCoro::Task<QVariant> pushed;
};

void BM_WorkforceLoadInTheApp(benchmark::State &state)
{
    const SiteSize size = sizeFor(int(state.range(0)));
    const std::string reply = snapshotOf(size).dump();
    SnapshotServer server(reply);
    ShownPage shown(server.url());
    if (!shown.page->state().directory || shown.page->state().directory->people().size() != size_t(size.people)) {
        state.SkipWithError("the first load did not show the site");
        return;
    }
    StallProbe probe;
    double longest = 0;
    for (auto _ : state) {
        probe.start();
        runLoad(shown.page);
        probe.stop();
        longest = std::max(longest, probe.longestMs());
    }
    state.counters["people"] = size.people;
    state.counters["reply_MB"] = double(reply.size()) / 1e6;
    state.counters["longest_ui_stall_ms"] = longest;
}

// The same probe on the shown screen with no load for as long as one: the
// longest gap the machine itself causes (other processes, timers), against
// which the load's figure is read.
void BM_WorkforceIdleScreen(benchmark::State &state)
{
    const std::string reply = snapshotOf(sizeFor(int(state.range(0)))).dump();
    SnapshotServer server(reply);
    ShownPage shown(server.url());
    QElapsedTimer timing;
    timing.start();
    runLoad(shown.page);
    const qint64 loadNs = timing.nsecsElapsed();
    StallProbe probe;
    double longest = 0;
    for (auto _ : state) {
        probe.start();
        QElapsedTimer idle;
        idle.start();
        spinUntil([&] { return idle.nsecsElapsed() >= loadNs; });
        probe.stop();
        longest = std::max(longest, probe.longestMs());
    }
    state.counters["longest_ui_stall_ms"] = longest;
}

void BM_WorkforceScreenMemory(benchmark::State &state)
{
    const SiteSize size = sizeFor(int(state.range(0)));
    const std::string reply = snapshotOf(size).dump();
    SnapshotServer server(reply);
    double held = 0;
    double growth = 0;
    for (auto _ : state) {
        const double before = heapInUseBytes();
        ShownPage shown(server.url());
        const double loaded = heapInUseBytes();
        runLoad(shown.page);
        const double refreshed = heapInUseBytes();
        held = loaded - before;
        growth = refreshed - loaded;
    }
    state.counters["people"] = size.people;
    state.counters["reply_MB"] = double(reply.size()) / 1e6;
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_x_reply"] = held / double(reply.size());
    state.counters["refresh_growth_MB"] = growth / 1e6;
}

} // namespace

BENCHMARK(BM_WorkforceLoadInTheApp)->Arg(35)->Arg(50)->Arg(70)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkforceIdleScreen)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkforceScreenMemory)->Arg(35)->Arg(70)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
