#pragma once
// The red packet's payment ("送红包"): the receiver, the amount and the balance, WeChat Pay or the
// wallet, and the send button. A press checks the chosen method first (a wallet payment needs a trade
// password, a WeChat payment the chat app), then creates the order ("heart") and pays it: through the
// chat app, or from the wallet with the payment-password sheet. While the order is being created the
// send button is disabled: one press, one order; a payment is its answer's act under way, so a second
// screen of the same answer sends nothing meanwhile, nor while a wallet payment's outcome is not
// known. The order's answer and the pay parameters act only while this screen is on top: after the
// user has left, they open no sheet and pay nothing. After a payment from the wallet (or one that got
// no answer) the balance reads "--" until it is read again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "service/hand_over.h"
#include "service/request_failure.h"

class RequestManager;
class VKWalletManager;

class VKChoosePayWayViewController : public ChirdViewController {
  public:
    // Tags of the method buttons and of the three panels.
    static constexpr int kWeixinTag = 1000;
    static constexpr int kWalletTag = 1001;

    std::string className() const override { return "VKChoosePayWayViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setBoard();

    // --- actions ---
    void choose(platform::Button& sender);
    void sendPacket();
    // Asks the chat app for an authorisation code (scope "snsapi_userinfo", a fresh random state);
    // nothing here calls it.
    void sendAuthRequest();

    // --- payment steps ---
    // `paying` keeps 确认支付 disabled: through the order, then through the pay parameters asked
    // with its number; it lets go when the last of those requests ends, however it ends.
    void onHeartOrderCreated(const std::optional<platform::Json>& datas,
                             std::shared_ptr<platform::BusyHold> paying = nullptr);
    // The order was not made (refused, no reply, no order number): said, nothing paid.
    void onHeartOrderNotMade(const RequestFailure& failure);
    void wxPay(const std::string& paySN, std::shared_ptr<platform::BusyHold> paying = nullptr);
    void changePay(const std::string& paySN, std::shared_ptr<platform::BusyHold> paying);
    void onWalletPayPasswordEntered(const std::string& paySN, const std::string& digits,
                                    std::shared_ptr<platform::BusyHold> paying);
    void onWalletPayReplied(bool isSuccess);
    // On each appearance and on VKWalletManager::kWalletMoneyDidChange: the balance line shows the
    // balance VKWalletManager knows now ("--" after a payment until it is read again).
    void onBalanceRefreshed();

    const std::shared_ptr<platform::Label>& toExpert() const { return toExpert_; }
    const std::shared_ptr<platform::Label>& moneyCount() const { return moneyCount_; }
    const std::shared_ptr<platform::Label>& walletLabel() const { return walletLabel_; }
    const std::shared_ptr<platform::Button>& chooseWeixinButton() const { return chooseWeixinButton_; }
    const std::shared_ptr<platform::Button>& chooseWalletButton() const { return chooseWalletButton_; }
    const std::shared_ptr<platform::Button>& send() const { return send_; }

    const RedPacketHandOver& redPacket() const { return packet_; }

  private:
    void layOut();
    bool walletChosen() const { return chooseWalletButton_->isSelected(); }

    std::shared_ptr<platform::Label> toExpert_, moneyCount_, walletLabel_;
    std::shared_ptr<platform::Button> chooseWeixinButton_, chooseWalletButton_, send_;
    // The red packet the screen was opened for: every label and the order come from it.
    RedPacketHandOver packet_ = RedPacketHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<VKWalletManager> walletManager_;
    platform::ObserverToken balanceObserver_;
    // A failed read again of the balance is said here while this screen is in front.
    platform::ObserverToken balanceReadFailedObserver_;
    // The red packet is of an answer of its question: the screen leaves once the question's delete is
    // taken, and no order or payment goes for it while that delete is out or once it is taken.
    platform::ObserverToken questionGoneObserver_;
    // Whether the question is going or gone (said on the screen): nothing goes for it then.
    bool questionGoing();
};
