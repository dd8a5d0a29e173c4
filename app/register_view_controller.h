#pragma once
// The first screen of the registration and of the password reset: phone number, SMS code (with the
// code button's countdown) and "下一步", which has the server check the code. The title says which
// road it is: "注册" registers (server type "reg"), any other title resets a password ("find").

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

class RequestManager;

class RegisterViewController : public ChirdViewController, public platform::TextFieldDelegate {
  public:
    std::string className() const override { return "RegisterViewController"; }
    void viewDidLoad() override;

    const std::shared_ptr<platform::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<platform::TextField>& securityCodeTextField() const {
        return securityCodeTextField_;
    }
    const std::shared_ptr<platform::Button>& getSecurityCodeButton() const { return getSecurityCodeButton_; }
    const std::shared_ptr<platform::Button>& registerButton() const { return registerButton_; }

    // Registration when the title is "注册".
    bool isRegistration() const;
    // "reg" or "find".
    std::string serverType() const;

    // YES when the whole text matches one of the mobile number patterns.
    static bool validatePhone(const std::string& text);

    // --- actions ---
    void securityCodeBtnClick();
    void registerBtnClick();
    void securityCodeTextFieldTextChange();
    void textFieldDidBeginEditing(platform::TextField& field) override;
    void textFieldDidEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void keyboardHide();

  private:
    void codeChecked(bool isSuccess, const std::string& phone, const std::string& code);

    std::shared_ptr<platform::TextField> phoneTextField_, securityCodeTextField_;
    std::shared_ptr<platform::Button> getSecurityCodeButton_, registerButton_;
    std::shared_ptr<RequestManager> manager_;
};
