#include "background_lane.h"

#include "background_pool.h"

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>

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
