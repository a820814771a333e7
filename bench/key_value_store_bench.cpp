// How long a large store write holds the user-interface thread, and how long
// it takes until the file is on disk.

#include "key_value_store.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

KeyValueStore *freshStore(int otherMegabytes)
{
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    KeyValueStore *store = QCoro::waitFor(KeyValueStore::open());
    for (int i = 0; i < otherMegabytes; ++i)
        QCoro::waitFor(store->setString(QStringLiteral("other.%1").arg(i), QString(1 << 20, u'o')));
    return store;
}

// From calling setString until it hands back its suspended task: the update
// of memory and the copy of the whole content for the writer thread. Arg: MB
// of other values already in the store.
void BM_WriteHoldsUiThread(benchmark::State &state)
{
    KeyValueStore *store = freshStore(int(state.range(0)));
    const QString value(1 << 20, u'x'); // 1 MB of text
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QCoro::Task<bool> write = store->setString(QStringLiteral("big"), value);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!QCoro::waitFor(std::move(write)))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_WriteHoldsUiThread)->Arg(0)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole write, until the new file has replaced the old one.
void BM_WriteUntilOnDisk(benchmark::State &state)
{
    KeyValueStore *store = freshStore(int(state.range(0)));
    const QString value(1 << 20, u'x');
    for (auto _ : state) {
        if (!QCoro::waitFor(store->setString(QStringLiteral("big"), value)))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_WriteUntilOnDisk)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
