#pragma once
// Text helpers. Text is UTF-8; where the app counts or cuts characters it counts UTF-16 units, as
// the phone's strings do (an emoji outside the basic plane counts 2). Cuts never split a character:
// a bound that falls inside a surrogate pair leaves that whole character out, so the result is
// always valid UTF-8 when the input is. Invalid input bytes count one unit each and are kept as is.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// --- UTF-16 view ---
size_t utf16Length(std::string_view s);
// Units [from, from + length), clamped to the text.
std::string utf16Substring(std::string_view s, size_t from, size_t length);
// Units [from, end) and [0, to).
std::string utf16SubstringFrom(std::string_view s, size_t from);
std::string utf16SubstringTo(std::string_view s, size_t to);
// UTF-16 position of the first occurrence of `needle` at or after unit `from`, or nullopt. Only whole
// characters match: a needle that is no valid UTF-8 (cut inside a character) matches no part of one.
std::optional<size_t> utf16Find(std::string_view s, std::string_view needle, size_t from = 0);
// UTF-16 positions of every occurrence of `needle` (whole characters, as above), each search going on
// at the end of the previous match, so that they do not overlap; none for an empty needle. One pass
// over the text.
std::vector<size_t> utf16FindAll(std::string_view s, std::string_view needle);
// The UTF-16 unit at `index` (half of a pair for characters outside the basic plane), or nullopt.
std::optional<char16_t> utf16UnitAt(std::string_view s, size_t index);
// Replaces the character at UTF-16 `index` by `replacement` (the phone's
// stringByReplacingCharactersInRange with length 1); an index past the end leaves s unchanged.
std::string utf16ReplaceAt(std::string_view s, size_t index, std::string_view replacement);
// Keeps at most `maxUnits` UTF-16 units.
std::string utf16Truncate(std::string_view s, size_t maxUnits);
// What a screen shows of a text that came from outside (a server's reason, a page's alert): at most
// `maxUnits` UTF-16 units of whole characters, with "…" after a text that was cut; nothing when what
// would show has nothing to read (only white space, line ends, control characters, characters
// drawn as nothing, such as zero-width spaces, the byte order mark and the other format characters,
// blank Braille patterns, and combining marks with nothing readable to sit on, however long the
// text), so the screen says its own words instead. Reads no more of the text than it keeps.
std::string shownPart(std::string_view s, size_t maxUnits);

// Conversions (invalid UTF-8 becomes U+FFFD; lone surrogates become U+FFFD).
std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);
bool isValidUtf8(std::string_view s);

// --- everyday helpers ---
// Removes white space and line ends at both ends (ASCII ones, NBSP, U+3000 and the other Unicode
// spaces, U+0085, U+2028, U+2029).
std::string trim(std::string_view s);
// Every occurrence of `from` replaced by `to`, left to right, non-overlapping; empty `from` changes
// nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// Pieces between separators, empties kept ("a,,b" -> a, "", b; "" -> one empty piece). An empty
// separator gives the whole text as its one piece.
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
bool contains(std::string_view s, std::string_view needle);
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);
// ASCII letters only; other bytes are kept.
std::string toUpperAscii(std::string_view s);
std::string toLowerAscii(std::string_view s);

// Numeric value of text as the phone reads it: leading white space, an optional sign, then the
// digits that follow; 0 when there are none. Out-of-range values clamp to the type's limits.
int32_t intValue(std::string_view s);
int64_t integerValue(std::string_view s);
// Leading white space, then the longest decimal number ("1.5e3", ".5", "-2"); 0 when none.
double doubleValue(std::string_view s);
// "YES"/"yes"/"true"/... or a non-zero leading number, as the phone's boolValue.
bool boolValue(std::string_view s);

// Decimal text of a number: shortest form for doubles (1.5 -> "1.5", 12.0 -> "12").
std::string numberText(double d);

// printf-style formatting that also takes "%@". Each conversion consumes the next argument:
// %@ and %s write the argument's text (an absent optional writes "(null)"; a number its
// numberText); %d %i %u %ld %lu %lld %zd %x and friends write integers; %f %g %e write doubles
// (flags, width and precision as printf, e.g. "%.2f", "%02d"); "%%" is a percent sign. Missing
// arguments write nothing; surplus arguments are ignored.
class FormatArg {
  public:
    FormatArg(const std::string& s) : value_(s) {}
    FormatArg(std::string_view s) : value_(std::string(s)) {}
    FormatArg(const char* s) : value_(s ? std::string(s) : std::string("(null)")) {}
    FormatArg(const std::optional<std::string>& s) : value_(s ? *s : std::string("(null)")) {}
    FormatArg(bool b) : value_(int64_t{b ? 1 : 0}) {}
    FormatArg(int v) : value_(int64_t{v}) {}
    FormatArg(long v) : value_(int64_t{v}) {}
    FormatArg(long long v) : value_(int64_t{v}) {}
    FormatArg(unsigned v) : value_(int64_t{v}) {}
    FormatArg(unsigned long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(double{v}) {}

    std::string text() const;
    int64_t integer() const;
    double real() const;

  private:
    std::variant<std::string, int64_t, double> value_;
};
std::string formatString(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace platform
