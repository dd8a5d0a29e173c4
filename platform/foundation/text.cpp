#include "platform/foundation/text.h"

#include <locale.h>
#include <re2/re2.h>
#include <stdlib.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/foundation/utf8.h"

namespace platform {

namespace {

struct Char {
    size_t start;  // byte offset
    size_t bytes;  // byte length
    char32_t cp;   // code point, U+FFFD for an invalid byte
    bool valid;
    size_t units() const { return cp >= 0x10000 ? 2 : 1; }
};

Char decodeAt(std::string_view s, size_t pos) {
    const Utf8Char c = decodeUtf8At(s, pos);
    return {pos, c.bytes, c.value, c.valid};
}

// Calls f(Char, unitOffset) for each character; stops when f returns false.
template <class F>
void forEachChar(std::string_view s, F f) {
    size_t unit = 0;
    for (size_t pos = 0; pos < s.size();) {
        Char c = decodeAt(s, pos);
        if (!f(c, unit)) return;
        unit += c.units();
        pos += c.bytes;
    }
}

// How many bytes at the start of `s` are ASCII: each is one character of one UTF-16 unit, so texts
// that are all ASCII (times, ids, addresses of pictures) are counted and cut by bytes.
size_t asciiPrefixLength(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && static_cast<unsigned char>(s[n]) < 0x80) ++n;
    return n;
}

// The Braille pattern with no dots: an empty cell, drawn as blank or as an empty box.
constexpr char32_t kBlankBraillePattern = 0x2800;
// No combining mark comes before U+0300.
constexpr char32_t kFirstCombiningMark = 0x0300;

bool isWhiteSpaceOrLineEnd(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// A character that shows nothing to read by itself: white space and line ends, control characters,
// and the characters a font draws as nothing (Unicode's default ignorable code points: zero-width
// spaces and joiners, the byte order mark, direction marks and embeddings, the soft hyphen,
// variation selectors, Hangul fillers, tags, invisible operators and the rest of the format
// characters among them).
bool showsNothing(char32_t cp) {
    if (isWhiteSpaceOrLineEnd(cp) || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
    static constexpr std::pair<char32_t, char32_t> kIgnorable[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [first, last] : kIgnorable)
        if (cp >= first && cp <= last) return true;
    return false;
}

// A mark that combines with the character before it (accents, vowel signs, enclosing marks): with
// nothing readable to sit on, a font draws it alone on a dotted circle, or as nothing.
bool isCombiningMark(std::string_view character) {
    static const re2::RE2 mark("\\p{M}");
    return RE2::FullMatch(re2::StringPiece(character.data(), character.size()), mark);
}

// Whether no character of `s` shows anything to read (an invalid byte shows as a replacement mark):
// characters that show nothing, blank Braille patterns, and combining marks, which need a readable
// character to mean anything.
bool hasNothingToRead(std::string_view s) {
    bool nothing = true;
    forEachChar(s, [&](const Char& c, size_t) {
        return nothing =
                   c.valid && (showsNothing(c.cp) || c.cp == kBlankBraillePattern ||
                               (c.cp >= kFirstCombiningMark && isCombiningMark(s.substr(c.start, c.bytes))));
    });
    return nothing;
}

bool isAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

size_t skipLeadingSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isAsciiSpace(s[i])) ++i;
    return i;
}

// Reads [sign] digits; returns false when no digit follows. Saturates at the given limits.
bool leadingInteger(std::string_view s, __int128 lo, __int128 hi, __int128& out) {
    size_t i = skipLeadingSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    __int128 value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > hi + 1) value = hi + 1;  // keeps the accumulator small; clamped below
    }
    value = negative ? -value : value;
    out = value < lo ? lo : (value > hi ? hi : value);
    return true;
}

}  // namespace

size_t utf16Length(std::string_view s) {
    const size_t ascii = asciiPrefixLength(s);
    size_t n = ascii;
    forEachChar(s.substr(ascii), [&](const Char& c, size_t) {
        n += c.units();
        return true;
    });
    return n;
}

std::string utf16Substring(std::string_view s, size_t from, size_t length) {
    const size_t end = length > SIZE_MAX - from ? SIZE_MAX : from + length;
    // Only the bytes up to the cut's end are looked at: the rest of a long text is not read.
    if (const size_t ascii = asciiPrefixLength(s.substr(0, end)); end <= ascii || ascii == s.size())
        return from < ascii ? std::string(s.substr(from, end - from)) : std::string();
    size_t firstByte = s.size(), lastByte = s.size();
    bool started = false;
    forEachChar(s, [&](const Char& c, size_t unit) {
        if (unit + c.units() > end) {
            lastByte = c.start;
            return false;
        }
        if (!started && unit >= from) {
            firstByte = c.start;
            started = true;
        }
        return true;
    });
    if (!started || firstByte >= lastByte) return {};
    return std::string(s.substr(firstByte, lastByte - firstByte));
}

std::string utf16SubstringFrom(std::string_view s, size_t from) {
    return utf16Substring(s, from, SIZE_MAX);
}
std::string utf16SubstringTo(std::string_view s, size_t to) {
    return utf16Substring(s, 0, to);
}
std::string utf16Truncate(std::string_view s, size_t maxUnits) {
    return utf16Substring(s, 0, maxUnits);
}

std::string shownPart(std::string_view s, size_t maxUnits) {
    std::string shown = utf16Truncate(s, maxUnits);
    if (hasNothingToRead(shown)) return {};
    if (shown.size() < s.size()) shown += "…";
    return shown;
}

namespace {

// Moves the cursor (byte `pos`, which starts a character, at UTF-16 unit `unit`) to the first match
// of `needle` at or after it that is whole characters of `s`: it starts where a character starts and
// ends where one ends, so a needle cut inside a character (or holding bytes that are no UTF-8) never
// matches part of a character. False when there is none. Characters are walked once, in step with
// the byte search.
bool seekWholeMatch(std::string_view s, std::string_view needle, size_t& pos, size_t& unit) {
    for (size_t found = s.find(needle, pos); found != std::string_view::npos;
         found = s.find(needle, found + 1)) {
        while (pos < found) {
            const Char c = decodeAt(s, pos);
            unit += c.units();
            pos += c.bytes;
        }
        if (pos != found) continue;  // starts inside a character
        size_t end = pos;
        while (end < found + needle.size()) end += decodeAt(s, end).bytes;
        if (end == found + needle.size()) return true;
    }
    return false;
}

}  // namespace

std::optional<size_t> utf16Find(std::string_view s, std::string_view needle, size_t from) {
    size_t pos = 0, unit = 0;
    while (pos < s.size() && unit < from) {
        const Char c = decodeAt(s, pos);
        unit += c.units();
        pos += c.bytes;
    }
    if (unit < from) return std::nullopt;  // `from` lies past the end
    if (needle.empty()) return unit;
    if (!seekWholeMatch(s, needle, pos, unit)) return std::nullopt;
    return unit;
}

std::vector<size_t> utf16FindAll(std::string_view s, std::string_view needle) {
    std::vector<size_t> found;
    if (needle.empty()) return found;
    size_t pos = 0, unit = 0;
    while (seekWholeMatch(s, needle, pos, unit)) {
        found.push_back(unit);
        for (const size_t end = pos + needle.size(); pos < end;) {
            const Char c = decodeAt(s, pos);
            unit += c.units();
            pos += c.bytes;
        }
    }
    return found;
}

std::optional<char16_t> utf16UnitAt(std::string_view s, size_t index) {
    std::optional<char16_t> result;
    forEachChar(s, [&](const Char& c, size_t unit) {
        if (index >= unit + c.units()) return true;
        if (c.cp < 0x10000) {
            result = static_cast<char16_t>(c.cp);
        } else {
            const char32_t v = c.cp - 0x10000;
            result = static_cast<char16_t>(index == unit ? 0xD800 + (v >> 10) : 0xDC00 + (v & 0x3FF));
        }
        return false;
    });
    return result;
}

std::string utf16ReplaceAt(std::string_view s, size_t index, std::string_view replacement) {
    if (index < s.size() && asciiPrefixLength(s.substr(0, index + 1)) > index) {
        std::string out(s);
        out.replace(index, 1, replacement);
        return out;
    }
    std::optional<std::string> out;
    forEachChar(s, [&](const Char& c, size_t unit) {
        if (index >= unit + c.units()) return true;
        out.emplace();
        out->reserve(s.size() - c.bytes + replacement.size());
        out->append(s.substr(0, c.start)).append(replacement).append(s.substr(c.start + c.bytes));
        return false;
    });
    return out ? std::move(*out) : std::string(s);
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    forEachChar(s, [&](const Char& c, size_t) {
        if (c.cp < 0x10000) {
            out += static_cast<char16_t>(c.cp);
        } else {
            const char32_t v = c.cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
        return true;
    });
    return out;
}

std::string fromUtf16(std::u16string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    bool valid = true;
    forEachChar(s, [&](const Char& c, size_t) { return valid = c.valid; });
    return valid;
}

std::string trim(std::string_view s) {
    size_t first = s.size(), last = 0;
    forEachChar(s, [&](const Char& c, size_t) {
        if (!isWhiteSpaceOrLineEnd(c.cp) || !c.valid) {
            if (first == s.size()) first = c.start;
            last = c.start + c.bytes;
        }
        return true;
    });
    if (first == s.size()) return {};
    return std::string(s.substr(first, last - first));
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    // One allocation when nothing is replaced, or when the text does not grow.
    if (s.find(from) == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(s.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(s.substr(pos));
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    if (separator.empty()) return {std::string(s)};
    std::vector<std::string> parts;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(separator, pos)) != std::string_view::npos; pos = hit + separator.size()) {
        parts.emplace_back(s.substr(pos, hit - pos));
    }
    parts.emplace_back(s.substr(pos));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

bool contains(std::string_view s, std::string_view needle) {
    return s.find(needle) != std::string_view::npos;
}
bool hasPrefix(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
bool hasSuffix(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int32_t intValue(std::string_view s) {
    __int128 v = 0;
    return leadingInteger(s, INT32_MIN, INT32_MAX, v) ? static_cast<int32_t>(v) : 0;
}

int64_t integerValue(std::string_view s) {
    __int128 v = 0;
    return leadingInteger(s, INT64_MIN, INT64_MAX, v) ? static_cast<int64_t>(v) : 0;
}

double doubleValue(std::string_view s) {
    size_t i = skipLeadingSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t numberStart = i;
    auto digits = [&] {
        size_t n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++n;
        return n;
    };
    size_t mantissaDigits = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t mark = i++;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) i = mark;
    }
    // strtod in the C locale: exact, and saturating on overflow/underflow as the phone does.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string number(s.substr(numberStart, i - numberStart));
    double value = strtod_l(number.c_str(), nullptr, cLocale);
    return negative ? -value : value;
}

bool boolValue(std::string_view s) {
    size_t i = skipLeadingSpace(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string numberText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    if (d == 0) return "0";
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, result.ptr);
}

std::string FormatArg::text() const {
    if (auto s = std::get_if<std::string>(&value_)) return *s;
    if (auto i = std::get_if<int64_t>(&value_)) return std::to_string(*i);
    return numberText(std::get<double>(value_));
}

int64_t FormatArg::integer() const {
    if (auto s = std::get_if<std::string>(&value_)) return integerValue(*s);
    if (auto i = std::get_if<int64_t>(&value_)) return *i;
    double d = std::get<double>(value_);
    return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<int64_t>(d) : 0;
}

double FormatArg::real() const {
    if (auto s = std::get_if<std::string>(&value_)) return doubleValue(*s);
    if (auto i = std::get_if<int64_t>(&value_)) return static_cast<double>(*i);
    return std::get<double>(value_);
}

std::string formatString(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        const size_t specStart = i;
        size_t j = i + 1;
        std::string flagsWidthPrecision;
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            flagsWidthPrecision += format[j++];
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') flagsWidthPrecision += format[j++];
        if (j < format.size() && format[j] == '.') {
            flagsWidthPrecision += format[j++];
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
                flagsWidthPrecision += format[j++];
        }
        while (j < format.size() && std::string_view("hlLqzjt").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size()) {
            out.append(format.substr(specStart));
            break;
        }
        const char conv = format[j];
        i = j;
        if (conv == '%') {
            out += '%';
            continue;
        }
        const bool known = std::string_view("@sdiuxXofFeEgGc").find(conv) != std::string_view::npos;
        if (!known) {
            out.append(format.substr(specStart, j - specStart + 1));
            continue;
        }
        if (next == args.end()) continue;
        const FormatArg& arg = *next++;
        char buf[512];
        std::string directive = "%" + flagsWidthPrecision;
        switch (conv) {
            case '@':
            case 's':
                out += arg.text();
                break;
            case 'd':
            case 'i':
                std::snprintf(buf, sizeof buf, (directive + "lld").c_str(),
                              static_cast<long long>(arg.integer()));
                out += buf;
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                std::snprintf(buf, sizeof buf, (directive + "ll" + conv).c_str(),
                              static_cast<unsigned long long>(arg.integer()));
                out += buf;
                break;
            case 'c':
                appendUtf8(out, static_cast<char32_t>(arg.integer()));
                break;
            default:
                std::snprintf(buf, sizeof buf, (directive + conv).c_str(), arg.real());
                out += buf;
                break;
        }
    }
    return out;
}

}  // namespace platform
