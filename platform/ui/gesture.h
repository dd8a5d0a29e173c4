#pragma once
// Gesture recognisers: tap, long press and pan. A recogniser is attached to a view
// (view->addGestureRecognizer(r)), which holds it; the window feeds it the touches that begin in that
// view or below it. Its actions run when it recognises (tap) or at each state change of a continuous
// gesture (long press, pan: Began, Changed, Ended/Cancelled).
//
//   auto tap = std::make_shared<TapGestureRecognizer>();
//   tap->addTarget(weakAs<LoginViewController>(), [](LoginViewController& vc, GestureRecognizer&) {
//       vc.keyboardHide();
//   });
//   tap->setCancelsTouchesInView(false);
//   view()->addGestureRecognizer(tap);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/responder.h"

namespace platform {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// The app's say in recognising; held weakly. Every operation is optional.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        return true;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                                GestureRecognizer& other) {
        return false;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer() = default;
    virtual std::string className() const { return "GestureRecognizer"; }

    // A plain action; it should capture its owner weakly.
    void addAction(Action action);
    // An action on a target held weakly: a released target gets no call. `f` is called as
    // f(target, recognizer) or f(target) (a member function pointer works too).
    template <class T, class F>
    void addTarget(const std::weak_ptr<T>& target, F f) {
        targets_.push_back({target, [target, f](GestureRecognizer& r) {
                                if (auto t = target.lock()) {
                                    if constexpr (std::is_invocable_v<F, T&, GestureRecognizer&>)
                                        std::invoke(f, *t, r);
                                    else
                                        std::invoke(f, *t);
                                }
                            }});
    }
    template <class T, class F>
    void addTarget(const std::shared_ptr<T>& target, F f) {
        addTarget(std::weak_ptr<T>(target), f);
    }
    void removeTarget(const std::shared_ptr<void>& target);

    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture in progress.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    // Where the touch is, in `view`'s space (null: the window's).
    Point locationInView(const View* view) const;
    Point locationInView(const std::shared_ptr<View>& view) const { return locationInView(view.get()); }

    // --- fed by the window ---
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Back to Possible for the next touch.
    virtual void reset();
    // Whether it has recognised (Began, Changed or Ended).
    bool hasRecognized() const;
    bool isFinished() const;
    // Forces the gesture to fail (another one won).
    void fail();

  protected:
    // Checks the delegate's should-begin; returns whether the gesture may start.
    bool askShouldBegin();
    // Moves to a state and runs the actions for Began, Changed, Ended and Cancelled.
    void setState(GestureState state);

    Touch touch_;

  private:
    friend class View;
    struct Target {
        std::weak_ptr<void> owner;
        Action action;
    };
    std::vector<Target> targets_;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

// Recognises when the finger lifts within 10 points of where it went down; with
// numberOfTapsRequired 2, on the second such tap (the window counts taps 0.35 s apart).
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n; }
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

  private:
    Point start_;
    int taps_ = 1;
};

// Begins once the finger has stayed down minimumPressDuration seconds on the main loop's clock
// without moving more than allowableMovement points; ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    std::string className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double s) { minimumPressDuration_ = s; }
    double allowableMovement() const { return allowableMovement_; }
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void reset() override;

  private:
    void cancelTimer();
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
    uint64_t timer_ = 0;
};

// Begins once the finger has moved 10 points; reports translation and velocity (points per second on
// the main loop's clock) and runs its actions on Began, each Changed, and Ended.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }
    // Distance moved since the start (or since the last setTranslation), in `view`'s space.
    Point translationInView(const View* view) const;
    Point translationInView(const std::shared_ptr<View>& view) const { return translationInView(view.get()); }
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;
    Point velocityInView(const std::shared_ptr<View>& view) const { return velocityInView(view.get()); }
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void reset() override;

  protected:
    // Whether a move of `delta` (window space) may start the pan; the default takes any direction.
    virtual bool acceptsStart(Point delta) const { return true; }

  private:
    Point start_;  // window space
    Point lastPoint_;
    double lastTime_ = 0;
    Point velocity_;  // window space
};

}  // namespace platform
