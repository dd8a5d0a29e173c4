#pragma once
// A screen's notification observers and reply handlers: they hold the screen weakly and act only
// while the screen is alive and, when asked, while no screen is pushed over it.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/notification_center.h"

// When an observed notification reaches the screen.
enum class WhileScreen {
    alive,  // whenever the screen still exists
    onTop,  // only while it is the last screen of its navigation stack (`isOnTop()`)
};

// Whether a screen, locked from its weak reference, is there to act as `when` asks.
template <class Screen>
bool screenCanAct(const std::shared_ptr<Screen>& self, WhileScreen when) {
    return self && (when == WhileScreen::alive || self->isOnTop());
}

// A reply handler for the screen that asked: it holds the screen weakly and runs `handler` (a member
// function or callable taking the screen and the reply's arguments) only while the screen can act as
// `when` asks; otherwise the reply does nothing. A reply that would open a sheet or start a payment
// must not act once the user has left the screen that asked for it.
template <class Screen, class Handler>
auto replyForScreen(std::weak_ptr<Screen> screen, WhileScreen when, Handler handler) {
    return [screen = std::move(screen), when, handler = std::move(handler)](auto&&... args) {
        auto self = screen.lock();
        if (!screenCanAct(self, when)) return;
        std::invoke(handler, *self, std::forward<decltype(args)>(args)...);
    };
}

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
            if (!screenCanAct(self, when)) return;
            callScreenHandler(*self, handler, note);
        });
}
