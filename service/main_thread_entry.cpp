/*
 * Holds one process-wide observer and reports operation names to it, with a mutex guarding both
 * its replacement and its calls.
 */
#include "service/main_thread_entry.h"

#include <mutex>

namespace service {

namespace {
std::mutex& observerMutex() {
    static std::mutex mutex;
    return mutex;
}
WorkerEntryObserver& observer() {
    static WorkerEntryObserver current;
    return current;
}
}  // namespace

void setWorkerEntryObserver(WorkerEntryObserver next) {
    std::lock_guard lock(observerMutex());
    observer() = std::move(next);
}

void noteWorkerEntry(const char* operation) {
    std::lock_guard lock(observerMutex());
    // Runs under the lock, so an observer must not call either function.
    if (observer()) observer()(operation);
}

}  // namespace service
