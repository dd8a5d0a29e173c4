/*
 * Lets a pan move the badge and decides on release whether it goes away or returns. The
 * recognizer's action feeds dragTo, which works in the superview's coordinates from the resting
 * centre saved at the start of the drag. Once dragged away, the badge ignores further drags.
 */
#include "platform/ui/draggable_badge.h"

#include <cmath>

namespace platform {

DraggableBadge::DraggableBadge(const Rect& frame, Completion dragAway)
    : View(frame),
      label_(std::make_shared<Label>()),
      pan_(std::make_shared<PanGestureRecognizer>()),
      dragAway_(std::move(dragAway)) {
    setBackgroundColor(Color::red());
    setCornerRadius(frame.height() / 2);
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setFont(Font::systemFont(14));
    pan_->addAction([](GestureRecognizer& r) {
        // The badge is looked up through the recognizer instead of captured, as it owns the
        // recognizer and a strong capture would form a cycle.
        auto self = std::dynamic_pointer_cast<DraggableBadge>(r.view());
        auto& pan = static_cast<PanGestureRecognizer&>(r);
        if (!self || !self->superview()) return;
        bool ended = r.state() == GestureState::Ended || r.state() == GestureState::Cancelled;
        // Measured in the superview because the badge itself moves during the drag.
        self->dragTo(pan.translationInView(self->superview().get()), ended);
    });
    addGestureRecognizerEarly(pan_);
}

// The number label joins the badge once the badge is shared (it cannot in the constructor): when
// the badge is put on screen, so its number shows without waiting for a layout pass.
void DraggableBadge::attachLabel() {
    if (label_->superview().get() != this) addSubview(label_);
    label_->setFrame(bounds());
}

void DraggableBadge::didMoveToSuperview() {
    View::didMoveToSuperview();
    if (superview()) attachLabel();
}

void DraggableBadge::layoutSubviews() {
    View::layoutSubviews();
    attachLabel();
}

void DraggableBadge::dragTo(Point t, bool ended) {
    if (draggedAway_) return;
    // Leaving the superview may drop the last owner, yet the completion still needs the badge.
    auto keep = sharedAs<DraggableBadge>();
    if (!dragging_) {
        dragging_ = true;
        // Saved once per drag: each translation is the total from the start, so it is added to
        // this point and not to the current centre.
        rest_ = center();
    }
    setCenter(Point(rest_.x + t.x, rest_.y + t.y));
    if (!ended) return;
    dragging_ = false;
    // A drag of (36, 48) is exactly 60 long and springs back; (40, 50), about 64, dismisses.
    if (std::hypot(t.x, t.y) > kDismissDistance) {
        draggedAway_ = true;
        setHidden(true);
        removeFromSuperview();
        if (dragAway_) dragAway_(*this);
    } else {
        setCenter(rest_);
    }
}

}  // namespace platform
