/*
 * Puts unread marks on views that other objects own, looking them up when a mark is set and doing
 * nothing when they are missing. Item badges and dots are reached through the tab bar controller
 * that the source returns, while the icon number goes straight to the application object. Setting
 * a messages dot also records the messages tab, and the later hide call works from that record
 * without asking the source, so it has no effect until a dot has been set once.
 */
#include "shell/tab_bar_badges.h"

#include "messages/message_dots.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"

namespace {

constexpr size_t kMessagesTabIndex = 2;

constexpr int kFirstDotTag = 50;

// The messages screen of the messages tab (its navigation controller's root), which holds the dots;
// none when the tab holds no such screen. Only that screen's own dots are set: no view of a screen
// pushed over it is looked at, whatever its tags.
MessageDots* dotsOf(const std::shared_ptr<platform::ViewControllerBase>& tab) {
    if (!tab) return nullptr;
    auto root = tab;
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(tab);
        nav && !nav->viewControllers().empty())
        root = nav->viewControllers().front();
    return dynamic_cast<MessageDots*>(root.get());
}

void setDot(const std::shared_ptr<platform::ViewControllerBase>& tab, int tag, bool hidden) {
    // Tags below 50 are dropped before the subtraction, because a negative difference cast to
    // size_t would become a huge index. Tag 52 sets dot 2.
    if (auto dots = dotsOf(tab); dots && tag >= kFirstDotTag)
        dots->setDotHidden(static_cast<size_t>(tag - kFirstDotTag), hidden);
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
    // Recorded even when it is null, so a bar with fewer than three tabs clears the earlier
    // record.
    messageVC_ = messageVC;
    setDot(messageVC, tag, hidden);
}

void TabBarBadges::hideMessageDotOfLastTab(int tag) {
    setDot(messageVC_.lock(), tag, true);
}

void TabBarBadges::setNewQuestionDotShown(bool shown) {
    auto dote = doteLabel_.lock();
    if (!dote) {
        auto tabs = source_ ? source_() : nullptr;
        if (!tabs || !tabs->tabBar()) return;
        for (const auto& view : tabs->tabBar()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) dote = label;
        }
        // A search that finds no label stores an empty pointer, so the next call searches again.
        doteLabel_ = dote;
    }
    if (dote) dote->setHidden(!shown);
}
