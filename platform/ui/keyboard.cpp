/*
 * Drives an on-screen keyboard from one process-wide state: whether it is visible, its height, the
 * view that draws it and the id of the notifications still to come. Showing and hiding first
 * update that state, then attach or detach the view, then post the "will" notifications and
 * schedule the "did" ones. The order matters, because attaching reads the keyboard's frame back
 * from the state just written.
 */
#include "platform/ui/keyboard.h"

#include <cstdlib>

#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// "KeyboardKeys" names the keys in dumps.
class KeysView : public View {
  public:
    std::string className() const override { return "KeyboardKeys"; }
};

// Owns the keys for its whole life and only hides them, while input and accessory views come and
// go as guests held by weak pointers.
class KeyboardView : public View {
  public:
    KeyboardView() {
        setBackgroundColor(Color::rgb255(209, 213, 219));
        keys_ = std::make_shared<KeysView>();
        keys_->setBackgroundColor(Color::rgb255(209, 213, 219));
        addSubview(keys_);
    }
    std::string className() const override { return "Keyboard"; }

    // Lays out the accessory on top and the input view (or the keys) below it.
    void fill(const std::shared_ptr<View>& input, const std::shared_ptr<View>& accessory, double keysHeight) {
        const double width = bounds().width();
        // The old view goes only if it is being replaced and is still a child here; one that has
        // since moved to another parent is left there.
        if (auto old = input_.lock(); old && old != input && old->superview().get() == this)
            old->removeFromSuperview();
        if (auto old = accessory_.lock(); old && old != accessory && old->superview().get() == this)
            old->removeFromSuperview();
        input_ = input;
        accessory_ = accessory;
        double y = 0;
        if (accessory) {
            accessory->setFrame(Rect(0, 0, width, accessory->height()));
            if (accessory->superview().get() != this) addSubview(accessory);
            y = accessory->height();
        }
        keys_->setHidden(input != nullptr);
        // With an accessory 44 high and keys 216 high, the keys start at y 44. They get their
        // frame even while an input view hides them.
        keys_->setFrame(Rect(0, y, width, keysHeight));
        if (input) {
            input->setFrame(Rect(0, y, width, input->height()));
            if (input->superview().get() != this) addSubview(input);
        }
    }
    void empty() {
        // The braced list copies the weak pointers, so the loop cannot clear the members
        // themselves; the resets below do.
        for (auto& weak : {input_, accessory_})
            if (auto v = weak.lock(); v && v->superview().get() == this) v->removeFromSuperview();
        input_.reset();
        accessory_.reset();
    }

  private:
    std::shared_ptr<View> keys_;
    std::weak_ptr<View> input_, accessory_;
};

struct State {
    bool visible = false;
    double height = 0;
    // 0 means that no "did" notifications are scheduled.
    uint64_t pendingDid = 0;
    std::optional<double> keysHeight;
    std::shared_ptr<KeyboardView> view;
};
State& state() {
    static State s;
    return s;
}

Rect shownFrame(double height) {
    Size screen = Screen::size();
    return {0, screen.height - height, screen.width, height};
}

Rect hiddenFrame(double height) {
    Size screen = Screen::size();
    return {0, screen.height, screen.width, height};
}

void post(bool showing, const Rect& from, const Rect& to) {
    auto& s = state();
    // A change within 0.25 s of the previous one drops that one's "did" notifications: after a
    // quick show and hide, only the hide's arrive.
    if (s.pendingDid) RunLoop::main().cancel(s.pendingDid);
    s.pendingDid = 0;
    UserInfo info{{Keyboard::kFrameBeginKey, toString(from)},
                  {Keyboard::kFrameEndKey, toString(to)},
                  {Keyboard::kDurationKey, "0.25"}};
    auto& center = NotificationCenter::defaultCenter();
    center.post(Keyboard::kWillChangeFrameNotification, info);
    center.post(showing ? Keyboard::kWillShowNotification : Keyboard::kWillHideNotification, info);
    s.pendingDid = RunLoop::main().schedule(Keyboard::kAnimationDuration, [showing, info] {
        // Cleared before posting, so that an observer that shows or hides the keyboard from here
        // can store a new id without losing it.
        state().pendingDid = 0;
        auto& c = NotificationCenter::defaultCenter();
        c.post(showing ? Keyboard::kDidShowNotification : Keyboard::kDidHideNotification, info);
        c.post(Keyboard::kDidChangeFrameNotification, info);
    });
}

// Puts the keyboard's view in the key window at the keyboard's frame, holding the input's views.
void mount(const std::shared_ptr<View>& input, const std::shared_ptr<View>& accessory) {
    auto& s = state();
    auto window = Window::keyWindow();
    // Without a key window no view appears, yet the callers still change the state and post.
    if (!window) return;
    if (!s.view) s.view = std::make_shared<KeyboardView>();
    // Callers must have set visible and height already. The frame is in screen points, so the
    // window's origin is subtracted: y 264 becomes 244 in a window that starts at y 20.
    const Rect screenFrame = Keyboard::frame();
    s.view->setFrame(Rect(screenFrame.minX() - window->frame().minX(),
                          screenFrame.minY() - window->frame().minY(), screenFrame.width(),
                          screenFrame.height()));
    s.view->fill(input, accessory, Keyboard::keysHeight());
    if (s.view->superview() != window)
        window->addSubview(s.view);
    else
        window->bringSubviewToFront(s.view);
}

void unmount() {
    auto& s = state();
    if (!s.view) return;
    // Takes the guests out first; the keyboard's own view stays in the state for the next mount.
    s.view->empty();
    s.view->removeFromSuperview();
}

}  // namespace

double Keyboard::heightForWidth(double w) {
    if (w <= 320) return 216;
    if (w <= 375) return 226;
    return 271;
}

bool Keyboard::isVisible() {
    return state().visible;
}

Rect Keyboard::frame() {
    auto& s = state();
    // The height outlives a hide, so this falls back to the width's default only before the first
    // show or after a reset.
    double h = s.height > 0 ? s.height : heightForWidth(Screen::width());
    return s.visible ? shownFrame(h) : hiddenFrame(h);
}

Rect Keyboard::frameFrom(const Notification& note) {
    return rectFromString(note.text(kFrameEndKey));
}

double Keyboard::durationFrom(const Notification& note) {
    return std::atof(note.text(kDurationKey).c_str());
}

void Keyboard::show(double height) {
    auto& s = state();
    const bool changed = !(s.visible && s.height == height);
    // Coming from hidden, the start frame already has the new height, so only y changes: on a
    // screen 480 high, a height of 216 goes from y 480 to y 264.
    Rect from = s.visible ? shownFrame(s.height) : hiddenFrame(height);
    s.visible = true;
    s.height = height;
    mount(nullptr, nullptr);
    if (changed) post(true, from, shownFrame(height));
}

void Keyboard::showFor(const std::shared_ptr<View>& inputView, const std::shared_ptr<View>& accessoryView) {
    auto& s = state();
    double height = inputView ? inputView->height() : keysHeight();
    if (accessoryView) height += accessoryView->height();
    const bool changed = !(s.visible && s.height == height);
    Rect from = s.visible ? shownFrame(s.height) : hiddenFrame(height);
    s.visible = true;
    s.height = height;
    // Mounts even when the frame is unchanged, so moving between inputs of equal height swaps
    // their views without a notification.
    mount(inputView, accessoryView);
    if (changed) post(true, from, shownFrame(height));
}

void Keyboard::hide() {
    auto& s = state();
    if (!s.visible) return;
    s.visible = false;
    unmount();
    post(false, shownFrame(s.height), hiddenFrame(s.height));
}

void Keyboard::reset() {
    auto& s = state();
    // Must come before the state is replaced, which would lose the id.
    if (s.pendingDid) RunLoop::main().cancel(s.pendingDid);
    unmount();
    // Also drops the height set through setKeysHeight().
    s = State{};
}

void Keyboard::setKeysHeight(std::optional<double> height) {
    state().keysHeight = height;
}

double Keyboard::keysHeight() {
    auto& s = state();
    return s.keysHeight ? *s.keysHeight : heightForWidth(Screen::width());
}

std::shared_ptr<View> Keyboard::view() {
    auto& s = state();
    // The view survives a hide, so having a superview is what tells that it is on screen.
    return s.view && s.view->superview() ? s.view : nullptr;
}

}  // namespace platform
