#include "background_lane.h"
#include "background_pool.h"
#include "test_support.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

// The pool has other threads free: a job held first must still hold every
// later one, and none of them may overlap (the store's writes change one
// shared copy of the file in place).
TEST(BackgroundLane, RunsJobsOneAfterAnotherInTheOrderGiven)
{
    ASSERT_GT(backgroundPool()->maxThreadCount(), 1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    QSemaphore started;
    QSemaphore release;
    std::vector<QFuture<int>> results;
    {
        BackgroundLane lane;
        for (int i = 0; i < 20; ++i) {
            results.push_back(lane.run([&, i] {
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                if (i == 0) {
                    started.release();
                    release.acquire();
                }
                {
                    const std::lock_guard lock(mutex);
                    order.push_back(i);
                }
                running.fetch_sub(1);
                return i * i;
            }));
        }
        started.acquire();
        release.release();
        // The lane's going waits for what it was given.
    }
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        expected.push_back(i);
        ASSERT_TRUE(results[i].isFinished());
        EXPECT_EQ(results[i].result(), i * i);
    }
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(overlapped);
}
