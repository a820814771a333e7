#include "workforce_management/workforce_load.h"

#include "api_client/orvel_api_client.h"
#include "workforce_management/workforce_change.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What the worker hands back: the pieces, or why there are none.
struct Prepared
{
    WorkforceLoaded loaded;
    std::exception_ptr failure;
};

Prepared prepare(const OrvelApiReply &reply)
{
    Prepared prepared;
    try {
        WorkforceJson snapshot = OrvelApiClient::interpretReply(reply);
        if (!WorkforceDirectory::hasCapability(snapshot))
            throw WorkforceCheckFailure(QString::fromLatin1(workforceCapabilitySentence));
        prepared.loaded.directory = workforceSharedOffThread(std::make_unique<WorkforceDirectory>(std::move(snapshot)));
        prepared.loaded.index = workforceSharedOffThread(std::make_unique<WorkforceListIndex>(prepared.loaded.directory));
    } catch (...) {
        prepared.failure = std::current_exception();
    }
    return prepared;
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
    QFuture<Prepared> preparing = QtConcurrent::run(workforceWorkerPool(), [reply = std::move(reply)]() mutable {
        const OrvelApiReply taken = std::move(reply);
        return prepare(taken);
    });
    Prepared prepared = co_await std::move(preparing);
    if (prepared.failure)
        std::rethrow_exception(prepared.failure);
    co_return std::move(prepared.loaded);
}
