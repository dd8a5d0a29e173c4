#include "platform/ui/keyboard.h"

#include <cstdlib>

#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {
struct State {
    bool visible = false;
    double height = 0;
    uint64_t pendingDid = 0;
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
    if (s.pendingDid) RunLoop::main().cancel(s.pendingDid);
    s.pendingDid = 0;
    UserInfo info{{Keyboard::kFrameBeginKey, toString(from)},
                  {Keyboard::kFrameEndKey, toString(to)},
                  {Keyboard::kDurationKey, "0.25"}};
    auto& center = NotificationCenter::defaultCenter();
    center.post(Keyboard::kWillChangeFrameNotification, info);
    center.post(showing ? Keyboard::kWillShowNotification : Keyboard::kWillHideNotification, info);
    s.pendingDid = RunLoop::main().schedule(Keyboard::kAnimationDuration, [showing, info] {
        state().pendingDid = 0;
        auto& c = NotificationCenter::defaultCenter();
        c.post(showing ? Keyboard::kDidShowNotification : Keyboard::kDidHideNotification, info);
        c.post(Keyboard::kDidChangeFrameNotification, info);
    });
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
    if (s.visible && s.height == height) return;
    Rect from = s.visible ? shownFrame(s.height) : hiddenFrame(height);
    s.visible = true;
    s.height = height;
    post(true, from, shownFrame(height));
}

void Keyboard::hide() {
    auto& s = state();
    if (!s.visible) return;
    s.visible = false;
    post(false, shownFrame(s.height), hiddenFrame(s.height));
}

void Keyboard::reset() {
    auto& s = state();
    if (s.pendingDid) RunLoop::main().cancel(s.pendingDid);
    s = State{};
}

}  // namespace platform
