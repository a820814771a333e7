// The workforce screen loading a large site in the running app: a local HTTP
// server, a program of its own, answers the snapshot, the screen is shown
// (offscreen), and a probe on the UI thread measures the longest time the
// thread did not get back to its event loop (nothing painted, no input
// taken) while a load ran. Then
// the heap the screen holds after a load, against the size of the reply, and
// what one more refresh adds.
//
// Each round opens the screen (its first load), reloads it, and leaves it
// idle for as long as the reload took: the longest pass of each, and of the
// UI thread's own CPU time in one pass (what it did itself, without the time
// it waited for a processor), worst of all rounds. The idle figure is the
// floor the machine sets in the same run.
//
// Sizes in percent of 10,000 people and 100,000 assignments: 35, 50, 70 and
// 100 are 3,500, 5,000, 7,000 and 10,000 people. A second argument confines
// the process to that many processors, as on a small machine (the server,
// as a site's, is not on them).

#include "api_client/orvel_api_client.h"
#include "support/workforce_site.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "workforce_management/workforce_load.h"
#include "workforce_management/workforce_management_page.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QThreadPool>
#include <QDir>
#include <QTimer>

#include <malloc.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Serves the snapshot of a site of `percent` from a program of its own, as a
// site's server runs apart from the application. A server thread in this
// process copied the whole reply into this process's heap for every request
// and freed it again, and ran on the processors the application was
// confined to, during the very load it served.
class SnapshotServer
{
public:
    explicit SnapshotServer(int percent)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(SNAPSHOT_SERVER_BINARY), {QString::number(percent)});
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(60000))
            out += m_process.readAllStandardOutput();
        const QList<QByteArray> fields = out.trimmed().split(' ');
        if (fields.size() == 2) {
            m_port = fields[0].toInt();
            m_replyBytes = fields[1].toLongLong();
        }
    }
    ~SnapshotServer()
    {
        // Its input closing ends it.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    bool serving() const { return m_port > 0; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    qint64 replyBytes() const { return m_replyBytes; }

private:
    QProcess m_process;
    int m_port = 0;
    qint64 m_replyBytes = 0;
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A zero-interval timer fires on every pass of the event loop; the longest
// gap between two firings is the longest the UI thread was held, and the
// thread's CPU time over that gap what it spent working.
class StallProbe
{
public:
    StallProbe()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            m_longest = std::max(m_longest, now - m_last);
            m_longestWork = std::max(m_longestWork, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        m_longest = m_longestWork = 0;
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start(0);
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longest) / 1e6; }
    double longestWorkMs() const { return double(m_longestWork) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestWork = 0;
};

// Every thread of the process, and each it starts meanwhile, on the first
// `cores` processors it may use; all of them again at the end.
class ConfinedToCores
{
public:
    explicit ConfinedToCores(int cores)
    {
        CPU_ZERO(&m_all);
        sched_getaffinity(0, sizeof m_all, &m_all);
        if (cores <= 0)
            return;
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &m_all)) {
                CPU_SET(cpu, &few);
                ++taken;
            }
        }
        applyToEveryThread(few);
        m_confined = true;
    }
    ~ConfinedToCores()
    {
        if (m_confined)
            applyToEveryThread(m_all);
    }

private:
    static void applyToEveryThread(const cpu_set_t &set)
    {
        const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads)
            sched_setaffinity(pid_t(thread.toInt()), sizeof set, &set);
    }

    cpu_set_t m_all;
    bool m_confined = false;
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

// Once work handed to other threads, such as freeing an old directory, is
// done. The pools keep their threads, as the running application's do
// between loads: QThreadPool::waitForDone() ends them all, and their exits
// (each hands its share of the heap back to the system under the
// allocator's locks) ran into the next first load, whose paints wait for
// the application's pool (Qt splits large fills over it) and so for new
// pool threads held up behind those exits.
void settle()
{
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (QThreadPool *pool : {QThreadPool::globalInstance(), workforceWorkerPool()}) {
            while (pool->activeThreadCount() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

// Heap in use (arenas and mmapped blocks).
double heapInUseBytes()
{
    settle();
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The app's window, signed in; the screen is opened on it as from the menu,
// and its first load starts at once.
struct ShownWindow
{
    explicit ShownWindow(const QString &url)
        : client(url)
    {
        client.setToken(QStringLiteral("t"));
        stack.resize(800, 1000);
        stack.setRoot(new Screen);
        stack.show();
    }
    ~ShownWindow() { client.dispose(); }

    void open()
    {
        page = new WorkforceManagementPage(&client, QStringLiteral("north yard"), []() -> QCoro::Task<> { co_return; });
        pushed = stack.push(page);
    }
    void closePage()
    {
        page->close();
        page = nullptr;
        pushed = QCoro::Task<QVariant>();
        settle();
    }
    void awaitLoaded() const
    {
        spinUntil([&] { return !page->state().loading; });
    }
    // Until what the load brought is on the screen: new rows are shown, laid
    // out and painted in the passes after the one that ends the load.
    void awaitShown() const
    {
        awaitLoaded();
        QElapsedTimer painting;
        painting.start();
        spinUntil([&] { return painting.elapsed() >= kShowingMs; });
    }
    static constexpr int kShowingMs = 50;
    bool showsAll(const SiteSize &size) const
    {
        return page->state().directory && page->state().directory->people().size() == size_t(size.people);
    }

    OrvelApiClient client;
    NavigationStack stack;
    WorkforceManagementPage *page = nullptr;
    QCoro::Task<QVariant> pushed;
};

void BM_WorkforceLoadInTheApp(benchmark::State &state)
{
    const SiteSize size = sizeFor(int(state.range(0)));
    SnapshotServer server(int(state.range(0)));
    if (!server.serving()) {
        state.SkipWithError("the snapshot server did not start");
        return;
    }
    const ConfinedToCores confined(int(state.range(1)));
    ShownWindow window(server.url());
    // Fonts, glyphs and styles the process makes once, not per screen.
    window.open();
    window.awaitLoaded();
    window.closePage();
    StallProbe probe;
    double firstLoad = 0, reload = 0, work = 0, idleFloor = 0;
    for (auto _ : state) {
        // From the request under way: the screen's first paint, the reply,
        // the first rows.
        window.open();
        probe.start();
        window.awaitShown();
        probe.stop();
        firstLoad = std::max(firstLoad, probe.longestMs());
        work = std::max(work, probe.longestWorkMs());
        if (!window.showsAll(size)) {
            state.SkipWithError("the first load did not show the site");
            return;
        }

        QElapsedTimer timing;
        timing.start();
        probe.start();
        runLoad(window.page);
        window.awaitShown();
        probe.stop();
        const qint64 loadNs = timing.nsecsElapsed();
        reload = std::max(reload, probe.longestMs());
        work = std::max(work, probe.longestWorkMs());

        probe.start();
        QElapsedTimer idle;
        idle.start();
        spinUntil([&] { return idle.nsecsElapsed() >= loadNs; });
        probe.stop();
        idleFloor = std::max(idleFloor, probe.longestMs());

        window.closePage();
    }
    state.counters["people"] = size.people;
    state.counters["reply_MB"] = double(server.replyBytes()) / 1e6;
    state.counters["first_load_stall_ms"] = firstLoad;
    state.counters["reload_stall_ms"] = reload;
    state.counters["longest_ui_work_ms"] = work;
    state.counters["idle_floor_ms"] = idleFloor;
}

void BM_WorkforceScreenMemory(benchmark::State &state)
{
    const SiteSize size = sizeFor(int(state.range(0)));
    SnapshotServer server(int(state.range(0)));
    if (!server.serving()) {
        state.SkipWithError("the snapshot server did not start");
        return;
    }
    const double reply = double(server.replyBytes());
    double held = 0;
    double growth = 0;
    for (auto _ : state) {
        const double before = heapInUseBytes();
        ShownWindow window(server.url());
        window.open();
        window.awaitLoaded();
        const double loaded = heapInUseBytes();
        runLoad(window.page);
        const double refreshed = heapInUseBytes();
        held = loaded - before;
        growth = refreshed - loaded;
    }
    state.counters["people"] = size.people;
    state.counters["reply_MB"] = reply / 1e6;
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_x_reply"] = held / reply;
    state.counters["refresh_growth_MB"] = growth / 1e6;
}

} // namespace

BENCHMARK(BM_WorkforceLoadInTheApp)
    ->ArgNames({"percent", "cores"})
    ->Args({35, 0})
    ->Args({50, 0})
    ->Args({70, 0})
    ->Args({100, 0})
    ->Args({100, 2})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkforceScreenMemory)->Arg(35)->Arg(70)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
