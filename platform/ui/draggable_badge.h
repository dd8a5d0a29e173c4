#pragma once
// A round badge (an unread count) the user can drag away. Dragged further than kDismissDistance
// from where it rests, it disappears (hidden and taken out of its superview) and its completion
// runs; a shorter drag puts it back.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/gesture.h"
#include "platform/ui/label.h"

namespace platform {

class DraggableBadge : public View {
  public:
    static constexpr double kDismissDistance = 60;
    using Completion = std::function<void(DraggableBadge& badge)>;

    DraggableBadge(const Rect& frame, Completion dragAway);
    std::string className() const override { return "DraggableBadge"; }
    std::string describe() const override { return "\"" + text() + "\""; }

    std::string text() const { return label_->text(); }
    void setText(const std::string& text) { label_->setText(text); }
    Font font() const { return label_->font(); }
    void setFont(const Font& f) { label_->setFont(f); }
    std::shared_ptr<Label> label() const { return label_; }

    // The drag, as the pan reports it: `translation` from the start; `ended` lets go.
    void dragTo(Point translation, bool ended);
    void layoutSubviews() override;
    void didMoveToSuperview() override;

  private:
    void attachLabel();

    std::shared_ptr<Label> label_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Completion dragAway_;
    Point rest_;
    bool dragging_ = false;
    bool draggedAway_ = false;
};

}  // namespace platform
