/*
 * Turns the touches fed to a recogniser into state changes, and state changes into action calls.
 * The base class keeps the latest touch and the state; the tap, long press and pan classes decide
 * from distance, time and tap count when to leave Possible. They report through setState, which
 * runs the actions, or through fail, which runs none. After Failed or Ended a recogniser needs
 * reset before it can recognise again.
 */
#include "platform/ui/gesture.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

namespace platform {

namespace {
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
// A vector of window space in `view`'s space (rotation and scale of the view tree applied).
Point vectorIn(const View* view, Point from, Point to) {
    if (!view) return to - from;
    // Converting both ends and subtracting cancels the view's origin, so only rotation and scale
    // remain: in a view drawn at twice its size, 20 window points read as 10.
    return view->convertPointFrom(to, nullptr) - view->convertPointFrom(from, nullptr);
}
}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    addAction(std::move(action));
}

void GestureRecognizer::addAction(Action action) {
    // An empty function is dropped here because calling it in setState would throw. A plain action
    // gets an empty owner.
    if (action) targets_.push_back({{}, std::move(action)});
}

void GestureRecognizer::removeTarget(const std::shared_ptr<void>& target) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) {
                                      // Neither owner ordering before the other means both share
                                      // one control block. Plain actions have an empty owner,
                                      // which counts as expired, so passing a null target does not
                                      // remove them.
                                      return !t.owner.owner_before(target) && !target.owner_before(t.owner) &&
                                             !t.owner.expired();
                                  }),
                   targets_.end());
}

void GestureRecognizer::setEnabled(bool enabled) {
    // Set before the cancellation, so that actions it runs already read isEnabled() as false.
    enabled_ = enabled;
    if (!enabled && hasRecognized()) setState(GestureState::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
    return touch_.locationIn(view);
}

bool GestureRecognizer::hasRecognized() const {
    return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
}

bool GestureRecognizer::isFinished() const {
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled ||
           state_ == GestureState::Failed;
}

void GestureRecognizer::fail() {
    // Only an undecided gesture can fail; one that has begun keeps its state.
    if (state_ == GestureState::Possible) setState(GestureState::Failed);
}

void GestureRecognizer::touchesBegan(const Touch& touch) {
    touch_ = touch;
}
void GestureRecognizer::touchesMoved(const Touch& touch) {
    touch_ = touch;
}
void GestureRecognizer::touchesEnded(const Touch& touch) {
    touch_ = touch;
}

void GestureRecognizer::touchesCancelled(const Touch& touch) {
    touch_ = touch;
    // hasRecognized() also counts Ended, so Ended is excluded here: a completed gesture must not
    // report a cancellation afterwards.
    if (hasRecognized() && state_ != GestureState::Ended)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
}

bool GestureRecognizer::askShouldBegin() {
    // Without a delegate, or once it has been released, the gesture may begin.
    if (auto d = delegate_.lock()) return d->gestureRecognizerShouldBegin(*this);
    return true;
}

void GestureRecognizer::setState(GestureState state) {
    // Stored before the actions run, so that they read the new state.
    state_ = state;
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
        state == GestureState::Cancelled) {
        // An action may drop the last outside reference to this recogniser; this one keeps it
        // alive until the loop ends.
        auto keep = weak_from_this().lock();
        auto targets = targets_;  // an action may add or remove targets
        for (auto& t : targets) t.action(*this);
    }
}

// --- tap ---

void TapGestureRecognizer::touchesBegan(const Touch& touch) {
    GestureRecognizer::touchesBegan(touch);
    start_ = touch.windowLocation;
}

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    // The limit is the straight-line distance: a move of (6, 8) is exactly 10 and still a tap, (6,
    // 9) is about 10.8 and fails.
    if (state() == GestureState::Possible && distance(start_, touch.windowLocation) > 10) fail();
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    if (state() != GestureState::Possible) return;
    // Checked again because the finger can lift at a point that no move reported.
    if (distance(start_, touch.windowLocation) > 10) {
        fail();
        return;
    }
    // An earlier tap of a multi-tap gesture leaves the recogniser possible; the next one counts on.
    if (touch.tapCount < taps_) return;
    // With taps_ 1, the second tap of a quick pair arrives with count 2 and fails instead of
    // firing the action twice. The delegate is asked only when the count matches.
    if (touch.tapCount > taps_ || !askShouldBegin()) {
        fail();
        return;
    }
    setState(GestureState::Ended);
}

// --- long press ---

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    cancelTimer();
}

void LongPressGestureRecognizer::cancelTimer() {
    // Zero stands for no pending timer, which makes repeated calls harmless.
    if (timer_) RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void LongPressGestureRecognizer::touchesBegan(const Touch& touch) {
    GestureRecognizer::touchesBegan(touch);
    start_ = touch.windowLocation;
    cancelTimer();
    // Held weakly, so a waiting timer does not keep the recogniser alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = RunLoop::main().schedule(minimumPressDuration_, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        // This timer has fired, so its id is forgotten before actions run and a later cancelTimer
        // has nothing to cancel.
        self->timer_ = 0;
        // fail() leaves the timer running, so the gesture may already be decided when it fires.
        if (self->state() != GestureState::Possible) return;
        if (self->askShouldBegin())
            self->setState(GestureState::Began);
        else
            self->fail();
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    if (state() == GestureState::Possible) {
        if (distance(start_, touch.windowLocation) > allowableMovement_) {
            cancelTimer();
            fail();
        }
    } else if (hasRecognized()) {
        // Once begun, the press follows the finger however far it moves; allowableMovement_
        // matters only before that.
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    // With the default 0.5 seconds, a lift after 0.3 finds the state still Possible and fails; the
    // timer must not begin the press afterwards.
    cancelTimer();
    if (hasRecognized())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

void LongPressGestureRecognizer::touchesCancelled(const Touch& touch) {
    cancelTimer();
    GestureRecognizer::touchesCancelled(touch);
}

void LongPressGestureRecognizer::reset() {
    cancelTimer();
    GestureRecognizer::reset();
}

// --- pan ---

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorIn(view, start_, touch_.windowLocation);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Move the start so that the current finger position reads as `translation`.
    Point current = touch_.windowLocation;
    Point inWindow = translation;
    if (view) {
        Point local = view->convertPointFrom(current, nullptr);
        // The view-space point that lies `translation` behind the finger is taken back to the
        // window; its offset from the finger is the window vector wanted.
        inWindow = current - view->convertPointTo(local - translation, nullptr);
    }
    // With no view, a finger at (100, 50) and translation (30, 0), the start becomes (70, 50), and
    // translationInView gives (30, 0) again.
    start_ = current - inWindow;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (!view) return velocity_;
    return vectorIn(view, Point{}, velocity_);
}

void PanGestureRecognizer::touchesBegan(const Touch& touch) {
    GestureRecognizer::touchesBegan(touch);
    start_ = touch.windowLocation;
    lastPoint_ = touch.windowLocation;
    lastTime_ = touch.timestamp;
    velocity_ = {};
}

void PanGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    double dt = touch.timestamp - lastTime_;
    // Two touches with the same timestamp would divide by zero, so the earlier velocity stays.
    // Otherwise it comes from the last two points alone: 12 points in 0.016 s give 750 per second.
    if (dt > 0) {
        velocity_ = {(touch.windowLocation.x - lastPoint_.x) / dt,
                     (touch.windowLocation.y - lastPoint_.y) / dt};
    }
    lastPoint_ = touch.windowLocation;
    lastTime_ = touch.timestamp;
    if (state() == GestureState::Possible) {
        Point delta = touch.windowLocation - start_;
        // Short moves leave the pan undecided. start_ is not shifted at Began, so the first
        // translation reported already includes these points.
        if (std::hypot(delta.x, delta.y) < 10) return;
        if (!acceptsStart(delta) || !askShouldBegin()) {
            fail();
            return;
        }
        setState(GestureState::Began);
    } else if (hasRecognized()) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touch& touch) {
    // Velocity is not recomputed on lifting, so Ended actions read that of the last move.
    GestureRecognizer::touchesEnded(touch);
    if (hasRecognized())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    velocity_ = {};
}

}  // namespace platform
