/*
 * Keeps a countdown in one shared state object that the repeating timer's closure owns, so it
 * lives until a tick returns false and the timer is invalidated.
 */
#include "common/uibutton_count_down.h"

#include <cstdio>

#include "platform/foundation/timer.h"

using namespace platform;

namespace {

struct Countdown {
    std::weak_ptr<Button> button;
    long remaining;
    std::string title, countDownTitle;
    Color mainColor, countColor;

    // One tick; false once the count is over.
    bool tick() {
        auto b = button.lock();
        // Tested before the count goes down: a time of 2 shows 2, then 1, and the third tick
        // restores the button. A time of 0 restores it at once and no timer starts.
        if (remaining <= 0) {
            if (b) {
                b->setBackgroundColor(mainColor);
                b->setTitle(title, ControlStateNormal);
                b->setUserInteractionEnabled(true);
            }
            return false;
        }
        if (b) {
            char seconds[24];
            // Two digits of the seconds within a minute: 5 gives "05", 75 gives "15".
            std::snprintf(seconds, sizeof seconds, "%.2ld", remaining % 60);
            b->setBackgroundColor(countColor);
            b->setTitle(seconds + countDownTitle, ControlStateNormal);
            b->setUserInteractionEnabled(false);
        }
        --remaining;
        return true;
    }
};

}  // namespace

void UIButtonCountDown::startWithTime_title_countDownTitle_mainColor_countColor(
    const std::shared_ptr<Button>& button, long time, const std::string& title,
    const std::string& countDownTitle, Color mainColor, Color countColor) {
    auto countdown =
        std::make_shared<Countdown>(Countdown{button, time, title, countDownTitle, mainColor, countColor});
    if (!countdown->tick()) return;
    Timer::scheduled(1, true, [countdown](Timer& timer) {
        if (!countdown->tick()) timer.invalidate();
    });
}
