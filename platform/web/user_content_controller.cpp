/*
 * Maps handler names to weakly held handlers and passes each script message to the handler of its
 * name. A name is taken only while its handler lives, so a new registration may overwrite an
 * expired entry. Expired entries stay in the map until deliver() meets them, the name is
 * registered again or they are removed.
 */
#include "platform/web/user_content_controller.h"

namespace platform {

bool UserContentController::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                                    const std::string& name) {
    if (name.empty() || handler.expired()) return false;
    if (hasScriptMessageHandler(name)) return false;
    handlers_[name] = std::move(handler);
    return true;
}

void UserContentController::removeScriptMessageHandlerForName(const std::string& name) {
    handlers_.erase(name);
}

void UserContentController::removeAllScriptMessageHandlers() {
    handlers_.clear();
}

bool UserContentController::hasScriptMessageHandler(const std::string& name) const {
    auto it = handlers_.find(name);
    return it != handlers_.end() && !it->second.expired();
}

std::vector<std::string> UserContentController::scriptMessageHandlerNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_)
        if (!handler.expired()) names.push_back(name);
    return names;
}

bool UserContentController::deliver(const ScriptMessage& message) {
    auto it = handlers_.find(message.name);
    if (it == handlers_.end()) return false;
    // The locked pointer keeps the handler alive through the call, even if it removes its own
    // registration meanwhile.
    auto handler = it->second.lock();
    if (!handler) {
        handlers_.erase(it);
        return false;
    }
    // Keep this controller alive while the handler runs: the handler may close its screen.
    auto self = weak_from_this().lock();
    handler->userContentController_didReceiveScriptMessage(*this, message);
    return true;
}

}  // namespace platform
