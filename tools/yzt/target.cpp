/*
 * Turns the word a script uses for something on the screen into a Target, and tests shown texts
 * against it. Parsing trims the input and then goes by its first character: a tag or an identifier
 * is complete at once, while texts and images first have a trailing index cut off. Attachment
 * characters are removed from the wanted text during parsing and from the shown text during
 * matching, so the two compare alike.
 */
#include "tools/yzt/target.h"

#include <charconv>

#include "tools/yzt/command_line.h"

namespace yzt {

namespace {

constexpr std::string_view kAttachment = "\xEF\xBF\xBC";  // U+FFFC

// The whole text must be used up: "12" and "-3" pass, while "12a", "+3", an empty text and a
// number too large for int give nothing.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view s) {
    const size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    return s.substr(start, s.find_last_not_of(" \t\r\n") - start + 1);
}

}  // namespace

std::string withoutAttachments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // Going byte by byte is sound in UTF-8, where these three bytes cannot begin inside
        // another character.
        if (text.substr(at, kAttachment.size()) == kAttachment) {
            at += kAttachment.size();
            continue;
        }
        out += text[at++];
    }
    return out;
}

std::string Target::describe() const {
    std::string what;
    switch (kind) {
        case Kind::Text:
            what = "view showing \"" + text + "\"";
            break;
        case Kind::Containing:
            what = "view containing \"" + text + "\"";
            break;
        case Kind::Tag:
            what = "view with tag " + std::to_string(tag);
            break;
        case Kind::Identifier:
            what = "view with identifier \"" + text + "\"";
            break;
        case Kind::Image:
            what = "image view showing [" + text + "]";
            break;
    }
    return index ? what + " #" + std::to_string(*index) : what;
}

// Only `shown` is stripped here; `text` is expected to have been stripped already, as parseTarget
// does.
bool Target::matchesText(const std::string& shown) const {
    const std::string plain = withoutAttachments(shown);
    if (kind == Kind::Text) return plain == text;
    if (kind == Kind::Containing) return plain.find(text) != std::string::npos;
    return false;
}

std::optional<Target> parseTarget(std::string_view raw, std::string* error) {
    auto failWith = [&](std::string message) -> std::optional<Target> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    std::string_view text = trimmed(raw);
    if (text.empty()) return failWith("a text, ~TEXT, #TAG, @ID or [IMAGE] is needed");
    Target target;

    if (text.front() == '#') {
        auto tag = wholeNumber(text.substr(1));
        if (!tag) return failWith("#TAG needs a whole number, not \"" + std::string(text) + "\"");
        target.kind = Target::Kind::Tag;
        target.tag = *tag;
        return target;
    }
    // Returns before the index is looked for, so "@a#2" names the identifier "a#2". A lone "@"
    // goes on as plain text.
    if (text.front() == '@' && text.size() > 1) {
        target.kind = Target::Kind::Identifier;
        target.text = std::string(text.substr(1));
        return target;
    }
    if (text.front() == '~' && text.size() > 1) {
        target.kind = Target::Kind::Containing;
        text.remove_prefix(1);
    }

    // An index "#N" at the end, outside any quotes.
    std::string_view body = text;
    const size_t hash = text.rfind('#');
    // A "#" in first place is no index: "~#3" looks for texts containing "#3". Neither is a "#"
    // with nothing after it.
    if (hash != std::string_view::npos && hash > 0 && hash + 1 < text.size()) {
        std::string_view digits = text.substr(hash + 1);
        if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
            // `"a"#2` has its "#" at 3 after a closing quote, giving index 2 and body `"a"`. In
            // `"a#2"` the characters after "#" include the quote, so it stays text. The test `hash
            // > 1` keeps an opening quote from passing as the closing one.
            const bool quoted = text.front() == '"';
            // In a quoted target the index stands right after the closing quote.
            if (!quoted || (hash > 1 && text[hash - 1] == '"')) {
                auto n = wholeNumber(digits);
                if (!n || *n < 1) return failWith("#N counts from 1, not \"" + std::string(digits) + "\"");
                target.index = n;
                body = text.substr(0, hash);
            }
        }
    }
    // Tested after the index is cut, so "[a]#2" is the second such image. "~[a]" is already
    // Containing and keeps its brackets as text.
    if (target.kind == Target::Kind::Text && body.size() > 2 && body.front() == '[' && body.back() == ']') {
        target.kind = Target::Kind::Image;
        target.text = std::string(body.substr(1, body.size() - 2));
        return target;
    }
    auto plain = unquote(body);
    if (!plain) return failWith("a quote is left open in " + std::string(raw));
    target.text = withoutAttachments(*plain);
    // Quotes around nothing, or attachments alone, end up here; an empty Containing text would
    // match every view.
    if (target.text.empty()) return failWith("a text, ~TEXT, #TAG, @ID or [IMAGE] is needed");
    return target;
}

}  // namespace yzt
