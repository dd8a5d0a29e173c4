/*
 * Runs the shared settle loop for a window, passing an empty layout step when there is none.
 */
#include "platform/ui/testing/settle.h"

namespace platform::testing {

Settled settle(Window* window, const std::function<bool()>& answered, double limitSeconds) {
    std::function<void()> layout;
    if (window) layout = [window] { window->layoutIfNeeded(); };
    return settleLoop(layout, answered, limitSeconds);
}

}  // namespace platform::testing
