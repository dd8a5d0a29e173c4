#pragma once
// The app as the runner sees it: one object that launches, takes pushes, opened URLs and lifecycle
// changes, and shows a window. Only app_entry.cpp knows which application delegate it is.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/json.h"

namespace platform {
class Window;
}

namespace yzt {

class AppUnderTest {
  public:
    virtual ~AppUnderTest() = default;
    virtual void launch() = 0;
    // A remote notification's payload (a JSON object); false when no app took it.
    virtual bool push(const platform::Json& payload) = 0;
    // A URL another app opened us with; whether the app handled it.
    virtual bool open(const std::string& url) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void terminate() = 0;
    // Ends the app as a kill does: no lifecycle call, nothing saved; what the process held in memory
    // (shared objects, screens, the store's unsaved changes, queued work and timers, requests in
    // flight) is gone. Files in the app home stay. The object is spent afterwards.
    virtual void kill() = 0;
    virtual void memoryWarning() = 0;
    // The window the app shows (the key window); null before launch or when it shows none.
    virtual std::shared_ptr<platform::Window> window() = 0;
};

// `log` takes the lines the app reports to the runner's console.
std::unique_ptr<AppUnderTest> makeAppUnderTest(std::function<void(const std::string& line)> log);

}  // namespace yzt
