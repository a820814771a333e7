// Time from starting a program to the first frame it paints in a real
// window, on an X display of our own (Xvfb): the application as installed in
// build/out (its data/app.so) against a bare Qt window built beside this
// benchmark. The application ends itself after that frame through its
// measuring hook (ORVEL_EXIT_AFTER_FIRST_FRAME).
//
// One benchmark runs the rounds itself, interleaving the programs and stores
// so that the machine's load falls on all of them alike, and reports the
// medians and the ratios to the bare window as counters:
// - bare_ms: the bare window;
// - empty_ms: the application with an empty store;
// - big_ms: the application with 4 plans of 10,000 items and 10,000 alerts.
// ORVEL_STARTUP_ROUNDS sets the number of rounds (default 7);
// ORVEL_STARTUP_COMPARE_WITH adds another build's program (other_empty_ms,
// other_big_ms).
#include "key_value_store.h"
#include "orvel_endpoint.h"
#include "preview_alerts/preview_alert.h"
#include "preview_alerts/preview_alert_store.h"
#include "velmar_desktop/site_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

QString buildPath(const QString &relative)
{
    // Benchmarks live in build/bench/.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative);
}

// The store file inside the data folder `dataHome`.
QString storeFileIn(const QString &dataHome)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    const QString path = KeyValueStore::filePath();
    qputenv("XDG_DATA_HOME", saved);
    return path;
}

QByteArray bigStore()
{
    static const std::array<const char *, 5> types = {"Worker", "Cable", "DB board", "Container", "Lift"};
    Json members = Json::object();
    const std::string prefix = KeyValueStore::keyPrefix;
    for (int level = 1; level <= 4; ++level) {
        Json items = Json::array();
        for (int i = 0; i < 10000; ++i) {
            items.push_back({{"x", (i % 100 + 0.5) / 100.0},
                             {"y", (i / 100 + 0.5) / 100.0},
                             {"type", types[std::size_t(i) % types.size()]},
                             {"name", "Item " + std::to_string(i)}});
        }
        const Json plan = {{"items", std::move(items)}, {"zones", Json::array()}};
        members[prefix + SiteModel::planKey(level).toStdString()] = plan.dump();
    }
    Json alerts = Json::array();
    const auto start = PreviewAlert::now() - std::chrono::hours(24);
    for (int i = 0; i < 10000; ++i) {
        const auto created = start + std::chrono::seconds(i);
        const std::optional<PreviewAlert::Instant> cleared =
            i % 2 ? std::optional(created + std::chrono::minutes(5)) : std::nullopt;
        const PreviewAlert alert(PreviewAlert::makeId(created, i), previewAlertTypes[std::size_t(i) % 3],
                                 i % 4 + 1, QStringLiteral("Item %1").arg(i), QString(), created, cleared);
        alerts.push_back(alert.toJson());
    }
    members[prefix + PreviewAlertStore::storageKey] = alerts.dump();
    // A store the program has started with before: the server address is
    // seeded only at the first start.
    members[prefix + apiUrlKey] = defaultServerUrl().toStdString();
    members[prefix + publicRouteMarkerKey] = true;
    return QByteArray::fromStdString(members.dump());
}

// A virtual X display for the run; stopped when it goes.
class VirtualDisplay
{
public:
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(10000))
            out += m_server.readAllStandardOutput();
        m_name = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        return out.contains('\n');
    }
    ~VirtualDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// Milliseconds from start to the program's report of its first frame; none
// when it never came.
std::optional<double> timeToFirstFrame(const QString &program, const QProcessEnvironment &environment,
                                       QString *error)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    QByteArray out;
    while (!out.contains("FIRST_FRAME") && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(30000))
        process.kill();
    if (!out.contains("FIRST_FRAME")) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToFirstRealFrame(benchmark::State &state)
{
    const QString application = buildPath(QStringLiteral("out/orvel_tracking"));
    const QString bare = buildPath(QStringLiteral("bench/bench_bare_window"));
    if (!QFile::exists(application) || !QFile::exists(buildPath(QStringLiteral("out/data/app.so")))
        || !QFile::exists(bare)) {
        state.SkipWithError("build orvel_tracking, the app library and bench_bare_window first");
        return;
    }
    VirtualDisplay display;
    if (!display.start()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    QTemporaryDir emptyHome;
    QTemporaryDir bigHome;
    QTemporaryDir runtime;
    // The window's saved size and place live there: every round is a first start.
    QTemporaryDir config;
    const QString emptyFile = storeFileIn(emptyHome.path());
    const QString bigFile = storeFileIn(bigHome.path());
    QDir().mkpath(QFileInfo(bigFile).absolutePath());
    const QByteArray big = bigStore();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("ORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    QProcessEnvironment emptyEnvironment = environment;
    emptyEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), emptyHome.path());
    QProcessEnvironment bigEnvironment = environment;
    bigEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), bigHome.path());

    const int roundCount = qEnvironmentVariableIsSet("ORVEL_STARTUP_ROUNDS")
        ? std::max(1, qEnvironmentVariableIntValue("ORVEL_STARTUP_ROUNDS")) : 7;
    // Another build's program (ORVEL_STARTUP_COMPARE_WITH: its out/ folder)
    // joins the rounds, to compare two builds in one run.
    const QString otherOut = qEnvironmentVariable("ORVEL_STARTUP_COMPARE_WITH");
    const QString other = otherOut.isEmpty() ? QString() : QDir(otherOut).filePath(QStringLiteral("orvel_tracking"));
    struct Variant { const char *name; QString program; const QProcessEnvironment *environment; bool big; };
    std::vector<Variant> variants = {{"bare", bare, &environment, false},
                                     {"empty", application, &emptyEnvironment, false},
                                     {"big", application, &bigEnvironment, true}};
    if (!other.isEmpty()) {
        variants.push_back({"other_empty", other, &emptyEnvironment, false});
        variants.push_back({"other_big", other, &bigEnvironment, true});
    }
    std::vector<std::vector<double>> times(variants.size());
    for (auto _ : state) {
        for (int round = 0; round < roundCount; ++round) {
            for (std::size_t step = 0; step < variants.size(); ++step) {
                // Each round starts with another of them.
                const std::size_t which = (std::size_t(round) + step) % variants.size();
                const Variant &variant = variants[which];
                QFile::remove(emptyFile);
                if (variant.big) {
                    QFile file(bigFile);
                    if (!file.open(QIODevice::WriteOnly) || file.write(big) != big.size()) {
                        state.SkipWithError("could not write the big store");
                        return;
                    }
                }
                QString error;
                const std::optional<double> elapsed =
                    timeToFirstFrame(variant.program, *variant.environment, &error);
                if (!elapsed) {
                    state.SkipWithError(("no first frame: " + error.toStdString()).c_str());
                    return;
                }
                times[which].push_back(*elapsed);
            }
        }
    }
    const double bareMs = median(times[0]);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const double ms = median(times[i]);
        state.counters[std::string(variants[i].name) + "_ms"] = ms;
        if (i > 0)
            state.counters[std::string(variants[i].name) + "_ratio"] = ms / bareMs;
    }
}
BENCHMARK(BM_StartToFirstRealFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
