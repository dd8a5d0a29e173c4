#include "service/vk_wallet_manager.h"

#include "service/shared_instance.h"

std::shared_ptr<VKWalletManager> VKWalletManager::shareWalletManager() {
    return sharedInstanceOf<VKWalletManager>().get(
        [] { return std::shared_ptr<VKWalletManager>(new VKWalletManager()); });
}

void VKWalletManager::resetSharedForTesting() {
    sharedInstanceOf<VKWalletManager>().reset();
}

void VKWalletManager::forgetAccount() {
    walletMoney_.reset();
    isSetPWD_ = false;
    isBindWX_ = false;
}
