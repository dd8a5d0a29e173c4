/*
 * The timer is not invalidated here; just its fire date moves, measured on the main run loop's
 * uptime, so a paused timer can be resumed.
 */
#include "common/nstimer_yy_founction.h"

#include "platform/foundation/run_loop.h"

void pauseTimer(platform::Timer& timer) {
    if (timer.isValid()) timer.setFireDate(platform::Timer::kDistantFuture);
}

void resumeTimer(platform::Timer& timer) {
    if (timer.isValid()) timer.setFireDate(platform::RunLoop::main().uptime());
}

void resumeTimerAfterTimeInterval(platform::Timer& timer, double interval) {
    if (timer.isValid()) timer.setFireDate(platform::RunLoop::main().uptime() + interval);
}
