#include "service/chat_app_requests.h"

#include <cmath>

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

// The user-defaults key of the payment waited for: {"paySN", "kind", "account", "handedOverAt",
// "checkOwed", "paidResults"} (the last two absent: no check owed, as a payment kept by an earlier
// version has it).
constexpr const char* kPaymentKey = "chatPaymentUnderWay";

struct Waiting {
    std::optional<std::string> authState;
    bool share = false;
};

Waiting& waiting() {
    static Waiting w;
    return w;
}

const char* kindName(PaymentKind kind) {
    return kind == PaymentKind::redPacket ? "redPacket" : "recharge";
}

// The payment kept on disk; none when nothing is kept, or what is kept cannot be read.
std::optional<Payment> keptPayment() {
    const auto kept = platform::UserDefaults::standard().objectForKey(kPaymentKey);
    if (!kept || !kept->is_object()) return std::nullopt;
    const auto paySN = platform::optionalStringMember(*kept, "paySN");
    const auto kind = platform::optionalStringMember(*kept, "kind");
    const auto account = platform::optionalStringMember(*kept, "account");
    const platform::Json* at = platform::member(*kept, "handedOverAt");
    if (!paySN || paySN->empty() || !kind || !account || !at || !at->is_number()) return std::nullopt;
    if (*kind != kindName(PaymentKind::recharge) && *kind != kindName(PaymentKind::redPacket))
        return std::nullopt;
    const double handedOverAt = at->get<double>();
    if (!std::isfinite(handedOverAt)) return std::nullopt;
    return Payment{*paySN,
                   *kind == kindName(PaymentKind::redPacket) ? PaymentKind::redPacket : PaymentKind::recharge,
                   *account,
                   handedOverAt,
                   platform::boolMember(*kept, "checkOwed"),
                   platform::intMember(*kept, "paidResults")};
}

// Written at once: the chat app opens next, and the phone may kill the app while it is there.
void keepPayment(const Payment& payment) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setJson_forKey(platform::Json{{"paySN", payment.paySN},
                                           {"kind", kindName(payment.kind)},
                                           {"account", payment.account},
                                           {"handedOverAt", payment.handedOverAt},
                                           {"checkOwed", payment.checkOwed},
                                           {"paidResults", payment.paidResults}},
                            kPaymentKey);
    defaults.synchronize();
}

// Written at once: the chat app opens next, and the phone may kill the app while it is there.
void forgetKeptPayment() {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.objectExists(kPaymentKey)) return;
    defaults.removeObjectForKey(kPaymentKey);
    defaults.synchronize();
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
    Payment waited = payment;
    waited.checkOwed = false;
    waited.paidResults = 0;
    keepPayment(waited);
}

std::optional<Payment> takePayResult(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payment = keptPayment();
    // Such a result ends the wait, whether it counts or not.
    forgetKeptPayment();
    if (!payment || payment->account != account) return std::nullopt;
    if (platform::now() - payment->handedOverAt > kPaymentWaitSeconds) return std::nullopt;
    return payment;
}

std::optional<Payment> takePaidResult(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payment = keptPayment();
    if (!payment || payment->account != account ||
        platform::now() - payment->handedOverAt > kPaymentWaitSeconds) {
        // Another account's wait, or one too old, answers nothing any more.
        forgetKeptPayment();
        return std::nullopt;
    }
    payment->checkOwed = true;
    ++payment->paidResults;
    keepPayment(*payment);
    return payment;
}

bool paymentCheckAnswered(const Payment& payment, CheckAnswer answer) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto kept = keptPayment();
    if (!kept || kept->paySN != payment.paySN || kept->account != payment.account) return false;
    if (answer == CheckAnswer::paid) {
        forgetKeptPayment();
    } else if (answer == CheckAnswer::notPaid && kept->checkOwed &&
               kept->paidResults == payment.paidResults) {
        kept->checkOwed = false;
        keepPayment(*kept);
    }
    return true;
}

std::optional<Payment> paymentOwingCheck(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto payment = keptPayment();
    if (!payment || !payment->checkOwed || payment->account != account) return std::nullopt;
    if (platform::now() - payment->handedOverAt > kPaymentWaitSeconds) {
        forgetKeptPayment();
        return std::nullopt;
    }
    return payment;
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
    forgetKeptPayment();
}

void forgetForTesting() {
    waiting() = Waiting();
}

}  // namespace chatrequests
