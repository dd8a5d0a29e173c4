#include "wallet/vk_choose_pay_way_view_controller.h"

#include <map>
#include <vector>

#include "common/acts_under_way.h"
#include "common/emergency_scene.h"
#include "common/failure_text.h"
#include "common/item_screens.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/password_sheet.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "platform/wechat/chat_app.h"
#include "service/chat_app_requests.h"
#include "service/money_amount.h"
#include "service/order_reply.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/vk_wallet_manager.h"
#include "service/wns_utils.h"
#include "wallet/payments_under_way.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

constexpr int kPanelTags[] = {100, 101, 102};
// A refused order whose reply says nothing.
constexpr const char* kOrderRefused = "订单提交失败！";

// The payment as the kept payments keep it: the signed-in account's, for the answer.
chatrequests::Payment keptPayment(const std::string& paySN, const std::string& replyID) {
    chatrequests::Payment payment;
    payment.paySN = paySN;
    payment.kind = chatrequests::PaymentKind::redPacket;
    payment.account = RequestManager::shareWithMessagesManager()->signedInAccount();
    payment.handedOverAt = platform::now();
    payment.answerID = replyID;
    return payment;
}

std::shared_ptr<Button> methodButton(const Rect& frame, const std::string& title, int tag) {
    auto button = View::create<Button>(frame);
    button->setTag(tag);
    button->setTitle(title);
    button->setTitleColor(Color::black());
    button->titleLabel()->setFont(Font::systemFont(15));
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->setImageNamed("image_unselect");
    button->setImageNamed("image_select", ControlStateSelected);
    button->setTitleEdgeInsets(EdgeInsets(0, 10, 0, 0));
    return button;
}

}  // namespace

void VKChoosePayWayViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    walletManager_ = VKWalletManager::shareWalletManager();
    requestManager_ = RequestManager::shareWithMessagesManager();
    balanceObserver_ =
        observeForScreen(VKWalletManager::kWalletMoneyDidChange, weakAs<VKChoosePayWayViewController>(),
                         WhileScreen::alive, &VKChoosePayWayViewController::onBalanceRefreshed);
    balanceReadFailedObserver_ = wallet::sayBalanceReadFailures(weakAs<VKChoosePayWayViewController>());
    layOut();
    setBoard();
    setTitle("送红包");
    choose(*chooseWeixinButton_);
    // 确认支付 is busy while a payment of this answer's red packet is under way, from any screen, and
    // stays off while one whose outcome is not known is checked again.
    const std::string replyID = packet_.packet().replyID.value_or("");
    ActsUnderWay::shared().show(*send_, ItemAct::Kind::redPacketPay, replyID);
    payments::screenOpened(replyID, *send_, view());
    questionGoneObserver_ =
        itemscreens::leaveWithItem(weakAs<VKChoosePayWayViewController>(), ItemAct::Kind::questionDelete,
                                   packet_.packet().question.questionID.value_or(""));
}

bool VKChoosePayWayViewController::questionGoing() {
    return itemscreens::stopsAct(ItemAct::Kind::questionDelete,
                                 packet_.packet().question.questionID.value_or(""), view());
}

void VKChoosePayWayViewController::layOut() {
    const double W = Screen::width();
    view()->setBackgroundColor(wallet::pageGrey());
    auto panel = [&](int tag, double y, double height) {
        auto v = View::create<View>(Rect(10, y, W - 20, height));
        v->setTag(tag);
        v->setBackgroundColor(Color::white());
        view()->addSubview(v);
        return v;
    };

    auto first = panel(kPanelTags[0], 15, 90);
    toExpert_ = View::create<Label>(Rect(15, 12, W - 50, 22));
    toExpert_->setFont(Font::systemFont(15));
    first->addSubview(toExpert_);
    moneyCount_ = View::create<Label>(Rect(15, 44, W - 50, 34));
    moneyCount_->setFont(Font::systemFont(28));
    moneyCount_->setTextColor(WnsUtils::colorWithHexString("E64340"));
    first->addSubview(moneyCount_);

    auto second = panel(kPanelTags[1], first->frame().maxY() + 15, 101);
    auto weak = weakAs<VKChoosePayWayViewController>();
    auto chooser = [](VKChoosePayWayViewController& self, Control& sender) {
        self.choose(static_cast<Button&>(sender));
    };
    chooseWeixinButton_ = methodButton(Rect(15, 0, W - 50, 50), "微信支付", kWeixinTag);
    chooseWeixinButton_->addTarget(weak, ControlEvent::TouchUpInside, chooser);
    second->addSubview(chooseWeixinButton_);
    auto line = View::create<View>(Rect(15, 50, W - 50, 1));
    line->setBackgroundColor(wallet::pageGrey());
    second->addSubview(line);
    chooseWalletButton_ = methodButton(Rect(15, 51, W - 50, 50), "钱包支付", kWalletTag);
    chooseWalletButton_->addTarget(weak, ControlEvent::TouchUpInside, chooser);
    second->addSubview(chooseWalletButton_);

    auto third = panel(kPanelTags[2], second->frame().maxY() + 15, 44);
    walletLabel_ = View::create<Label>(Rect(15, 11, W - 50, 22));
    walletLabel_->setFont(Font::systemFont(14));
    walletLabel_->setTextColor(Color::gray());
    walletLabel_->setText(wallet::balanceLine(walletManager_->walletMoney()));
    third->addSubview(walletLabel_);

    send_ = View::create<Button>(Rect(20, third->frame().maxY() + 30, W - 40, 44));
    send_->setTitle("确认支付");
    send_->setTitleColor(Color::white());
    send_->setBackgroundColor(wallet::green());
    send_->addTarget(weak, ControlEvent::TouchUpInside, &VKChoosePayWayViewController::sendPacket);
    view()->addSubview(send_);
}

void VKChoosePayWayViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    wallet::setWhiteBarTitle(*this);
    packet_.makeCurrent();
    const HandedRedPacket& packet = packet_.packet();
    toExpert_->setText("送红包 - " + packet.toUserName.value_or("") + "专家");
    moneyCount_->setText(yuanText(wallet::fenOfText(packet.moneyCount)) + "元");
    walletLabel_->setText(wallet::balanceLine(walletManager_->walletMoney()));
}

void VKChoosePayWayViewController::setBoard() {
    for (int tag : kPanelTags) {
        auto panel = view()->viewWithTag(tag);
        if (!panel) continue;
        panel->setBorderColor(wallet::pageGrey());
        panel->setBorderWidth(1);
        panel->setClipsToBounds(true);
    }
    send_->setCornerRadius(2);
    send_->setClipsToBounds(true);
}

void VKChoosePayWayViewController::choose(Button& sender) {
    for (int tag : {kWeixinTag, kWalletTag}) {
        auto button = std::dynamic_pointer_cast<Button>(view()->viewWithTag(tag));
        if (button) button->setSelected(button->tag() == sender.tag());
    }
}

// --- sending ---

void VKChoosePayWayViewController::sendPacket() {
    // One payment a tap: 确认支付 stays disabled while its order or its pay parameters are out.
    if (platform::isBusy(*send_)) return;
    if (questionGoing()) return;
    // The method is checked before any order exists: an order that cannot be paid is never made. Not
    // knowing the wallet is no "no password": while it is being read the tap waits for the read,
    // else the user is told and may read it again.
    if (walletChosen() && !walletManager_->walletStateKnown()) {
        if (!wallet::walletStateBeingRead()) return wallet::sayWalletStateUnknown(*this);
        const auto weak = weakAs<VKChoosePayWayViewController>();
        return wallet::waitForWalletState(*this, *send_, [weak] {
            if (auto self = weak.lock()) self->sendPacket();
        });
    }
    if (walletChosen() && !walletManager_->isSetPWD()) return pushEmergencyScene(*this, "setPass");
    if (!walletChosen() && !ChatApp::isInstalled()) {
        Application::shared().openURL(ChatApp::installPageURL());
        return;
    }
    // The payment is the answer's act under way: a second screen of the same answer sends nothing
    // while it is out, nor while its outcome is not known.
    const std::string replyID = packet_.packet().replyID.value_or("");
    auto item = replyID.empty() ? nullptr : ActsUnderWay::shared().take(ItemAct::Kind::redPacketPay, replyID);
    if (!replyID.empty() && !item) return;
    // This screen's 确认支付 shows disabled, too, until the payment's hold lets go.
    auto paying = platform::BusyHold::calling([disabled = platform::holdDisabled(*send_), item] {
        // The item's first: the control shows enabled again once no hold on it is left.
        if (item) item->release();
        disabled->release();
    });
    // The order's answer belongs to this screen while it is shown: once the user has left it (or a
    // screen lies over it), a late answer opens no password sheet, starts no payment and says
    // nothing; the order stays unpaid on the server, as one whose payment does not start.
    auto weak = weakAs<VKChoosePayWayViewController>();
    // The order is for the red packet this screen was opened for.
    const HandedRedPacket& packet = packet_.packet();
    requestManager_
        ->requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
            packet.toUserID, wallet::fenOfText(packet.moneyCount), packet.toExpertText.value_or(""),
            packet.question.questionID, packet.replyID,
            // The order's handlers keep the hold (a made order hands it on to its pay parameters);
            // it lets go when the last handler holding it is gone, run or dropped unrun.
            replyForScreen(weak, WhileScreen::onTop,
                           [paying](VKChoosePayWayViewController& self, const std::optional<Json>& datas) {
                               self.onHeartOrderCreated(datas, paying);
                           }),
            [paying](bool) {},
            replyForScreen(weak, WhileScreen::onTop,
                           [paying](VKChoosePayWayViewController& self, const RequestFailure& failure) {
                               self.onHeartOrderNotMade(failure);
                           }));
}

void VKChoosePayWayViewController::onHeartOrderNotMade(const RequestFailure& failure) {
    // A refusal in the server's words ("余额不足"), no reply as the network's state, as other screens say
    // them.
    toastFailure(failure, kOrderRefused, view());
}

void VKChoosePayWayViewController::onHeartOrderCreated(const std::optional<Json>& datas,
                                                       std::shared_ptr<platform::BusyHold> paying) {
    const auto paySN = datas ? orderNumberOf(&*datas) : std::nullopt;
    // An order without a number is none that can be paid: as a refusal that says nothing.
    if (!paySN) return onHeartOrderNotMade(RequestFailure{RequestFailure::Kind::Refused, {}});
    const std::string number = *paySN;
    // The question's delete went out or was taken while the order was made: its order is left unpaid.
    if (questionGoing()) return;
    if (walletChosen()) {
        if (walletManager_->isSetPWD())
            changePay(number, std::move(paying));
        else
            pushEmergencyScene(*this, "setPass");
        return;
    }
    if (ChatApp::isInstalled())
        wxPay(number, std::move(paying));
    else
        Application::shared().openURL(ChatApp::installPageURL());
}

void VKChoosePayWayViewController::wxPay(const std::string& paySN,
                                         std::shared_ptr<platform::BusyHold> paying) {
    ToastHelper::showSuccess_toView("正在启动微信！", view());
    // The application delegate checks or cancels the order kept here when the chat app answers.
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey(paySN, "paySN");
    defaults.synchronize();
    // The pay parameters, too, start the payment only while this screen is shown: once the user has
    // left it, a late answer hands nothing to the chat app and says nothing.
    auto weak = weakAs<VKChoosePayWayViewController>();
    auto notStarted = [](VKChoosePayWayViewController& self) {
        ToastHelper::showError_toView("微信支付启动失败！", self.view());
    };
    const HandedRedPacket& packet = packet_.packet();
    const std::string replyID = packet.replyID.value_or("");
    // The pay parameters pay only the red packet chosen.
    const OrderChosen chosen{wallet::fenOfText(packet.moneyCount), requestManager_->signedInAccount(),
                             packet.toUserID.value_or(""), packet.toExpertText.value_or(""), paySN};
    auto said = replyForScreen(weak, WhileScreen::onTop,
                               [notStarted](VKChoosePayWayViewController& self, bool handedOver) {
                                   if (!handedOver) notStarted(self);
                               });
    requestManager_->requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        paySN, std::nullopt,
        // Handed to the chat app, the payment stays the answer's act under way, its hold kept, until a
        // check of its order says paid or not paid (or the chat app says it was not made).
        [paying, said, payment = keptPayment(paySN, replyID)](bool handedOver) mutable {
            if (handedOver)
                payments::outcomeNotKnown(payment, false, paying);
            else
                paying->release();
            said(handedOver);
        },
        releasingAfter(paying,
                       replyForScreen(weak, WhileScreen::onTop,
                                      [notStarted](VKChoosePayWayViewController& self, const Error& error) {
                                          if (error.is(chatrequests::PaymentKeepErrorCode::NotKept) ||
                                              error.is(OrderReplyErrorCode::NotTheOrderChosen))
                                              return ToastHelper::showError_toView(error.description,
                                                                                   self.view());
                                          notStarted(self);
                                      })),
        chatrequests::PaymentKind::redPacket, screenStillActs(weak, WhileScreen::onTop), replyID, chosen);
}

void VKChoosePayWayViewController::changePay(const std::string& paySN,
                                             std::shared_ptr<platform::BusyHold> paying) {
    auto weak = weakAs<VKChoosePayWayViewController>();
    const std::string detail = "送红包 ￥" + yuanText(wallet::fenOfText(packet_.packet().moneyCount));
    // The payment is under way from the tap until the wallet's answer: 确认支付 stays disabled while
    // the sheet waits for the password and while the payment is out; a cancelled sheet ends it.
    wallet::showPasswordSheet(
        "请输入交易密码", detail,
        [weak, paySN, paying](const std::string& digits) {
            if (auto self = weak.lock()) return self->onWalletPayPasswordEntered(paySN, digits, paying);
            paying->release();
        },
        [paying] { paying->release(); });
}

void VKChoosePayWayViewController::onWalletPayPasswordEntered(const std::string& paySN,
                                                              const std::string& digits,
                                                              std::shared_ptr<platform::BusyHold> paying) {
    std::weak_ptr<VKChoosePayWayViewController> weak = weakAs<VKChoosePayWayViewController>();
    const std::string replyID = packet_.packet().replyID.value_or("");
    if (questionGoing()) return paying->release();
    // The payment is kept on disk, with its payer, before it goes: a kill while it is out leaves it
    // owing its check at the next launch. One the disk cannot take does not go.
    const chatrequests::Payment kept = keptPayment(paySN, replyID);
    if (!replyID.empty() && !chatrequests::walletPaymentOutcomeUnknown(kept)) {
        paying->release();
        return ToastHelper::showError_toView(chatrequests::kPaymentNotKept, view());
    }
    requestManager_->requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(
        paySN, digits,
        releasingAfter(paying,
                       [weak, kept](bool isSuccess) {
                           // An answer (or a request that never left): the outcome is known.
                           chatrequests::walletPaymentSettled(kept);
                           // Money that left the wallet (or may have, without an answer) has left its
                           // balance unknown: the line shows "--" already, and the balance is read again.
                           if (!VKWalletManager::shareWalletManager()->walletMoney()) wallet::reloadBalance();
                           // A refusal is said with the server's words, below.
                           if (!isSuccess) return;
                           if (auto self = weak.lock()) return self->onWalletPayReplied(true);
                           // Without the screen the message shows over the whole window.
                           ToastHelper::showSuccess_toView(payments::kPaid, nullptr);
                       }),
        // Without an answer the payment stays under way (its hold is kept, not let go), on disk too,
        // until a check of its order says whether it was paid.
        [weak, paying, kept] {
            payments::outcomeNotKnown(kept, true, paying);
            wallet::sayPaymentOutcomeUnknown(wallet::kWalletPayOutcomeUnknown, wallet::toastView(weak));
            payments::check(kept.answerID, wallet::toastView(weak));
        },
        // Refused (a wrong password, a balance spent elsewhere, or a request that never left): said in
        // the server's words, and the balance the screen knew is read again.
        [weak](const RequestFailure& failure) {
            wallet::readBalanceAgain();
            toastFailure(failure, payments::kNotPaid, wallet::toastView(weak));
        });
}

void VKChoosePayWayViewController::onWalletPayReplied(bool isSuccess) {
    isSuccess ? ToastHelper::showSuccess_toView(payments::kPaid, view())
              : ToastHelper::showError_toView(payments::kNotPaid, view());
}

void VKChoosePayWayViewController::onBalanceRefreshed() {
    walletLabel_->setText(wallet::balanceLine(walletManager_->walletMoney()));
}

void VKChoosePayWayViewController::sendAuthRequest() {
    wallet::sendBindRequest();
}
