#include "wallet/vk_re_charge_or_cash_view_controller.h"

#include <cctype>

#include "common/emergency_scene.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/password_sheet.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "platform/wechat/chat_app.h"
#include "service/chat_app_requests.h"
#include "service/money_amount.h"
#include "service/order_reply.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

constexpr const char* kWrongAmount = "请输入正确金额！";
constexpr const char* kPayNotStarted = "微信支付启动失败！";
constexpr const char* kBalanceNotChecked = "未能核对钱包余额，请返回钱包刷新后再试！";

struct ModeTexts {
    const char* name;
    const char* amountCaption;
    const char* button;
};
ModeTexts modeTexts(bool recharge) {
    return recharge ? ModeTexts{"微信充值", "充值金额", "充值"} : ModeTexts{"微信提现", "提现金额", "提现"};
}

}  // namespace

void VKReChargeOrCashViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    view()->setBackgroundColor(wallet::pageGrey());
    walletManager_ = VKWalletManager::shareWalletManager();
    refreshObserver_ =
        observeForScreen(notification::kMyWalletRefreshData, weakAs<VKReChargeOrCashViewController>(),
                         WhileScreen::alive, &VKReChargeOrCashViewController::refreshBalance);
    balanceObserver_ =
        observeForScreen(VKWalletManager::kWalletMoneyDidChange, weakAs<VKReChargeOrCashViewController>(),
                         WhileScreen::alive, &VKReChargeOrCashViewController::onBalanceRefreshed);
    balanceReadFailedObserver_ = wallet::sayBalanceReadFailures(weakAs<VKReChargeOrCashViewController>());
    layOut();
    const ModeTexts texts = modeTexts(walletManager_->ReChargeOrCash());
    setTitle(texts.name);
    reChargeOrCash_->setText(texts.name);
    moneyLabel_->setText(texts.amountCaption);
    reCahargeOrCashButton_->setTitle(texts.button);
    moneyTextView_->setDelegate(weakAs<VKReChargeOrCashViewController>());
    reCahargeOrCashButton_->setCornerRadius(3);
    reCahargeOrCashButton_->setClipsToBounds(true);
}

void VKReChargeOrCashViewController::layOut() {
    const double W = Screen::width();
    auto panel = View::create<View>(Rect(0, 15, W, 140));
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);

    reChargeOrCash_ = View::create<Label>(Rect(15, 10, W - 30, 24));
    reChargeOrCash_->setFont(Font::systemFont(16));
    panel->addSubview(reChargeOrCash_);

    auto line = View::create<View>(Rect(15, 44, W - 30, 1));
    line->setBackgroundColor(wallet::pageGrey());
    panel->addSubview(line);

    moneyLabel_ = View::create<Label>(Rect(15, 60, 80, 30));
    moneyLabel_->setFont(Font::systemFont(15));
    panel->addSubview(moneyLabel_);

    auto sign = View::create<Label>(Rect(95, 60, 20, 30));
    sign->setText("￥");
    sign->setFont(Font::systemFont(18));
    panel->addSubview(sign);

    moneyTextView_ = View::create<TextView>(Rect(115, 55, W - 130, 40));
    moneyTextView_->setFont(Font::systemFont(20));
    moneyTextView_->setKeyboardType(KeyboardType::DecimalPad);
    moneyTextView_->setAccessibilityIdentifier("moneyTextView");
    moneyTextView_->setBorderColor(wallet::pageGrey());
    moneyTextView_->setBorderWidth(1);
    panel->addSubview(moneyTextView_);

    walletLabel_ = View::create<Label>(Rect(15, 105, W - 30, 24));
    walletLabel_->setFont(Font::systemFont(14));
    walletLabel_->setTextColor(Color::gray());
    walletLabel_->setText(wallet::balanceLine(walletManager_->walletMoney()));
    panel->addSubview(walletLabel_);

    reCahargeOrCashButton_ = View::create<Button>(Rect(20, panel->frame().maxY() + 30, W - 40, 44));
    reCahargeOrCashButton_->setBackgroundColor(wallet::green());
    reCahargeOrCashButton_->setTitleColor(Color::white());
    reCahargeOrCashButton_->addTarget(weakAs<VKReChargeOrCashViewController>(), ControlEvent::TouchUpInside,
                                      &VKReChargeOrCashViewController::reChargeOrCash);
    view()->addSubview(reCahargeOrCashButton_);
}

void VKReChargeOrCashViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    walletLabel_->setText(wallet::balanceLine(walletManager_->walletMoney()));
    wallet::setWhiteBarTitle(*this);
}

void VKReChargeOrCashViewController::refreshBalance() {
    wallet::reloadBalance();
}

void VKReChargeOrCashViewController::onBalanceRefreshed() {
    walletLabel_->setText(wallet::balanceLine(walletManager_->walletMoney()));
}

bool VKReChargeOrCashViewController::isPureInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digitsFrom = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > digitsFrom && i == text.size();
}

bool VKReChargeOrCashViewController::textViewShouldChangeText(TextView& view, TextRange range,
                                                              const std::string& replacement) {
    if (&view != moneyTextView_.get()) return true;
    const size_t length = utf16Length(view.text());
    // Deleting, replacing or inserting inside the text goes through as it is.
    if (range.location != length) return true;
    return (isPureInt(replacement) || replacement == ".") && length < kAmountLength;
}

void VKReChargeOrCashViewController::reChargeOrCash() {
    moneyTextView_->resignFirstResponder();
    if (walletManager_->ReChargeOrCash())
        recharge();
    else
        withdraw();
}

std::optional<int64_t> VKReChargeOrCashViewController::typedFen() {
    // Read exactly: digits with at most one point and two decimals ("1.2.3" and "0" are no amount).
    auto fen = fenFromYuanText(moneyTextView_->text());
    if (!fen || *fen == 0) {
        ToastHelper::showError_toView(kWrongAmount, view());
        return std::nullopt;
    }
    return fen;
}

// --- recharge ---

void VKReChargeOrCashViewController::recharge() {
    auto fen = typedFen();
    if (!fen) return;
    ToastHelper::showSuccess_toView("正在启动微信，请稍后！", view());
    if (!ChatApp::isInstalled()) {
        Application::shared().openURL(ChatApp::installPageURL());
        return;
    }
    // One order a press: the button waits for the order's answer and its pay parameters.
    auto paying = holdDisabled(*reCahargeOrCashButton_);
    // The order's answer, and then the pay parameters', act only while this screen is shown: once
    // the user has left it, a late answer starts no payment and says nothing; the order stays unpaid.
    auto weak = weakAs<VKReChargeOrCashViewController>();
    RequestManager::shareWithMessagesManager()
        ->requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
            *fen,
            // The order's handlers keep the hold (a made order hands it on to its pay parameters);
            // it lets go when the last handler holding it is gone, run or dropped unrun.
            replyForScreen(
                weak, WhileScreen::onTop,
                [paying, fen = *fen](VKReChargeOrCashViewController& self, const std::optional<Json>& datas) {
                    self.onRechargeOrderCreated(datas, fen, paying);
                }),
            [paying](bool) {},
            // An order not made says so: one that is not the order chosen in our words, any other as
            // a payment that did not start.
            replyForScreen(weak, WhileScreen::onTop,
                           [paying](VKReChargeOrCashViewController& self, const RequestFailure& failure) {
                               if (isNotTheOrderChosen(failure))
                                   return ToastHelper::showError_toView(failure.message, self.view());
                               self.rechargeFailed();
                           }));
}

void VKReChargeOrCashViewController::onRechargeOrderCreated(const std::optional<Json>& datas, int64_t fen,
                                                            std::shared_ptr<BusyHold> paying) {
    const auto paySN = datas ? orderNumberOf(&*datas) : std::nullopt;
    if (!paySN) return rechargeFailed();
    auto weak = weakAs<VKReChargeOrCashViewController>();
    auto manager = RequestManager::shareWithMessagesManager();
    // The pay parameters pay only the recharge chosen: the amount the order was made for.
    const OrderChosen chosen{fen, manager->signedInAccount(), "", "", *paySN};
    manager->requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        *paySN, std::nullopt,
        releasingAfter(paying, replyForScreen(weak, WhileScreen::onTop,
                                              [](VKReChargeOrCashViewController& self, bool handedOver) {
                                                  if (!handedOver) self.rechargeFailed();
                                              })),
        releasingAfter(paying, replyForScreen(weak, WhileScreen::onTop,
                                              [](VKReChargeOrCashViewController& self, const Error& error) {
                                                  if (error.is(chatrequests::PaymentKeepErrorCode::NotKept) ||
                                                      error.is(OrderReplyErrorCode::NotTheOrderChosen))
                                                      return ToastHelper::showError_toView(error.description,
                                                                                           self.view());
                                                  self.rechargeFailed();
                                              })),
        chatrequests::PaymentKind::recharge, screenStillActs(weak, WhileScreen::onTop), {}, chosen);
}

void VKReChargeOrCashViewController::rechargeFailed() {
    ToastHelper::showError_toView(kPayNotStarted, view());
}

// --- withdrawal ---

void VKReChargeOrCashViewController::withdraw() {
    // Not knowing the wallet is no "no password": while it is being read the tap waits for the read,
    // else the user is told and may read it again.
    if (!walletManager_->walletStateKnown()) {
        if (!wallet::walletStateBeingRead()) return wallet::sayWalletStateUnknown(*this);
        const auto weak = weakAs<VKReChargeOrCashViewController>();
        return wallet::waitForWalletState(*this, *reCahargeOrCashButton_, [weak] {
            if (auto self = weak.lock()) self->withdraw();
        });
    }
    if (!walletManager_->isSetPWD()) return pushEmergencyScene(*this, "setPass");
    if (!walletManager_->isBindWX()) {
        auto alert = View::create<AlertView>(std::string("请先绑定微信"),
                                             std::string("使用微信绑定岚禾钱包进行充值和提现   "));
        alert->setCancelButtonIndex(alert->addButtonWithTitle("取消"));
        alert->addButtonWithTitle("绑定");
        alert->setDelegate(weakAs<VKReChargeOrCashViewController>());
        alert->show();
        return;
    }
    auto fen = typedFen();
    if (!fen) return;
    // The same fen are checked against the balance and sent. No balance known (the wallet's
    // information did not come) is no verdict on the amount: the user is told it could not be checked.
    const auto balance = wallet::balanceFen(walletManager_->walletMoney());
    if (!balance) {
        ToastHelper::showError_toView(kBalanceNotChecked, view());
        return;
    }
    if (*fen > *balance) {
        ToastHelper::showError_toView("岚禾钱包余额不足！", view());
        return;
    }
    auto weak = weakAs<VKReChargeOrCashViewController>();
    const int64_t amount = *fen;
    wallet::showPasswordSheet("请输入交易密码", "提现 ￥" + yuanText(amount),
                              [weak, amount](const std::string& digits) {
                                  if (auto self = weak.lock())
                                      self->onWithdrawPasswordEntered(amount, digits);
                              });
}

void VKReChargeOrCashViewController::alertViewDidDismiss(AlertView&, long index) {
    if (index == 1) sendAuthRequest();
}

void VKReChargeOrCashViewController::sendAuthRequest() {
    wallet::sendBindRequest();
}

void VKReChargeOrCashViewController::onWithdrawPasswordEntered(int64_t fen, const std::string& digits) {
    // The waiting overlay goes with the request, however it ends (both blocks hold it).
    auto waiting = ToastHelper::waitingFor("正在提现请稍后！", view());
    // Which answer came: a reply brings the flag and then the server's message in the same turn; a
    // transport failure brings the flag NO alone.
    struct Outcome {
        bool ok = false;
        bool replied = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto self = sharedAs<VKReChargeOrCashViewController>();
    std::weak_ptr<ViewControllerBase> weak = self;
    RequestManager::shareWithMessagesManager()
        ->requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
            fen, digits,
            [self, weak, waiting, outcome](bool ok) {
                waiting->release();
                outcome->ok = ok;
                // Money that left the wallet (or may have, without an answer) has left the balance
                // unknown: the line reads "--" already, and a second withdrawal is not checked
                // against the old balance.
                if (ok) {
                    if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
                    return;
                }
                dispatchMain([weak, outcome] {
                    if (!outcome->replied)
                        ToastHelper::showError_toView("提现失败，请检查网络！", wallet::toastView(weak));
                });
            },
            [weak, outcome, waiting](const std::string& message) {
                waiting->release();
                outcome->replied = true;
                // A reply without a message ("(null)", "<null>" or empty) gets the screen's own.
                const bool hasMessage = !message.empty() && message != "(null)" && message != "<null>";
                if (outcome->ok) {
                    // The screen is on its way out: the message shows over the whole window.
                    ToastHelper::showSuccess_toView(hasMessage ? message : "提现申请已提交", nullptr);
                } else {
                    ToastHelper::showError_toView(hasMessage ? message : "提现失败！",
                                                  wallet::toastView(weak));
                }
            },
            [weak, waiting] {
                // It went out and no answer came: the money may have left. Not said failed; the
                // balance is read again, and until it comes no withdrawal is checked against a
                // balance (the amount check refuses with no balance known).
                waiting->release();
                wallet::sayPaymentOutcomeUnknown(wallet::kWithdrawOutcomeUnknown, wallet::toastView(weak));
            });
}
