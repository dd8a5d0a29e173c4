/*
 * Shows and hides the shared edit menu and runs its items. Showing copies the items into a
 * separate list, with the responder's copy item first, and builds a row of buttons from it; hiding
 * drops both. The target has to be set before showing, because the position is worked out once,
 * while the view is built. A tapped button goes through performItem, the same way in as a call
 * from code.
 */
#include "platform/ui/menu_controller.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"

namespace platform {

namespace {
constexpr double kItemHeight = 36;
constexpr double kItemPadding = 10;  // left and right of each title
constexpr double kGap = 8;           // between the menu and its target
constexpr double kTopLimit = 20;     // the status bar

class EditMenuView : public View {
  public:
    std::string className() const override { return "EditMenu"; }
};
}  // namespace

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
    // Asking for the state the menu is already in posts nothing and does not rebuild the view.
    if (visible == visible_) return;
    auto& center = NotificationCenter::defaultCenter();
    if (visible) {
        center.post(kWillShowNotification);
        visible_ = true;
        shown_.clear();
        // The system's copy item, for the responder that holds the menu now.
        auto responder = Responder::currentFirstResponder();
        if (responder && responder->canCopy()) {
            // Held weakly, so an open menu does not keep the responder alive; once it is gone the
            // copy item does nothing.
            std::weak_ptr<Responder> weak = responder;
            shown_.push_back({kCopyTitle, [weak] {
                                  if (auto r = weak.lock()) r->copy();
                              }});
        }
        // A snapshot: items set while the menu is open appear the next time it is shown.
        for (auto& item : items_) shown_.push_back(item);
        buildView();
        center.post(kDidShowNotification);
    } else {
        center.post(kWillHideNotification);
        visible_ = false;
        removeView();
        shown_.clear();
        center.post(kDidHideNotification);
    }
}

std::vector<std::string> MenuController::visibleTitles() const {
    std::vector<std::string> titles;
    for (auto& item : shown_) titles.push_back(item.title);
    return titles;
}

std::shared_ptr<View> MenuController::menuView() const {
    return view_ && view_->superview() ? view_ : nullptr;
}

void MenuController::buildView() {
    removeView();
    auto target = targetView_.lock();
    // Without a target view the menu falls back to the key window. With no window at all no view
    // is built, though the menu still counts as visible.
    auto window = target ? target->window() : Window::keyWindow();
    if (!window) return;
    const Rect anchor = target ? target->convertRectTo(targetRect_, window.get()) : Rect();
    view_ = std::make_shared<EditMenuView>();
    view_->setBackgroundColor(Color::rgba(0.1, 0.1, 0.1, 0.9));
    view_->setCornerRadius(6);
    view_->setClipsToBounds(true);
    double x = 0;
    for (auto& item : shown_) {
        auto button = View::create<Button>();
        button->setTitle(item.title, ControlStateNormal);
        button->setTitleColor(Color::white(), ControlStateNormal);
        button->titleLabel()->setFont(Font::systemFont(14));
        const double width = button->titleLabel()->sizeThatFits(Size()).width + 2 * kItemPadding;
        button->setFrame(Rect(x, 0, width, kItemHeight));
        // The action finds its item by title, so of two items with the same title the first one
        // runs.
        const std::string title = item.title;
        button->addAction(ControlEvent::TouchUpInside,
                          [title](Control&) { MenuController::shared().performItem(title); });
        view_->addSubview(button);
        x += width;
    }
    const Rect area = window->bounds();
    // Centres the menu on the target and keeps it inside the window. In a window 320 wide, a menu
    // 100 wide over a middle of 300 would start at 250 and is moved to 220. The inner max keeps
    // the clamp's limits in order when the menu is wider than the window; it then starts at the
    // left edge.
    double left = std::clamp(anchor.midX() - x / 2, area.minX(), std::max(area.minX(), area.maxX() - x));
    double top = anchor.minY() - kGap - kItemHeight;
    // A target starting at 60 would put the menu at 60 - 8 - 36 = 16, above the limit of 20, so it
    // goes under the target instead.
    if (top < kTopLimit) top = anchor.maxY() + kGap;
    view_->setFrame(Rect(left, top, x, kItemHeight));
    window->addSubview(view_);
}

void MenuController::removeView() {
    if (view_) view_->removeFromSuperview();
    view_.reset();
}

bool MenuController::performItem(const std::string& title) {
    if (!visible_) return false;
    // Walks a copy, because hiding the menu clears shown_ during the loop.
    for (auto& item : std::vector<MenuItem>(shown_)) {
        if (item.title != title) continue;
        auto action = item.action;
        // Hidden before the action runs, so an action that shows the menu again is not undone.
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
    shown_.clear();
    removeView();
}

Pasteboard& Pasteboard::general() {
    static Pasteboard board;
    return board;
}

}  // namespace platform
