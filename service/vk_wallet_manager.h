#pragma once
// The red packet or wallet operation under way, handed from screen to screen, and the wallet's
// flags (trade password set, bound to WeChat).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/image.h"

class VKWalletManager {
  public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<VKWalletManager> shareWalletManager();
    static void resetSharedForTesting();

    // The receiver of a red packet.
    const Text& toUserID() const { return toUserID_; }
    void setToUserID(Text v) { toUserID_ = std::move(v); }
    const Text& toUserName() const { return toUserName_; }
    void setToUserName(Text v) { toUserName_ = std::move(v); }
    const Text& toUserIconUrlStr() const { return toUserIconUrlStr_; }
    void setToUserIconUrlStr(Text v) { toUserIconUrlStr_ = std::move(v); }
    const platform::ImagePtr& toUserIcon() const { return toUserIcon_; }
    void setToUserIcon(platform::ImagePtr v) { toUserIcon_ = std::move(v); }
    // Amount in fen, as decimal text ("280", "580", ...).
    const Text& moneyCount() const { return moneyCount_; }
    void setMoneyCount(Text v) { moneyCount_ = std::move(v); }
    const Text& toExpertText() const { return toExpertText_; }
    void setToExpertText(Text v) { toExpertText_ = std::move(v); }
    // Balance as shown ("￥%.2f"); none while nobody knows it: before the first wallet information
    // reply, after a sign-out, and after money left the wallet until a read sent after that brings it.
    const Text& walletMoney() const { return walletMoney_; }
    void setWalletMoney(Text v) { keepWalletMoney(std::move(v)); }
    // Posted on the default centre (no user info) each time walletMoney() changes: a read kept,
    // whichever screen sent it, or the balance forgotten. Every screen that shows the balance shows
    // walletMoney() again on it, so that all of them show the one balance known.
    static constexpr const char* kWalletMoneyDidChange = "VKWalletMoneyDidChange";
    // Money left the wallet, or may have (a withdrawal or a payment from the wallet that the server
    // took, or that got no answer): the balance known so far is no longer true, so it is forgotten.
    void moneyLeft();
    // Money came into the wallet, or may have (a payment through the chat app that the server
    // confirmed): as moneyLeft(), the balance known so far is forgotten until a read sent after
    // this brings it, so that no screen shows the balance from before as current.
    void moneyArrived();
    // A read of the balance is marked as its request goes out, and what it brought is kept only
    // while no money has left the wallet (and no account has signed out) since: a read that was on
    // its way meanwhile knows the balance from before. Returns whether the balance was kept.
    struct BalanceRead {
        // balanceEpoch_ when it was sent: the balance known then.
        uint64_t epoch = 0;
        // How many reads had brought the balance, and how many failures had been said, before it.
        uint64_t kept = 0;
        uint64_t said = 0;
    };
    BalanceRead balanceReadMark() const { return {balanceEpoch_, balanceReadsKept_, balanceFailuresSaid_}; }
    bool keepReadBalance(const BalanceRead& readMark, Text walletMoney);
    // The one read that brings the balance again after it stopped being true: whoever wants it read
    // again (each screen that hears "MyWalletRefreshData", the confirmation of a payment) joins a
    // read sent since the balance last changed instead of sending another. A read is marked out as
    // it goes and no longer out as its answer (or failure) comes.
    bool balanceReadOut() const { return balanceReadOut_ == balanceEpoch_; }
    void setBalanceReadOut(const BalanceRead& readMark, bool out);
    // A read again of the signed-in account's balance did not bring it (offline, no reply, refused, no
    // balance that can be read), or could not be made: unless money moved, the account signed out or
    // a read brought the balance since it was marked (that read answers for the balance now, whenever
    // a slower one fails), a read is owed from then on, until a read brings the balance (whoever sent
    // it); the app makes it when the network is back. Returns whether the failed read still counted.
    bool balanceReadFailed(const BalanceRead& readMark);
    // Whether a read's failure is to be said: it still counts (as above) and no other read's failure
    // was said while it was out, so that one unreadable balance is said once. Marks it said.
    bool balanceReadFailureToSay(const BalanceRead& readMark);
    bool balanceReadOwed() const { return balanceReadOwed_; }
    // The answer the red packet rewards.
    const Text& replyID() const { return replyID_; }
    void setReplyID(Text v) { replyID_ = std::move(v); }
    bool isBindWX() const { return isBindWX_; }
    void setIsBindWX(bool v) { isBindWX_ = v; }
    // The server bound the signed-in account's wallet to the chat app: bound, whatever a wallet
    // information read sent before says (keepReadFlags).
    void walletBound();
    // The recharge-or-withdraw screen opens for a recharge (true) or a withdrawal (false).
    bool ReChargeOrCash() const { return ReChargeOrCash_; }
    void setReChargeOrCash(bool v) { ReChargeOrCash_ = v; }
    bool isSetPWD() const { return isSetPWD_; }
    // Set by a wallet information reply, or by a trade password the server took: from then on the
    // wallet's state (whether it has a trade password) is known.
    void setIsSetPWD(bool v) {
        isSetPWD_ = v;
        walletStateKnown_ = true;
    }
    // Whether the wallet's state is known: false when the app starts and after a sign-out, until a
    // wallet information reply (or a trade password set) says it. Until then isSetPWD() says nothing:
    // NO is no "no password".
    bool walletStateKnown() const { return walletStateKnown_; }
    // The server took a trade password the signed-in account set (or reset): set, whatever a wallet
    // information read sent before says (keepReadFlags).
    void passwordSet();
    // The flags a wallet information read brings are kept flag by flag, and only when the app learnt
    // nothing newer of that flag while the read was on its way (a trade password set, the wallet
    // bound, the account signed out): the last state known wins. A read is marked as it goes.
    struct FlagsRead {
        uint64_t passwordChanges = 0;
        uint64_t bindChanges = 0;
    };
    FlagsRead flagsReadMark() const { return {passwordChanges_, bindChanges_}; }
    void keepReadFlags(const FlagsRead& readMark, bool isSetPWD, bool isBindWX);

    // The signed-in account is gone: its balance is no longer known (nor owed a read) and its flags go
    // back to how the app starts, until the next wallet information reply.
    void forgetAccount();

  private:
    VKWalletManager() = default;
    // Every change of the balance known goes through here, and is announced.
    void keepWalletMoney(Text walletMoney);

    Text toUserID_;
    Text toUserName_;
    Text toUserIconUrlStr_;
    platform::ImagePtr toUserIcon_;
    Text moneyCount_;
    Text toExpertText_;
    Text walletMoney_;
    Text replyID_;
    bool isBindWX_ = false;
    bool ReChargeOrCash_ = false;
    bool isSetPWD_ = false;
    bool walletStateKnown_ = false;
    // Go up each time the app learns a flag by itself (passwordSet, walletBound) and at a sign-out.
    uint64_t passwordChanges_ = 0;
    uint64_t bindChanges_ = 0;
    // Goes up each time the known balance stops being true.
    uint64_t balanceEpoch_ = 0;
    // Go up each time a read brings the balance, and each time a read's failure is said.
    uint64_t balanceReadsKept_ = 0;
    uint64_t balanceFailuresSaid_ = 0;
    // The balance mark of the read again out now.
    std::optional<uint64_t> balanceReadOut_;
    bool balanceReadOwed_ = false;
    void forgetBalance();
};
