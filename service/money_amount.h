#pragma once
// Money is kept as an integer number of fen (1 yuan = 100 fen) everywhere: on the wire, in records
// and on screens. Amounts typed in yuan are read exactly, digit by digit, never through a float, and
// fen are shown as fen / 100 and fen % 100.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"

// The fen of an amount typed in yuan: digits with at most one point and at most two digits after
// it ("12.5" -> 1250, "0.5" -> 50, "12." -> 1200, ".5" -> 50, "0" -> 0). Anything else (no digit,
// a second point, a third decimal, a sign, a space, an amount too large for int64) is refused.
std::optional<int64_t> fenFromYuanText(std::string_view typed);

// The yuan of an amount in fen with two decimals: 12345 -> "123.45", 5 -> "0.05", -250 -> "-2.50".
// "%.2f元" and "￥%.2f" of fen / 100 read the same as yuanText(fen) + "元" and "￥" + yuanText(fen).
std::string yuanText(int64_t fen);

// An amount in fen the server wrote so that it can be read (replyfield::amount): a number within
// the range of int64_t (a fraction is cut off), or a text of decimal digits with an optional "-" in
// front and an optional fraction of zeros ("12850.00"). None for anything else: absent, null,
// true/false, a list, an object, "", "abc", "12元", "12.5", 1e30. No amount reads as 0 for want of one.
std::optional<int64_t> knownFenFromReplyValue(const platform::Json* value);
