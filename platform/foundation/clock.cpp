/*
 * Converts the standard system and steady clocks' readings to seconds, keeping no state.
 */
#include "platform/foundation/clock.h"

#include <chrono>

namespace platform {

double SystemClock::now() const {
    using namespace std::chrono;
    // The double count keeps fractions: 1500 ms gives 1.5.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::uptime() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
