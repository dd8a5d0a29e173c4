/*
 * Keeps three replaceable callbacks in function-local statics and calls the matching one on each
 * query, so no answer is cached here. The getters test the callback first, because calling an
 * empty std::function throws std::bad_function_call.
 */
#include "common/app_links.h"

namespace {

// Built on the first call, so a setter that runs during another file's static initialisation still
// finds a constructed source.
AppLinks::ContextSource& storeContextSource() {
    static AppLinks::ContextSource source;
    return source;
}

AppLinks::WindowSource& windowSource() {
    static AppLinks::WindowSource source;
    return source;
}

AppLinks::TabBarSource& tabBarSource() {
    static AppLinks::TabBarSource source;
    return source;
}

}  // namespace

std::optional<AppLinks::Context> AppLinks::storeContext() {
    const auto& source = storeContextSource();
    return source ? source() : std::nullopt;
}

std::shared_ptr<platform::Window> AppLinks::window() {
    const auto& source = windowSource();
    return source ? source() : nullptr;
}

std::shared_ptr<platform::TabBarController> AppLinks::tabBarController() {
    const auto& source = tabBarSource();
    return source ? source() : nullptr;
}

void AppLinks::setStoreContextSource(ContextSource source) {
    storeContextSource() = std::move(source);
}

void AppLinks::setWindowSource(WindowSource source) {
    windowSource() = std::move(source);
}

void AppLinks::setTabBarSource(TabBarSource source) {
    tabBarSource() = std::move(source);
}
