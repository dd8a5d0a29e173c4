#include "service/vk_wallet_manager.h"

#include "service/shared_instance.h"

namespace {
SharedInstance<VKWalletManager>& shared() {
    static SharedInstance<VKWalletManager> instance;
    return instance;
}
}  // namespace

std::shared_ptr<VKWalletManager> VKWalletManager::shareWalletManager() {
    return shared().get([] { return std::shared_ptr<VKWalletManager>(new VKWalletManager()); });
}

void VKWalletManager::resetSharedForTesting() {
    shared().reset();
}
