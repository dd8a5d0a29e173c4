#pragma once
// Worker threads that come as work does: a task handed in while no worker is free starts one more
// thread, up to a limit, and workers stay for later tasks until the pool shuts down. A pool that
// started all its threads up front would pay for each one's start, stack and join in every process,
// however little work it ever gets (most runs of the app need two or three at once).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WorkerPool {
  public:
    explicit WorkerPool(size_t maxThreads);
    // Shuts down (see shutdown()).
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on a worker; callable from any thread, workers included. Once the pool shuts
    // down, tasks are dropped.
    void submit(std::function<void()> task);
    // Takes no more tasks, lets the workers run every task already handed in, and joins them.
    // Callable once from a thread that is not a worker; later calls do nothing.
    void shutdown();

    // Whether every task handed in so far has finished. Each task that finishes counts as progress
    // (progress.h).
    bool isIdle();
    // Waits until every task handed in so far has finished.
    void waitIdle();
    // Worker threads started and not yet joined (at most maxThreads).
    size_t threadCount();

  private:
    void work();

    const size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    size_t outstanding_ = 0;  // handed in and not finished
    size_t waiting_ = 0;      // workers waiting for a task
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace platform
