#pragma once
// The first line of every RequestManager operation. An operation may be called from any thread (a
// screen may start a load from a background queue); off the main thread it queues the same call,
// with copies of its arguments, for the main thread and returns at once, so that the login key, the
// store and every block are only ever touched on the main thread.

#include <functional>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace service {
// Tests watch which operations a screen starts from a worker: the observer gets the operation's name
// on the calling worker thread, before the call moves to the main thread. An empty one removes it.
using WorkerEntryObserver = std::function<void(const char* operation)>;
void setWorkerEntryObserver(WorkerEntryObserver observer);
void noteWorkerEntry(const char* operation);
}  // namespace service

#define YZT_CONTINUE_ON_MAIN_THREAD(call)                                           \
    do {                                                                            \
        if (!platform::RunLoop::main().isMainThread()) {                            \
            service::noteWorkerEntry(__func__);                                     \
            platform::dispatchMain([=, self = shared_from_this()] { self->call; }); \
            return;                                                                 \
        }                                                                           \
    } while (0)
