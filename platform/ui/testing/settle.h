#pragma once
// Waiting for the app to be done before a test or a script looks at it.

#include <functional>

#include "platform/foundation/testing/settle_loop.h"
#include "platform/ui/window.h"

namespace platform::testing {

// Runs the main loop until nothing is left to do now: no posted work, `window`'s layout done (when
// one is given), every job on the global queue finished (its results posted back and run), and
// `answered` holding: the replies on their way have come in, so only requests meant to wait (held
// by a test server) are still out. An empty `answered` waits for no reply. Timers in the future
// stay for the clock to reach them. Gives up after `limitSeconds` of real time with no progress, or
// on work that never stops; says whether it settled and, when not, what kept it busy (settleLoop).
Settled settle(Window* window, const std::function<bool()>& answered, double limitSeconds);

}  // namespace platform::testing
