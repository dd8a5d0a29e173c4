#pragma once
// Pausing and resuming a repeating timer by moving its next firing date. Each does nothing on a
// timer that is no longer valid.

#include "platform/foundation/timer.h"

// Next firing in the distant future.
void pauseTimer(platform::Timer& timer);
// Next firing now.
void resumeTimer(platform::Timer& timer);
// Next firing `interval` seconds from now.
void resumeTimerAfterTimeInterval(platform::Timer& timer, double interval);
