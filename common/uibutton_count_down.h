#pragma once
// UIButton(countDown): the SMS-code button's countdown. The button shows the remaining seconds
// ("59秒", "58秒", …) on the count colour and takes no taps; when the time is over it gets its
// title, its colour and its touches back.

#include <memory>
#include <string>

#include "platform/ui/button.h"

struct UIButtonCountDown {
    // A tick at once, then one a second on the main loop's clock. The countdown holds the button
    // weakly and lives on after its screen is gone, until it ends.
    static void startWithTime_title_countDownTitle_mainColor_countColor(
        const std::shared_ptr<platform::Button>& button, long time, const std::string& title,
        const std::string& countDownTitle, platform::Color mainColor, platform::Color countColor);
};
