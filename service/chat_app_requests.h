#pragma once
// The requests the app has handed to the chat app and still waits a result for. The chat app's
// callback URL can be opened by any app or link on the phone, so a result counts only when it
// answers a request this app made and still waits for, and only once:
//   - an authorisation request carries a fresh random `state`, which its result must bring back;
//   - a payment result counts only while a payment the app handed to the chat app is under way, for
//     the account that paid; the payments are kept on disk (in the user defaults), because the
//     phone may kill the app while the user pays in the chat app, and the result then reaches a
//     fresh launch. Only the payment handed over last waits for a result. A result that says "paid"
//     (or one that says neither) starts the server's check: that payment stays kept, owing its check
//     by its own order number, until a check answers that it is paid, or not paid at its last try (a
//     "paid" that the server does not confirm may come from any app while the user still pays, or
//     the server hears of the payment a moment later), whatever payment is handed over after it, for
//     its day. So does a payment whose result stops being waited for before it came (another payment
//     handed over, its sign-in ended): its outcome is not known. A check cut off by a kill is made
//     again at the next launch, and one owed when its sign-in ends waits for its payer's next
//     sign-in. Until a check has reached the server and heard "not paid", a result other than
//     "paid" does not undo it. This list is the one record of every payment whose outcome is not
//     known (a wallet payment's too, below). The list holds one entry per order;
//     a look at one payment costs a look-up, and a batch of check answers one write;
//   - a share result counts only while a web page the app handed to the chat app waits for it.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    std::string account;  // the user id of the sign-in that paid ("" when it had none)
    // Seconds since 1970 by the main loop's wall clock: what a later launch dates the payment by.
    double handedOverAt = 0;
    // Only the server's check tells its outcome: the chat app said "paid" (or a result that says
    // neither), or its result stopped being waited for before it came; no check has said paid yet.
    bool checkOwed = false;
    // The sign-in that paid: a digest of its login key (never the key), set when it is handed over.
    // A payment is its sign-in's whether or not its account id was known when it was made: an
    // account asks for it by id when both ids are known, by this otherwise (paidBy).
    std::string signIn = {};
    // A red packet paid from the wallet: the answer it thanks ("" for any other payment).
    std::string answerID = {};
};

// Whether `payment` is the signed-in account's (`account`, "" while its id is not known): the same
// account id when both are known, the same sign-in (login key) otherwise.
bool paidBy(const Payment& payment, const std::string& account);

// A payment's identity: its order number and the account that paid.
using PaymentKey = std::pair<std::string, std::string>;
inline PaymentKey keyOf(const Payment& payment) {
    return {payment.paySN, payment.account};
}

// How long a payment handed over waits for its result: the user pays in the chat app within
// minutes; a result that comes a day later answers no payment the user is making. Within one run the
// day is elapsed time, whatever the wall clock is set to meanwhile; a payment kept by an earlier
// launch is dated by its wall-clock stamp, and one stamped ahead of the clock is past its day.
inline constexpr double kPaymentWaitSeconds = 24 * 60 * 60;
// A server commonly hears of a payment from the payment provider a moment after the phone: a check
// that does not confirm a "paid" is made again after each of these delays (seconds, each counted
// from the answer before), some 60 seconds in all.
inline constexpr double kPaymentRecheckDelays[] = {5, 10, 15, 30};

// A pay request is about to go to the chat app: its one result is waited for, on disk. A payment
// handed over before is no longer waited for: it stays kept, owing its check (one whose result never
// came included), never replaced or forgotten. Called before
// the request goes: false when the payment could not be written to the file (a full disk), and then
// nothing changed and it must not be handed over, since a kill would lose it (its result and check).
bool paymentHandedOver(const Payment& payment);
// The chat app did not take the pay request kept by paymentHandedOver: nothing waits for it.
void paymentNotHandedOver(const Payment& payment);
// The failure of a payment not handed over because its record could not be kept.
enum class PaymentKeepErrorCode : long { NotKept = 1 };
inline constexpr const char* kPaymentKeepErrorDomain = "PaymentKeepErrorDomain";
constexpr const char* errorDomain(PaymentKeepErrorCode) {
    return kPaymentKeepErrorDomain;
}
// Said when a payment is not handed over because its record could not be kept.
inline constexpr const char* kPaymentNotKept = "手机存储空间不足，无法开始支付，请清理后再试";
// The payment that a payment result other than "paid" (cancelled, failed) answers: the one waited
// for, when it was made by `account` no longer than kPaymentWaitSeconds ago. Once: such a result
// ends the wait (and the payment, unless it owes another account its check), and one too old or of
// another account is answered with none. A payment the chat app called paid is protected from it
// (the result is not taken: none, and the payment stays as it was) while a check of it is under way
// (paymentCheckUnderWay), and until a check has reached the server and its newest check heard "not
// paid": checks that all failed (offline, refused) leave the "paid" standing, owed its check.
std::optional<Payment> takePayResult(const std::string& account);
// The payment that a "paid" result answers, found as takePayResult() finds it; it stays kept, now
// owing its check with the server, until paymentCheckAnswered() hears that it is paid.
std::optional<Payment> takePaidResult(const std::string& account);

// What the server's check of a payment answered: paid, not paid (yet), or nothing (no reply, or a
// refusal, which says nothing of the payment).
enum class CheckAnswer { paid, notPaid, none };
// The check of `payment` answered. Whether the payment still owes its check (same order, same
// account): only then is the answer said; false once the payment is paid, ended, or the sign-in
// ended. Paid ends the payment; any other answer leaves the check owed ("not paid" lets a later
// cancel or failure end it once no check is under way; no answer protects it again).
bool paymentCheckAnswered(const Payment& payment, CheckAnswer answer);
// The answers of several checks, applied together with one write of the kept payments: for each,
// whether its payment still owed its check, as paymentCheckAnswered() says it.
struct CheckResult {
    Payment payment;
    CheckAnswer answer = CheckAnswer::none;
};
std::vector<bool> paymentChecksAnswered(const std::vector<CheckResult>& results);
// The payments of `account`, within their day, whose check is owed: the chat app said "paid" and
// the server has not confirmed it (the app was killed while the check was out, it failed, or the
// server did not know of the payment yet). Oldest first.
std::vector<Payment> paymentsOwingCheck(const std::string& account);
// Whether `payment` (the same order of the same account) is among paymentsOwingCheck(account).
bool paymentOwesCheck(const Payment& payment, const std::string& account);
// Whether the app is checking `payment` now (a check out, or one to be made again shortly): until it
// says otherwise, a result other than "paid" is not taken for it. In memory: a new launch checks
// nothing until it starts.
void setPaymentCheckUnderWay(const Payment& payment, bool underWay);
bool paymentCheckUnderWay(const Payment& payment);

// A payment from the wallet (`qbpay`, a red packet for `payment.answerID`) is about to go: its outcome
// is not known until it is answered or, with no answer, its order's check answers
// (walletPaymentSettled). It is kept with the others, on disk and with its sign-in, for its day, so
// that a kill while it is out, or before its check, does not let the same red packet be paid again
// as if nothing had gone: the next launch and a payment screen opened again for the answer find it.
// It waits for no result of the chat app and owes no chat-app check (paymentsOwingCheck leaves it
// out); a sign-out keeps it for its payer. False when the file could not take it (a full disk):
// nothing changed, and it must not go.
bool walletPaymentOutcomeUnknown(const Payment& payment);
// A check of a wallet payment answered paid or not paid: it is no longer kept.
void walletPaymentSettled(const Payment& payment);
// The last try of a group of checks of `payment` (the same order of the same account) still found it
// not paid: its outcome is known as far as the app can know it, and it holds nothing any more (it is
// not among paymentsOutcomeNotKnown); it still owes its check within its day, so that a later round
// says a late booking paid. A wallet payment not known with no chat-app part is no longer kept. False
// when it was not kept.
bool paymentNotPaidAtLastTry(const Payment& payment);

// A payment of `account` (found as paidBy finds them) whose outcome is not known: a wallet payment
// that went out with no answer, or one handed to the chat app whose result is still waited for, or
// that owes its check (its "paid" the server has not confirmed, a check's "not paid yet" included,
// or its result never came). Oldest first.
struct OutcomeNotKnown {
    Payment payment;
    bool fromWallet = false;
};
std::vector<OutcomeNotKnown> paymentsOutcomeNotKnown(const std::string& account);
// A check of the order answered (paid or not), whichever way it was paid: paid ends the payment (it is
// no longer kept, nor checked again by any launch, even when the disk cannot take the list); not paid
// settles a wallet payment and marks a chat-app payment's check as answered "not paid". False when no
// such payment is kept.
bool paymentOutcomeKnown(const Payment& payment, bool paid);

// Hands the chat app a web page to share and waits for its result; a share handed over earlier is no
// longer waited for. False when the chat app did not take it (nothing waits then).
bool sendShareRequest(const platform::ChatSendMessageRequest& request);
// Whether a share result answers the share waited for. True once: the wait ends.
bool takeShareResult();

// The sign-in the waits were made under has ended: no result is waited for any more (an
// authorisation, a share, a payment's), so that no result acts for a later sign-in (an authorisation
// binding its wallet, a cancel of the old order). Every payment whose outcome is not known stays kept
// with its payer (paymentsOwingCheck gives it to that account alone), to be checked when the payer
// signs in again within the payment's day: one the chat app called paid, and one whose result had not
// come (it owes its check from now on). A sign-out takes a payment off the screen, never off the disk.
void endWaits();

// Nothing waits any more in memory (tests start so; the payments live in the app home's defaults).
void forgetForTesting();
// How many kept entries this process has read from or written to the defaults: what the kept
// payments have cost so far (a launch's work grows with the list, not with its square).
size_t keptPaymentWorkForTesting();

}  // namespace chatrequests
