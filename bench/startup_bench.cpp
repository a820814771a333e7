// Time from starting the program to its window appearing with the first
// frame. The program runs on the offscreen platform from a staged
// installation whose data/app.so is the test fake application (built with
// the tests): it reports when the window is shown and closes it at once.
// - FakeApp: the host and engine alone (process start, toolkit, library
//   loading, first frame).
// - RealApp: the same fake runs the real application's entry in the view
//   first, so its user interface is part of that first frame.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

QString buildPath(const QString &relative)
{
    // Benchmarks live in build/bench/.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative);
}

// An installation with the fake as data/app.so; empty when something is not built.
QString stagedInstallation()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (dir)
        return dir->path();
    const QStringList files = {buildPath(QStringLiteral("out/orvel_tracking")),
                               buildPath(QStringLiteral("out/liborvel_engine.so")),
                               buildPath(QStringLiteral("out/liborvel_url_launcher.so"))};
    const QString fake = buildPath(QStringLiteral("tests/host/fake_app.so"));
    auto staged = std::make_unique<QTemporaryDir>();
    QDir root(staged->path());
    root.mkpath(QStringLiteral("data"));
    for (const QString &file : files) {
        if (!QFile::copy(file, root.filePath(QFileInfo(file).fileName())))
            return {};
    }
    if (!QFile::copy(fake, root.filePath(QStringLiteral("data/app.so"))))
        return {};
    dir = std::move(staged);
    return dir->path();
}

void runToFirstFrame(benchmark::State &state, const QStringList &extraArguments)
{
    const QString root = stagedInstallation();
    if (root.isEmpty()) {
        state.SkipWithError("build orvel_tracking and the host tests first");
        return;
    }
    QStringList arguments = {QStringLiteral("--close-after-ms=0")};
    arguments << extraArguments;
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QDir(root).filePath(QStringLiteral("orvel_tracking")), arguments);
        QByteArray out;
        while (!out.contains("SHOWN") && process.waitForReadyRead(20000))
            out += process.readAllStandardOutput();
        const qint64 elapsed = timer.nsecsElapsed();
        process.waitForFinished(20000);
        if (!out.contains("SHOWN") || process.exitCode() != 0) {
            state.SkipWithError(("no first frame: " + process.readAllStandardError()).constData());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::nanoseconds(elapsed)).count());
    }
}

void BM_StartupToFirstFrame_FakeApp(benchmark::State &state)
{
    runToFirstFrame(state, {});
}
BENCHMARK(BM_StartupToFirstFrame_FakeApp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartupToFirstFrame_RealApp(benchmark::State &state)
{
    const QString app = buildPath(QStringLiteral("out/data/app.so"));
    runToFirstFrame(state, {QStringLiteral("--forward=") + app});
}
BENCHMARK(BM_StartupToFirstFrame_RealApp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
