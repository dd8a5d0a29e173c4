/*
 * Builds bar items and the views that stand for them. A bar item creates its button lazily on the
 * first barView() call; from then on its setters push their state into that button through
 * updateButton(), and a tap comes back through press(). The navigation item's setters replace a
 * whole side and then call the change handler.
 */
#include "platform/ui/navigation_item.h"

#include "platform/ui/button.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->addAction(std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    updateButton();
}

void BarButtonItem::setEnabled(bool e) {
    enabled_ = e;
    updateButton();
}

void BarButtonItem::setTintColor(std::optional<Color> c) {
    tintColor_ = c;
    updateButton();
}

// Empty functions are dropped here because press() calls each entry unchecked, and calling an
// empty std::function throws.
void BarButtonItem::addAction(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void BarButtonItem::press() {
    if (!enabled_) return;
    // An action may release this item or add further actions, so the item is held and a copy is
    // iterated; an added action first runs on the next press.
    auto keep = shared_from_this();
    auto actions = actions_;
    for (auto& a : actions) a(*this);
}

std::shared_ptr<View> BarButtonItem::barView() {
    if (customView_) return customView_;
    if (!button_) {
        auto button = std::make_shared<Button>(ButtonType::System);
        // The item owns the button and the button owns this closure, so a strong capture would
        // form a cycle.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto item = weak.lock()) item->press();
        });
        button_ = button;
        updateButton();
    }
    return button_;
}

void BarButtonItem::updateButton() {
    auto button = std::static_pointer_cast<Button>(button_);
    if (!button) return;
    button->setTitle(title_.empty() ? std::nullopt : std::optional<std::string>(title_));
    if (!imageName_.empty()) button->setImageNamed(imageName_);
    button->setEnabled(enabled_);
    button->setTintColor(tintColor_);
    button->sizeToFit();
    // Widths have a floor of 44: a fitted 30 becomes 44, while 60 stays.
    if (button->width() < 44) button->setWidth(44);
    button->setHeight(44);
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

}  // namespace platform
