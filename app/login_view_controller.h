#pragma once
// The native sign-in screen: phone number, password, the tick box "下次自动登录", the link
// "忘记密码？" to the password reset and the button "登录". After a sign-in it tells the app
// ("RequestMainVCRefreshData") and leaves the navigation stack.

#include <memory>
#include <optional>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/text_field.h"

class RequestManager;
class VKUnreadMessagesManager;

class LoginViewController : public ChirdViewController,
                            public platform::CheckBoxDelegate,
                            public platform::TextFieldDelegate {
  public:
    std::string className() const override { return "LoginViewController"; }
    void viewDidLoad() override;

    const std::shared_ptr<platform::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<platform::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<platform::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<platform::CheckBox>& isAutomicLogin() const { return isAutomicLogin_; }

    // A number to offer: kept, and shown in the phone field.
    const std::optional<std::string>& telePhone() const { return telePhone_; }
    void setTelePhone(std::optional<std::string> telePhone);

    // --- actions ---
    void loginButtonClick();
    void forgetPasswordBtnClick();
    void isCanAccessNextStep();
    void didTapCheckBox(platform::CheckBox& box) override;
    void keyboardHide();
    bool textFieldShouldReturn(platform::TextField& field) override;

  private:
    // The rest of signing in, after the server took the login and the profile loaded: the rights,
    // "RequestMainVCRefreshData", the unread counts and the icon badge (the screen may be gone).
    static void signedIn(RequestManager& manager, VKUnreadMessagesManager& unread);
    void showLoginFailure();
    // The login was taken but the profile did not load: said, and the password stays.
    void showProfileFailure();
    void leaveAfterSignIn();

    std::shared_ptr<platform::TextField> phoneTextField_, passwordTextField_;
    std::shared_ptr<platform::Button> loginButton_;
    std::shared_ptr<platform::CheckBox> isAutomicLogin_;
    std::shared_ptr<RequestManager> manager_;
    std::shared_ptr<VKUnreadMessagesManager> unReadMessageManger_;
    std::optional<std::string> telePhone_;
};
