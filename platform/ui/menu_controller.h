#pragma once
// The edit menu (copy, collect, …) shown over a target rectangle, and the general pasteboard.
//
//   auto& menu = MenuController::shared();
//   menu.setMenuItems({{"收藏", [weak] { … }}});
//   menu.setTargetRect(label->bounds(), label);
//   menu.setMenuVisible(true);
//   menu.performItem("收藏");   // what a tap on the item does (the menu hides first)
//
// On screen the menu is a row of buttons ("EditMenu") in the target view's window, centred over the
// target rectangle (under it when there is no room above), in front of the window's other views.
// When the first responder can copy, the system's copy item "拷贝" comes first and copies through
// it. A touch anywhere else in the window hides the menu (and still goes on to what it touches), so
// a long press elsewhere finds the menu hidden and sets up its own items. Showing posts the
// will-show and did-show notifications; hiding the will-hide and did-hide ones, in that order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

class MenuController {
  public:
    static constexpr const char* kWillShowNotification = "UIMenuControllerWillShowMenuNotification";
    static constexpr const char* kDidShowNotification = "UIMenuControllerDidShowMenuNotification";
    static constexpr const char* kWillHideNotification = "UIMenuControllerWillHideMenuNotification";
    static constexpr const char* kDidHideNotification = "UIMenuControllerDidHideMenuNotification";
    static constexpr const char* kCopyTitle = "拷贝";

    static MenuController& shared();

    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    // Where the menu points, in `view`'s space (held weakly).
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    // In window coordinates (an empty rectangle when the target view is gone).
    Rect targetRectInWindow() const;

    bool isMenuVisible() const { return visible_; }
    // See above for what showing and hiding post and show.
    void setMenuVisible(bool visible, bool animated = false);
    // The titles on show, in order (the copy item first when there is one); empty when hidden.
    std::vector<std::string> visibleTitles() const;
    // The menu's view while it is on screen, else null.
    std::shared_ptr<View> menuView() const;

    // Hides the menu and runs the item's action; false when no visible item has the title.
    bool performItem(const std::string& title);

    // Clears items, target and visibility without posting, and takes the view off screen (tests).
    void reset();

  private:
    void buildView();
    void removeView();

    std::vector<MenuItem> items_;
    Rect targetRect_;
    std::weak_ptr<View> targetView_;
    bool visible_ = false;
    std::vector<MenuItem> shown_;  // the items on show, copy included
    std::shared_ptr<View> view_;
};

// The general pasteboard: one text or image string at a time.
class Pasteboard {
  public:
    static Pasteboard& general();
    const std::optional<std::string>& string() const { return string_; }
    void setString(std::optional<std::string> s) {
        string_ = std::move(s);
        ++changeCount_;
    }

  private:
    std::optional<std::string> string_;
    long changeCount_ = 0;
};

}  // namespace platform
