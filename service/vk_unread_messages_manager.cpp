/*
 * Keeps the three unread totals in the user defaults, never below 0, and updates the app icon's
 * badge when the messages or circle total is set. The getters read the defaults on each call, so
 * no copy in memory can fall behind. The shared instance observes changes of sign-in and then
 * clears the counts and list flags of the account.
 */
#include "service/vk_unread_messages_manager.h"

#include <algorithm>

#include "platform/foundation/user_defaults.h"
#include "service/shared_instance.h"
#include "service/sign_in_change.h"
#include "service/unread_badge_sink.h"

namespace {

int64_t readTotal(const char* key) {
    // Clamped here too, so a negative value already in the defaults, say -3, reads as 0.
    return std::max<int64_t>(0, platform::UserDefaults::standard().integerForKey(key));
}

void writeTotal(const char* key, int64_t count) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger_forKey(std::max<int64_t>(0, count), key);
    defaults.synchronize();
}

}  // namespace

std::shared_ptr<VKUnreadMessagesManager> VKUnreadMessagesManager::shareUnreadMessageManager() {
    return sharedInstanceOf<VKUnreadMessagesManager>().get([] {
        std::shared_ptr<VKUnreadMessagesManager> manager(new VKUnreadMessagesManager());
        // The observer gets a weak pointer, so the token the manager holds does not keep the
        // manager itself alive.
        manager->signInObserver_ = observeSignInChange(std::weak_ptr<VKUnreadMessagesManager>(manager),
                                                       &VKUnreadMessagesManager::forgetAccount);
        return manager;
    });
}

void VKUnreadMessagesManager::forgetAccount() {
    cleanUnReadMessage();
    // The loop goes over addresses so that it writes the fields themselves; a flag for a further
    // list has to be added here as well.
    for (bool* flag : {&firstTableCanReloadMore_, &secondTbleCanReloadMore_, &thirdTableCanReloadMore_,
                       &fouthTableCanReloadMore_, &fifthTableCanReloadMore_, &firstTableCanReloadNew_,
                       &secondTbleCanReloadNew_, &thirdTableCanReloadNew_, &fouthTableCanReloadNew_,
                       &fifthTableCanReloadNew_})
        *flag = false;
}

void VKUnreadMessagesManager::resetSharedForTesting() {
    sharedInstanceOf<VKUnreadMessagesManager>().reset();
}

int64_t VKUnreadMessagesManager::unReadMessageCount() const {
    return readTotal("unReadMessageCount");
}
void VKUnreadMessagesManager::setUnReadMessageCount(int64_t count) {
    writeTotal("unReadMessageCount", count);
    // Runs after the write because it reads both totals back: with 2 in the circle, setting 3
    // messages shows 5.
    showIconBadge();
}
int64_t VKUnreadMessagesManager::unReadGroupCount() const {
    return readTotal("unReadGroupCount");
}
void VKUnreadMessagesManager::setUnReadGroupCount(int64_t count) {
    writeTotal("unReadGroupCount", count);
    showIconBadge();
}
int64_t VKUnreadMessagesManager::unReadEmergencyCount() const {
    return readTotal("unReadEmergencyCount");
}
// Leaves the icon alone, since this total is not part of its sum.
void VKUnreadMessagesManager::setUnReadEmergencyCount(int64_t count) {
    writeTotal("unReadEmergencyCount", count);
}

void VKUnreadMessagesManager::showIconBadge() {
    if (auto sink = badgeSink())
        sink->setIconBadgeNumber(static_cast<long>(unReadMessageCount() + unReadGroupCount()));
}
