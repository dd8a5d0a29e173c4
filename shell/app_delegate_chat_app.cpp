// The application delegate's half that answers the chat app: its callback address, and what each
// result (payment, authorisation, share) does. A payment the chat app calls paid is checked with the
// server in groups of checks (a try, and again after each of chatrequests::kPaymentRecheckDelays
// while the server does not confirm it): a "paid" result's payment alone, the signed-in account's
// owed payments together at launch and at each change of sign-in, those owed when the network is
// back together; each try's answers are applied and said together. A group whose check was sent
// under a sign-in that has ended can no longer be answered, and ends.

#include <algorithm>
#include <iterator>
#include <tuple>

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
#include "service/payment_outcome.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"
#include "shell/app_delegate.h"
#include "wallet/payments_under_way.h"
#include "wallet/wallet_support.h"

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
            // A result the chat app does not define says neither paid nor not paid: the payment stays
            // held and owes its check, as one it called paid (only the server's check decides).
            const std::string account = RequestManager::shareWithMessagesManager()->signedInAccount();
            const PaymentOutcome outcome = paymentoutcome::ofChatAppResult(response.errCode);
            auto payment = outcome == PaymentOutcome::notPaid ? chatrequests::takePayResult(account)
                                                              : chatrequests::takePaidResult(account);
            if (!payment) {
                consoleLog("chat app: a payment result with no payment under way is ignored");
                return;
            }
            // A red packet the chat app says it paid is its answer's act under way until its check
            // answers, even when an earlier check found it not paid yet.
            if (outcome != PaymentOutcome::notPaid) payments::outcomeNotKnown(*payment, false);
            return onPayResponse(response.errCode, outcome, *payment);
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

void AppDelegate::onPayResponse(ChatAppErrorCode errCode, PaymentOutcome outcome,
                                const chatrequests::Payment& payment) {
    if (outcome != PaymentOutcome::notPaid) {
        // From now on a result that any app may send does not undo the "paid".
        chatrequests::setPaymentCheckUnderWay(payment, true);
        // The check starts from the global queue; the service object lives on the main thread, so the
        // call itself goes back there, and so does its reply.
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        dispatchGlobal([weak, payment] {
            dispatchMain([weak, payment] {
                if (auto self = weak.lock()) self->checkPayments({payment});
            });
        });
        return;
    }
    // The order is cancelled; the user hears that the payment did not go through, however it ended.
    payments::answered(payment, false);
    showResultHint(errCode == ChatAppErrorCode::UserCancel ? "订单已取消" : "支付失败");
    RequestManager::shareWithMessagesManager()->requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(
        payment.paySN, [](bool) {}, [](const Error&) {});
}

void AppDelegate::checkPayments(const std::vector<chatrequests::Payment>& payments, bool saysFirstAnswer) {
    if (payments.empty()) return;
    const uint64_t number = ++lastPaymentCheckGroup_;
    auto& group = paymentCheckGroups_[number];
    group.saysFirstAnswer = saysFirstAnswer;
    for (const auto& payment : payments) {
        auto& checkedBy = paymentCheckGroupOf_[chatrequests::keyOf(payment)];
        if (checkedBy == number) continue;  // the same order twice
        const uint64_t before = checkedBy;
        checkedBy = number;
        if (before != 0) {
            // The newer group checks it now. The one before, left with nothing to check and no try
            // out, ends; one whose try is out ends when its answers are in.
            leavePaymentChecks(before, payment);
            const auto earlier = paymentCheckGroups_.find(before);
            if (earlier != paymentCheckGroups_.end() && earlier->second.payments.empty() &&
                earlier->second.answersAwaited == 0)
                endPaymentChecks(before);
        }
        group.payments.push_back(payment);
        chatrequests::setPaymentCheckUnderWay(payment, true);
    }
    tryPaymentChecks(number);
}

void AppDelegate::tryPaymentChecks(uint64_t number) {
    const auto found = paymentCheckGroups_.find(number);
    if (found == paymentCheckGroups_.end()) return;
    auto& group = found->second;
    group.next.reset();
    // Checked only while they still owe their check and their payer is signed in.
    const std::string account = RequestManager::shareWithMessagesManager()->signedInAccount();
    std::vector<chatrequests::Payment> checked;
    for (const auto& payment : std::vector<chatrequests::Payment>(group.payments))
        if (chatrequests::paymentOwesCheck(payment, account))
            checked.push_back(payment);
        else
            leavePaymentChecks(number, payment);
    if (checked.empty()) return endPaymentChecks(number);
    group.answersAwaited = checked.size();
    group.answers.clear();
    group.failure.reset();
    // The answers are collected here and applied to the kept payments together, once all have come:
    // a kill before that leaves every one owed, and the next launch checks them again.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    for (const auto& payment : checked) {
        auto answered = [weak, number, payment](chatrequests::CheckAnswer answer,
                                                const RequestFailure* failure) {
            if (auto self = weak.lock()) self->onPaymentCheckAnswer(number, payment, answer, failure);
        };
        auto notConfirmed = [answered](const RequestFailure& failure) {
            answered(chatrequests::CheckAnswer::none, &failure);
        };
        RequestManager::shareWithMessagesManager()->validateWxPayResultWithPaySN_BlockHandelSuccess_failure(
            payment.paySN,
            [answered](bool paid) {
                answered(paid ? chatrequests::CheckAnswer::paid : chatrequests::CheckAnswer::notPaid,
                         nullptr);
            },
            replyblocks::noReplyTo(notConfirmed), notConfirmed);
    }
}

void AppDelegate::onPaymentCheckAnswer(uint64_t number, const chatrequests::Payment& payment,
                                       chatrequests::CheckAnswer answer, const RequestFailure* failure) {
    const auto found = paymentCheckGroups_.find(number);
    if (found == paymentCheckGroups_.end() || found->second.answersAwaited == 0) return;
    auto& group = found->second;
    group.answers.push_back({payment, answer});
    if (failure && !group.failure) group.failure = *failure;
    if (--group.answersAwaited == 0) onPaymentChecksAnswered(number);
}

void AppDelegate::onPaymentChecksAnswered(uint64_t number) {
    auto& group = paymentCheckGroups_.at(number);
    // Each answer goes to the kept payment (on disk), and counts only while that payment still owes
    // its check: another check's "paid" or the end of the sign-in makes it an answer nobody waits for.
    const std::vector<chatrequests::CheckResult> answers = std::move(group.answers);
    group.answers.clear();
    const std::vector<bool> owed = chatrequests::paymentChecksAnswered(answers);
    bool paid = false, notConfirmed = false;
    const bool lastTry = group.tryIndex >= std::size(chatrequests::kPaymentRecheckDelays);
    for (size_t i = 0; i < answers.size(); ++i) {
        // A red packet's hold lets go once its check says paid, or still not paid at the last try; no
        // answer keeps it, to be checked again whenever it can be.
        const auto answer = answers[i].answer;
        // Not paid at the last try is the answer that ends a payment not known: it is no longer kept,
        // whatever kind it is. Not paid at an earlier try, or no answer, keeps it owed.
        if (owed[i] && answer == chatrequests::CheckAnswer::notPaid && lastTry)
            std::ignore = chatrequests::paymentNotPaidAtLastTry(answers[i].payment);
        if (owed[i] && (answer == chatrequests::CheckAnswer::paid ||
                        (answer == chatrequests::CheckAnswer::notPaid && lastTry)))
            payments::answered(answers[i].payment, answer == chatrequests::CheckAnswer::paid);
        if (owed[i] && answers[i].answer == chatrequests::CheckAnswer::paid) paid = true;
        if (owed[i] && answers[i].answer != chatrequests::CheckAnswer::paid) {
            notConfirmed = true;
            continue;
        }
        leavePaymentChecks(number, answers[i].payment);
    }
    // One toast for the try at most, whichever of its payments it is about; "支付成功" once for the
    // group. But each try that confirms a payment makes the balance known stale, whichever try it is.
    if (paid && !group.paidSaid) {
        group.paidSaid = true;
        showResultHint("支付成功", "Checkmark");
    } else if (!paid && notConfirmed && group.tryIndex == 0 && group.saysFirstAnswer) {
        if (group.failure) {
            paymentNotConfirmed(*group.failure);
        } else {
            // Not paid yet is no failed payment: another app may have opened the callback address
            // while the user still pays, or the server has not heard of the payment yet.
            showResultHint(std::string(kPaymentNotConfirmed) + kPaymentNotPaidYet, nullptr,
                           kNotConfirmedHintSeconds);
        }
    }
    if (paid) balanceChangedByPayment();
    if (group.payments.empty() || group.tryIndex >= std::size(chatrequests::kPaymentRecheckDelays))
        return endPaymentChecks(number);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    group.next =
        Timer::scheduled(chatrequests::kPaymentRecheckDelays[group.tryIndex], false, [weak, number](Timer&) {
            auto self = weak.lock();
            if (!self) return;
            const auto again = self->paymentCheckGroups_.find(number);
            if (again == self->paymentCheckGroups_.end()) return;
            ++again->second.tryIndex;
            self->tryPaymentChecks(number);
        });
}

void AppDelegate::leavePaymentChecks(uint64_t number, const chatrequests::Payment& payment) {
    const auto checkedBy = paymentCheckGroupOf_.find(chatrequests::keyOf(payment));
    if (checkedBy != paymentCheckGroupOf_.end() && checkedBy->second == number) {
        paymentCheckGroupOf_.erase(checkedBy);
        chatrequests::setPaymentCheckUnderWay(payment, false);
    }
    const auto found = paymentCheckGroups_.find(number);
    if (found == paymentCheckGroups_.end()) return;
    auto& payments = found->second.payments;
    payments.erase(std::remove_if(payments.begin(), payments.end(),
                                  [&](const chatrequests::Payment& p) {
                                      return chatrequests::keyOf(p) == chatrequests::keyOf(payment);
                                  }),
                   payments.end());
}

void AppDelegate::endPaymentChecksOfTheEndedSignIn() {
    // A try out now was sent under the sign-in that ended: its answers are dropped with it, so its
    // group ends here, its try unsaid. Its payments stay owed, each for its payer's next sign-in.
    std::vector<uint64_t> out;
    for (const auto& [number, group] : paymentCheckGroups_)
        if (group.answersAwaited > 0) out.push_back(number);
    for (const uint64_t number : out) endPaymentChecks(number);
}

void AppDelegate::endPaymentChecks(uint64_t number) {
    const auto found = paymentCheckGroups_.find(number);
    if (found == paymentCheckGroups_.end()) return;
    PaymentCheckGroup group = std::move(found->second);
    paymentCheckGroups_.erase(found);
    if (group.next) group.next->invalidate();
    for (const auto& payment : group.payments) leavePaymentChecks(number, payment);
}

void AppDelegate::checkOwedPaymentsNow() {
    std::vector<chatrequests::Payment> unchecked;
    std::vector<uint64_t> waiting;
    for (const auto& owed :
         chatrequests::paymentsOwingCheck(RequestManager::shareWithMessagesManager()->signedInAccount())) {
        const auto checkedBy = paymentCheckGroupOf_.find(chatrequests::keyOf(owed));
        const auto group = checkedBy == paymentCheckGroupOf_.end()
                               ? paymentCheckGroups_.end()
                               : paymentCheckGroups_.find(checkedBy->second);
        if (group == paymentCheckGroups_.end()) {
            unchecked.push_back(owed);
        } else if (group->second.next &&
                   std::find(waiting.begin(), waiting.end(), group->first) == waiting.end()) {
            waiting.push_back(group->first);
        }
        // Otherwise its check is out now.
    }
    for (uint64_t number : waiting) {
        const auto found = paymentCheckGroups_.find(number);
        if (found == paymentCheckGroups_.end() || !found->second.next) continue;
        auto next = found->second.next;
        next->fire();
    }
    checkPayments(unchecked, false);
}

void AppDelegate::balanceChangedByPayment() {
    // The balance from before is no longer shown as current anywhere, and is read again once: the
    // screens that hear "MyWalletRefreshData" join that read.
    wallet::readBalanceAfterPaymentConfirmed();
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
}

void AppDelegate::paymentNotConfirmed(const RequestFailure& failure) {
    // The chat app took the money, but the server did not say whether the order is paid: that is no
    // failed payment. The user is told why, and the screens that show the balance read it again;
    // offline that read is owed, and made as soon as the network is back (wallet::readOwedBalance).
    showResultHint(std::string(kPaymentNotConfirmed) + failureText(failure, kPaymentNotConfirmedRefused),
                   nullptr, kNotConfirmedHintSeconds);
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
    auto wallet = VKWalletManager::shareWalletManager();
    if (!HttpService::checkNetworkStatus()) wallet->balanceReadFailed(wallet->balanceReadMark());
}

void AppDelegate::onAuthResponse(const ChatResponse& response) {
    if (!response.code) return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto manager = RequestManager::shareWithMessagesManager();
    manager->requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess(
        *response.code,
        // The binding is its binder's: a wallet of whoever signed in since keeps its own flag.
        [doer = manager->doer()](bool isSuccess) {
            if (isSuccess && RequestManager::shareWithMessagesManager()->isSignedInAs(doer))
                VKWalletManager::shareWalletManager()->walletBound();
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
