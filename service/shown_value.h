#pragma once
// What a row shows for a value from the server, kept as stored text (ListModel, AnswerModel, …) or read
// from a reply: a count as a whole number that is never below 0, and a text that is never "(null)".
// Every row that shows a count, a person's text, an amount or a time goes through these, so a missing
// value or one of the wrong type shows as 0 or empty (or the row's default), never as "NaN", "-1",
// "1e+308", "(null)", "<null>" or the description of a list or an object.
//
//   agree->setTitle("赞同 " + shown::countText(answer.agreeCount));            // "赞同 0" for "-5"
//   fans->setText(shown::countText(expert.fansCount, 999) + "个粉丝");         // "999+个粉丝"
//   name->setText(shown::text(row.name1(), kDefaultNickName));                 // missing: the default

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"

namespace platform {
class ManagedObject;
}

namespace shown {

// A count is a whole number from 0 to 2^64 - 1: the number a text writes (leading white space, then
// decimal digits, a fraction or an exponent: "12" 12, "3.7" 3, "1e+308" the top of the range, "NaN"
// and "abc" 0), 0 when below 0, the top of the range past it. A missing value ("(null)", "<null>",
// none) is 0. count() gives it within int64_t (for arithmetic); countText() writes it whole.
int64_t count(const std::optional<std::string>& stored);
// The same for a reply value, as the count reader reads it (replyfield::count: 1, "1", true and 1.0
// alike, bounded to int64_t); 0 for a count absent or unreadable, as a row shows it.
int64_t count(const platform::Json* value);

// A count kept as text moved by one on the device (one more read, a like given or taken back): the
// count as countText() shows it, plus `step`, never below 0 nor past the top of the range, in decimal
// digits. "1e3" read once more is "1001", never "2"; the top of the range stays the top.
std::string countTextStepped(const std::optional<std::string>& stored, int step);
std::string countTextStepped(const platform::Json* value, int step);

// The count in decimal digits; above `cap`, the cap followed by "+" ("999+").
std::string countText(const std::optional<std::string>& stored, std::optional<int64_t> cap = std::nullopt);
std::string countText(const platform::Json* value, std::optional<int64_t> cap = std::nullopt);
// The same for a count a line shows only when the server sent one (a circle's members): none when
// the value is absent, JSON null or neither a number nor a text, so the line shows nothing rather
// than a count the server never gave.
std::optional<std::string> sentCountText(const platform::Json* value);

// A text: the value as it is, or `fallback` when it is missing ("(null)", none) or JSON null ("<null>").
std::string text(const std::optional<std::string>& stored, std::string_view fallback = {});
// The same for a value read just now (a row's getter): its text is moved, not copied, however long.
std::string text(std::optional<std::string>&& stored, std::string_view fallback = {});
// The same for the stored text of a row's attribute `key`, read in place: no copy of a text that may
// be long (a question) where the reader keeps only part of it. Valid until the row's values next
// change. Throws std::invalid_argument for a key the row's entity does not have.
std::string_view textView(const platform::ManagedObject& row, std::string_view key,
                          std::string_view fallback = {});
// A reply value that is a string or a number: the string as it is, the number in decimal digits;
// `fallback` for anything else (absent, null, true/false, a list or an object). Stricter than
// platform::shownText, which writes true/false, lists and objects in their stored form: this one is for
// a person's texts in a row.
std::string stringOrNumberText(const platform::Json* value, std::string_view fallback = {});
// The same, but none for a value that is neither a string nor a number: for a value whose absence the
// caller tells from an empty text.
std::optional<std::string> optionalStringOrNumberText(const platform::Json* value);
// stringOrNumberText() as a view: of the reply's own string (no copy, however long), of `number` for
// a number (written there), else of `fallback`.
std::string_view stringOrNumberView(const platform::Json* value, std::string& number,
                                    std::string_view fallback = {});

// An amount of money in fen as a row shows it: yuan with two decimals, its sign that of the row's
// direction and of the amount together, never two signs: Plus 100 "+1.00", Plus -100 "-1.00",
// Minus 100 "-1.00", Minus -100 "+1.00", None -100 "-1.00".
enum class AmountSign { None, Plus, Minus };
std::string amountText(int64_t fen, AmountSign direction);

// A server time as a row shows it: the text as it came when it is a server time
// (service/server_time.h, "2016-05-03T12:34:56") or begins with a date ("2016-05-03", "2016-05-03T12:34");
// a Unix time in seconds or milliseconds (replyfield::time) written in that form; none for anything
// else (null, another number, a text that is no time), so an unreadable time shows empty.
std::optional<std::string> serverTimeText(const platform::Json* value);

// Whether stored text stands for no value ("(null)", "<null>" or none).
bool isMissing(const std::optional<std::string>& stored);

}  // namespace shown
