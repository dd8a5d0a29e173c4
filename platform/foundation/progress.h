#pragma once
// A count of the steps the app takes toward being done that no task of the main loop shows by itself:
// a request started or ended, bytes of a reply come in, a job of a worker pool finished. A settling
// (tests, the runner) reads it to tell an app that is still moving, however slowly the machine runs
// it, from one that is stuck. Callable on any thread; costs one relaxed atomic add.

#include <cstdint>

namespace platform {

// Notes one step.
void countProgress();
// Steps noted so far in this process.
uint64_t progressCount();

}  // namespace platform
