#include "background_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>

QThreadPool *backgroundPool()
{
    // Static: torn down (after its jobs end) even when the application
    // object never is.
    static QThreadPool pool;
    static const bool prepared = [] {
        // Mostly waits on the disk: a few threads whatever the core count.
        pool.setMaxThreadCount(4);
        // The program leaves right after the event loop ends; wait there,
        // while everything a job uses is still alive.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [] { pool.waitForDone(); }, Qt::DirectConnection);
        }
        return true;
    }();
    Q_UNUSED(prepared);
    return &pool;
}

struct BackgroundLane::State
{
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    // A pool thread is taking jobs off the queue.
    bool draining = false;
};

BackgroundLane::BackgroundLane()
    : m_state(std::make_shared<State>())
{}

BackgroundLane::~BackgroundLane()
{
    waitForDone();
}

void BackgroundLane::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
        if (m_state->draining)
            return;
        m_state->draining = true;
    }
    // One job of the pool drains the queue: the pool waits for it at exit,
    // and so for every job queued behind.
    backgroundPool()->start([state = m_state] {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(state->mutex);
                if (state->jobs.empty()) {
                    state->draining = false;
                    state->idle.notify_all();
                    return;
                }
                next = std::move(state->jobs.front());
                state->jobs.pop_front();
            }
            next();
        }
    });
}

void BackgroundLane::waitForDone()
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [this] { return !m_state->draining; });
}
