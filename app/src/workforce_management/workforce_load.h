#pragma once

// The workforce request, with everything heavy done off the UI thread: the
// reply is checked, parsed and turned into the directory and the list's
// index on a worker thread, which hands back the finished pieces. A site of
// 10,000 people is tens of megabytes of reply; the UI thread keeps painting
// and taking input meanwhile.

#include "workforce_management/workforce_screen_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class OrvelApiClient;

struct WorkforceLoaded
{
    std::shared_ptr<const WorkforceDirectory> directory;
    std::shared_ptr<const WorkforceListIndex> index;
};

// The sentence of the failure for a reply of another capability.
inline constexpr const char *workforceCapabilitySentence
    = "The server needs the matching workforce update. No assignment was changed.";

// GET `base`/workforce with the client's token. Throws what request() would,
// and WorkforceCheckFailure for a reply of another capability. When
// `stillWanted` says no once the reply is in, nothing is parsed and the
// result is empty.
QCoro::Task<WorkforceLoaded> loadWorkforce(QPointer<OrvelApiClient> client, QString siteId,
                                           std::function<bool()> stillWanted = {});

class QThreadPool;

// The threads that parse replies and free old directories: a pool of their
// own, never the application's shared one, over which Qt's painter splits
// large fills and waits for them (a long job there holds up painting).
QThreadPool *workforceWorkerPool();

// Hands the object to a worker thread to be deleted there; inline when
// there is no application (and so no thread pool) any more.
void workforceDeleteOffThread(std::function<void()> deleter);

// Deletes a directory or an index on a worker thread: freeing a large
// site's takes longer than a frame. Shared, it is deleted there when the
// last holder lets go.
struct WorkforceOffThreadDelete
{
    template<typename T>
    void operator()(T *gone) const
    {
        workforceDeleteOffThread([gone] { delete gone; });
    }
};
template<typename T>
using WorkforceOffThreadPtr = std::unique_ptr<T, WorkforceOffThreadDelete>;

