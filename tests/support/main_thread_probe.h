#pragma once
// Runs a call on a thread of its own with a main-thread violation handler that records instead of
// aborting, and returns the functions that reported a violation (empty in release builds, where the
// check is off).

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> mainThreadViolationsOf(const std::function<void()>& call, bool onOtherThread = true);

// Whether any recorded function name contains `part`.
bool mentions(const std::vector<std::string>& functions, const std::string& part);

}  // namespace testsupport
