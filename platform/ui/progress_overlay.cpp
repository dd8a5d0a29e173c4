/*
 * Draws a dark rounded box with a spinner or custom view above two labels, and fades it in and out
 * through alpha. The content setters store a value and ask for layout; layoutSubviews then
 * measures the visible items, stacks them and sizes the box around them. Each show and hide bumps
 * generation_, and a fade's end reaches finishHide with the number it started with, so an end
 * overtaken by a later call is dropped. A delayed hide is one run loop timer, which show, hide and
 * the destructor cancel.
 */
#include "platform/ui/progress_overlay.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/small_controls.h"

namespace platform {

namespace {
constexpr double kSpacing = 4;  // between the indicator and the labels
constexpr double kCornerRadius = 10;
}  // namespace

ProgressOverlay::ProgressOverlay(const std::shared_ptr<View>& view)
    : ProgressOverlay(view ? view->bounds() : Rect()) {}

ProgressOverlay::ProgressOverlay(const Rect& frame) : View(frame) {
    build();
}

ProgressOverlay::~ProgressOverlay() {
    cancelDelayedHide();
}

// Both constructors end here. updateIndicators() comes last because it uses the bezel and the
// indicator made above it.
void ProgressOverlay::build() {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setAlpha(0);  // hidden until shown

    bezel_ = View::create(Rect(0, 0, 0, 0));
    bezel_->setBackgroundColor(Color::black().withAlpha(0.8));
    bezel_->setCornerRadius(kCornerRadius);
    bezel_->setClipsToBounds(true);
    addSubview(bezel_);

    indicator_ = View::create<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    bezel_->addSubview(indicator_);

    auto makeLabel = [&](const Font& font) {
        auto label = View::create<Label>();
        label->setFont(font);
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(kMostLabelLines);
        label->setBackgroundColor(Color::clear());
        label->setOpaque(false);
        label->setHidden(true);
        bezel_->addSubview(label);
        return label;
    };
    label_ = makeLabel(Font::boldSystemFont(16));
    detailsLabel_ = makeLabel(Font::boldSystemFont(12));
    updateIndicators();
}

// Label "A" with details "B" gives "A" "B" in quotes. With details but no label the empty quotes
// stay in front, so the second position always means the details.
std::string ProgressOverlay::describe() const {
    if (detailsLabelText_.empty()) return labelText_.empty() ? std::string() : "\"" + labelText_ + "\"";
    return "\"" + labelText_ + "\" \"" + detailsLabelText_ + "\"";
}

// --- class operations ---

std::shared_ptr<ProgressOverlay> ProgressOverlay::showAddedTo(const std::shared_ptr<View>& view,
                                                              bool animated) {
    if (!view) return nullptr;
    auto overlay = View::create<ProgressOverlay>(view);
    overlay->setRemoveFromSuperViewOnHide(true);
    view->addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

// An overlay that is fading out is still a subview but has showing_ false, so it is left out. The
// result holds its own references, so callers can hide overlays, and so change the view's
// subviews, while walking it.
std::vector<std::shared_ptr<ProgressOverlay>> ProgressOverlay::overlaysFor(
    const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<ProgressOverlay>> found;
    if (!view) return found;
    for (auto& sub : view->subviews())
        if (auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(sub); overlay && overlay->showing_)
            found.push_back(overlay);
    return found;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::overlayFor(const std::shared_ptr<View>& view) {
    auto all = overlaysFor(view);
    return all.empty() ? nullptr : all.back();
}

bool ProgressOverlay::hideFor(const std::shared_ptr<View>& view, bool animated) {
    auto overlay = overlayFor(view);
    if (!overlay) return false;
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->hide(animated);
    return true;
}

size_t ProgressOverlay::hideAllFor(const std::shared_ptr<View>& view, bool animated) {
    auto all = overlaysFor(view);
    for (auto& overlay : all) {
        overlay->setRemoveFromSuperViewOnHide(true);
        overlay->hide(animated);
    }
    return all.size();
}

// --- properties ---

void ProgressOverlay::setMode(Mode mode) {
    mode_ = mode;
    updateIndicators();
}

// An empty text hides the label, and layout skips hidden labels, so it takes up neither height nor
// spacing.
void ProgressOverlay::setLabelText(std::string text) {
    labelText_ = std::move(text);
    label_->setText(labelText_);
    label_->setHidden(labelText_.empty());
    setNeedsLayout();
}

void ProgressOverlay::setDetailsLabelText(std::string text) {
    detailsLabelText_ = std::move(text);
    detailsLabel_->setText(detailsLabelText_);
    detailsLabel_->setHidden(detailsLabelText_.empty());
    setNeedsLayout();
}

// The old view is removed only while it still sits in the bezel; one that has since been put
// elsewhere stays there. Setting the same view again leaves it in place.
void ProgressOverlay::setCustomView(std::shared_ptr<View> view) {
    if (customView_ && customView_ != view && customView_->superview().get() == bezel_.get())
        customView_->removeFromSuperview();
    customView_ = std::move(view);
    updateIndicators();
}

void ProgressOverlay::setMargin(double margin) {
    margin_ = std::max(0.0, margin);
    setNeedsLayout();
}

void ProgressOverlay::setYOffset(double offset) {
    yOffset_ = offset;
    setNeedsLayout();
}

void ProgressOverlay::updateIndicators() {
    if (mode_ == Mode::Indeterminate)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    if (customView_) {
        if (mode_ == Mode::CustomView) {
            if (customView_->superview().get() != bezel_.get()) bezel_->addSubview(customView_);
        } else if (customView_->superview().get() == bezel_.get()) {
            customView_->removeFromSuperview();
        }
    }
    setNeedsLayout();
}

// --- layout ---

void ProgressOverlay::layoutSubviews() {
    View::layoutSubviews();
    Rect area = bounds();
    // Two margins go inside the box and two outside it. With a width of 320 and a margin of 20,
    // labels get at most 240, so the box is at most 280 wide and 20 stays free on each side. Only
    // labels are held to this; a custom view keeps its own width.
    double maxWidth = std::max(0.0, area.width() - 4 * margin_);

    std::vector<std::pair<std::shared_ptr<View>, Size>> items;
    if (mode_ == Mode::Indeterminate) items.emplace_back(indicator_, indicator_->sizeThatFits(Size()));
    if (mode_ == Mode::CustomView && customView_) items.emplace_back(customView_, customView_->size());
    for (auto& label : {label_, detailsLabel_}) {
        if (label->isHidden()) continue;
        Size fit = label->sizeThatFits(Size(maxWidth, 0));
        items.emplace_back(label, Size(std::min(fit.width, maxWidth), fit.height));
    }

    double contentWidth = 0, contentHeight = 0;
    for (auto& [view, size] : items) {
        contentWidth = std::max(contentWidth, size.width);
        contentHeight += size.height;
    }
    if (items.size() > 1) contentHeight += kSpacing * static_cast<double>(items.size() - 1);

    Size box(contentWidth + 2 * margin_, contentHeight + 2 * margin_);
    bezel_->setFrame(
        Rect(area.midX() - box.width / 2, area.midY() + yOffset_ - box.height / 2, box.width, box.height));
    // Items 30 and 20 high with a margin of 20 make a box 20 + 30 + 4 + 20 + 20 = 94 high, with
    // their tops at 20 and 54.
    double y = margin_;
    for (auto& [view, size] : items) {
        view->setFrame(Rect((box.width - size.width) / 2, y, size.width, size.height));
        y += size.height + kSpacing;
    }
}

void ProgressOverlay::keepWholeInWindow() {
    auto host = superview();
    auto window = host ? host->window() : nullptr;
    // An overlay already on the window has nowhere further to go, so a second call after a move
    // does nothing.
    if (!host || !window || host.get() == static_cast<View*>(window.get())) return;
    setNeedsLayout();
    layoutIfNeeded();
    const Size box = bezel_->size();
    const Rect area = bounds();
    if (box.width <= area.width() && box.height <= area.height()) return;
    const Rect over = host->convertRectTo(host->bounds(), window.get());
    const Rect room = window->bounds();
    // Capping at the window's size keeps the upper bound of each clamp below from falling under
    // its lower bound, which std::clamp requires. For a 44 high row at y 500 in a 568 high window
    // and a box 94 high, h is 94, the centred y of 475 passes the limit of 474, and y becomes 474.
    const double w = std::min(room.width(), std::max(over.width(), box.width));
    const double h = std::min(room.height(), std::max(over.height(), box.height));
    const double x = std::clamp(over.midX() - w / 2, room.minX(), room.maxX() - w);
    const double y = std::clamp(over.midY() - h / 2, room.minY(), room.maxY() - h);
    // The host may own the last reference, so this one keeps the overlay alive between leaving the
    // host and joining the window.
    auto keep = sharedAs<ProgressOverlay>();
    removeFromSuperview();
    // The frame is now worked out for one place in the window, so it must not stretch with its new
    // superview.
    setAutoresizingMask(AutoresizingNone);
    setFrame(Rect(x, y, w, h));
    window->addSubview(keep);
    setNeedsLayout();
    layoutIfNeeded();
}

// --- showing and hiding ---

void ProgressOverlay::cancelDelayedHide() {
    if (hideTimer_) RunLoop::main().cancel(hideTimer_);
    hideTimer_ = 0;
}

void ProgressOverlay::show(bool animated) {
    cancelDelayedHide();
    ++generation_;
    showing_ = true;
    // Layout is done before the fade and outside its block, so the box is already in place and
    // alpha is all that the block changes.
    setNeedsLayout();
    layoutIfNeeded();
    auto fadeIn = [this] { setAlpha(1); };
    if (animated)
        View::animate(kAnimationDuration, fadeIn);
    else
        fadeIn();
}

void ProgressOverlay::hide(bool animated) {
    cancelDelayedHide();
    // showing_ alone can't tell two hides apart. After hide (2), show (3), hide (4), the end of
    // fade 2 arrives with showing_ false, and just the number mismatch stops it from finishing
    // hide 4 early.
    uint64_t generation = ++generation_;
    showing_ = false;
    auto fadeOut = [this] { setAlpha(0); };
    if (!animated) {
        fadeOut();
        finishHide(generation);
        return;
    }
    std::weak_ptr<Responder> weak = weak_from_this();
    View::animate(kAnimationDuration, fadeOut, [weak, generation](bool) {
        if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) self->finishHide(generation);
    });
}

void ProgressOverlay::hide(bool animated, double afterDelay) {
    if (afterDelay <= 0) {
        hide(animated);
        return;
    }
    // Replaces a delayed hide still waiting, so the last delay asked for counts.
    cancelDelayedHide();
    std::weak_ptr<Responder> weak = weak_from_this();
    hideTimer_ = RunLoop::main().schedule(afterDelay, [weak, animated] {
        auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
        if (!self) return;
        // This timer has fired, so its id is cleared before hide() would try to cancel it.
        self->hideTimer_ = 0;
        self->hide(animated);
    });
}

void ProgressOverlay::finishHide(uint64_t generation) {
    if (generation != generation_ || showing_) return;
    auto keep = weak_from_this().lock();  // the superview may hold the last reference
    if (removeFromSuperViewOnHide_) removeFromSuperview();
    if (completionBlock_) {
        // Runs a copy, since the block may set a new completion block and so destroy the stored
        // one while it runs. The overlay has already left its superview by then, if it was to
        // leave.
        auto block = completionBlock_;
        block();
    }
}

}  // namespace platform
