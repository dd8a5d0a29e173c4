#pragma once
// The unread marks on the app's own views: the badges of the tab bar items, the app icon's badge, the
// tab bar's new-question dot and the dots of the messages screen. The application delegate installs
// one at launch as the unread counters' badge sink; it finds the tab bar controller through the
// source it is given each time it marks something.

#include <functional>
#include <memory>

#include "service/unread_badge_sink.h"

namespace platform {
class Label;
class TabBarController;
class ViewControllerBase;
}  // namespace platform

class TabBarBadges : public UnreadBadgeSink {
  public:
    using TabBarSource = std::function<std::shared_ptr<platform::TabBarController>()>;

    explicit TabBarBadges(TabBarSource source);

    void setTabBadge(size_t item, const std::optional<std::string>& badge) override;
    void setIconBadgeNumber(long number) override;
    // The messages tab is the tab bar controller's child at index 2; the dot is set by the messages
    // screen at its root (MessageDots), which holds its dots: nothing while that screen has not built
    // them, and no view of another screen of the tab, whatever its tag.
    void setMessageDotHidden(int tag, bool hidden) override;
    void hideMessageDotOfLastTab(int tag) override;
    // The dot is the last label among the bar's direct subviews, looked up once.
    void setNewQuestionDotShown(bool shown) override;

    // The messages tab as the last dot operation took it.
    std::shared_ptr<platform::ViewControllerBase> messageVC() const { return messageVC_.lock(); }

  private:
    TabBarSource source_;
    // Held weakly: the sink stays installed for the app's life, and a strong hold would keep the tab
    // and its views alive after the tab bar is gone.
    std::weak_ptr<platform::Label> doteLabel_;
    std::weak_ptr<platform::ViewControllerBase> messageVC_;
};
