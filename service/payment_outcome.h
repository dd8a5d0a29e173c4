#pragma once
// The one reader of what an answer says about a payment: paid, not paid, or not known. Every path
// that learns a payment's outcome reads it here: the wallet payment's reply (`qbpay`), the order's
// check (`ckcc`, whoever makes it: the payment screen, the checks made again, the application
// delegate's checks of the chat app's "paid") and the chat app's result. Only a plain yes or no
// decides: anything else (no flag, null, "", "true", "1.0", an object, no code, a code the app does
// not know) is not known, and a payment whose outcome is not known stays held and is checked again,
// as one whose request got no reply.

#include "platform/foundation/json.h"
#include "platform/wechat/chat_app_types.h"

class ServiceReply;

enum class PaymentOutcome { paid, notPaid, notKnown };

namespace paymentoutcome {

// A flag of the server as it says yes or no: the number 1 (1.0 is that number), the text "1" or true
// is yes (paid); the number 0, the text "0" or false is no (not paid); any other value (another
// number, any other text, null, an object, a list), or none, says neither.
PaymentOutcome ofFlag(const platform::Json* flag);

// The reply to an order's check: with `code` "200", what its flag (`datas`) says. A reply that
// passes no "200" is a refusal, which says nothing of the payment either: not known.
PaymentOutcome ofCheck(const ServiceReply& reply);

// The reply to a payment from the wallet: `code` "200" is paid; a code the server refuses with (a
// negative number, or one of 400 to 599, as a number or its text) is not paid; any other (no code,
// null, a text that is no such number, another number) is not known.
PaymentOutcome ofWalletPayment(const ServiceReply& reply);

// The chat app's result for a payment: its "paid" (which only the server's check confirms), its
// "cancelled" and its failures are known to it; a code it does not define is not known.
PaymentOutcome ofChatAppResult(platform::ChatAppErrorCode errCode);

}  // namespace paymentoutcome
