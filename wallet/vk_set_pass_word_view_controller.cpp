#include "wallet/vk_set_pass_word_view_controller.h"

#include <cstdio>

#include "common/failure_text.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/user.h"
#include "service/vk_wallet_manager.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

constexpr const char* kSendCode = "发送验证码";
// A code request refused without a word of the server's.
constexpr const char* kCodeNotSent = "获取验证码失败";

std::shared_ptr<TextField> field(const Rect& frame, const std::string& placeholder, KeyboardType keyboard) {
    auto f = View::create<TextField>(frame);
    f->setPlaceholder(placeholder);
    f->setFont(Font::systemFont(15));
    f->setKeyboardType(keyboard);
    f->setBackgroundColor(Color::white());
    auto pad = View::create<View>(Rect(0, 0, 12, frame.height()));
    f->setLeftView(pad);
    f->setLeftViewMode(TextFieldViewMode::Always);
    return f;
}

// Only digits, or nothing (the delete key).
bool digitsOrDelete(const std::string& replacement) {
    return replacement.empty() || wallet::isDigits(replacement);
}

}  // namespace

void VKSetPassWordViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("设置钱包密码");
    view()->setBackgroundColor(wallet::pageGrey());
    layOut();
    for (auto& f : {telTF_, codeTF_, firstPWTF_, secondPWTF_})
        f->setDelegate(weakAs<VKSetPassWordViewController>());
    for (auto& b : {getCodeButton_, nextStateButton_}) {
        setPressable(*b, false);
        b->setCornerRadius(3);
        b->setClipsToBounds(true);
    }
    requestManager_ = RequestManager::shareWithMessagesManager();
    user_ = User::shareUserInfo();
    auto weak = weakAs<VKSetPassWordViewController>();
    textObserver_ = observeForScreen(
        TextField::kTextDidChangeNotification, weak, WhileScreen::alive,
        [](VKSetPassWordViewController& self, const Notification& note) {
            auto object = note.userInfo.find("object");
            self.reciveTF(object == note.userInfo.end() ? nullptr : object->second.object<TextField>().get());
        });
}

void VKSetPassWordViewController::layOut() {
    const double W = Screen::width();
    const double h = 44;
    telTF_ = field(Rect(0, 15, W - 120, h), "手机号", KeyboardType::NumberPad);
    view()->addSubview(telTF_);
    getCodeButton_ = View::create<Button>(Rect(W - 110, 15 + 5, 100, h - 10));
    getCodeButton_->setTitle(kSendCode);
    getCodeButton_->setTitleColor(Color::white());
    getCodeButton_->titleLabel()->setFont(Font::systemFont(13));
    getCodeButton_->addTarget(weakAs<VKSetPassWordViewController>(), ControlEvent::TouchUpInside,
                              &VKSetPassWordViewController::getCode);
    view()->addSubview(getCodeButton_);

    codeTF_ = field(Rect(0, 15 + h + 1, W, h), "短信验证码", KeyboardType::NumberPad);
    view()->addSubview(codeTF_);

    firstPWTF_ =
        field(Rect(0, codeTF_->frame().maxY() + 15, W, h), "请输入6位数字交易密码", KeyboardType::NumberPad);
    secondPWTF_ =
        field(Rect(0, firstPWTF_->frame().maxY() + 1, W, h), "请再次输入交易密码", KeyboardType::NumberPad);
    for (auto& f : {firstPWTF_, secondPWTF_}) {
        f->setSecureTextEntry(true);
        view()->addSubview(f);
    }

    nextStateButton_ = View::create<Button>(Rect(20, secondPWTF_->frame().maxY() + 30, W - 40, h));
    nextStateButton_->setTitle("确定");
    nextStateButton_->setTitleColor(Color::white());
    nextStateButton_->addTarget(weakAs<VKSetPassWordViewController>(), ControlEvent::TouchUpInside,
                                &VKSetPassWordViewController::nextState);
    view()->addSubview(nextStateButton_);
}

void VKSetPassWordViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    wallet::setWhiteBarTitle(*this);
    telTF_->setText(user_->userCode().value_or(""));
    setPressable(*getCodeButton_, true);
}

void VKSetPassWordViewController::touchesEnded(const Touch& touch) {
    ChirdViewController::touchesEnded(touch);
    view()->endEditing(true);
}

void VKSetPassWordViewController::setPressable(Button& button, bool pressable) {
    button.setBackgroundColor(pressable ? wallet::green() : wallet::disabledGrey());
    button.setEnabled(pressable);
}

// --- field filters ---

bool VKSetPassWordViewController::textFieldShouldChangeCharacters(TextField& f, TextRange range,
                                                                  const std::string& replacement) {
    const size_t current = utf16Length(f.text());
    const size_t replaced = std::min(range.length, current);
    const size_t newLength = current - replaced + utf16Length(replacement);
    if (&f == telTF_.get()) {
        setPressable(*getCodeButton_, false);
        if (newLength == kPhoneLength) {
            setPressable(*getCodeButton_, true);
            return true;
        }
        if (newLength < kPhoneLength) return true;
        setPressable(*getCodeButton_, true);
        return false;
    }
    if (&f == codeTF_.get()) return digitsOrDelete(replacement) && newLength <= kCodeLength;
    if (&f == firstPWTF_.get() || &f == secondPWTF_.get())
        return digitsOrDelete(replacement) && newLength <= kPasswordLength;
    return true;
}

void VKSetPassWordViewController::reciveTF(const TextField* edited) {
    const std::string& first = firstPWTF_->text();
    const std::string& second = secondPWTF_->text();
    if (utf16Length(first) == kPasswordLength && utf16Length(second) == kPasswordLength) {
        if (edited != firstPWTF_.get() && edited != secondPWTF_.get()) return;
        setPressable(*nextStateButton_, first == second);
        return;
    }
    setPressable(*nextStateButton_, false);
}

// --- the code ---

bool VKSetPassWordViewController::phoneIsTheAccounts() const {
    const auto& userCode = user_->userCode();
    return userCode && telTF_->text() == *userCode;
}

void VKSetPassWordViewController::getCode() {
    if (!phoneIsTheAccounts()) {
        ToastHelper::showError_toView("手机号输入不正确！", view());
        return;
    }
    // One code request at a time: the button waits for the answer. The countdown starts only for a
    // code the server sends; a refusal (in the server's words) or no reply is said, and the button
    // can be pressed again at once.
    auto weak = weakAs<VKSetPassWordViewController>();
    auto busy = holdBusy(*getCodeButton_);
    requestManager_->requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess(
        telTF_->text(),
        releasingAfter(busy,
                       [weak](bool sent) {
                           if (auto self = weak.lock(); self && sent) self->timer();
                       }),
        releasingAfter(busy, [weak](const RequestFailure& failure) {
            if (auto self = weak.lock()) toastFailure(failure, kCodeNotSent, self->view());
        }));
}

void VKSetPassWordViewController::timer() {
    counter_ = kCountdownSeconds;
    // The first tick comes at once, then one a second; the timer holds the screen until it ends.
    auto self = sharedAs<VKSetPassWordViewController>();
    auto timer = Timer::scheduled(1, true, [self](Timer& t) { self->countdownTick(t); });
    countdownTick(*timer);
}

void VKSetPassWordViewController::countdownTick(Timer& t) {
    if (counter_ <= 0) {
        t.invalidate();
        getCodeButton_->setTitle(kSendCode);
        setPressable(*getCodeButton_, true);
        getCodeButton_->setUserInteractionEnabled(true);
        return;
    }
    char seconds[24];
    std::snprintf(seconds, sizeof seconds, "%.2ld", counter_ % 60);
    getCodeButton_->setTitle(std::string(seconds) + "秒后重新发送");
    setPressable(*getCodeButton_, false);
    getCodeButton_->setUserInteractionEnabled(false);
    --counter_;
}

// --- submitting ---

void VKSetPassWordViewController::nextState() {
    if (!phoneIsTheAccounts()) {
        ToastHelper::showError_toView("手机号不正确！", view());
        return;
    }
    // The waiting overlay goes with the request, however it ends (the block holds it).
    auto waiting = ToastHelper::waitingFor("正在设置，请稍候！", view());
    auto weak = weakAs<VKSetPassWordViewController>();
    requestManager_->requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess(
        firstPWTF_->text(), secondPWTF_->text(), codeTF_->text(),
        [weak, waiting, doer = requestManager_->doer()](bool isSuccess) {
            // A refusal and a missing reply alike take the indicator down.
            waiting->release();
            // What the server did is its setter's whether or not the screen is still there (the user
            // may have gone back meanwhile): recorded and said all the same.
            passwordSetReplied(isSuccess, RequestManager::shareWithMessagesManager()->isSignedInAs(doer),
                               weak.lock());
        });
}

void VKSetPassWordViewController::onPayPasswordSetReplied(bool isSuccess, bool setterSignedIn) {
    passwordSetReplied(isSuccess, setterSignedIn, sharedAs<VKSetPassWordViewController>());
}

void VKSetPassWordViewController::passwordSetReplied(
    bool isSuccess, bool setterSignedIn, const std::shared_ptr<VKSetPassWordViewController>& screen) {
    // A screen left but still held (its code countdown runs on) is no longer shown.
    const bool shown = screen && screen->isOnTop();
    if (!isSuccess) {
        // Said on the screen, or over the window once the screen is gone.
        ToastHelper::showError_toView("设置失败", shown ? screen->view() : nullptr);
        return;
    }
    // The screen is on its way out, or gone: the message shows over the whole window.
    ToastHelper::showSuccess_toView("密码设置成功", nullptr);
    // The password is its setter's: a wallet of whoever signed in since keeps its own flag. Reads of
    // the wallet sent before say nothing of it.
    if (setterSignedIn) VKWalletManager::shareWalletManager()->passwordSet();
    if (shown) screen->navigationController()->popViewControllerAnimated(true);
}
