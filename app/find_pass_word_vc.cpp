#include "app/find_pass_word_vc.h"

#include "app/account_form.h"
#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// A reset the server took after the user left its screen.
constexpr const char* kResetDone = "密码已重设，请用新密码登录";

bool fitsPasswordLength(const std::string& text) {
    const size_t length = utf16Length(text);
    return length >= 6 && length <= 16;
}

}  // namespace

void FindPassWordVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    manager_ = RequestManager::shareWithMessagesManager();
    setTitle("重设密码");
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    const double w = Screen::width();

    passWord_ =
        accountform::textField(Rect(20, 20, w - 40, 43), "填写手机密码", "identifyingCodeIcon", 10, 9);
    passWord_->setSecureTextEntry(true);
    view()->addSubview(passWord_);

    auto hint = View::create<Label>(Rect(28, passWord_->frame().maxY() + 8, w - 40, 20));
    hint->setFont(Font::systemFont(14));
    hint->setText("6-16位，建议数字，字符，符号组合");
    view()->addSubview(hint);

    passWordTo_ = accountform::textField(Rect(20, hint->frame().maxY() + 20, w - 40, 43), "再输入一次",
                                         "identifyingCodeIcon", 10, 9);
    passWordTo_->setSecureTextEntry(true);
    view()->addSubview(passWordTo_);
    for (auto& field : {passWord_, passWordTo_})
        field->addTarget(weakAs<FindPassWordVC>(), ControlEvent::EditingChanged,
                         &FindPassWordVC::isCanAccessNextStep);

    resetBtn_ = accountform::button(Rect(20, passWordTo_->frame().maxY() + 35, w - 40, 43), "确认重设",
                                    accountform::waitingColor());
    resetBtn_->addTarget(weakAs<FindPassWordVC>(), ControlEvent::TouchUpInside,
                         &FindPassWordVC::registerBtnClick);
    view()->addSubview(resetBtn_);

    accountform::hideKeyboardOnTap(*this);
}

void FindPassWordVC::isCanAccessNextStep() {
    accountform::colourButton(
        *resetBtn_, fitsPasswordLength(passWord_->text()) && fitsPasswordLength(passWordTo_->text()));
}

void FindPassWordVC::keyboardHide() {
    passWord_->resignFirstResponder();
    passWordTo_->resignFirstResponder();
}

void FindPassWordVC::registerBtnClick() {
    const std::string first = passWord_->text();
    const std::string repeat = passWordTo_->text();
    if (fitsPasswordLength(first) && first == repeat) {
        // Both passwords go exactly as typed and compared.
        auto weak = weakAs<FindPassWordVC>();
        // One reset, one login screen: the button waits for the answer.
        auto busy = platform::holdBusy(*resetBtn_);
        manager_->resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
            telephoneNumber_, first, telCode_, repeat,
            // The server's answer is said whether or not the user is still on the screen: a password
            // reset after the user went back is said over the window, with what to do next.
            platform::releasingAfter(busy,
                                     [weak](bool ok) {
                                         if (!ok) return;
                                         auto self = weak.lock();
                                         if (!self || !self->isOnTop())
                                             return ToastHelper::showSuccess_toView(kResetDone, nullptr);
                                         // By name: the login screen leads here, so it is not included.
                                         self->pushHidingBottomBar(
                                             ClassRegistry::instantiate("LoginViewController"));
                                     }),
            // A refusal (a wrong or old code) or no reply: the passwords stay for another try.
            platform::releasingAfter(busy, [weak](const RequestFailure& failure) {
                auto self = weak.lock();
                toastFailure(failure, "重设密码失败", self && self->isOnTop() ? self->view() : nullptr);
            }));
        return;
    }
    const bool differ = first != repeat;
    std::weak_ptr<View> screenView = view();
    accountform::shake(resetBtn_, [screenView, differ] {
        auto v = screenView.lock();
        if (v && differ) ToastHelper::showError_toView("密码输入不一致", v);
    });
}
