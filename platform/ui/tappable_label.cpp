#include "platform/ui/tappable_label.h"

#include "platform/ui/gesture.h"

namespace platform {

void TappableLabel::setTapHandler(TapHandler handler) {
    tapHandler_ = std::move(handler);
    if (!tapHandler_ || tap_) return;
    setUserInteractionEnabled(true);
    tap_ = std::make_shared<TapGestureRecognizer>();
    std::weak_ptr<Responder> weak = weak_from_this();
    tap_->addAction([weak](GestureRecognizer& recognizer) {
        if (recognizer.state() != GestureState::Ended) return;
        auto self = std::static_pointer_cast<TappableLabel>(weak.lock());
        if (self) self->tapped(recognizer.locationInView(self.get()));
    });
    addGestureRecognizer(tap_);
}

void TappableLabel::tapped(Point p) {
    if (!tapHandler_) return;
    auto handler = tapHandler_;  // the handler may replace itself
    handler(textAtPoint(p));
}

LabelTap TappableLabel::textAtPoint(Point p) const {
    LabelTap tap;
    tap.point = p;
    const TextLayout layout = textLayout();
    tap.index = layout.caretIndexAt(p);
    // The run of the character under the point: a caret index at the right half of a run's last
    // character is the run's end, yet the touch is on the run.
    if (const auto under = layout.characterIndexAt(p)) tap.attributes = displayedText().attributesAt(*under);
    return tap;
}

}  // namespace platform
