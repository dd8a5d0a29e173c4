/*
 * Checks a phone number by an SMS code and then opens the next screen of the registration or of
 * the password reset. The title alone decides between the two: it selects the type sent with both
 * requests, the wording of a failure and the screen that follows. securityCodeBtnClick asks for a
 * code and starts the countdown, while registerBtnClick has the code checked and hands the answer
 * to codeChecked. Each request holds its own button busy until it is answered, and the handlers
 * reach the screen through weak references.
 */
#include "app/register_view_controller.h"

#include "app/account_form.h"
#include "app/find_pass_word_vc.h"
#include "app/register_second_vc.h"
#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "common/uibutton_count_down.h"
#include "platform/foundation/regex.h"
#include "platform/foundation/text.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// The mobile ranges as a whole, then the ranges of the three carriers.
constexpr const char* kPhonePatterns[] = {
    R"(^1(3[0-9]|5[0-35-9]|8[0235-9])\d{8}$)",
    R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)",
    R"(^1(3[0-2]|5[256]|8[56])\d{8}$)",
    R"(^1((33|53|8[09])[0-9]|349)\d{7}$)",
};

}  // namespace

void RegisterViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    manager_ = RequestManager::shareWithMessagesManager();
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    const double w = Screen::width();

    phoneTextField_ =
        accountform::textField(Rect(20, 25, w - 40, 43), " 请输入手机号码", "telephoneIcon", 8, 10);
    phoneTextField_->setKeyboardType(KeyboardType::NumberPad);
    view()->addSubview(phoneTextField_);

    securityCodeTextField_ =
        accountform::textField(Rect(20, 90, 0.48 * w, 43), " 填写短信验证码", "passwordIcon", 8, 9);
    securityCodeTextField_->setKeyboardType(KeyboardType::NumberPad);
    // The code field alone reports to this delegate, so the begin, end and return methods below
    // run for it and not for the phone field.
    securityCodeTextField_->setDelegate(weakAs<RegisterViewController>());
    securityCodeTextField_->addTarget(weakAs<RegisterViewController>(), ControlEvent::EditingChanged,
                                      &RegisterViewController::securityCodeTextFieldTextChange);
    view()->addSubview(securityCodeTextField_);

    getSecurityCodeButton_ = accountform::button(Rect(0.48 * w + 30, 90, 0.36 * w, 43), "获取短信验证码",
                                                 accountform::readyColor());
    getSecurityCodeButton_->setCornerRadius(5);
    getSecurityCodeButton_->titleLabel()->setFont(Font::systemFont(14));
    getSecurityCodeButton_->addTarget(weakAs<RegisterViewController>(), ControlEvent::TouchUpInside,
                                      &RegisterViewController::securityCodeBtnClick);
    view()->addSubview(getSecurityCodeButton_);

    registerButton_ = accountform::button(Rect(20, 168, w - 40, 43), "下一步", accountform::waitingColor());
    registerButton_->addTarget(weakAs<RegisterViewController>(), ControlEvent::TouchUpInside,
                               &RegisterViewController::registerBtnClick);
    view()->addSubview(registerButton_);

    accountform::hideKeyboardOnTap(*this);
}

bool RegisterViewController::isRegistration() const {
    // Compared anew at each call, so the title must be set before a request goes out, and a
    // different wording of it would switch the screen to the password reset.
    return title() == "注册";
}

std::string RegisterViewController::serverType() const {
    return isRegistration() ? "reg" : "find";
}

bool RegisterViewController::validatePhone(const std::string& text) {
    // One matching pattern is enough. 13912345678 passes on the first: 1, then 39, then eight
    // digits. 15412345678 fails on all four, since none of them allows 54 after the 1.
    for (const char* pattern : kPhonePatterns)
        if (regexMatchesWhole(text, pattern)) return true;
    return false;
}

void RegisterViewController::securityCodeBtnClick() {
    // The spaces around the number are dropped before the test, because the patterns allow digits
    // only and have to match the whole text.
    const std::string phone = trim(phoneTextField_->text());
    if (phone.empty() || !validatePhone(phone)) {
        auto alert = AlertController::create("提示", "请输入正确的手机号", AlertStyle::Alert);
        alert->addAction(AlertAction::create("确定"));
        present(alert, true);
        return;
    }
    auto weak = weakAs<RegisterViewController>();
    // Taken now, so that the failure text fits the request that was sent, whatever the title is
    // when the answer comes.
    const bool registration = isRegistration();
    // One code request at a time: the button waits for the answer (then the countdown holds it).
    auto busy = platform::holdBusy(*getSecurityCodeButton_);
    manager_->requestWithTelCodeWithTel_type_BlockHandleIsSuccess(
        phone, serverType(),
        platform::releasingAfter(
            busy,
            [weak](bool ok) {
                auto self = weak.lock();
                // Without a success no countdown starts, and the button is free for another try.
                if (!self || !ok) return;
                UIButtonCountDown::startWithTime_title_countDownTitle_mainColor_countColor(
                    self->getSecurityCodeButton_, 59, "获取短信验证码", "秒", accountform::readyColor(),
                    accountform::waitingColor());
            }),
        // A refusal says the server's reason; one without a reason means, registering, that the
        // number is taken. Without a reply the user learns why no code comes.
        platform::releasingAfter(busy, [weak, registration](const RequestFailure& failure) {
            auto self = weak.lock();
            if (!self) return;
            toastFailure(failure, registration ? "该手机号码已经注册" : "获取验证码失败", self->view());
        }));
}

void RegisterViewController::securityCodeTextFieldTextChange() {
    // The colour follows the code field alone; whether a phone number is there is tested on the
    // tap.
    accountform::colourButton(*registerButton_, !securityCodeTextField_->text().empty());
}

void RegisterViewController::textFieldDidBeginEditing(TextField&) {
    // Colours the button again when the field gains or loses the focus, in addition to the event
    // for each edit.
    securityCodeTextFieldTextChange();
}

void RegisterViewController::textFieldDidEndEditing(TextField&) {
    securityCodeTextFieldTextChange();
}

bool RegisterViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

void RegisterViewController::keyboardHide() {
    // Either field may have the keyboard, so both give it up.
    phoneTextField_->resignFirstResponder();
    securityCodeTextField_->resignFirstResponder();
}

void RegisterViewController::registerBtnClick() {
    accountform::showDarkNavigationBar(*this);
    const std::string phone = trim(phoneTextField_->text());
    const std::string typedCode = securityCodeTextField_->text();
    // Two forms of the code are kept: the server checks the text as typed, and the next screen
    // receives the trimmed one.
    const std::string code = trim(typedCode);
    // An empty field costs no request: the button shakes and stays usable.
    if (phone.empty() || typedCode.empty()) {
        accountform::shake(registerButton_);
        return;
    }
    auto weak = weakAs<RegisterViewController>();
    // One check, one next screen: the button waits for the answer.
    auto busy = platform::holdBusy(*registerButton_);
    // The number and code are captured by value, so the next screen gets the pair that was checked
    // even if the user edits the fields while the answer is out.
    manager_->checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(
        phone, serverType(), typedCode,
        platform::releasingAfter(busy,
                                 [weak, phone, code](bool ok) {
                                     if (auto self = weak.lock()) self->codeChecked(ok, phone, code);
                                 }),
        // Offline or without an answer the user learns why nothing happened, as the code request
        // says it, and may tap again.
        platform::releasingAfter(busy, [weak](const RequestFailure& failure) {
            if (auto self = weak.lock()) toastFailure(failure, std::string(), self->view());
        }));
}

void RegisterViewController::codeChecked(bool isSuccess, const std::string& phone, const std::string& code) {
    if (!isSuccess) {
        // The toast waits for the end of the shake. The callback holds the view weakly, so it does
        // not keep a closed screen alive and shows nothing if the view has gone.
        std::weak_ptr<View> screenView = view();
        accountform::shake(registerButton_, [screenView] {
            if (auto v = screenView.lock()) ToastHelper::showError_toView("手机号码不存在", v);
        });
        return;
    }
    // Both roads need the same two values, which are set before the push so that the new screen
    // has them when it loads.
    if (isRegistration()) {
        auto next = ViewControllerBase::create<RegisterSecondVC>();
        next->setTelephoneNumber(phone);
        next->setTelCode(code);
        pushHidingBottomBar(next);
    } else {
        auto next = ViewControllerBase::create<FindPassWordVC>();
        next->setTelephoneNumber(phone);
        next->setTelCode(code);
        pushHidingBottomBar(next);
    }
}
