// Relative time text of list rows.

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "service/request_manager.h"

std::string RequestManager::compareCurrentTime(std::optional<double> date) {
    // No date read (absent, or a text that holds no time) shows no age: never "just now".
    if (!date || std::isnan(*date)) return {};
    const double t = *date - platform::RunLoop::main().now();
    if (t > -60.0) return "0分钟前";
    // A date before any calendar (a hostile -1e30) still reads as some years ago.
    const int64_t minutes = static_cast<int64_t>(std::min(t / -60.0, 1e15));
    if (minutes <= 59) return platform::formatString("%ld分钟前", {minutes});
    if (minutes <= 1439) return platform::formatString("%ld小时前", {minutes / 60});
    if (minutes <= 43199) return platform::formatString("%ld天前", {minutes / 1440});
    if (minutes < 518400) return platform::formatString("%ld月前", {minutes / 43200});
    return platform::formatString("%ld年前", {minutes / 518400});
}
