#include "platform/foundation/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using platform::WorkerPool;

// Tasks that stay running until the test lets them go, counting how many run at once.
class Gate {
  public:
    // Called by a task: waits until open (false after a few seconds, so a fault fails the test
    // instead of hanging it).
    bool pass() {
        std::unique_lock lock(mutex_);
        ++inside_;
        changed_.notify_all();
        const bool opened = changed_.wait_for(lock, std::chrono::seconds(5), [&] { return open_; });
        --inside_;
        return opened;
    }
    // Waits until `count` tasks are waiting at the gate at once.
    bool waitForInside(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return inside_ >= count; });
    }
    int inside() {
        std::lock_guard lock(mutex_);
        return inside_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int inside_ = 0;
    bool open_ = false;
};

TEST(WorkerPoolTest, StartsNoThreadBeforeWorkAndOneForWorkThatComesOneTaskAtATime) {
    WorkerPool pool(8);
    EXPECT_EQ(pool.threadCount(), 0u);
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) {
        pool.submit([&] { ++ran; });
        pool.waitIdle();
    }
    EXPECT_EQ(ran, 20);
    EXPECT_EQ(pool.threadCount(), 1u);
}

TEST(WorkerPoolTest, RunsAsManyTasksAtOnceAsItsLimitAndQueuesTheRest) {
    struct Case {
        size_t limit;
        int tasks;
    };
    for (const Case c : {Case{3, 3}, Case{2, 5}, Case{1, 3}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", tasks " + std::to_string(c.tasks));
        WorkerPool pool(c.limit);
        Gate gate;
        std::atomic<int> passed{0};
        for (int i = 0; i < c.tasks; ++i)
            pool.submit([&] {
                if (gate.pass()) ++passed;
            });
        const int atOnce = std::min(c.tasks, static_cast<int>(c.limit));
        // Every task up to the limit runs at the same time: each needs a thread of its own.
        ASSERT_TRUE(gate.waitForInside(atOnce));
        EXPECT_EQ(pool.threadCount(), static_cast<size_t>(atOnce));
        EXPECT_FALSE(pool.isIdle());
        gate.open();
        pool.waitIdle();
        EXPECT_EQ(passed, c.tasks);
        EXPECT_LE(pool.threadCount(), c.limit);
    }
}

TEST(WorkerPoolTest, ShutdownRunsTheQueuedTasksThenTakesNoMore) {
    WorkerPool pool(1);
    Gate gate;
    std::atomic<int> ran{0};
    pool.submit([&] {
        gate.pass();
        ++ran;
    });
    ASSERT_TRUE(gate.waitForInside(1));
    for (int i = 0; i < 3; ++i) pool.submit([&] { ++ran; });
    // The first task is let go (most likely) once shutdown already waits for the workers; the three
    // behind it run either way before shutdown returns.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open();
    });
    pool.shutdown();
    opener.join();
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(pool.threadCount(), 0u);
    pool.submit([&] { ++ran; });
    EXPECT_TRUE(pool.isIdle());
    EXPECT_EQ(ran, 4);
}

TEST(WorkerPoolTest, ATaskMayHandInAnotherOne) {
    WorkerPool pool(2);
    std::atomic<int> ran{0};
    std::mutex mutex;
    std::condition_variable done;
    pool.submit([&] {
        ++ran;
        pool.submit([&] {
            std::lock_guard lock(mutex);
            ++ran;
            done.notify_all();
        });
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return ran == 2; }));
    lock.unlock();
    pool.waitIdle();
    EXPECT_EQ(ran, 2);
}

}  // namespace
