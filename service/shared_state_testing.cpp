/*
 * Clears process-wide state by calling the reset of one holder after another. A shared object
 * added to the service layer keeps its state from test to test until its own reset is called here
 * too.
 */
#include "service/shared_state_testing.h"

#include "platform/device/location.h"
#include "service/chat_app_requests.h"
#include "service/reads_out.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "service/vk_wallet_manager.h"

void resetServiceSharedStateForTesting() {
    RequestManager::resetSharedForTesting();
    // The provider and the opener are set through static calls of their own, apart from the shared
    // manager's reset.
    RequestManager::setContextProvider(nullptr);
    RequestManager::setURLOpener(nullptr);
    User::resetSharedForTesting();
    SomeEssentialWords::resetSharedForTesting();
    VKEditArticleManager::resetSharedForTesting();
    VKWalletManager::resetSharedForTesting();
    VKLocationManager::resetSharedForTesting();
    VKUnreadMessagesManager::resetSharedForTesting();
    VKUnreadMessagesManager::setBadgeSink(nullptr);
    platform::LocationManager::resetAuthorization();
    chatrequests::forgetForTesting();
    ReadsOut::shared().forgetForTesting();
}
