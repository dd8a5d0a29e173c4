#pragma once
// Whatever lives longer than one sign-in (a shared manager, a tab root, a list in memory) lets go of
// what it holds for the sign-in when RequestManager::saveUid announces a change of sign-in
// (RequestManager::kSignInDidChange), once the new login key is written. Screens observe the name
// themselves through observeForScreen; the service's shared objects take their token from here.
// A reply finds its sign-in by the count of changes it was asked under (signInChangeCount): one
// asked before a change belongs to a sign-in that has ended.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/notification_center.h"

// How many changes of sign-in this run has announced so far.
uint64_t signInChangeCount();
// Counts a change of sign-in and announces it: RequestManager::saveUid's, once the new key is written.
void announceSignInChange();

// Calls `forget` on the main thread at each announced change of sign-in, while the token lives.
[[nodiscard]] platform::ObserverToken observeSignInChange(std::function<void()> forget);

// Calls `forget` on the owner at each announced change of sign-in, while the owner and the token live
// (the token is the owner's own, so the owner is held weakly).
template <class Owner>
[[nodiscard]] platform::ObserverToken observeSignInChange(std::weak_ptr<Owner> owner,
                                                          void (Owner::*forget)()) {
    return observeSignInChange([owner = std::move(owner), forget] {
        if (auto self = owner.lock()) ((*self).*forget)();
    });
}
