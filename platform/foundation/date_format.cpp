/*
 * Converts between seconds since 1970 and local calendar text, both directions driven by the same
 * token list. formatDate breaks the date down with toLocal and writes out each token; parseDate
 * walks the tokens over the text, fills a DateComponents and passes it to dateFromComponents,
 * which checks the ranges before mktime computes the seconds. Fractions of a second travel apart
 * from the calendar fields, because std::tm holds whole seconds only.
 */
#include "platform/foundation/date_format.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

struct LocalTime {
    std::tm tm{};
    int millis = 0;
};

LocalTime toLocal(double date) {
    // Floor rather than truncation keeps the fraction non-negative before 1970: -0.25 splits into
    // second -1 and 750 ms.
    const double whole = std::floor(date);
    LocalTime out;
    out.millis = static_cast<int>(std::floor((date - whole) * 1000.0));
    // A tiny negative date such as -1e-20 floors to -1, and the difference rounds to exactly 1.0,
    // giving 1000; the clamp keeps the field to three digits.
    if (out.millis > 999) out.millis = 999;
    std::time_t t = static_cast<std::time_t>(whole);
    localtime_r(&t, &out.tm);
    return out;
}

struct Token {
    char letter;  // 0 for literal text
    size_t count;
    std::string text;  // literal text
};

// Splits a pattern into runs of one field letter and stretches of literal text: "yyyy-MM" becomes
// y×4, "-", M×2. Letters outside the handled set become literals.
std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    auto literal = [&](std::string_view s) {
        // Adjacent literal pieces join into one token, so quoted and unquoted text side by side is
        // matched as a whole.
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({0, 0, ""});
        tokens.back().text.append(s);
    };
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                literal("'");
                i += 2;
                continue;
            }
            // Inside quotes a doubled quote stands for one quote and a single one ends the run.
            // Without a closing quote the literal extends to the end of the pattern.
            size_t end = i + 1;
            std::string quoted;
            while (end < pattern.size()) {
                if (pattern[end] == '\'') {
                    if (end + 1 < pattern.size() && pattern[end + 1] == '\'') {
                        quoted += '\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                quoted += pattern[end++];
            }
            literal(quoted);
            i = end + 1;
        } else if (c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's' || c == 'S') {
            size_t n = 1;
            while (i + n < pattern.size() && pattern[i + n] == c) ++n;
            tokens.push_back({c, n, ""});
            i += n;
        } else {
            literal(pattern.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

// The sign is not counted in the width: 7 at width 4 gives "0007", -7 gives "-0007". Longer
// numbers are never cut.
std::string padded(int value, size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table directly, so callers must have checked that it is 1 to 12.
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

double now() {
    return RunLoop::main().now();
}

std::string formatDate(double date, std::string_view pattern) {
    const LocalTime local = toLocal(date);
    const std::tm& tm = local.tm;
    std::string out;
    for (const Token& t : tokenize(pattern)) {
        // Three or more letters still pad to two digits; only the year and the milliseconds use
        // the full count.
        const size_t width = t.count >= 2 ? 2 : 1;
        switch (t.letter) {
            case 0:
                out += t.text;
                break;
            case 'y':
                out +=
                    t.count == 2 ? padded((tm.tm_year + 1900) % 100, 2) : padded(tm.tm_year + 1900, t.count);
                break;
            case 'M':
                out += padded(tm.tm_mon + 1, width);
                break;
            case 'd':
                out += padded(tm.tm_mday, width);
                break;
            case 'H':
                out += padded(tm.tm_hour, width);
                break;
            case 'm':
                out += padded(tm.tm_min, width);
                break;
            case 's':
                out += padded(tm.tm_sec, width);
                break;
            case 'S': {
                // Padding to three digits first makes the cut take leading decimals: 45 ms is
                // "045", so SS writes "04" and SSSSS writes "04500".
                std::string ms = padded(local.millis, 3);
                out += t.count <= 3 ? ms.substr(0, t.count) : ms + std::string(t.count - 3, '0');
                break;
            }
        }
    }
    return out;
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern) {
    DateComponents c{1970, 1, 1, 0, 0, 0, 0};
    double fraction = 0;
    size_t pos = 0;
    for (const Token& t : tokenize(pattern)) {
        if (t.letter == 0) {
            if (text.substr(pos, t.text.size()) != t.text) return std::nullopt;
            pos += t.text.size();
            continue;
        }
        // The width limit lets fields stand without separators: "20240315" under yyyyMMdd reads
        // 2024, 03 and 15. A single M or d still accepts two digits.
        size_t maxDigits = t.letter == 'y' ? (t.count == 2 ? 2 : 4) : (t.letter == 'S' ? t.count : 2);
        if (t.letter == 'y' && t.count > 4) maxDigits = t.count;
        size_t n = 0;
        long value = 0;
        while (n < maxDigits && pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9') {
            value = value * 10 + (text[pos + n] - '0');
            ++n;
        }
        if (n == 0) return std::nullopt;
        pos += n;
        switch (t.letter) {
            case 'y':
                c.year = static_cast<int>(t.count == 2 ? 2000 + value : value);
                break;
            case 'M':
                c.month = static_cast<int>(value);
                break;
            case 'd':
                c.day = static_cast<int>(value);
                break;
            case 'H':
                c.hour = static_cast<int>(value);
                break;
            case 'm':
                c.minute = static_cast<int>(value);
                break;
            case 's':
                c.second = static_cast<int>(value);
                break;
            case 'S':
                // Scaled by the digits actually read, so both "5" and "500" under SSS mean half a
                // second.
                fraction = static_cast<double>(value) / std::pow(10.0, static_cast<double>(n));
                break;
        }
    }
    // Text left over after the last token is a mismatch, not ignored.
    if (pos != text.size()) return std::nullopt;
    auto date = dateFromComponents(c);
    if (!date) return std::nullopt;
    return *date + fraction;
}

DateComponents dateComponents(double date) {
    const std::tm tm = toLocal(date).tm;
    // std::tm counts years from 1900, months from 0 and weekdays from Sunday as 0, hence the
    // offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday + 1};
}

std::optional<double> dateFromComponents(const DateComponents& c) {
    // mktime would silently normalise 30 February into March, so impossible values are refused
    // beforehand. The month test comes first because daysInMonth relies on it.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month)) return std::nullopt;
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;  // let the zone rules decide
    const std::time_t t = std::mktime(&tm);
    return static_cast<double>(t);
}

double startOfDay(double date) {
    // Going through the components instead of subtracting a remainder of 86400 respects the zone
    // offset and days that are 23 or 25 hours long.
    DateComponents c = dateComponents(date);
    c.hour = c.minute = c.second = 0;
    return dateFromComponents(c).value_or(std::floor(date));
}

}  // namespace platform
