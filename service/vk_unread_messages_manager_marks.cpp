// How the unread counters show: tab badges, the icon badge, the new-question dot and the dots of
// the messages screen.

#include <mutex>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "service/vk_unread_messages_manager.h"

namespace {

// Tab bar item of the emergency total, and the messages tab.
constexpr size_t kEmergencyItem = 1;
constexpr size_t kMessagesTabIndex = 2;
// Dots of the messages screen: chats, notices, invitations, likes, follows.
constexpr int kFirstDotTag = 50;
constexpr int kLastDotTag = 54;

std::mutex& tabBarProviderMutex() {
    static std::mutex m;
    return m;
}

std::function<std::shared_ptr<platform::TabBarController>()>& provider() {
    static std::function<std::shared_ptr<platform::TabBarController>()> p;
    return p;
}

// The view with `tag` among the views of the messages tab and of the controllers it holds, without
// making any of them load: the dots exist only once the messages screen has built its views.
std::shared_ptr<platform::View> dotIn(const std::shared_ptr<platform::ViewControllerBase>& tab, int tag) {
    if (!tab) return nullptr;
    if (auto view = tab->viewIfLoaded())
        if (auto dot = view->viewWithTag(tag)) return dot;
    for (const auto& child : tab->childViewControllers())
        if (auto view = child->viewIfLoaded())
            if (auto dot = view->viewWithTag(tag)) return dot;
    return nullptr;
}

}  // namespace

void VKUnreadMessagesManager::setTabBarControllerProvider(
    std::function<std::shared_ptr<platform::TabBarController>()> p) {
    std::lock_guard<std::mutex> lock(tabBarProviderMutex());
    provider() = std::move(p);
}

std::shared_ptr<platform::TabBarController> VKUnreadMessagesManager::tabBarController() {
    std::function<std::shared_ptr<platform::TabBarController>()> p;
    {
        std::lock_guard<std::mutex> lock(tabBarProviderMutex());
        p = provider();
    }
    return p ? p() : nullptr;
}

void VKUnreadMessagesManager::cleanUnReadMessage() {
    chatUnReadMessages_ = 0;
    inviteUnReadMessages_ = 0;
    noteUnReadMessages_ = 0;
    concernUnReadMessages_ = 0;
    zanUnReadMessages_ = 0;
    setUnReadMessageCount(0);
    setUnReadGroupCount(0);
    unReadCount_ = 0;
    setTabBarBadgeWithItem(kMessagesItem);
    setTabBarBadgeWithItem(kGroupItem);
    platform::Application::shared().setApplicationIconBadgeNumber(0);
    // Only through the messages tab that the last dot operation took.
    for (int tag = kFirstDotTag; tag <= kLastDotTag; ++tag) {
        auto dot = dotIn(messageVC_.lock(), tag);
        if (dot && !dot->isHidden()) dot->setHidden(true);
    }
}

void VKUnreadMessagesManager::setTabBarBadgeWithItem(size_t item) {
    auto tabs = tabBarController();
    if (!tabs || !tabs->tabBar()) return;
    const auto& items = tabs->tabBar()->items();
    if (item >= items.size()) return;
    int64_t count = item == kEmergencyItem  ? unReadEmergencyCount()
                    : item == kMessagesItem ? unReadMessageCount()
                                            : unReadGroupCount();
    items[item]->setBadgeValue(count >= 1 ? std::optional<std::string>(std::to_string(count)) : std::nullopt);
}

void VKUnreadMessagesManager::setMessageDotHidden(int tag, bool hidden) {
    auto tabs = tabBarController();
    if (!tabs) return;
    const auto& tabsControllers = tabs->viewControllers();
    auto messageVC =
        kMessagesTabIndex < tabsControllers.size() ? tabsControllers[kMessagesTabIndex] : nullptr;
    messageVC_ = messageVC;
    if (auto dot = dotIn(messageVC, tag)) dot->setHidden(hidden);
}

void VKUnreadMessagesManager::showMessageBadgeWithTag(int tag) {
    setMessageDotHidden(tag, false);
}

void VKUnreadMessagesManager::hiddenMessageBadgeWithTag(int tag) {
    setMessageDotHidden(tag, true);
}

void VKUnreadMessagesManager::isShowDote(bool show) {
    auto dote = doteLabel_.lock();
    if (!dote) {
        auto tabs = tabBarController();
        if (!tabs || !tabs->tabBar()) return;
        for (const auto& view : tabs->tabBar()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) dote = label;
        }
        doteLabel_ = dote;
    }
    if (dote) dote->setHidden(!show);
}

void VKUnreadMessagesManager::validateIsShowDote() {
    const int64_t counts[] = {chatUnReadMessages_, noteUnReadMessages_, inviteUnReadMessages_,
                              zanUnReadMessages_, concernUnReadMessages_};
    for (int i = 0; i < 5; ++i)
        if (counts[i] < 1) hiddenMessageBadgeWithTag(kFirstDotTag + i);
    for (int i = 0; i < 5; ++i)
        if (counts[i] >= 1) showMessageBadgeWithTag(kFirstDotTag + i);
}
