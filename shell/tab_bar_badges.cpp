#include "shell/tab_bar_badges.h"

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"

namespace {

constexpr size_t kMessagesTabIndex = 2;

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

TabBarBadges::TabBarBadges(TabBarSource source) : source_(std::move(source)) {}

void TabBarBadges::setTabBadge(size_t item, const std::optional<std::string>& badge) {
    auto tabs = source_ ? source_() : nullptr;
    if (!tabs || !tabs->tabBar()) return;
    const auto& items = tabs->tabBar()->items();
    if (item >= items.size()) return;
    items[item]->setBadgeValue(badge);
}

void TabBarBadges::setIconBadgeNumber(long number) {
    platform::Application::shared().setApplicationIconBadgeNumber(number);
}

void TabBarBadges::setMessageDotHidden(int tag, bool hidden) {
    auto tabs = source_ ? source_() : nullptr;
    if (!tabs) return;
    const auto& tabsControllers = tabs->viewControllers();
    auto messageVC =
        kMessagesTabIndex < tabsControllers.size() ? tabsControllers[kMessagesTabIndex] : nullptr;
    messageVC_ = messageVC;
    if (auto dot = dotIn(messageVC, tag)) dot->setHidden(hidden);
}

void TabBarBadges::hideMessageDotOfLastTab(int tag) {
    auto dot = dotIn(messageVC_.lock(), tag);
    if (dot && !dot->isHidden()) dot->setHidden(true);
}

void TabBarBadges::setNewQuestionDotShown(bool shown) {
    auto dote = doteLabel_.lock();
    if (!dote) {
        auto tabs = source_ ? source_() : nullptr;
        if (!tabs || !tabs->tabBar()) return;
        for (const auto& view : tabs->tabBar()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) dote = label;
        }
        doteLabel_ = dote;
    }
    if (dote) dote->setHidden(!shown);
}
