#include "shell/launch_state.h"

#include "common/app_links.h"
#include "platform/device/push_notifications.h"
#include "platform/ui/storyboard.h"
#include "platform/wechat/chat_app.h"
#include "service/shared_state_testing.h"
#include "shell/custom_tab_bar_controller.h"

void resetSharedObjectsForNextLaunch() {
    CustomTabBarController::resetSharedForTesting();
    AppLinks::setTabBarSource(nullptr);
    resetServiceSharedStateForTesting();
    platform::PushNotifications::shared().reset();
    platform::ChatApp::reset();
    platform::Storyboard::removeAll();
}
