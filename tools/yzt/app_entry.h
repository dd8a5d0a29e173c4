#pragma once
// The application delegate the runner launches.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/application.h"

namespace yzt {

// `log` takes the lines the app reports to the runner's console.
std::shared_ptr<platform::ApplicationDelegate> makeApplicationDelegate(
    std::function<void(const std::string& line)> log);

}  // namespace yzt
