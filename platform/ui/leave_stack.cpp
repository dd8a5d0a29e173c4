/*
 * Takes a screen out of its navigation stack by handing the controller an edited copy of the
 * stack.
 */
#include "platform/ui/leave_stack.h"

#include <algorithm>

#include "platform/ui/navigation_controller.h"

namespace platform {

bool takeOffStack(ViewControllerBase& screen) {
    auto nav = screen.navigationController();
    if (!nav) return false;
    auto stack = nav->viewControllers();
    const auto before = stack.size();
    std::erase_if(stack, [&screen](const auto& one) { return one.get() == &screen; });
    // An unchanged size means the screen was not in the list. An emptied list is refused too,
    // which keeps a stack's only screen.
    if (stack.size() == before || stack.empty()) return false;
    nav->setViewControllers(std::move(stack), false);
    return true;
}

void leaveWhereItStands(ViewControllerBase& screen) {
    if (screen.isOnTop()) {
        screen.navigationController()->popViewControllerAnimated(true);
        return;
    }
    takeOffStack(screen);
}

}  // namespace platform
