#include "shell/launch_state.h"

#include "platform/device/push_notifications.h"
#include "platform/ui/storyboard.h"
#include "platform/wechat/chat_app.h"
#include "service/shared_state_testing.h"
#include "service/vk_unread_messages_manager.h"
#include "shell/custom_tab_bar_controller.h"

void resetSharedObjectsForNextLaunch() {
    CustomTabBarController::resetSharedForTesting();
    VKUnreadMessagesManager::setTabBarControllerProvider(nullptr);
    resetServiceSharedStateForTesting();
    platform::PushNotifications::shared().reset();
    platform::ChatApp::reset();
    platform::Storyboard::removeAll();
}
