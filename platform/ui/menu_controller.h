#pragma once
// The edit menu (copy, collect, …) shown over a target rectangle, and the general pasteboard.
//
//   auto& menu = MenuController::shared();
//   menu.setMenuItems({{"复制", [weak] { … }}, {"收藏", [weak] { … }}});
//   menu.setTargetRect(label->bounds(), label);
//   menu.setMenuVisible(true);
//   menu.performItem("复制");   // what a tap on the item does (the menu hides first)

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
    static constexpr const char* kDidHideNotification = "UIMenuControllerDidHideMenuNotification";

    static MenuController& shared();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    // Where the menu points, in `view`'s space (held weakly).
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    Rect targetRect() const { return targetRect_; }
    std::shared_ptr<View> targetView() const { return targetView_.lock(); }
    // In window coordinates (an empty rectangle when the target view is gone).
    Rect targetRectInWindow() const;

    bool isMenuVisible() const { return visible_; }
    // Showing posts kWillShowNotification; hiding posts kDidHideNotification.
    void setMenuVisible(bool visible, bool animated = false);

    // Hides the menu and runs the item's action; false when no visible item has the title.
    bool performItem(const std::string& title);

    // Clears items, target and visibility (tests).
    void reset();

  private:
    std::vector<MenuItem> items_;
    Rect targetRect_;
    std::weak_ptr<View> targetView_;
    bool visible_ = false;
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
    long changeCount() const { return changeCount_; }

  private:
    std::optional<std::string> string_;
    long changeCount_ = 0;
};

}  // namespace platform
