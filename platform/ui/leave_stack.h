#pragma once
// A screen leaving its navigation stack from wherever it stands in it: the screens above and below
// it stay as they are.

#include "platform/ui/view_controller.h"

namespace platform {

// Takes `screen` off its stack without animation; the stack's only screen stays. False when the
// screen is on no stack or is its only screen.
bool takeOffStack(ViewControllerBase& screen);

// The screen goes back as the back button would when it is on top; under another screen it is taken
// off its stack without animation, and the screen on top stays.
void leaveWhereItStands(ViewControllerBase& screen);

}  // namespace platform
