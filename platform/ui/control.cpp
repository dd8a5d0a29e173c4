/*
 * Keeps a control's state flags and its list of actions, and turns touches into control events. A
 * touch sequence starts tracking in touchesBegan; the move, end and cancel handlers ignore touches
 * that were not accepted there. Each handler updates tracking and highlight first and then sends
 * its events, so actions see the new state. State setters notify subclasses and request layout
 * only on a real change.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/busy.h"

namespace platform {

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Cleared directly rather than through setHighlighted, so stateDidChange runs once for both
    // changes.
    if (!e) highlighted_ = false;
    stateDidChange();
    setNeedsLayout();
}

void Control::setSelected(bool s) {
    if (selected_ == s) return;
    selected_ = s;
    stateDidChange();
    setNeedsLayout();
}

void Control::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    stateDidChange();
    setNeedsLayout();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (!enabled_) s |= ControlStateDisabled;
    if (highlighted_) s |= ControlStateHighlighted;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::addAction(ControlEvent events, Action action) {
    if (action) entries_.push_back({false, {}, events, std::move(action)});
}

void Control::addEntry(std::weak_ptr<void> target, ControlEvent events, Action action) {
    entries_.push_back({true, std::move(target), events, std::move(action)});
}

static bool sameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<void>& b) {
    // Compares ownership, not addresses, which works even after the target has been released and
    // without locking it.
    return !a.owner_before(b) && !b.owner_before(a);
}

void Control::removeTarget(const std::shared_ptr<void>& target, ControlEvent events) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The flag keeps plain actions out: their empty target would otherwise match a null
        // `target`.
        if (it->weakTarget && sameOwner(it->target, target)) {
            // Only the given events are taken off an entry. One registered for TouchDown and
            // TouchUpInside (1 | 64 = 65) keeps 1 when 64 is removed, and is erased once nothing
            // is left.
            unsigned left = static_cast<unsigned>(it->events) & ~static_cast<unsigned>(events);
            if (left == 0) {
                it = entries_.erase(it);
                continue;
            }
            it->events = static_cast<ControlEvent>(left);
        }
        ++it;
    }
}

size_t Control::actionCount(ControlEvent events) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // Expired targets can still be in the list until the next send, so they are skipped in the
        // count.
        return intersects(e.events, events) && !(e.weakTarget && e.target.expired());
    }));
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    // An action may release the last other owner of this control; this reference keeps it alive
    // until the loop is done.
    auto keep = weak_from_this().lock();
    // Released targets are dropped first; actions run from a copy, as one may change the list.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.weakTarget && e.target.expired(); }),
                   entries_.end());
    auto entries = entries_;
    for (auto& e : entries)
        if (intersects(e.events, events)) e.action(*this);
}

bool Control::insideWithSlack(Point p) const {
    // Negative insets enlarge the rectangle: bounds from 0 to 100 accept x from -70 up to, but not
    // including, 170.
    return bounds().insetBy(-70, -70).contains(p);
}

void Control::touchesBegan(const Touch& touch) {
    // A busy control waits for a reply: the touch ends here and does nothing.
    if (!enabled_ || isBusy(*this)) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    ControlEvent events = ControlEvent::TouchDown;
    // The flags go out in one send, so an action registered for both events runs once per touch.
    if (touch.tapCount > 1) events = events | ControlEvent::TouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const Touch& touch) {
    if (!tracking_) return;
    bool inside = insideWithSlack(touch.locationIn(this));
    ControlEvent events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Enter and exit are sent only when the touch crosses the slack boundary, together with the
    // drag event for the side it is now on.
    if (inside != touchInside_)
        events = events | (inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touch& touch) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    if (insideWithSlack(touch.locationIn(this))) {
        willSendTouchUpInside();
        sendActionsForControlEvents(ControlEvent::TouchUpInside);
    } else {
        sendActionsForControlEvents(ControlEvent::TouchUpOutside);
    }
}

void Control::touchesCancelled(const Touch& touch) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace platform
