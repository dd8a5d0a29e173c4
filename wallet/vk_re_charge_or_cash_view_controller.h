#pragma once
// Recharge ("微信充值") or withdrawal ("微信提现") of the wallet, by VKWalletManager.ReChargeOrCash when
// the screen is built. The amount is typed in yuan and read exactly into fen. A recharge creates an
// order and pays it through the chat app, while the screen is on top (a late answer after the user
// left pays nothing); a withdrawal needs a trade password and a wallet bound to the chat app, stays
// within the balance and is confirmed on the payment-password sheet. After a payment the server
// confirmed ("MyWalletRefreshData") the balance is read again; the balance line follows the balance
// VKWalletManager knows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_view.h"

class VKWalletManager;

class VKReChargeOrCashViewController : public ChirdViewController,
                                       public platform::TextViewDelegate,
                                       public platform::AlertViewDelegate {
  public:
    // Most characters the amount field takes by typing.
    static constexpr size_t kAmountLength = 6;

    std::string className() const override { return "VKReChargeOrCashViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The amount filter: typing at the end takes digits and points up to six characters.
    bool textViewShouldChangeText(platform::TextView& view, platform::TextRange range,
                                  const std::string& replacement) override;
    // "绑定" (index 1) of the binding alert asks the chat app for an authorisation.
    void alertViewDidDismiss(platform::AlertView& alert, long index) override;

    // A number scanner's integer test: optional leading white space and sign, digits, then the end.
    static bool isPureInt(const std::string& text);

    // --- actions ---
    void reChargeOrCash();
    // Asks the chat app for an authorisation code (scope "snsapi_userinfo", a fresh random state).
    void sendAuthRequest();

    // --- reply handlers ---
    // `paying` keeps the button disabled through the order, then through the pay parameters asked
    // with its number; it lets go when the last of those requests ends, however it ends. `fen` is the
    // amount the order was asked for, which its pay parameters must not contradict.
    void onRechargeOrderCreated(const std::optional<platform::Json>& datas, int64_t fen,
                                std::shared_ptr<platform::BusyHold> paying = nullptr);
    void onWithdrawPasswordEntered(int64_t fen, const std::string& digits);
    // Observer of "MyWalletRefreshData": reads the balance again.
    void refreshBalance();
    // On each appearance and on VKWalletManager::kWalletMoneyDidChange: the balance line shows the
    // balance VKWalletManager knows, whichever screen read it ("--" when none is known).
    void onBalanceRefreshed();

    const std::shared_ptr<platform::Label>& reChargeOrCashLabel() const { return reChargeOrCash_; }
    const std::shared_ptr<platform::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<platform::TextView>& moneyTextView() const { return moneyTextView_; }
    const std::shared_ptr<platform::Label>& walletLabel() const { return walletLabel_; }
    const std::shared_ptr<platform::Button>& reCahargeOrCashButton() const { return reCahargeOrCashButton_; }
    const std::shared_ptr<VKWalletManager>& walletManager() const { return walletManager_; }

  private:
    void layOut();
    void recharge();
    void withdraw();
    // The typed amount in fen; none (after the error toast) when it is no amount or 0.
    std::optional<int64_t> typedFen();
    void rechargeFailed();

    std::shared_ptr<platform::Label> reChargeOrCash_, moneyLabel_, walletLabel_;
    std::shared_ptr<platform::TextView> moneyTextView_;
    std::shared_ptr<platform::Button> reCahargeOrCashButton_;
    std::shared_ptr<VKWalletManager> walletManager_;
    platform::ObserverToken refreshObserver_;
    platform::ObserverToken balanceObserver_;
    // A failed read again of the balance is said here while this screen is in front.
    platform::ObserverToken balanceReadFailedObserver_;
};
