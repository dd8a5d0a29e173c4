#pragma once
// What the runner does on the screen, through the UI test driver: find a view by its text, tag or
// identifier and tap it, type into the field being edited, pan, scroll a list to a row, press an
// alert's action, and the text dump of what is visible. Each returns what happened, or why it could
// not. Unlike a test, the runner taps only what a finger can reach: a view under another is a miss.

#include <string>

#include "platform/ui/window.h"

namespace yzt {

struct ScreenResult {
    bool ok = false;
    std::string message;  // what happened, or the reason of the failure
};

// `target`: "TEXT" (a view showing that text), "#TAG" (a view's tag) or "@ID" (its identifier). The
// front-most visible view that a finger can reach wins; the tap lands in its middle.
ScreenResult tapTarget(platform::Window& window, const std::string& target);
// Types into the text field or text view being edited, one key per character.
ScreenResult typeText(platform::Window& window, const std::string& text);
// A finger moves from the middle of the window by (dx, dy).
ScreenResult panBy(platform::Window& window, double dx, double dy);
// Scrolls the front-most visible table (or collection) so that `row` of its first section shows.
ScreenResult scrollToRow(platform::Window& window, long row);
// Presses the action titled `title` of the alert or action sheet on screen.
ScreenResult pressAlertAction(platform::Window& window, const std::string& title);
// The visible views, one a line, indented by depth (the driver's dump).
std::string dumpScreen(platform::Window& window);

}  // namespace yzt
