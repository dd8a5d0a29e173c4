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

void VKWalletManager::forgetBalance() {
    ++balanceEpoch_;
    keepWalletMoney(std::nullopt);
}

void VKWalletManager::moneyLeft() {
    forgetBalance();
}

void VKWalletManager::moneyArrived() {
    forgetBalance();
}

void VKWalletManager::setBalanceReadOut(uint64_t readMark, bool out) {
    if (out)
        balanceReadOut_ = readMark;
    else if (balanceReadOut_ == readMark)
        balanceReadOut_.reset();
}

bool VKWalletManager::keepReadBalance(uint64_t readMark, Text walletMoney) {
    if (readMark != balanceEpoch_) return false;
    balanceReadOwed_ = false;
    keepWalletMoney(std::move(walletMoney));
    return true;
}

bool VKWalletManager::balanceReadFailed(uint64_t readMark) {
    if (readMark != balanceEpoch_) return false;
    balanceReadOwed_ = true;
    return true;
}

void VKWalletManager::forgetAccount() {
    isSetPWD_ = false;
    isBindWX_ = false;
    balanceReadOwed_ = false;
    forgetBalance();
}
