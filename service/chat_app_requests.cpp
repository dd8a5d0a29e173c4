#include "service/chat_app_requests.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/foundation/date_format.h"
#include "platform/foundation/digest.h"
#include "platform/foundation/json.h"
#include "platform/foundation/main_thread.h"
#include "platform/foundation/user_defaults.h"
#include "platform/wechat/chat_app.h"

namespace chatrequests {
namespace {

// 128 random bits: a page or app that opens the callback URL cannot guess them.
constexpr size_t kStateBytes = 16;

// The user-defaults key of the payments kept: a list of {"paySN", "kind", "account",
// "handedOverAt", "checkOwed", "awaitsResult"}, oldest first. An earlier version kept one payment,
// the one waited for, as a single object there ("checkOwed" absent: no check owed).
constexpr const char* kPaymentKey = "chatPaymentUnderWay";

// A payment kept on disk: it waits for the chat app's result, owes its check, or both.
struct KeptPayment {
    Payment payment;
    bool awaitsResult = false;
};

struct Waiting {
    std::optional<std::string> authState;
    bool share = false;
    // The payments being checked now, by order number and account.
    std::set<std::pair<std::string, std::string>> checking;
};

Waiting& waiting() {
    static Waiting w;
    return w;
}

const char* kindName(PaymentKind kind) {
    return kind == PaymentKind::redPacket ? "redPacket" : "recharge";
}

bool samePayment(const Payment& a, const Payment& b) {
    return a.paySN == b.paySN && a.account == b.account;
}

bool withinItsDay(const Payment& payment) {
    return platform::now() - payment.handedOverAt <= kPaymentWaitSeconds;
}

std::optional<KeptPayment> keptPaymentFrom(const platform::Json& kept, bool awaitsResult) {
    if (!kept.is_object()) return std::nullopt;
    const auto paySN = platform::optionalStringMember(kept, "paySN");
    const auto kind = platform::optionalStringMember(kept, "kind");
    const auto account = platform::optionalStringMember(kept, "account");
    const platform::Json* at = platform::member(kept, "handedOverAt");
    if (!paySN || paySN->empty() || !kind || !account || !at || !at->is_number()) return std::nullopt;
    if (*kind != kindName(PaymentKind::recharge) && *kind != kindName(PaymentKind::redPacket))
        return std::nullopt;
    const double handedOverAt = at->get<double>();
    if (!std::isfinite(handedOverAt)) return std::nullopt;
    return KeptPayment{
        Payment{*paySN,
                *kind == kindName(PaymentKind::redPacket) ? PaymentKind::redPacket : PaymentKind::recharge,
                *account, handedOverAt, platform::boolMember(kept, "checkOwed")},
        awaitsResult};
}

// The payments kept on disk that are still within their day; an entry that cannot be read is left
// out.
std::vector<KeptPayment> keptPayments() {
    std::vector<KeptPayment> payments;
    const auto kept = platform::UserDefaults::standard().objectForKey(kPaymentKey);
    if (!kept) return payments;
    auto add = [&](const std::optional<KeptPayment>& payment) {
        if (payment && withinItsDay(payment->payment)) payments.push_back(*payment);
    };
    if (kept->is_object()) {
        // Kept by the earlier version: the payment waited for.
        add(keptPaymentFrom(*kept, true));
    } else if (kept->is_array()) {
        for (const auto& entry : *kept)
            add(keptPaymentFrom(entry, platform::boolMember(entry, "awaitsResult")));
    }
    return payments;
}

// Written at once: the chat app opens next, and the phone may kill the app while it is there. A
// list the defaults already hold is not written again: every look at the payments (before each
// check) keeps what it read.
void keepPayments(const std::vector<KeptPayment>& payments) {
    auto& defaults = platform::UserDefaults::standard();
    if (payments.empty()) {
        if (!defaults.objectExists(kPaymentKey)) return;
        defaults.removeObjectForKey(kPaymentKey);
    } else {
        platform::Json list = platform::Json::array();
        for (const auto& kept : payments) {
            const Payment& payment = kept.payment;
            list.push_back(platform::Json{{"paySN", payment.paySN},
                                          {"kind", kindName(payment.kind)},
                                          {"account", payment.account},
                                          {"handedOverAt", payment.handedOverAt},
                                          {"checkOwed", payment.checkOwed},
                                          {"awaitsResult", kept.awaitsResult}});
        }
        if (defaults.objectForKey(kPaymentKey) == list) return;
        defaults.setJson_forKey(list, kPaymentKey);
    }
    defaults.synchronize();
}

// The payment waited for, among the kept ones.
std::vector<KeptPayment>::iterator waitedPayment(std::vector<KeptPayment>& payments) {
    return std::find_if(payments.begin(), payments.end(),
                        [](const KeptPayment& kept) { return kept.awaitsResult; });
}

// The result for the payment waited for is taken: nothing waits any more, and the payment goes
// unless it still owes its check.
void resultTaken(std::vector<KeptPayment>& payments, std::vector<KeptPayment>::iterator waited) {
    if (waited->payment.checkOwed)
        waited->awaitsResult = false;
    else
        payments.erase(waited);
}

}  // namespace

bool sendAuthRequest() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    platform::ChatAuthRequest request;
    request.scope = "snsapi_userinfo";
    request.state = platform::randomHex(kStateBytes);
    waiting().authState.reset();
    if (!platform::ChatApp::send(request)) return false;
    waiting().authState = request.state;
    return true;
}

bool takeAuthResult(const std::optional<std::string>& state) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& expected = waiting().authState;
    if (!expected || !state || *state != *expected) return false;
    expected.reset();
    return true;
}

void paymentHandedOver(const Payment& payment) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payments = keptPayments();
    bool owedBefore = false;
    std::vector<KeptPayment> kept;
    for (auto& earlier : payments) {
        if (samePayment(earlier.payment, payment)) {
            // The same order handed over again: what the chat app said of it before still holds.
            owedBefore = earlier.payment.checkOwed;
            continue;
        }
        // Only a payment that owes its check stays: its result is no longer waited for.
        earlier.awaitsResult = false;
        if (earlier.payment.checkOwed) kept.push_back(earlier);
    }
    Payment waited = payment;
    waited.checkOwed = owedBefore;
    kept.push_back({waited, true});
    keepPayments(kept);
}

std::optional<Payment> takePayResult(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payments = keptPayments();
    auto waited = waitedPayment(payments);
    if (waited == payments.end()) {
        keepPayments(payments);
        return std::nullopt;
    }
    const Payment payment = waited->payment;
    const bool counts = payment.account == account;
    // A "paid" whose check is under way is not undone by a result that any app may send.
    if (counts && paymentCheckUnderWay(payment)) return std::nullopt;
    if (counts)
        payments.erase(waited);
    else
        resultTaken(payments, waited);
    keepPayments(payments);
    if (!counts) return std::nullopt;
    return payment;
}

std::optional<Payment> takePaidResult(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payments = keptPayments();
    auto waited = waitedPayment(payments);
    if (waited == payments.end() || waited->payment.account != account) {
        // Another account's wait answers nothing any more.
        if (waited != payments.end()) resultTaken(payments, waited);
        keepPayments(payments);
        return std::nullopt;
    }
    waited->payment.checkOwed = true;
    const Payment payment = waited->payment;
    keepPayments(payments);
    return payment;
}

bool paymentCheckAnswered(const Payment& payment, CheckAnswer answer) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payments = keptPayments();
    auto kept = std::find_if(payments.begin(), payments.end(), [&](const KeptPayment& k) {
        return k.payment.checkOwed && samePayment(k.payment, payment);
    });
    if (kept == payments.end()) return false;
    if (answer == CheckAnswer::paid) {
        payments.erase(kept);
        waiting().checking.erase({payment.paySN, payment.account});
        keepPayments(payments);
    }
    return true;
}

std::vector<Payment> paymentsOwingCheck(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payments = keptPayments();
    // Those past their day go.
    keepPayments(payments);
    std::vector<Payment> owed;
    for (const auto& kept : payments)
        if (kept.payment.checkOwed && kept.payment.account == account) owed.push_back(kept.payment);
    return owed;
}

bool paymentOwesCheck(const Payment& payment, const std::string& account) {
    const auto owed = paymentsOwingCheck(account);
    return std::any_of(owed.begin(), owed.end(), [&](const Payment& p) { return samePayment(p, payment); });
}

void setPaymentCheckUnderWay(const Payment& payment, bool underWay) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    if (underWay)
        waiting().checking.insert({payment.paySN, payment.account});
    else
        waiting().checking.erase({payment.paySN, payment.account});
}

bool paymentCheckUnderWay(const Payment& payment) {
    return waiting().checking.count({payment.paySN, payment.account}) > 0;
}

bool sendShareRequest(const platform::ChatSendMessageRequest& request) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    waiting().share = false;
    if (!platform::ChatApp::send(request)) return false;
    waiting().share = true;
    return true;
}

bool takeShareResult() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    if (!waiting().share) return false;
    waiting().share = false;
    return true;
}

void endWaits() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    waiting() = Waiting();
    keepPayments({});
}

void forgetForTesting() {
    waiting() = Waiting();
}

}  // namespace chatrequests
