#include "platform/foundation/dispatch.h"

#include <algorithm>
#include <thread>

#include "platform/foundation/worker_pool.h"

namespace platform {
namespace {

// The global concurrent queue: as many workers as there are processors (2 to 8), started as work
// comes.
WorkerPool& pool() {
    static WorkerPool p(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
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
