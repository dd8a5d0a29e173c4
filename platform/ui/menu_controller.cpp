#include "platform/ui/menu_controller.h"

#include "platform/foundation/notification_center.h"

namespace platform {

MenuController& MenuController::shared() {
    static MenuController menu;
    return menu;
}

void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    targetRect_ = rect;
    targetView_ = view;
}

Rect MenuController::targetRectInWindow() const {
    auto v = targetView_.lock();
    return v ? v->convertRectTo(targetRect_, nullptr) : Rect();
}

void MenuController::setMenuVisible(bool visible, bool) {
    if (visible == visible_) return;
    visible_ = visible;
    NotificationCenter::defaultCenter().post(visible ? kWillShowNotification : kDidHideNotification);
}

bool MenuController::performItem(const std::string& title) {
    if (!visible_) return false;
    for (auto& item : items_) {
        if (item.title != title) continue;
        auto action = item.action;
        setMenuVisible(false);
        if (action) action();
        return true;
    }
    return false;
}

void MenuController::reset() {
    items_.clear();
    targetRect_ = {};
    targetView_.reset();
    visible_ = false;
}

Pasteboard& Pasteboard::general() {
    static Pasteboard board;
    return board;
}

}  // namespace platform
