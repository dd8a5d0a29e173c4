/*
 * Builds the sign-in form and carries a login from the tap to leaving the screen. Edits in either
 * field recolour the button, and a tap sends both texts through the shared RequestManager. Of its
 * three callbacks, one takes the result, one a profile that did not load and one a failed request.
 * Success first runs the app-wide steps in signedIn, which need no screen, and then pops the
 * stack. The tick box writes its state to the user defaults under "isAutoLogin".
 */
#include "app/login_view_controller.h"

#include "app/account_form.h"
#include "app/find_pass_word_vc.h"
#include "app/register_view_controller.h"
#include "common/failure_text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/busy.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "service/wns_utils.h"

using namespace platform;

void LoginViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    manager_ = RequestManager::shareWithMessagesManager();
    unReadMessageManger_ = VKUnreadMessagesManager::shareUnreadMessageManager();

    setTitle("登录");
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    const double w = Screen::width();

    phoneTextField_ =
        accountform::textField(Rect(20, 25, w - 40, 43), "请输入手机号码", "telephoneIcon", 10, 9);
    phoneTextField_->setKeyboardType(KeyboardType::NumberPad);
    // A number given before the view loaded was only stored, as there was no field yet; it is
    // shown now.
    if (telePhone_) phoneTextField_->setText(*telePhone_);
    view()->addSubview(phoneTextField_);

    passwordTextField_ =
        accountform::textField(Rect(20, 83, w - 40, 43), "请输入密码", "identifyingCodeIcon", 10, 9);
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setDelegate(weakAs<LoginViewController>());
    view()->addSubview(passwordTextField_);
    // The handler reads both fields, so they are both made before either is wired to it.
    for (auto& field : {phoneTextField_, passwordTextField_})
        field->addTarget(weakAs<LoginViewController>(), ControlEvent::EditingChanged,
                         &LoginViewController::isCanAccessNextStep);

    // The password field ends at 126 (83 + 43). The box then spans 138 to 153 and the texts beside
    // it 136 to 156, so their centres lie within half a point of each other.
    const double below = passwordTextField_->frame().maxY();
    isAutomicLogin_ = View::create<CheckBox>(Rect(20, below + 12, 15, 15));
    isAutomicLogin_->setTintColor(WnsUtils::colorWithHexString("#46bc62"));
    isAutomicLogin_->setBorderWidth(1);
    isAutomicLogin_->setDelegate(weakAs<LoginViewController>());
    isAutomicLogin_->setAccessibilityIdentifier("isAutomicLogin");
    isAutomicLogin_->setChecked(true);
    // The stored choice is set together with the tick, so a user who never touches the box has
    // true saved.
    UserDefaults::standard().setBool_forKey(true, "isAutoLogin");
    view()->addSubview(isAutomicLogin_);

    auto autoLabel = View::create<Label>(Rect(isAutomicLogin_->frame().maxX() + 5, below + 10, 100, 20));
    autoLabel->setText("下次自动登录");
    autoLabel->setTextColor(WnsUtils::colorWithHexString("#797c81"));
    autoLabel->setFont(Font::systemFont(15));
    view()->addSubview(autoLabel);

    auto forget = View::create<Button>(Rect(w - 120, below + 10, 100, 20));
    forget->setTitle("忘记密码？");
    forget->setTitleColor(Color::lightGray());
    forget->titleLabel()->setFont(Font::systemFont(16));
    forget->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    forget->addTarget(weakAs<LoginViewController>(), ControlEvent::TouchUpInside,
                      &LoginViewController::forgetPasswordBtnClick);
    view()->addSubview(forget);

    loginButton_ = accountform::button(Rect(20, 207, w - 40, 43), "登录", accountform::waitingColor());
    loginButton_->addTarget(weakAs<LoginViewController>(), ControlEvent::TouchUpInside,
                            &LoginViewController::loginButtonClick);
    view()->addSubview(loginButton_);

    accountform::hideKeyboardOnTap(*this);
}

void LoginViewController::setTelePhone(std::optional<std::string> telePhone) {
    telePhone_ = std::move(telePhone);
    // Before the view loads only the stored number changes, and viewDidLoad shows it later.
    // Passing no number empties a field already on screen.
    if (phoneTextField_) phoneTextField_->setText(telePhone_.value_or(""));
}

void LoginViewController::isCanAccessNextStep() {
    accountform::colourButton(*loginButton_,
                              !phoneTextField_->text().empty() && !passwordTextField_->text().empty());
}

void LoginViewController::didTapCheckBox(CheckBox& box) {
    UserDefaults::standard().setBool_forKey(box.isChecked(), "isAutoLogin");
    UserDefaults::standard().synchronize();
}

void LoginViewController::keyboardHide() {
    phoneTextField_->resignFirstResponder();
    passwordTextField_->resignFirstResponder();
}

bool LoginViewController::textFieldShouldReturn(TextField& field) {
    // Return closes the keyboard for the password field alone; other fields keep the focus.
    if (&field == passwordTextField_.get()) field.resignFirstResponder();
    return true;
}

void LoginViewController::loginButtonClick() {
    // The texts go as typed: a password is never trimmed.
    auto weak = weakAs<LoginViewController>();
    // The callbacks share ownership of both managers but hold the screen weakly, so a success can
    // be finished after the user has gone back.
    auto manager = manager_;
    auto unread = unReadMessageManger_;
    // One sign-in at a time: the button takes no taps until this one has been answered, either way.
    auto busy = platform::holdBusy(*loginButton_);
    // The same hold goes into all three callbacks, so whichever answer comes frees the button.
    manager_->requestWithTel_PassWord_BlockHandleIsSuccess(
        phoneTextField_->text(), passwordTextField_->text(),
        platform::releasingAfter(busy,
                                 [weak, manager, unread](bool isSuccess) {
                                     // The app is signed in whether or not this screen is still there; only
                                     // leaving needs it.
                                     if (isSuccess) signedIn(*manager, *unread);
                                     auto self = weak.lock();
                                     if (!self) return;
                                     if (isSuccess)
                                         self->leaveAfterSignIn();
                                     else
                                         self->showLoginFailure();
                                 }),
        platform::releasingAfter(busy,
                                 [weak] {
                                     // This answer means the login was accepted without a profile,
                                     // so signedIn is not run from here and the user stays on the
                                     // form.
                                     if (auto self = weak.lock()) self->showProfileFailure();
                                 }),
        // A wrong number or password gets the alert; offline or without a reply the user learns why
        // nothing happened and may tap again.
        platform::releasingAfter(busy, [weak](const RequestFailure& failure) {
            auto self = weak.lock();
            if (!self) return;
            if (failure.isRefusal())
                self->showLoginFailure();
            else
                toastFailure(failure, std::string(), self->view());
        }));
}

void LoginViewController::showLoginFailure() {
    auto alert = AlertController::create("提示", "请输入正确的用户名密码", AlertStyle::Alert);
    // The password is emptied when "确定" is tapped, not when the alert opens, and the phone number
    // stays. The weak reference keeps the alert from holding on to the field.
    std::weak_ptr<TextField> password = passwordTextField_;
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Default, [password](AlertAction&) {
        if (auto field = password.lock()) field->setText("");
    }));
    present(alert, true);
}

void LoginViewController::showProfileFailure() {
    // The phone number and password were right: they stay for another try.
    auto alert = AlertController::create("提示", "获取用户信息失败，请重新登录", AlertStyle::Alert);
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Default));
    present(alert, true);
}

// Static, with the managers passed in, because it has to work when no screen is left.
void LoginViewController::signedIn(RequestManager& manager, VKUnreadMessagesManager& unread) {
    // The result is ignored: the steps below run whatever it is.
    manager.requestManagerInfoWithCropID_BlockHandleIsSuccess(std::string("0"), [](bool) {});
    accountform::postSignedIn();
    unread.getUnReadCount();
    unread.showIconBadge();
}

void LoginViewController::leaveAfterSignIn() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    bool afterReset = false;
    // The whole stack is searched, since the reset screen may lie at any depth; finding it sends
    // the user to the root, not back into the reset.
    for (const auto& screen : stack)
        if (std::dynamic_pointer_cast<FindPassWordVC>(screen)) afterReset = true;
    if (stack.size() <= 2 || afterReset) {
        nav->popToRootViewControllerAnimated(true);
        return;
    }
    // Goes back two screens: from a stack of 4 with this one at index 3, the target is index 1.
    // The size test above keeps the unsigned subtraction from wrapping round.
    nav->popToViewController(stack[stack.size() - 3], true);
}

void LoginViewController::forgetPasswordBtnClick() {
    accountform::showDarkNavigationBar(*this);
    // The reset is a RegisterViewController under another title, and the title is all that is set
    // on it here.
    auto reset = ViewControllerBase::create<RegisterViewController>();
    reset->setTitle("重设密码");
    pushHidingBottomBar(reset);
}
