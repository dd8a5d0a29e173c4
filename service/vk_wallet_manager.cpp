#include "service/vk_wallet_manager.h"

#include "platform/foundation/notification_center.h"
#include "service/shared_instance.h"

std::shared_ptr<VKWalletManager> VKWalletManager::shareWalletManager() {
    return sharedInstanceOf<VKWalletManager>().get(
        [] { return std::shared_ptr<VKWalletManager>(new VKWalletManager()); });
}

void VKWalletManager::resetSharedForTesting() {
    sharedInstanceOf<VKWalletManager>().reset();
}

void VKWalletManager::keepWalletMoney(Text walletMoney) {
    if (walletMoney == walletMoney_) return;
    walletMoney_ = std::move(walletMoney);
    platform::NotificationCenter::defaultCenter().post(kWalletMoneyDidChange);
}

void VKWalletManager::moneyLeft() {
    ++balanceEpoch_;
    keepWalletMoney(std::nullopt);
}

bool VKWalletManager::keepReadBalance(uint64_t readMark, Text walletMoney) {
    if (readMark != balanceEpoch_) return false;
    keepWalletMoney(std::move(walletMoney));
    return true;
}

void VKWalletManager::forgetAccount() {
    ++balanceEpoch_;
    isSetPWD_ = false;
    isBindWX_ = false;
    keepWalletMoney(std::nullopt);
}
