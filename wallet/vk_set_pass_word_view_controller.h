#pragma once
// Setting the wallet's six-digit trade password ("设置钱包密码"): the account's phone number, a
// text-message code with its 59-second countdown, the password twice. On success VKWalletManager
// knows a trade password is set and the screen pops back to its opener. The password fields are
// masked and no digit of them, nor the code, is logged.

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

class RequestManager;
class User;

class VKSetPassWordViewController : public ChirdViewController, public platform::TextFieldDelegate {
  public:
    static constexpr size_t kPhoneLength = 11;
    static constexpr size_t kCodeLength = 6;
    static constexpr size_t kPasswordLength = 6;
    static constexpr long kCountdownSeconds = 59;

    std::string className() const override { return "VKSetPassWordViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesEnded(const platform::Touch& touch) override;

    // The field filters.
    bool textFieldShouldChangeCharacters(platform::TextField& field, platform::TextRange range,
                                         const std::string& replacement) override;
    // The submit button's state after a text change of `edited`.
    void reciveTF(const platform::TextField* edited);

    // --- actions ---
    void getCode();
    // Starts the code button's countdown.
    void timer();
    void nextState();

    // --- reply handler ---
    // `setterSignedIn`: the account that set it is still signed in (its wallet takes the flag).
    void onPayPasswordSetReplied(bool isSuccess, bool setterSignedIn);
    // The same for a reply that may come after the screen was left (`screen` null): the flag is
    // recorded and the outcome said over the window.
    static void passwordSetReplied(bool isSuccess, bool setterSignedIn,
                                   const std::shared_ptr<VKSetPassWordViewController>& screen);

    const std::shared_ptr<platform::TextField>& telTF() const { return telTF_; }
    const std::shared_ptr<platform::TextField>& codeTF() const { return codeTF_; }
    const std::shared_ptr<platform::TextField>& firstPWTF() const { return firstPWTF_; }
    const std::shared_ptr<platform::TextField>& secondPWTF() const { return secondPWTF_; }
    const std::shared_ptr<platform::Button>& getCodeButton() const { return getCodeButton_; }
    const std::shared_ptr<platform::Button>& nextStateButton() const { return nextStateButton_; }

  private:
    void layOut();
    // Green and enabled, or grey and disabled.
    static void setPressable(platform::Button& button, bool pressable);
    bool phoneIsTheAccounts() const;
    void countdownTick(platform::Timer& timer);

    std::shared_ptr<platform::TextField> telTF_, codeTF_, firstPWTF_, secondPWTF_;
    std::shared_ptr<platform::Button> getCodeButton_, nextStateButton_;
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<User> user_;
    long counter_ = 0;
    platform::ObserverToken textObserver_;
};
