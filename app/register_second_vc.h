#pragma once
// The second registration screen: the user's name (1 to 6 characters) and password (6 to 16), then
// on to the profile completion with everything typed so far.

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

class RegisterSecondVC : public ChirdViewController {
  public:
    std::string className() const override { return "RegisterSecondVC"; }
    void viewDidLoad() override;

    const std::string& telephoneNumber() const { return telephoneNumber_; }
    void setTelephoneNumber(std::string v) { telephoneNumber_ = std::move(v); }
    const std::string& telCode() const { return telCode_; }
    void setTelCode(std::string v) { telCode_ = std::move(v); }

    const std::shared_ptr<platform::TextField>& userName() const { return userName_; }
    const std::shared_ptr<platform::TextField>& passWord() const { return passWord_; }
    const std::shared_ptr<platform::Button>& registerBtn() const { return registerBtn_; }

    // --- actions ---
    void registerBtnClick();
    void isCanAccessNextStep();
    void keyboardHide();

  private:
    std::string telephoneNumber_, telCode_;
    std::shared_ptr<platform::TextField> userName_, passWord_;
    std::shared_ptr<platform::Button> registerBtn_;
};
