#pragma once
// A screen's notification observer that holds the screen weakly and acts only while the screen is
// alive and, when asked, while no screen is pushed over it.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/foundation/notification_center.h"

// When an observed notification reaches the screen.
enum class WhileScreen {
    alive,  // whenever the screen still exists
    onTop,  // only while it is the last screen of its navigation stack (`isOnTop()`)
};

// Runs `handler` on `screen`: a member function (or callable) taking the notification, or one taking
// nothing.
template <class Screen, class Handler>
void callScreenHandler(Screen& screen, const Handler& handler, const platform::Notification& note) {
    if constexpr (std::is_invocable_v<const Handler&, Screen&, const platform::Notification&>)
        std::invoke(handler, screen, note);
    else
        std::invoke(handler, screen);
}

// Observes `name` on the default centre for `screen`; the token keeps the observer registered.
template <class Screen, class Handler>
[[nodiscard]] platform::ObserverToken observeForScreen(const std::string& name, std::weak_ptr<Screen> screen,
                                                       WhileScreen when, Handler handler) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        name,
        [screen = std::move(screen), when, handler = std::move(handler)](const platform::Notification& note) {
            auto self = screen.lock();
            if (!self || (when == WhileScreen::onTop && !self->isOnTop())) return;
            callScreenHandler(*self, handler, note);
        });
}
