/*
 * Keeps stale answers from overwriting the wallet's balance and flags. A reader takes a mark of
 * the counters before it sends, and its answer is judged by comparing that mark with the counters
 * as they stand then. A balance answer counts only in the epoch it was marked in, while the flags
 * are judged one by one.
 */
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
    // Goes up before the notification is posted, so that an observer marking a new read at once
    // gets the new epoch.
    ++balanceEpoch_;
    keepWalletMoney(std::nullopt);
}

void VKWalletManager::moneyLeft() {
    forgetBalance();
}

void VKWalletManager::moneyArrived() {
    forgetBalance();
}

void VKWalletManager::setBalanceReadOut(const BalanceRead& readMark, bool out) {
    // An answer from an older epoch leaves a newer read's mark alone: with 4 out, one marked 3
    // clears nothing.
    if (out)
        balanceReadOut_ = readMark.epoch;
    else if (balanceReadOut_ == readMark.epoch)
        balanceReadOut_.reset();
}

bool VKWalletManager::keepReadBalance(const BalanceRead& readMark, Text walletMoney) {
    if (readMark.epoch != balanceEpoch_) return false;
    ++balanceReadsKept_;
    balanceReadOwed_ = false;
    keepWalletMoney(std::move(walletMoney));
    return true;
}

bool VKWalletManager::balanceReadFailed(const BalanceRead& readMark) {
    if (readMark.epoch != balanceEpoch_ || readMark.kept != balanceReadsKept_) return false;
    balanceReadOwed_ = true;
    return true;
}

bool VKWalletManager::balanceReadFailureToSay(const BalanceRead& readMark) {
    // Of two failures both marked at 0 said, the first raises the count to 1, so the second
    // returns false.
    if (readMark.epoch != balanceEpoch_ || readMark.kept != balanceReadsKept_ ||
        readMark.said != balanceFailuresSaid_)
        return false;
    ++balanceFailuresSaid_;
    return true;
}

void VKWalletManager::passwordSet() {
    ++passwordChanges_;
    setIsSetPWD(true);
}

void VKWalletManager::walletBound() {
    ++bindChanges_;
    isBindWX_ = true;
}

void VKWalletManager::keepReadFlags(const FlagsRead& readMark, bool isSetPWD, bool isBindWX) {
    if (readMark.passwordChanges == passwordChanges_) setIsSetPWD(isSetPWD);
    if (readMark.bindChanges == bindChanges_) isBindWX_ = isBindWX;
}

void VKWalletManager::forgetAccount() {
    // A read sent for the account that left says nothing of the next one's wallet.
    ++passwordChanges_;
    ++bindChanges_;
    isSetPWD_ = false;
    walletStateKnown_ = false;
    isBindWX_ = false;
    balanceReadOwed_ = false;
    // Comes last, so that observers of the notification find the flags already reset.
    forgetBalance();
}
