/*
 * Splits a line of text into a command word and its rest, and turns such a rest into numbers,
 * sizes, paths, words or dates. Nothing is kept between calls: a result depends only on the
 * arguments. Text that does not fit the wanted form gives nullopt, never a partly filled value.
 * Surrounding blanks do not matter, because the parsers trim or skip them first, and the composite
 * ones rely on that when they hand pieces to the simpler ones.
 */
#include "tools/yzt/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace yzt {

namespace {

constexpr std::string_view kSpace = " \t\r\n";

// Returns a view into the caller's text, so it must not outlive that text. For "  ab " start is 2
// and end is 3, which gives length 2.
std::string_view trim(std::string_view s) {
    const size_t start = s.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return {};
    const size_t end = s.find_last_not_of(kSpace);
    return s.substr(start, end - start + 1);
}

}  // namespace

// Blank lines and lines starting with '#' give nullopt, so the caller can't tell them apart. A '#'
// further along is ordinary text. "tap  Save it " gives "tap" and "Save it"; a lone word gets an
// empty rest.
std::optional<CommandLine> parseCommandLine(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    const size_t gap = line.find_first_of(kSpace);
    if (gap == std::string_view::npos) return CommandLine{std::string(line), {}};
    return CommandLine{std::string(line.substr(0, gap)), std::string(trim(line.substr(gap)))};
}

std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    // strtod needs a terminating zero, which a view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The end check refuses trailing text such as "12px"; the finite check refuses overflow such
    // as "1e999".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    // strtod also reads hexadecimal and "inf"; a script means plain decimals.
    if (copy.find_first_not_of("0123456789.+-eE") != std::string::npos) return std::nullopt;
    return value;
}

std::optional<std::pair<double, double>> parseNumberPair(std::string_view text) {
    auto words = splitFirstWord(text);
    if (!words) return std::nullopt;
    // Everything after the first word must be one number, so "1 2 3" fails on "2 3".
    auto a = parseNumber(words->first), b = parseNumber(words->second);
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

std::optional<std::pair<double, double>> parseScreenSize(std::string_view text) {
    text = trim(text);
    // The last separator is the UTF-8 multiplication sign, two bytes long, hence sep.size() below.
    // The first separator found decides: "390 x 844" gives 390 and 844, and a bad side ends the
    // search.
    for (std::string_view sep : {"x", "X", "\xC3\x97"}) {
        const size_t at = text.find(sep);
        if (at == std::string_view::npos) continue;
        auto w = parseNumber(text.substr(0, at)), h = parseNumber(text.substr(at + sep.size()));
        if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
        return std::make_pair(*w, *h);
    }
    return std::nullopt;
}

std::optional<int> parseInt(std::string_view text) {
    text = trim(text);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "3.5" fails the end check; a value
    // beyond int fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::pair<std::string, std::string>> splitFirstWord(std::string_view text) {
    text = trim(text);
    const size_t gap = text.find_first_of(kSpace);
    if (gap == std::string_view::npos) return std::nullopt;
    // The text was trimmed, so something other than blanks follows the gap and the second part is
    // never empty.
    return std::make_pair(std::string(text.substr(0, gap)), std::string(trim(text.substr(gap))));
}

std::optional<std::filesystem::path> screenshotPath(const std::filesystem::path& outDir,
                                                    std::string_view name) {
    name = trim(name);
    const std::filesystem::path relative{std::string(name)};
    // An absolute right-hand side would replace outDir when joined. A bare ".png" is refused too,
    // since it counts as a name without extension.
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.extension() != ".png")
        return std::nullopt;
    // Compares whole path components, so "a..b.png" passes while "x/../b.png" does not.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return outDir / relative;
}

namespace {

// Reads a quoted word starting at text[at] == '"'; moves `at` past the closing quote.
std::optional<std::string> readQuoted(std::string_view text, size_t& at) {
    std::string out;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            out += text[++i];
        } else if (c == '"') {
            at = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    // No closing quote: `at` is left where it was.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unquote(std::string_view text) {
    text = trim(text);
    if (text.empty() || text.front() != '"') return std::string(text);
    size_t at = 0;
    auto word = readQuoted(text, at);
    if (!word) return std::nullopt;
    // Quotes that wrap only a part ("a" b) are text.
    return at == text.size() ? std::move(*word) : std::string(text);
}

// Unlike blank text, which gives an empty list, an unclosed quote gives nullopt. A quote only
// opens a quoted word at a word's start, and "" yields an empty word.
std::optional<std::vector<std::string>> splitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        at = text.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos) return words;
        if (text[at] == '"') {
            auto word = readQuoted(text, at);
            if (!word) return std::nullopt;
            words.push_back(std::move(*word));
            continue;
        }
        const size_t end = std::min(text.find_first_of(kSpace, at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
}

// Takes words from the end so that the target may hold blanks: "Save as 10 20" with count 2 gives
// target "Save as" and words "10", "20". Quotes have no meaning here.
std::optional<TargetAndWords> splitTrailingWords(std::string_view text, size_t count) {
    text = trim(text);
    TargetAndWords out;
    out.words.resize(count);
    for (size_t i = count; i-- > 0;) {
        const size_t gap = text.find_last_of(kSpace);
        if (gap == std::string_view::npos) return std::nullopt;
        out.words[i] = std::string(text.substr(gap + 1));
        text = trim(text.substr(0, gap));
    }
    // Matters when count is 0; otherwise a missing target already failed for want of a gap.
    if (text.empty()) return std::nullopt;
    out.target = std::string(text);
    return out;
}

std::optional<DateTimeText> parseDateTime(std::string_view text) {
    text = trim(text);
    DateTimeText d;
    // Fixed places: YYYY-MM-DDTHH:MM[:SS]
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    auto number = [&](size_t at, size_t length, int& out) {
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + length, out);
        // from_chars accepts a minus sign, so "-5" would otherwise fill a two-character field.
        return ec == std::errc() && end == text.data() + at + length && text[at] != '-' && text[at] != '+';
    };
    const bool separators = text[4] == '-' && text[7] == '-' && (text[10] == 'T' || text[10] == ' ') &&
                            text[13] == ':' && (text.size() == 16 || text[16] == ':');
    if (!separators || !number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day) ||
        !number(11, 2, d.hour) || !number(14, 2, d.minute) || (text.size() == 19 && !number(17, 2, d.second)))
        return std::nullopt;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59)
        return std::nullopt;
    return d;
}

}  // namespace yzt
