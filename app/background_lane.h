#pragma once

// Jobs that run on the background pool one after another, in the order they
// were given; the pool's other threads stay free for other work.

#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class BackgroundLane final
{
public:
    BackgroundLane();
    // Waits for every job given.
    ~BackgroundLane();
    BackgroundLane(const BackgroundLane &) = delete;
    BackgroundLane &operator=(const BackgroundLane &) = delete;

    template<typename Job>
    QFuture<std::invoke_result_t<Job>> run(Job job)
    {
        using Result = std::invoke_result_t<Job>;
        // Held by a shared pointer: the queue keeps copyable functions.
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    job();
                else
                    promise->addResult(job());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Blocks until every job given so far has ended.
    void waitForDone();

private:
    struct State;
    void post(std::function<void()> job);

    std::shared_ptr<State> m_state;
};
