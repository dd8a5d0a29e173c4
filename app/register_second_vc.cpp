/*
 * Runs the registration step that asks for a name and a password. Each edit in either field
 * rechecks both to colour the button, and a click checks them again before the next screen is
 * created. That screen receives the telephone number and code held here along with the new
 * entries, so both must be set on this controller before the click.
 */
#include "app/register_second_vc.h"

#include "app/account_form.h"
#include "app/register_three_vc.h"
#include "common/toast_helper.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

void RegisterSecondVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("注册");
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    const double w = Screen::width();

    userName_ = accountform::textField(Rect(20, 20, w - 40, 43), " 请填写真实姓名", "userNameIcon", 8, 9);
    view()->addSubview(userName_);

    passWord_ =
        accountform::textField(Rect(20, 83, w - 40, 43), " 请输入6-16位密码", "identifyingCodeIcon", 8, 9);
    passWord_->setSecureTextEntry(true);
    view()->addSubview(passWord_);
    for (auto& field : {userName_, passWord_})
        field->addTarget(weakAs<RegisterSecondVC>(), ControlEvent::EditingChanged,
                         &RegisterSecondVC::isCanAccessNextStep);

    registerBtn_ = accountform::button(Rect(20, passWord_->frame().maxY() + 35, w - 40, 43), "下一步",
                                       accountform::waitingColor());
    registerBtn_->addTarget(weakAs<RegisterSecondVC>(), ControlEvent::TouchUpInside,
                            &RegisterSecondVC::registerBtnClick);
    view()->addSubview(registerBtn_);

    accountform::hideKeyboardOnTap(*this);
}

// A looser test than the one on click: the name is not trimmed and neither field has an upper
// limit. A single space with a valid password passes here but is refused there.
void RegisterSecondVC::isCanAccessNextStep() {
    accountform::colourButton(*registerBtn_,
                              utf16Length(userName_->text()) >= 1 && utf16Length(passWord_->text()) >= 6);
}

void RegisterSecondVC::keyboardHide() {
    userName_->resignFirstResponder();
    passWord_->resignFirstResponder();
}

void RegisterSecondVC::registerBtnClick() {
    // The name is measured as it goes on, trimmed: one of spaces alone is an empty name.
    const std::string name = trim(userName_->text());
    // Lengths are in UTF-16 units, so a common Chinese character counts as one and a character
    // outside the basic plane as two.
    const size_t nameLength = utf16Length(name);
    const size_t passwordLength = utf16Length(passWord_->text());
    const bool passwordFits = passwordLength >= 6 && passwordLength <= 16;
    if (passwordFits && nameLength >= 1 && nameLength <= 6) {
        auto next = ViewControllerBase::create<RegisterThreeVC>();
        next->setTelephoneNumber(telephoneNumber_);
        next->setTelCode(telCode_);
        next->setUserName(name);
        // The password goes on exactly as typed and checked.
        next->setPassword(passWord_->text());
        pushHidingBottomBar(next);
        return;
    }
    // The name is reported first, so with a name too long and a password too short only the name
    // message appears. An empty name with a fitting password shows no message, just the shake.
    if (nameLength > 6)
        ToastHelper::showError_toView("用户名不能长于6位", view());
    else if (!passwordFits)
        ToastHelper::showError_toView("请输入6-16位密码", view());
    accountform::shake(registerBtn_);
}
