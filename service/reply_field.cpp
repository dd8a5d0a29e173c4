/*
 * Turns one JSON value from a server reply into a flag, count, id, amount, time, list or record,
 * saying whether it was a value, absent or unreadable. Each JSON reader tests for absence before
 * it touches the value, then branches on the JSON type, and what no branch accepts ends as
 * unreadable. The text parsers in the unnamed namespace signal failure with an empty optional,
 * which the public readers map to unreadable. Integers and plain digit texts stay out of double
 * where exactness matters, since a double cannot hold every 64-bit number. Nothing here keeps
 * state between calls.
 */
#include "service/reply_field.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/foundation/text.h"
#include "service/request_failure.h"
#include "service/server_time.h"

namespace replyfield {

namespace {

constexpr int64_t kMostSigned = std::numeric_limits<int64_t>::max();

// Returns a view into the caller's storage, so it must not outlive that text. The casts to
// unsigned char matter: std::isspace is undefined for a negative char, which UTF-8 bytes can be.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// An empty text is not digits, so a lone "-" fails in signedDigits once its sign is removed.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number bounded to a count's range: below 0 is 0, past the top the top; NaN is none.
std::optional<int64_t> boundedCount(double d) {
    if (std::isnan(d)) return std::nullopt;
    if (d < 1) return 0;
    // The literal rounds to 2^63 as a double, one past the largest int64_t, so whatever passes
    // this test can be cast without overflow.
    if (d >= 9223372036854775807.0) return kMostSigned;
    return static_cast<int64_t>(std::floor(d));
}

// Digits with an optional "-" in front, read exactly within int64_t; none past its range.
std::optional<int64_t> signedDigits(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (!allDigits(text)) return std::nullopt;
    uint64_t magnitude = 0;
    for (char c : text) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so magnitude never exceeds 2^63, the size of the lowest
        // int64_t. With 922337203685477580 read so far, a next digit of 8 gives exactly 2^63 and
        // passes; a 9 lowers the quotient to 922337203685477579 and is refused.
        if (magnitude > (static_cast<uint64_t>(kMostSigned) + 1 - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // 2^63 fits only with a minus sign; without one it is out of range.
    if (!negative && magnitude > static_cast<uint64_t>(kMostSigned)) return std::nullopt;
    // Negates while still unsigned, where wrapping is defined; negating 2^63 as an int64_t would
    // overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// A decimal number as text: digits with an optional sign, fraction and exponent ("12", "-3", "3.0",
// ".5", "1e3"), nothing else.
bool isDecimalNumber(std::string_view text) {
    // One digit counter spans both sides of the point, so "5." and ".5" pass while "." does not.
    // Reaching the end of the text is required too: "12个" stops after the 2 and fails.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}

// A count written in decimal digits: read exactly (a long run of digits is bounded, not rounded).
std::optional<int64_t> countOfText(std::string_view text) {
    text = trimmed(text);
    if (!isDecimalNumber(text)) return std::nullopt;
    std::string_view whole = text;
    if (!whole.empty() && whole.front() == '+') whole.remove_prefix(1);
    if (allDigits(whole)) {
        if (auto exact = signedDigits(whole)) return *exact;
        // Only digits are left here, so signedDigits can have failed only by overflow, and the
        // count takes the top value.
        return kMostSigned;
    }
    // Texts with a minus, fraction or exponent come here: "-3" gives 0, "3.7" gives 3 and "1e3"
    // gives 1000.
    return boundedCount(platform::doubleValue(text));
}

// A Unix time of 10 digits (seconds) or 13 (milliseconds).
std::optional<double> unixTime(std::string_view digits) {
    if (!allDigits(digits)) return std::nullopt;
    // Dereferencing is sound: the text is all digits, and 10 or 13 of them always fit in int64_t.
    if (digits.size() == 10) return static_cast<double>(*signedDigits(digits));
    if (digits.size() == 13) return std::floor(static_cast<double>(*signedDigits(digits)) / 1000.0);
    return std::nullopt;
}

}  // namespace

// Must come before any use of the pointer, as it also covers null.
bool isAbsent(const platform::Json* value) {
    return !value || value->is_null();
}

// Texts are matched exactly, without trimming or folding case, so " 1" and "TRUE" are unreadable.
Read<bool> flag(const platform::Json* value) {
    if (isAbsent(value)) return Read<bool>::absent();
    if (value->is_boolean()) return Read<bool>::of(value->get<bool>());
    if (value->is_number()) {
        const double d = value->get<double>();
        if (d == 1) return Read<bool>::of(true);
        if (d == 0) return Read<bool>::of(false);
        return Read<bool>::unreadable();
    }
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (text == "1" || text == "true") return Read<bool>::of(true);
        if (text == "0" || text == "false") return Read<bool>::of(false);
    }
    return Read<bool>::unreadable();
}

Read<int64_t> count(const platform::Json* value) {
    if (isAbsent(value)) return Read<int64_t>::absent();
    if (value->is_boolean()) return Read<int64_t>::of(value->get<bool>() ? 1 : 0);
    // Unsigned first: nlohmann counts an unsigned number as an integer too.
    if (value->is_number_unsigned()) {
        const uint64_t n = value->get<uint64_t>();
        return Read<int64_t>::of(n > static_cast<uint64_t>(kMostSigned) ? kMostSigned
                                                                        : static_cast<int64_t>(n));
    }
    // Only signed integers get this far, and a negative one becomes 0.
    if (value->is_number_integer()) return Read<int64_t>::of(std::max<int64_t>(value->get<int64_t>(), 0));
    std::optional<int64_t> n;
    if (value->is_number_float()) n = boundedCount(value->get<double>());
    if (value->is_string()) n = countOfText(value->get_ref<const std::string&>());
    return n ? Read<int64_t>::of(*n) : Read<int64_t>::unreadable();
}

Read<std::string> id(const platform::Json* value) {
    if (isAbsent(value)) return Read<std::string>::absent();
    if (value->is_number_integer()) return Read<std::string>::of(platform::describe(*value));
    // Trimming only decides whether the text is blank; the id keeps its white space, so " 12" is a
    // readable id that idNumber then finds unreadable.
    if (value->is_string() && !trimmed(value->get_ref<const std::string&>()).empty())
        return Read<std::string>::of(value->get<std::string>());
    return Read<std::string>::unreadable();
}

Read<int64_t> idNumber(const platform::Json* value) {
    const Read<std::string> text = id(value);
    if (!text.has()) return text.isAbsent() ? Read<int64_t>::absent() : Read<int64_t>::unreadable();
    // The id is never empty here, so the text overload cannot answer absent for it.
    return idNumber(std::string_view(*text));
}

Read<int64_t> idNumber(std::string_view kept) {
    if (kept.empty()) return Read<int64_t>::absent();
    const auto n = signedDigits(kept);
    return n ? Read<int64_t>::of(*n) : Read<int64_t>::unreadable();
}

Read<int64_t> amount(const platform::Json* value) {
    if (isAbsent(value)) return Read<int64_t>::absent();
    if (value->is_number()) {
        const auto fen = platform::integerOf(*value);
        return fen ? Read<int64_t>::of(*fen) : Read<int64_t>::unreadable();
    }
    if (!value->is_string()) return Read<int64_t>::unreadable();
    std::string_view text = value->get_ref<const std::string&>();
    // A fraction of zeros adds nothing: "12850.00" is 12850 fen.
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        // "12." has an empty fraction and passes as 12, while ".00" leaves no digits before the
        // point and is unreadable.
        if (fraction.find_first_not_of('0') != std::string_view::npos) return Read<int64_t>::unreadable();
        text = text.substr(0, point);
    }
    const auto fen = signedDigits(text);
    return fen ? Read<int64_t>::of(*fen) : Read<int64_t>::unreadable();
}

// Placeholder texts are tested first, then the server's date format, then a run of 10 or 13
// digits.
Read<double> time(std::string_view stored) {
    if (stored.empty() || stored == "(null)" || stored == "<null>") return Read<double>::absent();
    if (auto date = serverTimeDate(stored)) return Read<double>::of(*date);
    if (auto date = unixTime(stored)) return Read<double>::of(*date);
    return Read<double>::unreadable();
}

Read<double> time(const platform::Json* value) {
    if (isAbsent(value)) return Read<double>::absent();
    // Going through the text applies the same digit-count rule to numbers. The temporary string
    // lives until the call returns, and the result holds no view of it.
    if (value->is_number_integer()) return time(std::string_view(platform::describe(*value)));
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // An empty text in a reply is unreadable, whereas the stored-text overload would call it
        // absent.
        return text.empty() ? Read<double>::unreadable() : time(std::string_view(text));
    }
    return Read<double>::unreadable();
}

Read<const platform::Json*> list(const platform::Json* reply, const char* inDatas) {
    using R = Read<const platform::Json*>;
    // A refusal is settled before `datas` is looked at, so entries sent along with one are not
    // used.
    if (!reply || !reply->is_object() || replyRefuses(*reply)) return R::absent();
    const platform::Json* datas = platform::member(reply, "datas");
    const platform::Json* entries = inDatas ? platform::member(datas, inDatas) : datas;
    if (isAbsent(entries)) return R::absent();
    // The result points at the entries rather than copying them, so the reply must outlive it.
    return entries->is_array() ? R::of(entries) : R::unreadable();
}

Read<const platform::Json*> record(const platform::Json* reply) {
    using R = Read<const platform::Json*>;
    if (!reply || !reply->is_object() || replyRefuses(*reply)) return R::absent();
    const platform::Json* datas = platform::member(reply, "datas");
    if (isAbsent(datas)) return R::absent();
    return datas->is_object() ? R::of(datas) : R::unreadable();
}

}  // namespace replyfield
