/*
 * Swaps in a recording violation handler around one call and puts the former handler back
 * afterwards.
 */
#include "tests/support/main_thread_probe.h"

#include <mutex>
#include <thread>

#include "platform/foundation/main_thread.h"

namespace testsupport {

std::vector<std::string> mainThreadViolationsOf(const std::function<void()>& call, bool onOtherThread) {
    std::mutex mutex;
    std::vector<std::string> seen;
    auto previous = platform::setMainThreadViolationHandler([&](const char* function) {
        std::lock_guard lock(mutex);
        seen.emplace_back(function);
    });
    if (onOtherThread) {
        // The join has to come before the handler is restored and the list returned, since the
        // handler refers to the mutex and list on this stack.
        std::thread(call).join();
    } else {
        call();
    }
    platform::setMainThreadViolationHandler(std::move(previous));
    return seen;
}

bool mentions(const std::vector<std::string>& functions, const std::string& part) {
    for (const auto& f : functions)
        if (f.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
