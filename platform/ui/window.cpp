/*
 * Drives one window's two jobs: showing the root view controller's view, and turning a finger's
 * down, move and up into calls on gesture recognisers and views. touchDown opens a session holding
 * the hit view and the recognisers that joined. Each later event goes through deliver to those
 * recognisers, through settle, which picks a winner and may take the touch from the view, and then
 * to the view if it still has the touch. finishTouch closes the session and remembers where and
 * when it ended, so that a quick touch nearby counts as a multi-tap.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace platform {

namespace {
// Weak, so the slot does not keep a window alive: once the key window is destroyed, keyWindow()
// returns null.
std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> key;
    return key;
}
// Measured from the end of one touch to the start of the next. A lift at 10.0 s followed by a
// touch at 10.3 s can count as a double tap; one at 10.4 s starts again at 1.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
}  // namespace

struct Window::TouchSession {
    std::shared_ptr<View> hitView;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    Touch touch;
    // Set once the hit view has been sent touchesCancelled; from then on it gets nothing more from
    // this touch.
    bool viewCancelled = false;
};

Window::Window() : Window(Screen::bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    // Windows start hidden, so a root controller set before makeKeyAndVisible() gets its
    // appearance calls there and not in setRootViewController().
    setHidden(true);
}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewControllerBase> controller) {
    if (controller == rootViewController_) return;
    auto old = rootViewController_;
    bool visible = !isHidden();
    // The old view leaves the window between the will and did calls, and the local copy keeps the
    // old controller alive until both have run.
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (old) {
        if (auto v = old->viewIfLoaded(); v && v->superview().get() == this) v->removeFromSuperview();
    }
    if (old && visible) old->endAppearanceTransition();
    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    auto v = rootViewController_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Index 0 puts the root view behind whatever the window already holds.
    insertSubview(v, 0);
    if (visible) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
}

void Window::layoutRootView() {
    if (!rootViewController_) return;
    // Uses viewIfLoaded() so a resize does not load the view. A view that sits elsewhere, such as
    // one taken out by a full-screen presentation, is left alone.
    if (auto v = rootViewController_->viewIfLoaded(); v && v->superview().get() == this)
        v->setFrame(bounds());
}

void Window::boundsSizeDidChange(Size oldSize) {
    View::boundsSizeDidChange(oldSize);
    layoutRootView();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    // A window already showing only becomes key, so its root controller is not told to appear
    // twice.
    if (!isHidden()) return;
    setHidden(false);
    if (rootViewController_) {
        layoutRootView();
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
    layoutIfNeeded();
}

void Window::makeKeyWindow() {
    // Needs a window already owned by a shared_ptr, so this cannot run from a constructor.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    keyWindowSlot() = self;
    Application::shared().addWindow(self);
}

bool Window::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowSlot().lock();
}

// --- touches ---

namespace {
// A single tap recogniser above a control leaves that control its own taps, as the phone does.
bool yieldsToControl(const GestureRecognizer& r, const View* recognizerView,
                     const std::shared_ptr<View>& hit) {
    auto tap = dynamic_cast<const TapGestureRecognizer*>(&r);
    if (!tap || tap->numberOfTapsRequired() != 1) return false;
    // The walk stops before the recogniser's own view, so a tap recogniser attached to the control
    // itself does not yield. A disabled control is passed over and the search goes on upwards.
    for (auto v = hit; v && v.get() != recognizerView; v = v->superview()) {
        auto control = std::dynamic_pointer_cast<Control>(v);
        if (control && control->isEnabled()) return true;
    }
    return false;
}
}  // namespace

void Window::didAddSubview(View* subview) {
    View::didAddSubview(subview);
    // For any other new subview the keyboard is raised first and the menu second, which leaves the
    // menu above the keyboard.
    for (auto front : {Keyboard::view(), MenuController::shared().menuView()})
        if (front && front.get() != subview && front->superview().get() == this) bringSubviewToFront(front);
}

void Window::touchDown(Point p) {
    // Only one touch runs at a time; a second down cancels the first, so its view and recognisers
    // still get an ending.
    if (touching_) touchCancel();
    // A touch outside the edit menu hides it, and goes on to what it touches.
    if (auto menu = MenuController::shared().menuView(); menu && menu->superview().get() == this) {
        if (!menu->frame().contains(p)) MenuController::shared().setMenuVisible(false);
    }
    auto hit = hitTest(p);
    double now = RunLoop::main().uptime();
    int taps = 1;
    // A negative time means no touch has ended yet. After a lift at (100, 100), a timely touch at
    // (110, 110) is about 14 away, within 20, so the count goes from 1 to 2.
    if (lastTapTime_ >= 0 && now - lastTapTime_ <= kMultiTapInterval &&
        std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) <= kMultiTapDistance)
        taps = lastTapCount_ + 1;
    touching_ = true;
    session_ = std::make_unique<TouchSession>();
    session_->hitView = hit;
    session_->touch.windowLocation = p;
    session_->touch.previousLocation = p;
    session_->touch.timestamp = now;
    session_->touch.tapCount = taps;
    session_->touch.view = hit;
    // The session stays open with no view and no recognisers, so the matching move and up still
    // run and reach nobody.
    if (!hit) return;
    // Collected from the hit view outwards. This order decides ties later, since the first
    // recognised entry in the list wins.
    for (auto v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled() || yieldsToControl(*r, v.get(), hit)) continue;
            if (auto d = r->delegate().lock()) {
                if (!d->gestureRecognizerShouldReceiveTouch(*r, session_->touch)) continue;
            }
            r->reset();
            session_->recognizers.push_back(r);
        }
    }
    auto s = session_.get();
    // The beginning goes to every recogniser that joined and then to the view, without choosing a
    // winner; that first happens on the next move or lift.
    for (auto& r : std::vector<std::shared_ptr<GestureRecognizer>>(s->recognizers)) r->touchesBegan(s->touch);
    hit->touchesBegan(s->touch);
}

namespace {
// One delegate agreeing is enough; with no delegate on either side the answer is no.
bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto da = a.delegate().lock();
    auto db = b.delegate().lock();
    return (da && da->gestureRecognizerShouldRecognizeSimultaneously(a, b)) ||
           (db && db->gestureRecognizerShouldRecognizeSimultaneously(b, a));
}
}  // namespace

// Hands an event to the recognisers still in play, deepest first. Once one has recognised, the
// others fail before they see the event, unless they may recognise alongside it.
static void deliver(std::vector<std::shared_ptr<GestureRecognizer>>& recognizers,
                    const std::function<void(GestureRecognizer&)>& event) {
    std::shared_ptr<GestureRecognizer> winner;
    // A recogniser may already have recognised outside this function, for instance in
    // touchesBegan, so look for a winner before handing out the event.
    for (auto& r : recognizers)
        if (r->hasRecognized()) {
            winner = r;
            break;
        }
    for (auto& r : std::vector<std::shared_ptr<GestureRecognizer>>(recognizers)) {
        if (r->isFinished()) continue;
        if (winner && r != winner && r->state() == GestureState::Possible && !simultaneous(*winner, *r)) {
            r->fail();
            continue;
        }
        event(*r);
        // A win during this pass shuts out the recognisers after it at once. Those before it have
        // already seen the event and are failed by settle().
        if (!winner && r->hasRecognized()) winner = r;
    }
}

// After recognisers saw an event: the first that recognised wins; the others fail unless they may
// recognise alongside it. A winner that cancels touches takes the touch from the view.
static void settle(std::vector<std::shared_ptr<GestureRecognizer>>& recognizers,
                   const std::shared_ptr<View>& hit, bool& viewCancelled, const Touch& touch) {
    std::shared_ptr<GestureRecognizer> winner;
    for (auto& r : recognizers)
        if (r->hasRecognized()) {
            winner = r;
            break;
        }
    if (!winner) return;
    for (auto& r : recognizers)
        if (r != winner && r->state() == GestureState::Possible && !simultaneous(*winner, *r)) r->fail();
    bool cancels = false;
    // Any recognised recogniser can cancel the view's touch, not just the winner, so one
    // recognising alongside it counts too.
    for (auto& r : recognizers)
        if (r->hasRecognized() && r->cancelsTouchesInView()) cancels = true;
    if (cancels && !viewCancelled && hit) {
        viewCancelled = true;
        hit->touchesCancelled(touch);
    }
}

void Window::touchMove(Point p) {
    if (!touching_ || !session_) return;
    auto s = session_.get();
    s->touch.previousLocation = s->touch.windowLocation;
    s->touch.windowLocation = p;
    s->touch.timestamp = RunLoop::main().uptime();
    deliver(s->recognizers, [&](GestureRecognizer& r) { r.touchesMoved(s->touch); });
    settle(s->recognizers, s->hitView, s->viewCancelled, s->touch);
    // Checked after settle(), so a view that lost the touch on this very move does not see the
    // move.
    if (s->hitView && !s->viewCancelled) s->hitView->touchesMoved(s->touch);
}

void Window::touchUp(Point p) {
    finishTouch(false, p);
}

void Window::touchCancel() {
    finishTouch(true, session_ ? session_->touch.windowLocation : Point());
}

void Window::finishTouch(bool cancelled, Point p) {
    if (!touching_ || !session_) return;
    // The session is detached before any handler runs, so a handler that starts or cancels a touch
    // cannot end this one again. The local owner keeps it alive to the end of the function.
    auto keep = std::move(session_);
    touching_ = false;
    auto s = keep.get();
    s->touch.previousLocation = s->touch.windowLocation;
    s->touch.windowLocation = p;
    s->touch.timestamp = RunLoop::main().uptime();
    deliver(s->recognizers, [&](GestureRecognizer& r) {
        if (cancelled)
            r.touchesCancelled(s->touch);
        else
            r.touchesEnded(s->touch);
    });
    // A cancelled touch picks no winner, so the view hears of the cancellation below, once.
    if (!cancelled) settle(s->recognizers, s->hitView, s->viewCancelled, s->touch);
    if (s->hitView && !s->viewCancelled) {
        if (cancelled)
            s->hitView->touchesCancelled(s->touch);
        else
            s->hitView->touchesEnded(s->touch);
    }
    for (auto& r : s->recognizers) r->reset();
    // A cancelled touch leaves the previous tap's record as it was.
    if (!cancelled) {
        lastTapPoint_ = p;
        lastTapTime_ = s->touch.timestamp;
        lastTapCount_ = s->touch.tapCount;
    }
}

void Window::tap(Point p) {
    touchDown(p);
    touchUp(p);
}

}  // namespace platform
