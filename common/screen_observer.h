#pragma once
// A screen's notification observers and reply handlers: they hold the screen weakly and act only
// while the screen is alive and, when asked, while no screen is pushed over it. Cells and views
// observe the same way; having no navigation stack, they act whenever they are alive.

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/notification_center.h"

// When an observed notification reaches the screen.
enum class WhileScreen {
    alive,  // whenever the screen (or cell, or view) still exists
    onTop,  // only while it is the last screen of its navigation stack (`isOnTop()`): screens only
};

// A screen that can tell whether it is the last one of its navigation stack.
template <class Screen>
concept KnowsWhetherOnTop = requires(const Screen& screen) {
    { screen.isOnTop() } -> std::convertible_to<bool>;
};

// Asking `onTop` of an object that has no navigation stack (a cell, a view) is a misuse: it is
// refused when the observer or handler is made, not silently treated as `alive`.
template <class Screen>
void checkScreenCanBeOnTop(WhileScreen when) {
    if constexpr (!KnowsWhetherOnTop<Screen>)
        if (when == WhileScreen::onTop)
            throw std::logic_error("WhileScreen::onTop needs a screen with isOnTop()");
}

// Whether a screen, locked from its weak reference, is there to act as `when` asks.
template <class Screen>
bool screenCanAct(const std::shared_ptr<Screen>& self, WhileScreen when) {
    if (!self) return false;
    if constexpr (KnowsWhetherOnTop<Screen>)
        return when == WhileScreen::alive || self->isOnTop();
    else
        return true;
}

// A reply handler for the screen that asked: it holds the screen weakly and runs `handler` (a member
// function or callable taking the screen and the reply's arguments) only while the screen can act as
// `when` asks; otherwise the reply does nothing. A reply that would open a sheet or start a payment
// must not act once the user has left the screen that asked for it.
template <class Screen, class Handler>
auto replyForScreen(std::weak_ptr<Screen> screen, WhileScreen when, Handler handler) {
    checkScreenCanBeOnTop<Screen>(when);
    return [screen = std::move(screen), when, handler = std::move(handler)](auto&&... args) {
        auto self = screen.lock();
        if (!screenCanAct(self, when)) return;
        std::invoke(handler, *self, std::forward<decltype(args)>(args)...);
    };
}

// Whether the screen that asked can still act as `when` asks, for an operation that itself starts
// something once its reply comes (the chat-app payment of a pay-parameter reply): it asks this when
// the reply arrives, and a screen the user has left starts nothing.
template <class Screen>
std::function<bool()> screenStillActs(std::weak_ptr<Screen> screen, WhileScreen when) {
    checkScreenCanBeOnTop<Screen>(when);
    return [screen = std::move(screen), when] { return screenCanAct(screen.lock(), when); };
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

// Observes `name` on the default centre for `screen` (any object held weakly: a screen, a cell, a
// view); the token keeps the observer registered.
template <class Screen, class Handler>
[[nodiscard]] platform::ObserverToken observeForScreen(const std::string& name, std::weak_ptr<Screen> screen,
                                                       WhileScreen when, Handler handler) {
    checkScreenCanBeOnTop<Screen>(when);
    return platform::NotificationCenter::defaultCenter().addObserver(
        name,
        [screen = std::move(screen), when, handler = std::move(handler)](const platform::Notification& note) {
            auto self = screen.lock();
            if (!screenCanAct(self, when)) return;
            callScreenHandler(*self, handler, note);
        });
}

// The same, keeping the token in the screen's list of observers (`observers_`).
template <class Screen, class Handler>
void observeForScreen(std::vector<platform::ObserverToken>& tokens, const std::string& name,
                      std::weak_ptr<Screen> screen, WhileScreen when, Handler handler) {
    tokens.push_back(observeForScreen(name, std::move(screen), when, std::move(handler)));
}
