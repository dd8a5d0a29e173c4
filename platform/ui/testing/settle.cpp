#include "platform/ui/testing/settle.h"

#include "platform/foundation/testing/settle_loop.h"

namespace platform::testing {

bool settle(Window* window, const std::function<bool()>& answered, double limitSeconds) {
    std::function<void()> layout;
    if (window) layout = [window] { window->layoutIfNeeded(); };
    return settleLoop(layout, answered, limitSeconds);
}

}  // namespace platform::testing
