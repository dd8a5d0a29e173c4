/*
 * Turns stored texts and raw reply values into what a screen shows, with a defined result for
 * missing or unreadable input. Count texts share one path: wholeCount() brings either kind of
 * input to a uint64_t that stops at its limits, then writeCount() or steppedCount() writes it.
 * Texts, amounts and times have their own functions, and no state is kept between calls. The
 * functions that return a view copy no stored text, so what they point into must outlive the view.
 */
#include "service/shown_value.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object.h"
#include "service/money_amount.h"
#include "service/reply_field.h"
#include "service/server_time.h"

namespace shown {

namespace {

constexpr uint64_t kMostCount = std::numeric_limits<uint64_t>::max();

// An empty text is not missing: text() returns it as it is, without the fallback.
bool isMissingText(std::optional<std::string_view> stored) {
    return !stored || *stored == "(null)" || *stored == "<null>";
}

// The whole part of a number within the range of a count: 0 below 1 (and NaN), the top of the
// range from 2^64 on (1e308, infinity), never wrapped.
uint64_t wholePart(double d) {
    // Written as a negated test because NaN fails every comparison; `d < 1` would let it through
    // to the cast.
    if (!(d >= 1)) return 0;
    // The largest uint64_t has no exact double and would round up to this value. Casting a double
    // this large is undefined, so the test has to come before the cast.
    if (d >= 18446744073709551616.0) return kMostCount;
    return static_cast<uint64_t>(std::floor(d));
}

// A count read from text: decimal digits exactly (at the top of the range past it), and a text
// written with a fraction or an exponent ("3.7", "1e+308") by the number it writes.
uint64_t wholeCountOfText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // A count is never negative, so "-3" reads as 0.
    if (i < text.size() && text[i] == '-') return 0;
    if (i < text.size() && text[i] == '+') ++i;
    uint64_t n = 0;
    bool overflow = false;
    const size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, so n cannot wrap. With 1844674407370955161 read so far, a
        // next digit 5 just fits and a 6 overflows; from then on n stays at the top.
        if (n > (kMostCount - digit) / 10) overflow = true;
        n = overflow ? kMostCount : n * 10 + digit;
    }
    // Any other character ends the number, so "12abc" is 12. Without a digit in front, a point or
    // an exponent is not read and the count is 0.
    if (i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E') && i > first) {
        // The whole text is read again, not just the rest: "1e3" left n at 1 and gives 1000 here.
        const uint64_t written = wholePart(platform::doubleValue(text));
        // Below 2^53 a double holds the digits exactly, so its value stands, even when smaller:
        // "5e-1" gives 0, not 5. From there on it may round down: "9007199254740993.0" reads as
        // 9007199254740992, and the larger n keeps the last digit.
        return n < (uint64_t{1} << 53) ? written : std::max(n, written);
    }
    return n;
}

uint64_t wholeCount(const std::optional<std::string>& stored) {
    if (isMissing(stored)) return 0;
    return wholeCountOfText(*stored);
}

uint64_t wholeCount(const platform::Json* value) {
    if (!value) return 0;
    // Unsigned first: nlohmann counts an unsigned number as an integer too.
    if (value->is_number_unsigned()) return value->get<uint64_t>();
    // Raised to 0 before the cast, which would turn -1 into the largest count.
    if (value->is_number_integer()) return static_cast<uint64_t>(std::max<int64_t>(value->get<int64_t>(), 0));
    if (value->is_number_float()) return wholePart(value->get<double>());
    if (value->is_string()) return wholeCountOfText(value->get_ref<const std::string&>());
    return 0;
}

int64_t withinSigned(uint64_t n) {
    // Capped before the cast: 2^63 gives 9223372036854775807 and not a negative number.
    return static_cast<int64_t>(std::min<uint64_t>(n, std::numeric_limits<int64_t>::max()));
}

std::string writeCount(uint64_t n, std::optional<int64_t> cap) {
    // With a cap of 99, 99 is written "99" and 100 "99+". A negative cap counts as none; it is
    // tested before the cast, which would make it huge.
    if (cap && *cap >= 0 && n > static_cast<uint64_t>(*cap)) return std::to_string(*cap) + "+";
    return std::to_string(n);
}

// "yyyy-MM-dd" with a month and a day that can be, alone or followed by the separator of a time.
bool startsWithDate(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    // The day is not checked against its month: "2016-02-31" passes, "2016-13-01" does not.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return text.size() == 10 || text[10] == 'T' || text[10] == ' ';
}

}  // namespace

bool isMissing(const std::optional<std::string>& stored) {
    return isMissingText(stored ? std::optional<std::string_view>(*stored) : std::nullopt);
}

int64_t count(const std::optional<std::string>& stored) {
    return withinSigned(wholeCount(stored));
}

int64_t count(const platform::Json* value) {
    // What a row shows for a count the reply does not carry, or carries unreadably, is 0.
    return replyfield::count(value).known().value_or(0);
}

namespace {

std::string steppedCount(uint64_t n, int step) {
    // Widened before negating, since the lowest int has no positive counterpart in an int.
    const uint64_t by = static_cast<uint64_t>(step < 0 ? -static_cast<int64_t>(step) : step);
    // Stops at 0 in place of wrapping: 3 stepped by -5 gives "0".
    if (step < 0) return std::to_string(n > by ? n - by : 0);
    // Compares with the room left, as n + by could itself wrap.
    return std::to_string(n > kMostCount - by ? kMostCount : n + by);
}

}  // namespace

std::string countTextStepped(const std::optional<std::string>& stored, int step) {
    return steppedCount(wholeCount(stored), step);
}

std::string countTextStepped(const platform::Json* value, int step) {
    return steppedCount(wholeCount(value), step);
}

std::string countText(const std::optional<std::string>& stored, std::optional<int64_t> cap) {
    return writeCount(wholeCount(stored), cap);
}

std::string countText(const platform::Json* value, std::optional<int64_t> cap) {
    return writeCount(wholeCount(value), cap);
}

std::optional<std::string> sentCountText(const platform::Json* value) {
    // None tells the caller that no count was sent, as for null or a boolean, whereas an
    // unreadable text such as "abc" gives "0".
    if (!value || !(value->is_number() || value->is_string())) return std::nullopt;
    return countText(value);
}

std::string text(const std::optional<std::string>& stored, std::string_view fallback) {
    if (isMissing(stored)) return std::string(fallback);
    return *stored;
}

std::string text(std::optional<std::string>&& stored, std::string_view fallback) {
    if (isMissing(stored)) return std::string(fallback);
    // Moves the text out, so the caller's string should not be read afterwards.
    return std::move(*stored);
}

std::string_view textView(const platform::ManagedObject& row, std::string_view key,
                          std::string_view fallback) {
    const auto index = row.entity().attributeIndex(key);
    // A key the entity lacks is a programming error and throws; only a missing value takes the
    // fallback.
    if (!index) throw std::invalid_argument("no attribute " + std::string(key));
    const auto stored = row.valueAt(*index);
    if (isMissingText(stored)) return fallback;
    return *stored;
}

std::string stringOrNumberText(const platform::Json* value, std::string_view fallback) {
    return optionalStringOrNumberText(value).value_or(std::string(fallback));
}

std::optional<std::string> optionalStringOrNumberText(const platform::Json* value) {
    if (value && (value->is_string() || value->is_number())) return platform::describe(*value);
    return std::nullopt;
}

// A text is viewed where it lies in the JSON value. A number has no text there, so it is written
// into `number`, which the caller must keep, and not reuse, while the view is in use.
std::string_view stringOrNumberView(const platform::Json* value, std::string& number,
                                    std::string_view fallback) {
    if (value && value->is_string()) return value->get_ref<const std::string&>();
    if (!value || !value->is_number()) return fallback;
    number = platform::describe(*value);
    return number;
}

std::string amountText(int64_t fen, AmountSign direction) {
    const std::string written = yuanText(fen);
    const bool negative = fen < 0;
    // Relies on yuanText() starting a negative amount with a one-byte sign.
    const std::string magnitude = negative ? written.substr(1) : written;
    switch (direction) {
        case AmountSign::Plus:
            // A negative amount turns the direction round: -500 fen gets "-" under Plus and "+"
            // under Minus.
            return (negative ? "-" : "+") + magnitude;
        case AmountSign::Minus:
            return (negative ? "+" : "-") + magnitude;
        case AmountSign::None:
            break;
    }
    return written;
}

std::optional<std::string> serverTimeText(const platform::Json* value) {
    if (value && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // Either test is enough, and the text goes out as sent, fraction included.
        // "2016-05-12T07:20" has no seconds for serverTimeDate() but passes as starting with a
        // date.
        if (serverTimeDate(text) || startsWithDate(text)) return text;
    }
    // A Unix time (seconds or milliseconds) is shown in the server's form of a time.
    const auto date = replyfield::time(value);
    if (!date.has()) return std::nullopt;
    return platform::formatDate(*date, "yyyy-MM-dd'T'HH:mm:ss");
}

}  // namespace shown
