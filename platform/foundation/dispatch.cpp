#include "platform/foundation/dispatch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A fixed pool of worker threads standing in for the global concurrent queue.
class GlobalPool {
  public:
    GlobalPool() {
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
    }
    ~GlobalPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& w : workers_) w.join();
    }
    void submit(Task task) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(task));
            ++outstanding_;
        }
        cv_.notify_one();
    }
    bool isIdle() {
        std::lock_guard lock(mutex_);
        return outstanding_ == 0;
    }
    void waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return outstanding_ == 0; });
    }

  private:
    void work() {
        while (true) {
            Task job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            job = nullptr;
            std::lock_guard lock(mutex_);
            if (--outstanding_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_, idle_;
    std::deque<Task> jobs_;
    size_t outstanding_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

GlobalPool& pool() {
    static GlobalPool p;
    return p;
}

}  // namespace

void dispatchMain(Task task) {
    RunLoop::main().post(std::move(task));
}
void dispatchGlobal(Task task) {
    pool().submit(std::move(task));
}
uint64_t dispatchAfter(double seconds, Task task) {
    return RunLoop::main().schedule(seconds, std::move(task));
}
void waitForGlobalQueue() {
    pool().waitIdle();
}
bool globalQueueIsIdle() {
    return pool().isIdle();
}

}  // namespace platform
