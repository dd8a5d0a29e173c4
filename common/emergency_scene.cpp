/*
 * Looks the storyboard up first, so that without it neither the caller's preparation nor the push
 * takes place, then makes the scene and pushes it.
 */
#include "common/emergency_scene.h"

#include "platform/ui/storyboard.h"
#include "platform/ui/view_controller.h"

void pushEmergencyScene(platform::ViewControllerBase& from, const std::string& identifier,
                        const std::function<void()>& beforeMaking) {
    auto storyboard = platform::Storyboard::named("Emergency");
    if (!storyboard) return;
    if (beforeMaking) beforeMaking();
    from.pushHidingBottomBar(storyboard->instantiateViewControllerWithIdentifier(identifier));
}
