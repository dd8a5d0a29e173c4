#pragma once
// STAND-IN: a small demo application delegate the runner launches until the app's own application
// delegate exists. When it lands, app_entry.cpp makes that delegate instead and this file and
// demo_app.cpp go away.
//
// The demo is a tab bar of three screens: "首页" (a navigation stack with a greeting, a line of data
// fetched from the API server, a search field, a button that shows an alert and a list of crops that
// push a detail screen), "圈子" (a web view on the sample server's page, taking script messages under
// the handler name "yzt") and "消息" (counts the pushes received; the tab shows them as a badge).
// What it hears from the platform (pushes, callback URLs, lifecycle, script messages) it reports
// through the log function.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/application.h"

namespace yztdemo {

using Log = std::function<void(const std::string& line)>;

std::shared_ptr<platform::ApplicationDelegate> makeDemoApplicationDelegate(Log log);

}  // namespace yztdemo
