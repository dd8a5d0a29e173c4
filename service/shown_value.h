#pragma once
// What a row shows for a value from the server, kept as stored text (ListModel, AnswerModel, …) or read
// from a reply: a count as a whole number that is never below 0, and a text that is never "(null)".
// Every row that shows a count or a person's text goes through these, so a missing value or one of
// the wrong type shows as 0 or empty (or the row's default), never as "NaN", "-1", "1e+308" or "(null)".
//
//   agree->setTitle("赞同 " + shown::countText(answer.agreeCount));            // "赞同 0" for "-5"
//   fans->setText(shown::countText(expert.fansCount, 999) + "个粉丝");         // "999+个粉丝"
//   name->setText(shown::text(row.name1(), kDefaultNickName));                 // missing: the default

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"

namespace shown {

// A count: the integer value of the text (leading white space, a sign, then the decimal digits; 0
// without any: "12" 12, "3.7" 3, "1e+308" 1, "NaN" 0), and 0 when below 0. A missing value ("(null)",
// "<null>", none) is 0.
int64_t count(const std::optional<std::string>& stored);
// The same for a reply value: a number's whole part, a text's integer value; anything else is 0.
int64_t count(const platform::Json* value);

// The count in decimal digits; above `cap`, the cap followed by "+" ("999+").
std::string countText(const std::optional<std::string>& stored, std::optional<int64_t> cap = std::nullopt);
std::string countText(const platform::Json* value, std::optional<int64_t> cap = std::nullopt);

// A text: the value as it is, or `fallback` when it is missing ("(null)", none) or JSON null ("<null>").
std::string text(const std::optional<std::string>& stored, std::string_view fallback = {});
// The same for a reply value: a text as it is, a number in decimal digits; `fallback` for anything
// else (absent, null, true/false, a list or an object). Stricter than platform::shownText, which
// writes true/false, lists and objects in their stored form: this one is for a person's texts in a row.
std::string text(const platform::Json* value, std::string_view fallback = {});

// Whether stored text stands for no value ("(null)", "<null>" or none).
bool isMissing(const std::optional<std::string>& stored);

}  // namespace shown
