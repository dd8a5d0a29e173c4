#include "platform/foundation/worker_pool.h"

#include <algorithm>

#include "platform/foundation/progress.h"

namespace platform {

WorkerPool::WorkerPool(size_t maxThreads) : maxThreads_(std::max<size_t>(1, maxThreads)) {}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
        ++outstanding_;
        // A waiting worker takes each queued task; one more is needed only when the queue is longer
        // than the workers waiting for it.
        if (tasks_.size() > waiting_ && workers_.size() < maxThreads_)
            workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (auto& worker : workers) worker.join();
}

bool WorkerPool::isIdle() {
    std::lock_guard lock(mutex_);
    return outstanding_ == 0;
}

void WorkerPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return outstanding_ == 0; });
}

size_t WorkerPool::threadCount() {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++waiting_;
        wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        --waiting_;
        if (tasks_.empty()) return;  // stopping, and every task has run
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes before it counts as finished
        countProgress();
        lock.lock();
        if (--outstanding_ == 0) idle_.notify_all();
    }
}

}  // namespace platform
