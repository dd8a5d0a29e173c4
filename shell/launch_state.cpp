#include "shell/launch_state.h"

#include "common/app_links.h"
#include "common/unsent_replies.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/writes_awaiting_room.h"
#include "platform/ui/storyboard.h"
#include "platform/wechat/chat_app.h"
#include "service/shared_state_testing.h"
#include "shell/custom_tab_bar_controller.h"

void resetSharedObjectsForNextLaunch() {
    CustomTabBarController::resetSharedForTesting();
    AppLinks::setTabBarSource(nullptr);
    resetServiceSharedStateForTesting();
    // Kept replies live on in their file, not in the killed process's memory.
    UnsentReplies::shared().forgetForNextLaunch();
    // Nothing the killed process held waits for room any more.
    platform::WritesAwaitingRoom::shared().forgetForNextLaunch();
    platform::PushNotifications::shared().reset();
    platform::ChatApp::reset();
    platform::Storyboard::removeAll();
}
