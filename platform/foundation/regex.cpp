#include "platform/foundation/regex.h"

#include <re2/re2.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// RE2 runs in time linear in the text and never recurses per character, so a long or hostile text
// can neither overflow the stack nor run away.
std::unique_ptr<RE2> compile(std::string_view pattern, RegexOptions options) {
    RE2::Options opts;
    opts.set_encoding(RE2::Options::EncodingUTF8);
    opts.set_case_sensitive(!options.caseInsensitive);
    opts.set_log_errors(false);
    auto re = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), opts);
    if (!re->ok()) return nullptr;
    return re;
}

re2::StringPiece piece(std::string_view text) {
    return {text.data(), text.size()};
}

// Length of the UTF-8 character that starts at `i` (1 for a stray byte).
size_t characterLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, text.size() - i);
}

}  // namespace

bool regexMatchesWhole(std::string_view text, std::string_view pattern, RegexOptions options) {
    auto re = compile(pattern, options);
    return re && RE2::FullMatch(piece(text), *re);
}

bool regexMatchesAnywhere(std::string_view text, std::string_view pattern, RegexOptions options) {
    auto re = compile(pattern, options);
    return re && RE2::PartialMatch(piece(text), *re);
}

std::vector<RegexMatch> regexFindAll(std::string_view text, std::string_view pattern, RegexOptions options) {
    std::vector<RegexMatch> out;
    auto re = compile(pattern, options);
    if (!re) return out;
    const re2::StringPiece whole = piece(text);
    size_t pos = 0;
    while (pos <= text.size()) {
        re2::StringPiece m;
        if (!re->Match(whole, pos, text.size(), RE2::UNANCHORED, &m, 1)) break;
        const size_t offset = static_cast<size_t>(m.data() - text.data());
        out.push_back({offset, m.size(), std::string(m.data(), m.size())});
        // An empty match moves on by one character, so the search always advances.
        pos = offset + m.size();
        if (m.empty()) {
            if (pos >= text.size()) break;
            pos += characterLength(text, pos);
        }
    }
    return out;
}

}  // namespace platform
