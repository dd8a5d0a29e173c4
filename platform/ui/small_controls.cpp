/*
 * Implements small controls that keep their state in plain members and copy it onto child views
 * whenever that state changes. Setters refresh the look without sending events; the touch paths
 * change the state first and then notify, so handlers read the new value. Children can exist
 * before their control is held by a shared_ptr, which attaching them requires, so the refresh
 * methods check ownership and each child's superview and attach late. Layout then places the
 * children from the current bounds.
 */
#include "platform/ui/small_controls.h"

#include <algorithm>

namespace platform {

// --- page control ---

std::string PageControl::describe() const {
    if (pages_ == 0) return "no pages";
    return "page " + std::to_string(current_ + 1) + "/" + std::to_string(pages_);
}

// A negative count becomes zero. Shrinking pulls the current page back: from index 4, going down
// to 3 pages leaves index 2. The inner max keeps the clamp range valid when there are no pages.
void PageControl::setNumberOfPages(long n) {
    pages_ = std::max(0L, n);
    current_ = std::clamp(current_, 0L, std::max(0L, pages_ - 1));
    rebuild();
}

void PageControl::setCurrentPage(long page) {
    current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1));
    rebuild();
}

void PageControl::setHidesForSinglePage(bool h) {
    hidesForSinglePage_ = h;
    rebuild();
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> c) {
    otherColor_ = c;
    rebuild();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> c) {
    currentColor_ = c;
    rebuild();
}

void PageControl::setCurrentPageImageNamed(std::string name) {
    currentImage_ = std::move(name);
    rebuild();
}

void PageControl::setPageImageNamed(std::string name) {
    otherImage_ = std::move(name);
    rebuild();
}

// Brings the dot views in line with the page count, then restyles all of them. Dots are added and
// removed at the end, so the remaining ones keep their identity and order.
void PageControl::rebuild() {
    while (static_cast<long>(dots_.size()) > pages_) {
        // Detached before it is dropped from the list; otherwise it would stay among the control's
        // subviews.
        dots_.back()->removeFromSuperview();
        dots_.pop_back();
    }
    while (static_cast<long>(dots_.size()) < pages_) {
        auto dot = std::make_shared<ImageView>();
        dot->setContentMode(ContentMode::Center);
        dots_.push_back(dot);
    }
    // Until a shared_ptr owns the control, dots are only collected in the list; a later rebuild
    // attaches them.
    if (!weak_from_this().expired()) {
        for (auto& d : dots_)
            if (d->superview().get() != this) addSubview(d);
    }
    for (long i = 0; i < pages_; ++i) {
        auto& dot = dots_[static_cast<size_t>(i)];
        bool current = i == current_;
        const std::string& name = current ? currentImage_ : otherImage_;
        // A dot changes role when the current page moves, so each branch also undoes what the
        // other one sets: image here, background and corner radius below.
        if (name.empty()) {
            dot->setImage(nullptr);
            dot->setCornerRadius(kDotSize / 2);
            dot->setBackgroundColor(current ? currentColor_.value_or(Color::white())
                                            : otherColor_.value_or(Color::white().withAlpha(0.3)));
        } else {
            // Skips setting the image again when the dot already shows it.
            if (dot->imageName() != name) dot->setImageNamed(name);
            dot->setBackgroundColor(std::nullopt);
            dot->setCornerRadius(0);
        }
    }
    // Visibility is decided again on every rebuild, so a hidden state set from outside lasts only
    // until the next setter runs.
    setHidden(hidesForSinglePage_ && pages_ <= 1);
    setNeedsLayout();
}

// Centres the dots as one row. Five plain dots take 5×7 + 4×9 = 71 points, so in a width of 320
// the first starts at 124.5.
void PageControl::layoutSubviews() {
    Control::layoutSubviews();
    // Besides saving work, this keeps the unsigned size() - 1 below from wrapping around.
    if (dots_.empty()) return;
    auto sizeOf = [](const std::shared_ptr<ImageView>& d) {
        Size s = d->sizeThatFits(Size());
        // A dot with no image has no width of its own and gets the standard dot size.
        return s.width > 0 ? s : Size(kDotSize, kDotSize);
    };
    double total = 0;
    for (auto& d : dots_) total += sizeOf(d).width;
    total += kDotSpacing * static_cast<double>(dots_.size() - 1);
    double x = (bounds().width() - total) / 2;
    for (auto& d : dots_) {
        Size s = sizeOf(d);
        d->setFrame(Rect(x, (bounds().height() - s.height) / 2, s.width, s.height));
        x += s.width + kDotSpacing;
    }
}

void PageControl::touchesEnded(const Touch& touch) {
    // Read before the base handler runs, because that handler may end the tracking.
    bool wasTracking = isTracking();
    Control::touchesEnded(touch);
    if (!wasTracking || pages_ <= 1 || !isEnabled()) return;
    Point p = touch.locationIn(this);
    if (!bounds().contains(p)) return;
    // The tap is compared with the current dot, not with the middle of the control. The middle is
    // used only if no such dot exists.
    double currentX = current_ < static_cast<long>(dots_.size())
                          ? dots_[static_cast<size_t>(current_)]->centerX()
                          : bounds().midX();
    // A tap moves one page however far from the dot it lands. At either end the clamp gives the
    // same page, and no event is sent.
    long next = std::clamp(current_ + (p.x > currentX ? 1L : -1L), 0L, pages_ - 1);
    if (next == current_) return;
    setCurrentPage(next);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

// --- activity indicator ---

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
    // The indicator only displays, so it does not take touches meant for what lies around it.
    setUserInteractionEnabled(false);
    sizeToFit();
    // Matches the starting state: stopped, with hiding while stopped switched on.
    setHidden(true);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size(37, 37) : Size(20, 20);
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // Applies at once: turning the option off shows a stopped indicator, while a running one stays
    // visible either way.
    setHidden(h && !animating_);
}

// --- switch ---

Switch::Switch() : Control(Rect(0, 0, 51, 31)) {}

// Only the frame's origin is used; the size is fixed, whatever the caller passes.
Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, Size(51, 31))) {}

// The state flips before the event goes out, so a ValueChanged handler reads the new value.
void Switch::willSendTouchUpInside() {
    on_ = !on_;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

// --- segmented control ---

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) {
    // The count grows with each insert, so every title goes to the end and the order is kept.
    for (auto& t : titles) insertSegmentWithTitle(t, numberOfSegments());
}

std::string SegmentedControl::describe() const {
    std::string out;
    for (long i = 0; i < numberOfSegments(); ++i) {
        if (i) out += " ";
        std::string t = titleForSegmentAtIndex(i);
        out += i == selected_ ? "[" + t + "]" : t;
    }
    return out;
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, long index, bool) {
    index = std::clamp(index, 0L, numberOfSegments());
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(Font::systemFont(13));
    label->setTextAlignment(TextAlignment::Center);
    segments_.insert(segments_.begin() + index, Segment{label, true});
    // Keeps the same segment selected: with index 1 selected, inserting at 0 or 1 moves the
    // selection to 2, and inserting at 2 leaves it.
    if (selected_ != kNoSegment && selected_ >= index) ++selected_;
    refresh();
}

// Removing the selected segment clears the selection rather than passing it to a neighbour.
// Removing an earlier one shifts it: selected 2 becomes 1 when index 0 goes. An index out of range
// is ignored.
void SegmentedControl::removeSegmentAtIndex(long index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_[static_cast<size_t>(index)].label->removeFromSuperview();
    segments_.erase(segments_.begin() + index);
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    refresh();
}

std::string SegmentedControl::titleForSegmentAtIndex(long index) const {
    if (index < 0 || index >= numberOfSegments()) return {};
    return segments_[static_cast<size_t>(index)].label->text();
}

void SegmentedControl::setTitle(const std::string& title, long index) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_[static_cast<size_t>(index)].label->setText(title);
}

// The flag is read only when a tap ends. Code can still select a disabled segment, and the label's
// look does not change.
void SegmentedControl::setEnabled(bool enabled, long index) {
    if (index >= 0 && index < numberOfSegments()) segments_[static_cast<size_t>(index)].enabled = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
    if (index != kNoSegment && (index < 0 || index >= numberOfSegments())) return;
    selected_ = index;
    refresh();
}

std::shared_ptr<Label> SegmentedControl::segmentLabel(long index) const {
    if (index < 0 || index >= numberOfSegments()) return nullptr;
    return segments_[static_cast<size_t>(index)].label;
}

// Attaches labels that are not yet subviews and recolours them all. The selected label gets the
// tint as background with white text, the others tinted text on no background. With kNoSegment no
// index matches, so all look unselected.
void SegmentedControl::refresh() {
    if (!weak_from_this().expired()) {
        for (auto& s : segments_)
            if (s.label->superview().get() != this) addSubview(s.label);
    }
    for (long i = 0; i < numberOfSegments(); ++i) {
        auto& label = segments_[static_cast<size_t>(i)].label;
        bool on = i == selected_;
        label->setBackgroundColor(on ? std::optional<Color>(tintColor()) : std::nullopt);
        label->setTextColor(on ? Color::white() : tintColor());
    }
    setNeedsLayout();
}

void SegmentedControl::layoutSubviews() {
    Control::layoutSubviews();
    if (segments_.empty()) return;
    // Segments share the width equally, whatever the length of their titles; touchesEnded relies
    // on the same division to find the tapped one.
    double w = bounds().width() / static_cast<double>(segments_.size());
    for (size_t i = 0; i < segments_.size(); ++i)
        segments_[i].label->setFrame(Rect(w * static_cast<double>(i), 0, w, bounds().height()));
}

void SegmentedControl::touchesEnded(const Touch& touch) {
    bool wasTracking = isTracking();
    Control::touchesEnded(touch);
    if (!wasTracking || segments_.empty()) return;
    Point p = touch.locationIn(this);
    if (!bounds().contains(p)) return;
    // In a width of 300 with 3 segments, x = 250 gives 250 / 100, cut to index 2. The clamp after
    // it keeps a touch on the very edge within the last segment.
    long index = static_cast<long>(p.x / (bounds().width() / static_cast<double>(segments_.size())));
    index = std::clamp(index, 0L, numberOfSegments() - 1);
    if (!segments_[static_cast<size_t>(index)].enabled) return;
    if (index == selected_ && !momentary_) return;
    setSelectedSegmentIndex(index);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    if (momentary_) setSelectedSegmentIndex(kNoSegment);
}

// --- check box ---

CheckBox::CheckBox() : CheckBox(Rect(0, 0, kBoxSize, kBoxSize)) {}

// The box and label are only created here. They cannot be attached during construction, because no
// shared_ptr owns the control yet; stateDidChange does it later.
CheckBox::CheckBox(const Rect& frame)
    : Control(frame), box_(std::make_shared<ImageView>()), label_(std::make_shared<Label>()) {
    box_->setBorderWidth(1);
    box_->setBorderColor(Color::gray());
    label_->setFont(Font::systemFont(14));
}

std::string CheckBox::describe() const {
    std::string t = title();
    return std::string(isChecked() ? "[x]" : "[ ]") + (t.empty() ? "" : " " + t);
}

std::string CheckBox::title() const {
    return label_->text();
}

void CheckBox::setTitle(const std::string& title) {
    label_->setText(title);
    stateDidChange();
}

void CheckBox::stateDidChange() {
    // The box and label are added together, so checking the box's superview covers both.
    if (!weak_from_this().expired() && box_->superview().get() != this) {
        addSubview(box_);
        addSubview(label_);
    }
    const std::string& name = isChecked() ? checkedImage_ : uncheckedImage_;
    if (name.empty()) {
        box_->setImage(nullptr);
        box_->setBackgroundColor(isChecked() ? std::optional<Color>(tintColor()) : std::nullopt);
    } else if (box_->imageName() != name) {
        box_->setImageNamed(name);
    }
    box_->setBorderWidth(name.empty() ? 1 : 0);
    setNeedsLayout();
}

void CheckBox::willSendTouchUpInside() {
    setChecked(!isChecked());
    if (auto d = delegate_.lock()) d->didTapCheckBox(*this);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void CheckBox::layoutSubviews() {
    Control::layoutSubviews();
    // Catches a check box whose state has not changed since it became owned, and whose children
    // are therefore still unattached.
    if (box_->superview().get() != this) stateDidChange();
    Rect b = bounds();
    // Centres the box vertically: in a height of 44 it sits at y = 14. The title starts 6 points
    // after it, at x = 22, and its width stops at zero when the control is too narrow.
    box_->setFrame(Rect(0, (b.height() - kBoxSize) / 2, kBoxSize, kBoxSize));
    Size s = label_->sizeThatFits(Size());
    label_->setFrame(
        Rect(kBoxSize + 6, (b.height() - s.height) / 2, std::max(0.0, b.width() - kBoxSize - 6), s.height));
}

// --- radio ---

RadioButton::RadioButton(std::string title, double ringSize, double dotSize)
    : ring_(View::create(Rect(0, 0, ringSize, ringSize))),
      dot_(View::create(Rect(0, 0, dotSize, dotSize))),
      label_(std::make_shared<Label>()),
      ringSize_(ringSize),
      dotSize_(dotSize) {
    label_->setText(std::move(title));
    label_->setFont(Font::systemFont(16));
    ring_->setCornerRadius(ringSize / 2);
    ring_->setBorderWidth(1);
    ring_->setBorderColor(Color::lightGray());
    // Ring and dot are decoration; with interaction off, a touch on them goes to the button
    // itself.
    ring_->setUserInteractionEnabled(false);
    dot_->setCornerRadius(dotSize / 2);
    dot_->setUserInteractionEnabled(false);
    // Can be attached right away, as the ring is already a shared view. The ring itself has to
    // wait for stateDidChange.
    ring_->addSubview(dot_);
}

std::string RadioButton::describe() const {
    return std::string(isSelected() ? "(o) " : "( ) ") + title();
}

void RadioButton::setColors(Color ringOff, Color ringOn, Color dot) {
    ringOff_ = ringOff;
    ringOn_ = ringOn;
    dotColor_ = dot;
    stateDidChange();
}

// Attaches the ring and label once the button is owned, then shows the selection through the
// ring's colour and the dot's visibility.
void RadioButton::stateDidChange() {
    if (!weak_from_this().expired() && ring_->superview().get() != this) {
        addSubview(ring_);
        addSubview(label_);
    }
    ring_->setBackgroundColor(isSelected() ? ringOn_ : ringOff_);
    dot_->setBackgroundColor(dotColor_);
    dot_->setHidden(!isSelected());
    setNeedsLayout();
}

// With the default ring of 15 and a title measuring 40×19, the result is 61×19.
Size RadioButton::sizeThatFits(Size) const {
    Size t = label_->sizeThatFits(Size());
    return {ringSize_ + 6 + t.width, std::max(ringSize_, t.height)};
}

void RadioButton::layoutSubviews() {
    Control::layoutSubviews();
    if (ring_->superview().get() != this) stateDidChange();
    Rect b = bounds();
    ring_->setFrame(Rect(0, (b.height() - ringSize_) / 2, ringSize_, ringSize_));
    // The frame is in the ring's coordinates: a dot of 5 in a ring of 15 sits at (5, 5).
    dot_->setFrame(Rect((ringSize_ - dotSize_) / 2, (ringSize_ - dotSize_) / 2, dotSize_, dotSize_));
    Size t = label_->sizeThatFits(Size());
    label_->setFrame(
        Rect(ringSize_ + 6, (b.height() - t.height) / 2, std::max(0.0, b.width() - ringSize_ - 6), t.height));
}

void RadioGroup::addButton(std::shared_ptr<RadioButton> button) {
    if (!button) return;
    // The group must already be owned by a shared_ptr here. Otherwise the weak pointer is empty
    // and taps on this button never reach the group.
    std::weak_ptr<RadioGroup> weak = std::static_pointer_cast<RadioGroup>(weak_from_this().lock());
    RadioButton* raw = button.get();
    // The handler lives inside the button, so a strong capture of the button would keep it alive
    // for good. The raw pointer serves only to find the button in the list.
    button->addAction(ControlEvent::TouchUpInside, [weak, raw](Control&) {
        if (auto self = weak.lock()) self->tapped(raw);
    });
    buttons_.push_back(button);
    addSubview(button);
}

// Nothing is stored: the answer comes from the buttons' own state, so it also reflects a button
// selected directly. The first selected one wins.
long RadioGroup::selectedIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isSelected()) return static_cast<long>(i);
    return kNone;
}

std::shared_ptr<RadioButton> RadioGroup::selectedButton() const {
    long i = selectedIndex();
    return i == kNone ? nullptr : buttons_[static_cast<size_t>(i)];
}

// Writes every button, which is what leaves at most one selected. An index that matches none,
// including kNone, clears them all.
void RadioGroup::setSelectedIndex(long index) {
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(static_cast<long>(i) == index);
}

void RadioGroup::tapped(RadioButton* button) {
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](auto& b) { return b.get() == button; });
    // A tap on the selected button changes nothing, so a user cannot clear the group and the
    // handler runs only on a real change.
    if (it == buttons_.end() || (*it)->isSelected()) return;
    setSelectedIndex(static_cast<long>(it - buttons_.begin()));
    if (onChange_) onChange_(*this);
}

void RadioGroup::layoutSubviews() {
    View::layoutSubviews();
    if (buttons_.empty()) return;
    // Three buttons in a width of 300 get 100 each, at x = 0, 100 and 200. The early return above
    // avoids dividing by zero.
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, bounds().height()));
}

}  // namespace platform
