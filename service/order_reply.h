#pragma once
// An order is paid only for what the user chose. The server answers a new order (a red packet, a
// recharge) and the pay parameters of an order with a record that names it; a record that names
// another amount, receiver, title, account or order number is another order (a mix-up on the server,
// a stale or forged answer), and paying it would pay what the user did not choose. Every order reply
// and every pay-parameters reply is checked here before anything is kept, shown, paid or handed to the
// chat app; one that fails is no order of this payment: nothing is paid and the user is told
// (kNotTheOrderChosen).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/json.h"
#include "service/request_failure.h"

// What the user chose, as the order was asked for.
struct OrderChosen {
    int64_t fen = 0;      // the amount
    std::string account;  // the account signed in that orders ("" while its id is not known)
    std::string payee;    // a red packet's receiver (user id); "" for a recharge
    std::string title;    // the message written for a red packet; "" when none
    std::string paySN;    // the order's number, once the server gave it ("" before)
};

// The number of the order a record names (`PaySN`), read as ids are (replyfield::id): a text that is
// not blank, or an integer in all its digits. None when the record names none, or names it in a way
// that is no number of an order (a blank text, a number past 64 bits or with a fraction, which has
// lost its digits): such a record is no order to pay.
std::optional<std::string> orderNumberOf(const platform::Json* record);

// Whether an order's record (the `datas` of its reply) is the order chosen. It names the amount
// chosen (`Money`, fen, read as amounts are): a record whose amount is missing or cannot be read is
// no order the user chose. Where it names them, the receiver (`FUserID`), the account (`UserID`) and
// the order number (`PaySN`) are the chosen ones, and the title (`PayTitle`) holds the message the
// user wrote. A record naming no account (absent, empty, "0", null) names no other one.
bool isOrderChosen(const platform::Json* record, const OrderChosen& chosen);
// The pay parameters of an order (the `datas` of the "pay" reply) name the order they pay only now
// and then: where they name any of the fields above, each is the chosen one; the amount is checked
// only when they name one.
bool arePayParametersOf(const platform::Json* record, const OrderChosen& chosen);

// Whether a record (a wallet's, an order's) names an account other than `account`: both are account
// ids (User::isAccountID) and they differ. The rule a profile of another account is refused by.
bool namesAnotherAccount(const platform::Json* accountID, const std::string& account);

// Said of an order reply that is not the order chosen; nothing was paid.
inline constexpr const char* kNotTheOrderChosen = "订单与所选金额或收款人不符，未支付";
// The failure an order operation reports for it: a refusal in our words.
RequestFailure notTheOrderChosen();
bool isNotTheOrderChosen(const RequestFailure& failure);
// The error the pay-parameters operation hands its failure block for it.
enum class OrderReplyErrorCode : long { NotTheOrderChosen = 1 };
inline constexpr const char* kOrderReplyErrorDomain = "OrderReplyErrorDomain";
constexpr const char* errorDomain(OrderReplyErrorCode) {
    return kOrderReplyErrorDomain;
}
