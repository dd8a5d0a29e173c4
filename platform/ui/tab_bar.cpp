/*
 * Draws a row of buttons from a list of items and turns taps into selections. When an item's
 * title, images, badge or styling change, it tells its bar through a weak pointer, and the bar
 * makes each button read its item again. A tap goes from the button to buttonTapped, then to the
 * selection handler and, if that accepts, to the delegate. The bar must be owned by a shared_ptr
 * before setItems runs, because items and buttons reach it through weak_from_this().
 */
#include "platform/ui/tab_bar.h"

#include <algorithm>

#include "platform/ui/screen.h"

namespace platform {

// --- item ---

TabBarItem::TabBarItem(std::string title, std::string imageName, std::string selectedImageName)
    : title_(std::move(title)),
      imageName_(std::move(imageName)),
      selectedImageName_(std::move(selectedImageName)) {}

// Does nothing until setItems has attached the item to a bar, so an item can be set up freely
// beforehand.
void TabBarItem::changed() {
    if (auto bar = bar_.lock()) bar->itemChanged();
}

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}
void TabBarItem::setImageNamed(std::string name) {
    imageName_ = std::move(name);
    changed();
}
void TabBarItem::setSelectedImageNamed(std::string name) {
    selectedImageName_ = std::move(name);
    changed();
}
void TabBarItem::setBadgeValue(std::optional<std::string> badge) {
    badge_ = std::move(badge);
    changed();
}
void TabBarItem::setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, bool selected) {
    fonts_[selected] = std::move(font);
    colors_[selected] = color;
    changed();
}
// A selected title without its own font uses the normal one.
std::optional<Font> TabBarItem::titleFont(bool selected) const {
    return fonts_[selected] ? fonts_[selected] : fonts_[0];
}
// Unlike the font, a missing selected colour doesn't fall back to the normal colour: the empty
// result lets refresh use the bar's tint.
std::optional<Color> TabBarItem::titleColor(bool selected) const {
    return colors_[selected] ? colors_[selected] : (selected ? std::nullopt : colors_[0]);
}
void TabBarItem::setTitlePositionAdjustment(Point offset) {
    titleOffset_ = offset;
    changed();
}
void TabBarItem::setImageInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    changed();
}
void TabBarItem::setEnabled(bool e) {
    enabled_ = e;
    changed();
}

// --- button ---

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item, size_t index)
    : item_(std::move(item)),
      index_(index),
      imageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()),
      badgeLabel_(std::make_shared<Label>()) {
    titleLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setFont(Font::systemFont(13));
    badgeLabel_->setTextColor(Color::white());
    badgeLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setBackgroundColor(Color::red());
    badgeLabel_->setClipsToBounds(true);
    imageView_->setContentMode(ContentMode::Center);
}

std::string TabBarButton::describe() const {
    std::string out = "\"" + item_->title() + "\"";
    if (item_->badgeValue()) out += " badge=" + *item_->badgeValue();
    return out;
}

void TabBarButton::refresh(const Color& tint, const Color& unselectedTint) {
    // The subviews go in on the first refresh, because no shared_ptr owns the button yet while its
    // constructor runs.
    if (imageView_->superview().get() != this) {
        addSubview(imageView_);
        addSubview(titleLabel_);
        addSubview(badgeLabel_);
    }
    // Read from the control's state, so the bar must call setSelected before refresh.
    bool on = isSelected();
    const std::string& name =
        on && !item_->selectedImageName().empty() ? item_->selectedImageName() : item_->imageName();
    if (name.empty())
        imageView_->setImage(nullptr);
    else if (imageView_->imageName() != name)
        imageView_->setImageNamed(name);
    titleLabel_->setText(item_->title());
    titleLabel_->setFont(item_->titleFont(on).value_or(Font::systemFont(10)));
    // The item's own colour wins over the bar's tints.
    titleLabel_->setTextColor(item_->titleColor(on).value_or(on ? tint : unselectedTint));
    badgeLabel_->setHidden(!item_->badgeValue());
    badgeLabel_->setText(item_->badgeValue().value_or(""));
    setEnabled(item_->isEnabled());
    setNeedsLayout();
}

// The image hangs from the top and the title stands on the bottom. In a button 75 wide and 49
// high, the image spans x 25 to 50 from y 5, and a title 12 high starts at y 35.
void TabBarButton::layoutSubviews() {
    Control::layoutSubviews();
    Rect b = bounds();
    EdgeInsets in = item_->imageInsets();
    Size title = titleLabel_->sizeThatFits(Size());
    title.width = std::min(title.width, b.width());
    double imageTop = 5;
    Rect image(b.midX() - kImageSide / 2, imageTop, kImageSide, kImageSide);
    imageView_->setFrame(image.inset(in));
    Point off = item_->titlePositionAdjustment();
    double titleY = b.maxY() - title.height - 2;
    titleLabel_->setFrame(
        Rect(b.midX() - title.width / 2 + off.x, titleY + off.y, title.width, title.height));
    if (!badgeLabel_->isHidden()) {
        Size s = badgeLabel_->sizeThatFits(Size());
        double h = std::max(18.0, s.height);
        // Never narrower than high, so short badges become circles: text 8 by 16 gives 18 by 18
        // with radius 9. Longer text widens it into a pill.
        double w = std::max(h, s.width + 10);
        // Placed from the image square before insets, so an item's image insets don't move its
        // badge.
        badgeLabel_->setFrame(Rect(image.maxX() - w / 2 + 4, imageTop - 3, w, h));
        badgeLabel_->setCornerRadius(h / 2);
    }
}

// --- bar ---

TabBar::TabBar() : TabBar(Rect(0, 0, Screen::width(), kDefaultHeight)) {}

TabBar::TabBar(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::rgba(0.97, 0.97, 0.97, 1));
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    items_ = std::move(items);
    // The selection survives a new list if the same item object is still in it.
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_.reset();
    std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(weak_from_this().lock());
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i]->bar_ = weak;
        auto button = std::make_shared<TabBarButton>(items_[i], i);
        // The weak pointer avoids a cycle, since the bar owns the button and the button owns this
        // action. The captured index stays right because every setItems call builds new buttons.
        button->addAction(ControlEvent::TouchUpInside, [weak, i](Control&) {
            if (auto bar = weak.lock()) bar->buttonTapped(i);
        });
        // The buttons go below the bar's own views (a centre button, a dot).
        insertSubview(button, buttons_.size());
        // Pushed after the insert, so the size used there was this button's own position: 0 for
        // the first, 1 for the second.
        buttons_.push_back(button);
    }
    refreshButtons();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    selected_ = item;
    refreshButtons();
}

std::vector<std::shared_ptr<TabBarButton>> TabBar::buttons() const {
    return buttons_;
}

void TabBar::setBarTintColor(std::optional<Color> c) {
    barTintColor_ = c;
    if (c) setBackgroundColor(c);
}

void TabBar::itemChanged() {
    refreshButtons();
}

// Items are matched by pointer, so two items with equal titles stay distinct, and a selected item
// that isn't in the bar highlights no button.
void TabBar::refreshButtons() {
    Color tint = tintColor();
    Color other = unselectedTint_.value_or(Color::rgba(0.57, 0.57, 0.57, 1));
    for (auto& b : buttons_) {
        b->setSelected(b->item() == selected_);
        b->refresh(tint, other);
    }
    setNeedsLayout();
}

void TabBar::buttonTapped(size_t index) {
    if (index >= items_.size()) return;
    // Holds the item, since the handler may replace the bar's items before the delegate is called.
    auto item = items_[index];
    // Without a handler the bar selects the item itself and counts it as accepted; with one,
    // changing the selection is left to the handler.
    bool selected = selectionHandler ? selectionHandler(index) : (setSelectedItem(item), true);
    if (!selected) return;
    if (auto d = delegate_.lock()) d->tabBarDidSelectItem(*this, *item);
}

void TabBar::layoutSubviews() {
    View::layoutSubviews();
    // Also guards the division below. With 5 buttons in a width of 375, each is 75 wide and the
    // third starts at 150.
    if (buttons_.empty()) return;
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, bounds().height()));
}

}  // namespace platform
