#pragma once
// The system console: the app's diagnostic lines go here and nowhere else. By default a line goes to
// standard error; the runner and tests install a sink to print or capture the lines instead.

#include <functional>
#include <string>

namespace platform {

using ConsoleSink = std::function<void(const std::string& line)>;

// Writes one line to the console.
void consoleLog(const std::string& line);
// Replaces where console lines go (an empty sink: back to standard error). Returns the previous one.
ConsoleSink setConsoleSink(ConsoleSink sink);

}  // namespace platform
