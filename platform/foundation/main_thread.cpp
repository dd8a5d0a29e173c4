/*
 * Lets calls on the main thread pass and hands any other to one process-wide handler, printing the
 * function's name and aborting when that handler is empty.
 */
#include "platform/foundation/main_thread.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}
MainThreadViolationHandler& handler() {
    static MainThreadViolationHandler h;
    return h;
}

}  // namespace

MainThreadViolationHandler setMainThreadViolationHandler(MainThreadViolationHandler next) {
    std::lock_guard lock(handlerMutex());
    std::swap(handler(), next);
    return next;
}

void checkMainThread(const char* function) {
    if (RunLoop::main().isMainThread()) return;
    // Copied under the lock but called after it is released, so a handler can install another
    // without deadlocking on the non-recursive mutex.
    MainThreadViolationHandler h;
    {
        std::lock_guard lock(handlerMutex());
        h = handler();
    }
    if (h) {
        h(function);
        return;
    }
    std::fprintf(stderr, "main-thread-only call off the main thread: %s\n", function);
    std::abort();
}

}  // namespace platform
