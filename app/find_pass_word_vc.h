/*
 * Holds what the last step of a password reset needs: the phone number and code set from outside,
 * two fields and a button. The number and code are sent as they stand when the button is tapped,
 * so they must be set before that. The fields and the button are made in viewDidLoad, and their
 * getters return null until then.
 */
#pragma once
// The password reset's second screen: the new password twice, then "确认重设", which sends the
// reset and opens a fresh login screen.

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

class RequestManager;

class FindPassWordVC : public ChirdViewController {
  public:
    std::string className() const override { return "FindPassWordVC"; }
    void viewDidLoad() override;

    const std::string& telephoneNumber() const { return telephoneNumber_; }
    void setTelephoneNumber(std::string v) { telephoneNumber_ = std::move(v); }
    const std::string& telCode() const { return telCode_; }
    void setTelCode(std::string v) { telCode_ = std::move(v); }

    const std::shared_ptr<platform::TextField>& passWord() const { return passWord_; }
    const std::shared_ptr<platform::TextField>& passWordTo() const { return passWordTo_; }
    const std::shared_ptr<platform::Button>& resetBtn() const { return resetBtn_; }

    // --- actions ---
    void registerBtnClick();
    // Judges each entry by its length alone. Whether the two entries match is tested on the tap.
    void isCanAccessNextStep();
    void keyboardHide();

  private:
    std::string telephoneNumber_, telCode_;
    std::shared_ptr<platform::TextField> passWord_, passWordTo_;
    std::shared_ptr<platform::Button> resetBtn_;
    std::shared_ptr<RequestManager> manager_;
};
