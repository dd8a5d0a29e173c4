/*
 * Pairs a process-wide count of sign-in changes with the notification that runs the registered
 * callbacks.
 */
#include "service/sign_in_change.h"

#include "service/request_manager.h"

namespace {

uint64_t& changesAnnounced() {
    static uint64_t count = 0;
    return count;
}

}  // namespace

uint64_t signInChangeCount() {
    return changesAnnounced();
}

void announceSignInChange() {
    // Raised before the post, so a callback reading the count already sees the new one.
    ++changesAnnounced();
    platform::NotificationCenter::defaultCenter().post(RequestManager::kSignInDidChange);
}

platform::ObserverToken observeSignInChange(std::function<void()> forget) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        RequestManager::kSignInDidChange, [forget = std::move(forget)](const platform::Notification&) {
            // Calling an empty std::function would throw.
            if (forget) forget();
        });
}
