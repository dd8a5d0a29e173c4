#pragma once
// The wallet screen ("我的钱包"): the balance, recharge and withdraw, the history behind "明细", and
// the wallet's rules in a panel that slides in over the screen. Each appearance loads the wallet
// information and fills the wallet flags of VKWalletManager; "MyWalletRefreshData" (a payment the
// server confirmed) reloads the balance alone. The label shows the balance VKWalletManager knows and
// follows its changes, whichever screen's read brought them.

#include <memory>
#include <optional>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "wallet/wallet_support.h"

class RequestManager;
class VKWalletManager;

class VKWalletsViewController : public ChirdViewController {
  public:
    std::string className() const override { return "VKWalletsViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesBegan(const platform::Touch& touch) override;

    // --- actions ---
    void rechange();
    void cash();
    void jumpToDetailVC();
    void showRuleInWallet();
    // Observer of "MyWalletRefreshData".
    void refreshMyWallet();

    // --- reply handlers ---
    // The wallet information read (none: it did not come): the flags kept.
    void onWalletInfoLoaded(const std::optional<wallet::WalletInfo>& info);
    // The wallet information did not come: the message, over the balance still known ("--" before
    // any, after money left the wallet, and after a sign-out).
    void onWalletInfoFailed();
    // On each appearance and on VKWalletManager::kWalletMoneyDidChange: the label shows the balance
    // VKWalletManager knows, whichever screen read it ("--" when none is known).
    void onWalletMoneyChanged();

    const std::shared_ptr<platform::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<platform::Button>& rechargebutton() const { return rechargebutton_; }
    const std::shared_ptr<platform::Button>& cashButton() const { return cashButton_; }
    const std::shared_ptr<platform::View>& ruleBackView() const { return ruleBackView_; }
    const std::shared_ptr<RequestManager>& requestManager() const { return requestManager_; }
    const std::shared_ptr<VKWalletManager>& walletManager() const { return walletManager_; }

  private:
    void layOut();

    std::shared_ptr<platform::Label> moneyLabel_;
    std::shared_ptr<platform::Button> rechargebutton_, cashButton_;
    std::shared_ptr<platform::View> ruleBackView_;
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<VKWalletManager> walletManager_;
    platform::ObserverToken refreshObserver_;
    platform::ObserverToken balanceObserver_;
    // A failed read again of the balance is said here while this screen is in front.
    platform::ObserverToken balanceReadFailedObserver_;
};

// The rules page of the earning articles ("guize"). Its content comes with the scene (wallet_scenes);
// the class adds nothing to its base.
class VKGuiZeViewController : public ChirdViewController {
  public:
    std::string className() const override { return "VKGuiZeViewController"; }
};
