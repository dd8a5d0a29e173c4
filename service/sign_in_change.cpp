#include "service/sign_in_change.h"

#include "service/request_manager.h"

platform::ObserverToken observeSignInChange(std::function<void()> forget) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        RequestManager::kSignInDidChange, [forget = std::move(forget)](const platform::Notification&) {
            if (forget) forget();
        });
}
