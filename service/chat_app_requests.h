#pragma once
// The requests the app has handed to the chat app and still waits a result for. The chat app's
// callback URL can be opened by any app or link on the phone, so a result counts only when it
// answers a request this app made and still waits for, and only once:
//   - an authorisation request carries a fresh random `state`, which its result must bring back;
//   - a payment result counts only while a payment the app handed to the chat app is under way, for
//     the account that paid; that payment is kept on disk (in the user defaults), because the phone
//     may kill the app while the user pays in the chat app, and the result then reaches a fresh
//     launch. A result that says "paid" only starts the server's check: the payment stays kept
//     until the check answers that it is paid (a "paid" that the server does not confirm may come
//     from any app while the user still pays), and a check cut off by a kill is made again at the
//     next launch;
//   - a share result counts only while a web page the app handed to the chat app waits for it.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
struct ChatSendMessageRequest;
}

namespace chatrequests {

// Sends the chat app an authorisation request (scope "snsapi_userinfo") with a fresh random state
// and waits for its result; a request sent earlier is no longer waited for. False when the chat app
// did not take the request (nothing waits then).
bool sendAuthRequest();
// Whether an authorisation result bringing back `state` answers the request waited for. True once:
// the wait ends. A result with another state, or none, leaves the wait as it is.
bool takeAuthResult(const std::optional<std::string>& state);

// What an order paid through the chat app is for.
enum class PaymentKind { recharge, redPacket };

// A payment handed to the chat app.
struct Payment {
    std::string paySN;  // the order's number, which the check and the cancel name
    PaymentKind kind = PaymentKind::recharge;
    std::string account;      // the user id of the sign-in that paid ("" when it had none)
    double handedOverAt = 0;  // seconds since 1970, by the main loop's clock
    // The chat app said "paid" and the server's check has not answered yet.
    bool checkOwed = false;
    // How many "paid" results came for it: tells an older check's answer from the newest one's.
    int64_t paidResults = 0;
};

// How long a payment handed over waits for its result: the user pays in the chat app within
// minutes; a result that comes a day later answers no payment the user is making.
inline constexpr double kPaymentWaitSeconds = 24 * 60 * 60;

// A pay request went to the chat app: its one result is waited for, on disk. A payment handed over
// before is no longer waited for.
void paymentHandedOver(const Payment& payment);
// The payment that a payment result other than "paid" (cancelled, failed) answers: the one waited
// for, when it was made by `account` no longer than kPaymentWaitSeconds ago. Once: such a result
// ends the wait, and a wait that is too old or another account's is dropped without an answer.
std::optional<Payment> takePayResult(const std::string& account);
// The payment that a "paid" result answers, found as takePayResult() finds it; it stays kept, now
// owing its check with the server, until paymentCheckAnswered() hears that it is paid.
std::optional<Payment> takePaidResult(const std::string& account);

// What the server's check of a payment answered: paid, not paid (yet), or nothing (no reply, or a
// refusal, which says nothing of the payment).
enum class CheckAnswer { paid, notPaid, none };
// The check of `payment` answered. Whether the payment is still kept (same order, same account):
// only then is the answer said; false when another check's answer, a newer payment or the end of the
// sign-in came first. Paid ends the wait; not paid keeps waiting for the chat app's next result
// (within the payment's day), no check owed unless a later "paid" started another check; none leaves
// the check owed.
bool paymentCheckAnswered(const Payment& payment, CheckAnswer answer);
// The payment of `account`, within its day, whose check is owed: the chat app said "paid" but the
// server's check never answered (the app was killed while it was out, or it failed). The app makes
// it again at launch.
std::optional<Payment> paymentOwingCheck(const std::string& account);

// Hands the chat app a web page to share and waits for its result; a share handed over earlier is no
// longer waited for. False when the chat app did not take it (nothing waits then).
bool sendShareRequest(const platform::ChatSendMessageRequest& request);
// Whether a share result answers the share waited for. True once: the wait ends.
bool takeShareResult();

// The sign-in the waits were made under has ended: nothing waits any more (the payment kept on disk
// goes too), so that no result acts for a later sign-in (an authorisation binding its wallet, a
// cancel of the old order).
void endWaits();

// Nothing waits any more in memory (tests start so; the payment lives in the app home's defaults).
void forgetForTesting();

}  // namespace chatrequests
