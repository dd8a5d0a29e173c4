#include "tools/yzt/app_entry.h"

#include "tools/yzt/demo_app.h"

namespace yzt {

std::shared_ptr<platform::ApplicationDelegate> makeApplicationDelegate(
    std::function<void(const std::string& line)> log) {
    // STAND-IN: the demo screens, until the app's own application delegate exists; then make that here.
    return yztdemo::makeDemoApplicationDelegate(std::move(log));
}

}  // namespace yzt
