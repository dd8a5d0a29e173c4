#pragma once
// What the screens and helpers below the composition root take from it: the app's store context, its
// window and its shared tab bar controller. The application delegate sets the sources at launch;
// before that, or in a program that has no application delegate of the app, each gives nothing.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ManagedObjectContext;
class TabBarController;
class Window;
}  // namespace platform

class AppLinks {
  public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using ContextSource = std::function<std::optional<Context>()>;
    using WindowSource = std::function<std::shared_ptr<platform::Window>()>;
    using TabBarSource = std::function<std::shared_ptr<platform::TabBarController>()>;

    // The application delegate's store context (itself none when the store could not be opened);
    // nullopt without an application delegate of the app.
    static std::optional<Context> storeContext();
    // The application delegate's window, or none.
    static std::shared_ptr<platform::Window> window();
    // The app's shared tab bar controller, or none.
    static std::shared_ptr<platform::TabBarController> tabBarController();

    // Where each comes from; an empty source gives nothing again (tests).
    static void setStoreContextSource(ContextSource source);
    static void setWindowSource(WindowSource source);
    static void setTabBarSource(TabBarSource source);
};
