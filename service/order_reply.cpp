#include "service/order_reply.h"

#include <optional>

#include "platform/foundation/text.h"
#include "service/money_amount.h"
#include "service/reply_field.h"
#include "service/shown_value.h"
#include "service/user.h"

namespace {

// A field the record names: its text (a number as its decimal text), none when it is absent, null,
// no text or number, or empty.
std::optional<std::string> namedText(const platform::Json* record, const char* field) {
    auto text = shown::optionalStringOrNumberText(platform::member(record, field));
    if (text && text->empty()) return std::nullopt;
    return text;
}

// Whatever the record names besides its amount is what was chosen.
bool namesOnlyTheChosen(const platform::Json* record, const OrderChosen& chosen) {
    if (namesAnotherAccount(platform::member(record, "UserID"), chosen.account)) return false;
    if (namesAnotherAccount(platform::member(record, "FUserID"), chosen.payee)) return false;
    const auto paySN = namedText(record, "PaySN");
    if (paySN && !chosen.paySN.empty() && *paySN != chosen.paySN) return false;
    // The server makes the message written the red packet's title; a title that does not hold it is
    // another red packet's. Without a message the server words the title itself.
    const std::string message = platform::trim(chosen.title);
    const auto title = namedText(record, "PayTitle");
    return message.empty() || !title || platform::contains(*title, message);
}

}  // namespace

std::optional<std::string> orderNumberOf(const platform::Json* record) {
    return replyfield::id(platform::member(record, "PaySN")).known();
}

bool isOrderChosen(const platform::Json* record, const OrderChosen& chosen) {
    const auto fen = knownFenFromReplyValue(platform::member(record, "Money"));
    return fen && *fen == chosen.fen && namesOnlyTheChosen(record, chosen);
}

bool arePayParametersOf(const platform::Json* record, const OrderChosen& chosen) {
    const platform::Json* money = platform::member(record, "Money");
    if (money && !money->is_null() && knownFenFromReplyValue(money) != chosen.fen) return false;
    return namesOnlyTheChosen(record, chosen);
}

bool namesAnotherAccount(const platform::Json* accountID, const std::string& account) {
    const User::Text named = shown::optionalStringOrNumberText(accountID);
    return User::isAccountID(named) && User::isAccountID(account) && *named != account;
}

RequestFailure notTheOrderChosen() {
    return {RequestFailure::Kind::Refused, kNotTheOrderChosen};
}

bool isNotTheOrderChosen(const RequestFailure& failure) {
    return failure.isRefusal() && failure.message == kNotTheOrderChosen;
}
