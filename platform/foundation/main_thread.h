#pragma once
// Debug-build check that a main-only entry point runs on the main thread. Each such entry point
// starts with `platform::assertMainThread(__PRETTY_FUNCTION__);` (the qualified name that a report
// gives; GCC and Clang both have it). In release builds the call is empty.

#include <functional>

namespace platform {

// What happens on a call from another thread: by default the caller's function is printed and the
// process aborts. Tests install a handler that records the place instead; the previous handler is
// returned (an empty one restores the default).
using MainThreadViolationHandler = std::function<void(const char* function)>;
MainThreadViolationHandler setMainThreadViolationHandler(MainThreadViolationHandler handler);

// Whether assertMainThread() checks anything in this build.
#ifdef NDEBUG
inline constexpr bool kMainThreadChecks = false;
#else
inline constexpr bool kMainThreadChecks = true;
#endif

void checkMainThread(const char* function);

inline void assertMainThread(const char* function) {
    if constexpr (kMainThreadChecks) checkMainThread(function);
}

}  // namespace platform
