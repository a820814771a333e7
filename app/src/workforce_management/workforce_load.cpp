#include "workforce_management/workforce_load.h"

#include "api_client/orvel_api_client.h"
#include "workforce_management/workforce_change.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What the worker hands back: the pieces, or why there are none. The UI
// thread makes the holder and shares the pieces, so that what both allocate
// is its own: a piece of a worker's memory that this thread frees (or took
// over for something else) once the worker's memory around it is free had
// this thread hand all of that memory back to the system, for tens of
// milliseconds.
struct Prepared
{
    WorkforceOffThreadPtr<WorkforceDirectory> directory;
    WorkforceOffThreadPtr<WorkforceListIndex> index;
    std::exception_ptr failure;
};

void prepare(const OrvelApiReply &reply, Prepared &prepared)
{
    try {
        WorkforceJson snapshot = OrvelApiClient::interpretReply(reply);
        if (!WorkforceDirectory::hasCapability(snapshot))
            throw WorkforceCheckFailure(QString::fromLatin1(workforceCapabilitySentence));
        prepared.directory.reset(new WorkforceDirectory(std::move(snapshot)));
        prepared.index.reset(new WorkforceListIndex(prepared.directory.get()));
    } catch (...) {
        prepared.failure = std::current_exception();
    }
}

} // namespace

QThreadPool *workforceWorkerPool()
{
    // Two threads: a load's parse and the freeing of the directory before it
    // may run at once.
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(sized);
    return &pool;
}

void workforceDeleteOffThread(std::function<void()> deleter)
{
    if (QCoreApplication::instance())
        workforceWorkerPool()->start(std::move(deleter));
    else
        deleter();
}

QCoro::Task<WorkforceLoaded> loadWorkforce(QPointer<OrvelApiClient> client, QString siteId,
                                           std::function<bool()> stillWanted)
{
    if (!client)
        throw OrvelClientDisposedFailure();
    // Arguments as named values: g++ 12 mishandles temporaries of a
    // co_await expression.
    const QString path = workforceBasePath(siteId) + QStringLiteral("/workforce");
    QCoro::Task<OrvelApiReply> fetching = client->fetch(QStringLiteral("GET"), path);
    OrvelApiReply reply = co_await std::move(fetching);
    if (stillWanted && !stillWanted())
        co_return WorkforceLoaded{};

    // The reply's bytes go to the worker and are freed there.
    const std::shared_ptr<Prepared> prepared = std::make_shared<Prepared>();
    QFuture<void> preparing = QtConcurrent::run(workforceWorkerPool(), [reply = std::move(reply), prepared]() mutable {
        const OrvelApiReply taken = std::move(reply);
        prepare(taken, *prepared);
    });
    co_await std::move(preparing);
    if (prepared->failure)
        std::rethrow_exception(prepared->failure);
    WorkforceLoaded loaded;
    loaded.directory = std::move(prepared->directory);
    prepared->index->of = loaded.directory;
    loaded.index = std::move(prepared->index);
    co_return loaded;
}
