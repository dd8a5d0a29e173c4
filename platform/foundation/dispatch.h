#pragma once
// Grand-central-style dispatch: the main queue, a global pool of worker threads, delayed calls.

#include <functional>

#include "platform/foundation/run_loop.h"

namespace platform {

// Runs `task` on the main thread, later (never inline).
void dispatchMain(Task task);
// Runs `task` on one of the global pool's worker threads. Work that must touch app state posts
// back with dispatchMain().
void dispatchGlobal(Task task);
// Runs `task` on the main thread after `seconds` on the main loop's clock.
uint64_t dispatchAfter(double seconds, Task task);
// Waits until every job handed to the global pool so far has finished (tests). A job that waits
// for an answer from the main loop never finishes while the main thread waits here: such callers
// run the main loop until globalQueueIsIdle() instead.
void waitForGlobalQueue();
// Whether every job handed to the global pool so far has finished.
bool globalQueueIsIdle();

}  // namespace platform
