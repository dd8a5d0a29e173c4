/*
 * Converts between typed yuan text and whole fen using integers alone, so no rounding creeps in,
 * and reads a reply's amount through the shared field parser.
 */
#include "service/money_amount.h"

#include <cmath>
#include <limits>

#include "platform/foundation/text.h"
#include "service/reply_field.h"

std::optional<int64_t> fenFromYuanText(std::string_view typed) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t yuan = 0;
    int64_t cents = 0;
    int decimals = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c : typed) {
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        seenDigit = true;
        const int digit = c - '0';
        if (seenPoint) {
            if (++decimals > 2) return std::nullopt;
            cents = cents * 10 + digit;
        } else {
            // Keeps yuan * 10 + digit within kMax / 100, checked before multiplying because signed
            // overflow is undefined.
            if (yuan > (kMax / 100 - digit) / 10) return std::nullopt;
            yuan = yuan * 10 + digit;
        }
    }
    // Refuses "" and "."; "5." gives 500 and ".5" gives 50.
    if (!seenDigit) return std::nullopt;
    // A single decimal means tenths: "12.5" has cents 5, made 50, so 1250 fen.
    if (decimals == 1) cents *= 10;
    // At the largest yuan only some cents fit: 92233720368547758.07 passes, .08 does not.
    if (yuan > (kMax - cents) / 100) return std::nullopt;
    return yuan * 100 + cents;
}

std::string yuanText(int64_t fen) {
    // Work on the magnitude as unsigned, so that the smallest int64 has one too.
    const bool negative = fen < 0;
    // Unsigned subtraction wraps to the magnitude: -5 becomes 5 and prints as "-0.05".
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    const uint64_t cents = magnitude % 100;
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}

std::optional<int64_t> knownFenFromReplyValue(const platform::Json* value) {
    return replyfield::amount(value).known();
}
