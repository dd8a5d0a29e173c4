#include "service/vk_wallet_manager.h"

#include "service/shared_instance.h"

std::shared_ptr<VKWalletManager> VKWalletManager::shareWalletManager() {
    return sharedInstanceOf<VKWalletManager>().get(
        [] { return std::shared_ptr<VKWalletManager>(new VKWalletManager()); });
}

void VKWalletManager::resetSharedForTesting() {
    sharedInstanceOf<VKWalletManager>().reset();
}

void VKWalletManager::moneyLeft() {
    walletMoney_.reset();
    ++balanceEpoch_;
}

bool VKWalletManager::keepReadBalance(uint64_t readMark, Text walletMoney) {
    if (readMark != balanceEpoch_) return false;
    walletMoney_ = std::move(walletMoney);
    return true;
}

void VKWalletManager::forgetAccount() {
    walletMoney_.reset();
    ++balanceEpoch_;
    isSetPWD_ = false;
    isBindWX_ = false;
}
