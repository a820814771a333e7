#pragma once

// Qt's painter splits large fills over the application's shared thread pool
// and waits for them on the UI thread: work of ours queued there holds up
// painting. These helpers hold that pool fully busy, to show that work runs
// elsewhere.

#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QSemaphore>
#include <QThreadPool>

#include <functional>
#include <optional>

// Every thread of the shared pool held until the end of the scope.
class BusySharedPool
{
public:
    BusySharedPool()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        QSemaphore started;
        for (int i = 0; i < m_count; ++i) {
            QThreadPool::globalInstance()->start([this, &started] {
                started.release();
                m_release.acquire();
            });
        }
        started.acquire(m_count);
    }
    ~BusySharedPool()
    {
        m_release.release(m_count);
        QThreadPool::globalInstance()->waitForDone();
    }
    BusySharedPool(const BusySharedPool &) = delete;
    BusySharedPool &operator=(const BusySharedPool &) = delete;

private:
    int m_count;
    QSemaphore m_release;
};

// True when the task `start` makes ends while every thread of the shared
// pool is held (a task runs from its start: it is made once the pool is
// busy). Either way it has ended on return (the pool let go first), so that
// nothing it refers to is still in use afterwards.
inline bool endsWhileTheSharedPoolIsBusy(const std::function<QCoro::Task<>()> &start, int timeoutMs = 5000)
{
    bool done = false;
    std::optional<BusySharedPool> busy;
    busy.emplace();
    auto watching = [](QCoro::Task<> watched, bool *ended) -> QCoro::Task<> {
        try {
            co_await watched;
        } catch (...) {
            // What the task threw is its test's to check.
        }
        *ended = true;
    }(start(), &done);
    const bool inTime = waitUntil([&] { return done; }, timeoutMs);
    busy.reset();
    waitUntil([&] { return done; }, 60000);
    return inTime;
}
