#include "shell/launch_state.h"

#include "common/acts_under_way.h"
#include "common/app_links.h"
#include "common/toast_helper.h"
#include "common/uiviewcontroller_hud.h"
#include "common/unsent_replies.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/timer.h"
#include "platform/foundation/writes_awaiting_room.h"
#include "platform/net/reachability.h"
#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/storyboard.h"
#include "platform/wechat/chat_app.h"
#include "service/item_rows.h"
#include "service/shared_state_testing.h"
#include "shell/custom_tab_bar_controller.h"
#include "wallet/payments_under_way.h"

// Every piece of state the app keeps for the whole process, outside the objects its launch makes,
// goes back to what a new process holds; docs/ARCHITECTURE.md ("A kill leaves nothing in memory")
// lists them, and those deliberately kept (the device's, the runner's, caches of constant data).
void resetSharedObjectsForNextLaunch() {
    // The shell's and the shared layers' links.
    CustomTabBarController::resetSharedForTesting();
    AppLinks::setTabBarSource(nullptr);
    AppLinks::setStoreContextSource(nullptr);
    AppLinks::setWindowSource(nullptr);
    // The service layer: RequestManager, User, the words, the managers, the chat-app waits.
    resetServiceSharedStateForTesting();
    forgetHeldRowsForNextLaunch();
    // The red packets whose outcome is not known live on in their file, not in the table; the acts
    // under way (and the holds that show them) go with the process that took them.
    payments::forgetForTesting();
    ActsUnderWay::shared().forgetForNextLaunch();
    ToastHelper::forgetForNextLaunch();
    UIViewControllerHUD::forgetForNextLaunch();
    // Kept replies live on in their file, not in the killed process's memory.
    UnsentReplies::shared().forgetForNextLaunch();
    // Nothing the killed process held waits for room any more.
    platform::WritesAwaitingRoom::shared().forgetForNextLaunch();
    platform::PushNotifications::shared().reset();
    platform::ChatApp::reset();
    platform::Storyboard::removeAll();
    platform::ClassRegistry::removeAll();
    // No observer, timer or watch of the network of the killed process is left to act.
    platform::NotificationCenter::defaultCenter().removeAll();
    platform::Timer::invalidateAllScheduled();
    platform::Reachability::shared().stopMonitoring();
    platform::AnimationLog::clear();
}
