// The application delegate's half that answers the chat app: its callback address, and what each
// result (payment, authorisation, share) does. A payment the chat app calls paid is checked with the
// server in rounds (a check, and again after each of chatrequests::kPaymentRecheckDelays while the
// server does not confirm it), said once when it is paid.

#include <iterator>

#include "common/failure_text.h"
#include "common/notification_names.h"
#include "common/toast_helper.h"
#include "platform/foundation/console.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/timer.h"
#include "platform/ui/window.h"
#include "platform/wechat/chat_app.h"
#include "service/chat_app_requests.h"
#include "service/http_service.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"
#include "shell/app_delegate.h"

using namespace platform;

namespace {

// A payment the chat app reports as made, which the server did not confirm: no failure.
constexpr const char* kPaymentNotConfirmed = "支付结果暂未确认：";
constexpr const char* kPaymentNotConfirmedRefused = "请稍后在钱包中查看";
// The check found the order not paid (yet).
constexpr const char* kPaymentNotPaidYet = "订单尚未付款";
constexpr long kNotConfirmedHintSeconds = 2;
// A refused binding without a message of the server.
constexpr const char* kBindingRefused = "微信绑定失败";

}  // namespace

bool AppDelegate::openURL(Application&, const std::string& url, const LaunchOptions&) {
    return ChatApp::handleOpenURL(url, this);
}

void AppDelegate::onResp(const ChatResponse& response) {
    // Any app or link can open the callback URL: each result counts only when it answers a request
    // the app made and still waits for, once (a payment waits on after a "paid" the server has not
    // confirmed).
    switch (response.kind) {
        case ChatResponseKind::Pay: {
            // The payment waited for is kept on disk: its result may reach a fresh launch. A "paid"
            // keeps it until the server's check says it is paid.
            const std::string account = RequestManager::shareWithMessagesManager()->signedInAccount();
            auto payment = response.errCode == ChatAppErrorCode::Success
                               ? chatrequests::takePaidResult(account)
                               : chatrequests::takePayResult(account);
            if (!payment) {
                consoleLog("chat app: a payment result with no payment under way is ignored");
                return;
            }
            return onPayResponse(response.errCode, *payment);
        }
        case ChatResponseKind::Auth:
            if (!chatrequests::takeAuthResult(response.state)) {
                consoleLog("chat app: an authorisation result that answers no request of the app is ignored");
                return;
            }
            return onAuthResponse(response);
        case ChatResponseKind::SendMessage:
            if (!chatrequests::takeShareResult()) {
                consoleLog("chat app: a share result with no share under way is ignored");
                return;
            }
            return onShareResponse(response.errCode);
    }
}

void AppDelegate::showResultHint(const std::string& text, const char* icon, long seconds) {
    ToastHelper::showHint_icon_view_afterDelay(text, icon ? std::optional<std::string>(icon) : std::nullopt,
                                               window_, seconds);
}

void AppDelegate::onPayResponse(ChatAppErrorCode errCode, const chatrequests::Payment& payment) {
    if (errCode == ChatAppErrorCode::Success) {
        // From now on a result that any app may send does not undo the "paid".
        chatrequests::setPaymentCheckUnderWay(payment, true);
        // The check starts from the global queue; the service object lives on the main thread, so the
        // call itself goes back there, and so does its reply.
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        dispatchGlobal([weak, payment] {
            dispatchMain([weak, payment] {
                if (auto self = weak.lock()) self->checkPayment(payment);
            });
        });
        return;
    }
    // The order is cancelled; the user hears that the payment did not go through, however it ended.
    showResultHint(errCode == ChatAppErrorCode::UserCancel ? "订单已取消" : "支付失败");
    RequestManager::shareWithMessagesManager()->requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(
        payment.paySN, [](bool) {}, [](const Error&) {});
}

void AppDelegate::checkPayment(const chatrequests::Payment& payment, bool saysFirstAnswer) {
    auto& round = paymentChecks_[{payment.paySN, payment.account}];
    if (round.next) round.next->invalidate();
    round = PaymentCheckRound{++lastPaymentCheckRound_, nullptr};
    chatrequests::setPaymentCheckUnderWay(payment, true);
    tryPaymentCheck(payment, round.number, 0, saysFirstAnswer);
}

void AppDelegate::tryPaymentCheck(const chatrequests::Payment& payment, uint64_t round, size_t tryIndex,
                                  bool saysAnswer) {
    // Checked only while it still owes its check and its payer is signed in.
    if (!chatrequests::paymentOwesCheck(payment,
                                        RequestManager::shareWithMessagesManager()->signedInAccount()))
        return endPaymentCheck(payment);
    paymentChecks_[{payment.paySN, payment.account}].next.reset();
    // Each answer goes to the kept payment first (on disk, whatever becomes of this delegate), and
    // is said only while that payment still owes its check: another check's "paid" or the end of the
    // sign-in makes it an answer nobody waits for.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto answered = [weak, payment, round, tryIndex, saysAnswer](chatrequests::CheckAnswer answer,
                                                                 const RequestFailure* failure) {
        const bool stillOwed = chatrequests::paymentCheckAnswered(payment, answer);
        if (auto self = weak.lock())
            self->onPaymentCheckAnswer(payment, round, tryIndex, saysAnswer, stillOwed, answer, failure);
    };
    auto notConfirmed = [answered](const RequestFailure& failure) {
        answered(chatrequests::CheckAnswer::none, &failure);
    };
    RequestManager::shareWithMessagesManager()->validateWxPayResultWithPaySN_BlockHandelSuccess_failure(
        payment.paySN,
        [answered](bool paid) {
            answered(paid ? chatrequests::CheckAnswer::paid : chatrequests::CheckAnswer::notPaid, nullptr);
        },
        replyblocks::noReplyTo(notConfirmed, RequestManager::kLoginEndedErrorDomain), notConfirmed);
}

void AppDelegate::onPaymentCheckAnswer(const chatrequests::Payment& payment, uint64_t round, size_t tryIndex,
                                       bool saysAnswer, bool stillOwed, chatrequests::CheckAnswer answer,
                                       const RequestFailure* failure) {
    const auto under = paymentChecks_.find({payment.paySN, payment.account});
    const bool newestRound = under != paymentChecks_.end() && under->second.number == round;
    if (!stillOwed) {
        if (newestRound) endPaymentCheck(payment);
        return;
    }
    if (answer == chatrequests::CheckAnswer::paid) {
        endPaymentCheck(payment);
        showResultHint("支付成功", "Checkmark");
        NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
        return;
    }
    // An earlier round's answer: the newest round says what it hears.
    if (!newestRound) return;
    if (saysAnswer) {
        if (failure) {
            paymentNotConfirmed(*failure);
        } else {
            // Not paid yet is no failed payment: another app may have opened the callback address
            // while the user still pays, or the server has not heard of the payment yet.
            showResultHint(std::string(kPaymentNotConfirmed) + kPaymentNotPaidYet, nullptr,
                           kNotConfirmedHintSeconds);
        }
    }
    if (tryIndex >= std::size(chatrequests::kPaymentRecheckDelays)) return endPaymentCheck(payment);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    under->second.next = Timer::scheduled(chatrequests::kPaymentRecheckDelays[tryIndex], false,
                                          [weak, payment, round, tryIndex](Timer&) {
                                              if (auto self = weak.lock())
                                                  self->tryPaymentCheck(payment, round, tryIndex + 1, false);
                                          });
}

void AppDelegate::endPaymentCheck(const chatrequests::Payment& payment) {
    const auto under = paymentChecks_.find({payment.paySN, payment.account});
    if (under != paymentChecks_.end()) {
        if (under->second.next) under->second.next->invalidate();
        paymentChecks_.erase(under);
    }
    chatrequests::setPaymentCheckUnderWay(payment, false);
}

void AppDelegate::checkOwedPaymentsNow() {
    for (const auto& owed :
         chatrequests::paymentsOwingCheck(RequestManager::shareWithMessagesManager()->signedInAccount())) {
        const auto under = paymentChecks_.find({owed.paySN, owed.account});
        if (under == paymentChecks_.end())
            checkPayment(owed, false);
        else if (auto next = under->second.next)
            next->fire();
        // Otherwise its check is out now.
    }
}

void AppDelegate::paymentNotConfirmed(const RequestFailure& failure) {
    // The chat app took the money, but the server did not say whether the order is paid: that is no
    // failed payment. The user is told why, and the wallet reads its balance again now and, when the
    // network is down, once more as soon as it is back.
    showResultHint(std::string(kPaymentNotConfirmed) + failureText(failure, kPaymentNotConfirmedRefused),
                   nullptr, kNotConfirmedHintSeconds);
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
    if (!HttpService::checkNetworkStatus()) walletBalanceOwed_ = true;
}

void AppDelegate::onAuthResponse(const ChatResponse& response) {
    if (!response.code) return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    RequestManager::shareWithMessagesManager()->requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess(
        *response.code,
        [](bool isSuccess) {
            if (isSuccess) VKWalletManager::shareWalletManager()->setIsBindWX(true);
        },
        // A refused binding says why, in the server's words: the wallet stays unbound.
        [weak](const RequestFailure& failure) {
            if (auto self = weak.lock()) self->showResultHint(failureText(failure, kBindingRefused));
        });
}

void AppDelegate::onShareResponse(ChatAppErrorCode errCode) {
    switch (errCode) {
        case ChatAppErrorCode::Success:
            return showResultHint("分享成功");
        case ChatAppErrorCode::UserCancel:
            return showResultHint("分享已取消");
        case ChatAppErrorCode::Common:
        case ChatAppErrorCode::SentFail:
            return showResultHint("分享失败");
        case ChatAppErrorCode::AuthDeny:
            return showResultHint("授权失败");
        case ChatAppErrorCode::Unsupport:
            return showResultHint("微信不支持");
        default:
            return;
    }
}
