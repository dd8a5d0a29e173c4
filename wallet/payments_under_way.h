#pragma once
// The red packets paid whose outcome is not known yet, whichever way they were paid: from the wallet
// (`qbpay` went out and got no answer) or through the chat app (handed over, its result or the
// server's check of its "paid" still to come). One table for the app, by the answer each thanks:
// each payment is its answer's act under way (ActsUnderWay, ItemAct::Kind::redPacketPay), so every
// 确认支付 of that answer stays off, on any screen, until a check of its order says paid or not paid.
// It is its payer's (a screen shown to another sign-in drops it from the table, never from the
// disk), and it is kept on disk with its payer by service/chat_app_requests.h, so that the next
// launch, or its payer's next sign-in, takes it again (takeKept).
//
// A payment whose outcome is not known is checked (`ckcc`, one check at a time each) whenever it can
// be: when its payment screen opens, when the network comes back and when the app comes to the
// front (checkAll), and at launch and sign-in. A check that gets no answer, fails at once or is
// refused says nothing of the payment: the payment stays under way and is checked again at the next
// of those moments. A check answers for what was known when it went: its "not paid" says nothing of
// a payment the chat app has called paid since. A payment the application delegate is checking already (the
// chat app's "paid") is left to it; its answers come here (answered). Main thread only.

#include <memory>
#include <string>

#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"
#include "service/chat_app_requests.h"

namespace payments {

// The payment of the red packet for `payment.answerID` went out (`fromWallet`: from the wallet) or
// was handed to the chat app, and its outcome is not known: it stays its answer's act under way.
// `hold` is the act's hold taken at the tap (null: taken here, unless the act is under way already);
// for a red packet with no answer id the caller's hold (its own 确认支付) is kept instead. A payment
// of the same order already in the table stays as it is.
void outcomeNotKnown(const chatrequests::Payment& payment, bool fromWallet,
                     std::shared_ptr<platform::BusyHold> hold = nullptr);
// Whether a payment of `answerID` is in the table.
bool isUnderWay(const std::string& answerID);
// A payment screen of the answer opens: a payment of another sign-in is dropped from the table, a
// kept one of the signed-in payer is taken again, and while one is under way `send` stays disabled
// and its order is checked. `toastView` is where its outcome is said (the window when gone).
void screenOpened(const std::string& answerID, platform::Button& send,
                  std::weak_ptr<platform::View> toastView);
// Checks the order of the answer's payment, unless a check of it is out or the application delegate
// checks it; the outcome is said on `toastView` (the window when gone).
void check(const std::string& answerID, std::weak_ptr<platform::View> toastView = {});
// Every payment of the signed-in payer in the table is checked: the network is back, the app comes
// to the front.
void checkAll();
// At launch and at each change of sign-in: payments of a sign-in that ended leave the table (kept on
// disk for their payer); those kept on disk for the signed-in payer are taken again, and those paid
// from the wallet checked.
void takeKept();
// The application delegate's check of a chat-app payment answered paid, or not paid after its last
// try; its result "cancelled" or "failed" counts as not paid. The payment's hold lets go; nothing is
// said here (the delegate says it).
void answered(const chatrequests::Payment& payment, bool paid);

// Said when a check says a wallet payment was paid, or was not.
constexpr const char* kPaid = "支付成功！";
constexpr const char* kNotPaid = "支付失败！";

// The table is empty (tests start so).
void forgetForTesting();

}  // namespace payments
