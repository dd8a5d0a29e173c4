#pragma once
// What the runner does on the screen, through the UI test driver: find views by a target (see
// target.h) and tap, long-press or pan from them, swipe a list row, type into the field being edited
// and press its keys, scroll a list to a row, press an alert's action, and read what is visible. Each
// returns what happened, or why it could not. Unlike a test, the runner touches only what a finger
// can reach: a view under another is a miss.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "tools/yzt/target.h"

namespace yzt {

struct ScreenResult {
    bool ok = false;
    std::string message;  // what happened, or the reason of the failure
};

// The visible views the target names, in reading order (top to bottom, then left to right); with an
// index, only that one.
std::vector<std::shared_ptr<platform::View>> findTargets(platform::Window& window, const Target& target);

// How long the driver's settling after each step of a gesture may go with no progress (the runner's
// settle limit; default the driver's own).
void setScreenSettleLimit(double seconds);

// Taps the target: the N-th in reading order when the target has an index, else the front-most one
// a finger can reach. The tap lands in the middle of its visible part.
ScreenResult tapTarget(platform::Window& window, const Target& target);
// Holds a finger on the target for `seconds` of the run loop's clock: `advance` moves the clock on,
// firing the timers due meanwhile.
ScreenResult pressTarget(platform::Window& window, const Target& target, double seconds,
                         const std::function<void(double)>& advance);
// A finger goes down on the target and moves by (dx, dy).
ScreenResult panFromTarget(platform::Window& window, const Target& target, double dx, double dy);
// A finger moves from the middle of the window by (dx, dy).
ScreenResult panBy(platform::Window& window, double dx, double dy);
// Swipes the list row that holds the target to the left or right.
ScreenResult swipeRow(platform::Window& window, const Target& target, bool left);
// Types into the text field or text view being edited, one key per character.
ScreenResult typeText(platform::Window& window, const std::string& text);
// "return" or "backspace" on the keyboard of the field being edited.
ScreenResult pressKey(platform::Window& window, const std::string& key);
// Scrolls the front-most visible table (or collection) so that the row (item) shows.
ScreenResult scrollToRow(platform::Window& window, long section, long row);
// Presses the action titled `title` of the alert or action sheet on screen.
ScreenResult pressAlertAction(platform::Window& window, const std::string& title);
// Every visible text, in reading order.
std::vector<std::string> visibleTexts(platform::Window& window);
// The visible views, one a line, indented by depth, with tags and control states.
std::string dumpScreen(platform::Window& window);

}  // namespace yzt
