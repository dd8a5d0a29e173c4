#include "wallet/payments_under_way.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "common/acts_under_way.h"
#include "common/notification_names.h"
#include "common/toast_helper.h"
#include "platform/foundation/notification_center.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace payments {
namespace {

struct UnderWay {
    chatrequests::Payment payment;
    bool fromWallet = false;
    RequestManager::Doer payer;
    std::shared_ptr<BusyHold> hold;
    // 确认支付 of the screens opened for the answer since, shown disabled until it is settled.
    std::vector<std::shared_ptr<BusyHold>> shownDisabled;
    bool checking = false;
    // Which news of the payment this entry holds: set when it is taken and again when the chat app
    // says "paid". A check answers for the news it was sent after; a "not paid" sent before a newer
    // "paid" says nothing of it.
    uint64_t news = 0;
};

uint64_t freshNews() {
    static uint64_t last = 0;
    return ++last;
}

std::map<std::string, UnderWay>& table() {
    static auto* underWay = new std::map<std::string, UnderWay>;
    return *underWay;
}

// The answer's payment leaves the table: its holds let go, and the answer may be paid again.
void drop(const std::string& answerID) {
    const auto found = table().find(answerID);
    if (found == table().end()) return;
    UnderWay gone = std::move(found->second);
    table().erase(found);
    if (gone.hold) gone.hold->release();
    for (auto& disabled : gone.shownDisabled) disabled->release();
}

// The entry of `payment` (the same order of the same answer); none when the table has another or none.
UnderWay* entryOf(const chatrequests::Payment& payment) {
    const auto found = table().find(payment.answerID);
    if (found == table().end() || found->second.payment.paySN != payment.paySN) return nullptr;
    return &found->second;
}

void sayOutcome(const UnderWay& settled, bool paid, const std::weak_ptr<View>& toastView) {
    if (paid) {
        // Money left the wallet, or reached the payee through the chat app: the balance is read again.
        settled.fromWallet ? VKWalletManager::shareWalletManager()->moneyLeft()
                           : VKWalletManager::shareWalletManager()->moneyArrived();
        wallet::reloadBalance();
        NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
        return ToastHelper::showSuccess_toView(kPaid, toastView.lock());
    }
    // A chat-app payment found not paid says nothing: the chat app said how it ended, if it did.
    if (settled.fromWallet) ToastHelper::showError_toView(kNotPaid, toastView.lock());
}

// A check of `paySN`, sent when the payment's news was `news`, answered for the answer's payment.
void checkAnswered(const std::string& answerID, const std::string& paySN, uint64_t news, bool paid,
                   const std::weak_ptr<View>& toastView) {
    const auto found = table().find(answerID);
    if (found == table().end() || found->second.payment.paySN != paySN) return;
    // The chat app said "paid" after this check went: its "not paid" is older than that, and the
    // payment stays under way for the check of the "paid".
    if (!paid && found->second.news != news) return;
    const UnderWay settled = found->second;
    // A payment that owes its chat-app check (called paid, or its result never came) is ended only by
    // a check that says paid, or by the application delegate's last try that says not paid: one
    // "not paid" may come before the server hears of the payment.
    if (!paid && !settled.fromWallet &&
        chatrequests::paymentOwesCheck(settled.payment,
                                       RequestManager::shareWithMessagesManager()->signedInAccount()))
        return;
    // The delegate's check may have settled it on disk first (a chat-app "paid"): then it is said there.
    const bool stillKept = chatrequests::paymentOutcomeKnown(settled.payment, paid);
    drop(answerID);
    if (stillKept || settled.fromWallet || answerID.empty()) sayOutcome(settled, paid, toastView);
}

bool take(const chatrequests::Payment& payment, bool fromWallet, std::shared_ptr<BusyHold> hold) {
    if (table().count(payment.answerID)) return false;
    if (!hold) hold = ActsUnderWay::shared().take(ItemAct::Kind::redPacketPay, payment.answerID);
    if (!hold) return false;
    UnderWay entry{
        payment, fromWallet, RequestManager::shareWithMessagesManager()->doer(), std::move(hold), {}};
    entry.news = freshNews();
    table()[payment.answerID] = std::move(entry);
    return true;
}

}  // namespace

void outcomeNotKnown(const chatrequests::Payment& payment, bool fromWallet, std::shared_ptr<BusyHold> hold) {
    const auto found = table().find(payment.answerID);
    if (found != table().end() && found->second.payment.paySN == payment.paySN) {
        // The same order: a hold handed over again stays with it, and news of it (the chat app's
        // "paid") outdates the checks sent before.
        if (hold && found->second.hold != hold) found->second.shownDisabled.push_back(std::move(hold));
        found->second.news = freshNews();
        return;
    }
    // An earlier order of the answer whose outcome became known meanwhile has left; one still in the
    // table keeps the answer's act (the tap could not have started another).
    if (found != table().end()) {
        if (hold) hold->release();
        return;
    }
    if (!take(payment, fromWallet, hold) && hold) hold->release();
}

bool isUnderWay(const std::string& answerID) {
    return table().count(answerID) > 0;
}

void screenOpened(const std::string& answerID, Button& send, std::weak_ptr<View> toastView) {
    auto manager = RequestManager::shareWithMessagesManager();
    const auto found = table().find(answerID);
    if (found != table().end() && !manager->isSignedInAs(found->second.payer)) drop(answerID);
    if (!table().count(answerID) && manager->uid())
        for (const auto& kept : chatrequests::paymentsOutcomeNotKnown(manager->signedInAccount()))
            if (kept.payment.answerID == answerID && !answerID.empty())
                std::ignore = take(kept.payment, kept.fromWallet, nullptr);
    const auto underWay = table().find(answerID);
    if (underWay == table().end()) return;
    underWay->second.shownDisabled.push_back(holdDisabled(send));
    check(answerID, std::move(toastView));
}

void check(const std::string& answerID, std::weak_ptr<View> toastView) {
    const auto found = table().find(answerID);
    if (found == table().end() || found->second.checking) return;
    UnderWay& payment = found->second;
    auto manager = RequestManager::shareWithMessagesManager();
    if (!manager->isSignedInAs(payment.payer)) return;
    // The delegate is checking the chat app's "paid" of it: its answers come here.
    if (chatrequests::paymentCheckUnderWay(payment.payment)) return;
    payment.checking = true;
    const std::string paySN = payment.payment.paySN;
    const uint64_t news = payment.news;
    // The check is out until its handlers are gone, run or dropped unrun (an ended sign-in): a check
    // that failed, was refused or never came back leaves the payment to be checked again.
    auto out = std::shared_ptr<void>(nullptr, [answerID, paySN](void*) {
        const auto same = table().find(answerID);
        if (same != table().end() && same->second.payment.paySN == paySN) same->second.checking = false;
    });
    manager->validateWxPayResultWithPaySN_BlockHandelSuccess_failure(
        paySN,
        [out, answerID, paySN, news, toastView](bool paid) {
            checkAnswered(answerID, paySN, news, paid, toastView);
        },
        [out](const Error&) {}, [out](const RequestFailure&) {});
}

void checkAll() {
    std::vector<std::string> answers;
    for (const auto& [answerID, payment] : table()) answers.push_back(answerID);
    for (const auto& answerID : answers) check(answerID);
}

void takeKept() {
    auto manager = RequestManager::shareWithMessagesManager();
    std::vector<std::string> ended;
    for (const auto& [answerID, payment] : table())
        if (!manager->isSignedInAs(payment.payer)) ended.push_back(answerID);
    for (const auto& answerID : ended) drop(answerID);
    if (!manager->uid()) return;
    // A wallet payment is checked now. One handed to the chat app waits for the chat app's result,
    // which a launch through the chat app's answer is about to take, or for the delegate's check of its
    // "paid": it is checked when its screen opens, the network returns or the app comes to the front.
    for (const auto& kept : chatrequests::paymentsOutcomeNotKnown(manager->signedInAccount()))
        if (!kept.payment.answerID.empty() && take(kept.payment, kept.fromWallet, nullptr) && kept.fromWallet)
            check(kept.payment.answerID);
}

void answered(const chatrequests::Payment& payment, bool paid) {
    if (!entryOf(payment)) return;
    std::ignore = chatrequests::paymentOutcomeKnown(payment, paid);
    drop(payment.answerID);
}

void forgetForTesting() {
    std::vector<std::string> answers;
    for (const auto& [answerID, payment] : table()) answers.push_back(answerID);
    for (const auto& answerID : answers) drop(answerID);
}

}  // namespace payments
