/*
 * Cuts HTML source into tokens, where a token covers a range of source bytes and starts where the
 * one before it ended. In Data mode next() returns the text up to the next markup, or passes the
 * markup to markup(), which passes tags on to tag(). For an element holding raw text, the caller
 * calls switchTo() straight after its start tag, because the end of that text is searched from the
 * current position. rawText() then gives the text, if there is some, then the end tag, and sets
 * the mode back to Data.
 */
#include "platform/html/html_lexing.h"

namespace platform::htmllex {
namespace {

// Folds the case of `s` alone, so `lowerWord` must be lower case already.
bool startsWithNoCase(std::string_view s, size_t at, std::string_view lowerWord) {
    // `at` may lie past the end; the min() keeps the unsigned subtraction from wrapping round to a
    // huge length.
    if (s.size() - std::min(at, s.size()) < lowerWord.size()) return false;
    for (size_t k = 0; k < lowerWord.size(); ++k)
        if (lower(s[at + k]) != lowerWord[k]) return false;
    return true;
}

// Whether the '<' at `lt` starts markup in the data state: a tag, an end tag or "</>", a comment,
// a declaration, a bogus comment. Otherwise it is text ("</" at the very end is text too).
bool startsMarkup(std::string_view s, size_t lt) {
    // A '<' as the last character has nothing after it to make it markup. This test also lets the
    // next line read s[lt + 1].
    if (lt + 1 >= s.size()) return false;
    const char c = s[lt + 1];
    // markup() reads the character after "</" without a check of its own and relies on this one.
    if (c == '/') return lt + 2 < s.size();
    // So the '<' of "a < b" or "<3" stays text.
    return c == '!' || c == '?' || isAsciiAlpha(c);
}

}  // namespace

// Compares exactly, so `name` must be lower case, as tag() makes it.
TextMode textModeOf(std::string_view name) {
    if (name == "title" || name == "textarea") return TextMode::RcData;
    if (isOneOf(name, {"style", "xmp", "iframe", "noembed", "noframes"})) return TextMode::RawText;
    if (name == "script") return TextMode::ScriptData;
    if (name == "plaintext") return TextMode::PlainText;
    return TextMode::Data;
}

void Tokenizer::switchTo(TextMode mode, std::string_view name) {
    // Mode and name are set before rawTextEnd() runs, since it reads both. The end is searched
    // once here and kept in rawEnd_, so that rawText() need not search again.
    mode_ = mode;
    rawName_.assign(name);
    rawEnd_ = mode == TextMode::Data ? pos_ : rawTextEnd(pos_);
}

Token Tokenizer::next() {
    if (mode_ != TextMode::Data) return rawText();
    // Passes over each '<' that is plain text. In "1 < 2<b>" the first one is skipped and the text
    // ends at the second, at 5.
    size_t lt = s_.find('<', pos_);
    while (lt != std::string_view::npos && !startsMarkup(s_, lt)) lt = s_.find('<', lt + 1);
    // Markup right at the position is read now. Markup further on ends the text there, and the
    // following call finds it at pos_.
    if (lt == pos_) return markup(lt);
    Token text;
    text.begin = pos_;
    text.end = lt == std::string_view::npos ? s_.size() : lt;
    pos_ = text.end;
    return text;
}

// What the data state reads at the '<' of markup.
Token Tokenizer::markup(size_t lt) {
    Token t;
    t.begin = lt;
    const char c = s_[lt + 1];
    if (c == '!') {
        if (s_.substr(lt + 2, 2) == "--") {
            t.kind = Token::Kind::Comment;
            // Starts after the four characters of "<!--", so that its dashes don't count towards
            // the closing "-->".
            t.end = commentEnd(lt + 4);
        } else if (startsWithNoCase(s_, lt + 2, "doctype")) {
            t.kind = Token::Kind::Doctype;  // every state of a doctype ends at its first '>'
            // 9 is the "<!" and the seven letters of "doctype".
            t.end = pastNext('>', lt + 9);
        } else if (foreign_ && s_.substr(lt + 2, 7) == "[CDATA[") {
            // Outside foreign content the same characters fall to the branch below and end at the
            // first '>', not at "]]>".
            t.kind = Token::Kind::CData;
            const size_t close = s_.find("]]>", lt + 9);
            t.end = close == std::string_view::npos ? s_.size() : close + 3;
        } else {
            t.kind = Token::Kind::Comment;
            // Searching from just after "<!" lets "<!>" end at its own '>'.
            t.end = pastNext('>', lt + 2);
        }
    } else if (c == '?') {
        t.kind = Token::Kind::Comment;
        t.end = pastNext('>', lt + 1);
    } else if (c == '/') {
        const char d = s_[lt + 2];
        // tag() moves pos_ itself, so returning past the assignment at the end is right.
        if (isAsciiAlpha(d)) return tag(lt, true);
        if (d == '>') {
            t.kind = Token::Kind::Nothing;
            t.end = lt + 3;
        } else {
            t.kind = Token::Kind::Comment;
            t.end = pastNext('>', lt + 2);
        }
    } else {
        return tag(lt, false);
    }
    pos_ = t.end;
    return t;
}

// The tag whose '<' is at `lt`, read through the tokenizer's tag states: its name, then its
// attributes. A quote opens a value only after '='; anywhere else it belongs to a name, as '<' and a
// first '=' do. A value in quotes holds anything up to its closing quote; one without runs to white
// space or '>'. A '/' not followed by '>' is read as white space.
Token Tokenizer::tag(size_t lt, bool endTag) {
    Token t;
    t.kind = endTag ? Token::Kind::EndTag : Token::Kind::StartTag;
    t.begin = lt;
    size_t p = lt + (endTag ? 2 : 1);
    // The name runs on through other characters, '<' included: "<a<b>" is one tag named "a<b". The
    // loop leaves p on the character that ended the name, for the states below to read.
    for (; p < s_.size() && !isTagSpace(s_[p]) && s_[p] != '/' && s_[p] != '>'; ++p) t.name += lower(s_[p]);
    enum class State {
        BeforeName,
        Name,
        AfterName,
        BeforeValue,
        DoubleQuoted,
        SingleQuoted,
        Unquoted,
        AfterQuoted,
        SelfClosing
    } state = State::BeforeName;
    // Keeps the offset of an attribute's first character; the value is passed over but not stored.
    auto startAttribute = [&](size_t at) {
        t.attributes.push_back(at);
        state = State::Name;
    };
    for (; p < s_.size(); ++p) {
        const char c = s_[p];
        switch (state) {
            case State::BeforeName:
            case State::AfterName:
                if (isTagSpace(c)) break;
                if (c == '/') {
                    state = State::SelfClosing;
                } else if (c == '>') {
                    t.end = p + 1;
                    pos_ = t.end;
                    return t;
                } else if (c == '=' && state == State::AfterName) {
                    // In "a =b" the '=' still belongs to the attribute before the space. With no
                    // name before it, '=' starts a name of its own.
                    state = State::BeforeValue;
                } else {
                    startAttribute(p);
                }
                break;
            case State::Name:
                if (isTagSpace(c)) {
                    state = State::AfterName;
                } else if (c == '/') {
                    state = State::SelfClosing;
                } else if (c == '=') {
                    state = State::BeforeValue;
                } else if (c == '>') {
                    t.end = p + 1;
                    pos_ = t.end;
                    return t;
                }
                break;
            case State::BeforeValue:
                if (isTagSpace(c)) break;
                if (c == '"') {
                    state = State::DoubleQuoted;
                } else if (c == '\'') {
                    state = State::SingleQuoted;
                } else if (c == '>') {
                    // "<a b=>" ends here, with an empty value. A '/' in this place would start an
                    // unquoted value instead, so "<a b=/>" is not self-closing.
                    t.end = p + 1;
                    pos_ = t.end;
                    return t;
                } else {
                    state = State::Unquoted;
                }
                break;
            case State::DoubleQuoted:
                if (c == '"') state = State::AfterQuoted;
                break;
            case State::SingleQuoted:
                if (c == '\'') state = State::AfterQuoted;
                break;
            // A '/' is part of the value here: "<a href=x/>" has the value "x/" and leaves
            // selfClosing false.
            case State::Unquoted:
                if (isTagSpace(c)) {
                    state = State::BeforeName;
                } else if (c == '>') {
                    t.end = p + 1;
                    pos_ = t.end;
                    return t;
                }
                break;
            case State::AfterQuoted:
            case State::SelfClosing:
                if (c == '>') {
                    // Both states end the tag at '>', but just the one reached by a '/' directly
                    // before it marks the tag self-closing.
                    t.selfClosing = state == State::SelfClosing;
                    t.end = p + 1;
                    pos_ = t.end;
                    return t;
                }
                // Anything else is read again before an attribute's name.
                if (isTagSpace(c)) {
                    state = State::BeforeName;
                } else if (c == '/') {
                    state = State::SelfClosing;
                } else {
                    // Reached without white space too: in `a="b"c` a second attribute starts at
                    // the c.
                    startAttribute(p);
                }
                break;
        }
    }
    // The source ended inside the tag, perhaps in a quoted value that was never closed. The token
    // takes all the rest, and closed = false tells the caller.
    t.closed = false;
    t.end = s_.size();
    pos_ = t.end;
    return t;
}

Token Tokenizer::rawText() {
    Token t;
    t.begin = pos_;
    // False when the raw text is empty, as in "<title></title>", or already returned; then pos_
    // stands at the end tag. If there is no end tag, rawEnd_ is the end of the source and atEnd()
    // holds after the text.
    if (pos_ < rawEnd_) {
        t.raw = true;
        t.end = rawEnd_;
        pos_ = t.end;
        return t;
    }
    // Its end tag: read as a tag, after which the tokenizer reads markup again.
    mode_ = TextMode::Data;
    return tag(pos_, true);
}

bool Tokenizer::isRawEndTag(size_t lt) const {
    if (s_.substr(lt, 2) != "</" || !startsWithNoCase(s_, lt + 2, rawName_)) return false;
    const size_t after = lt + 2 + rawName_.size();
    // The character after the name must end it, so "</titles>" does not close a title. A "</title"
    // at the very end of the source stays text.
    return after < s_.size() && (isTagSpace(s_[after]) || s_[after] == '/' || s_[after] == '>');
}

size_t Tokenizer::rawTextEnd(size_t from) const {
    if (mode_ == TextMode::PlainText) return s_.size();
    if (mode_ == TextMode::ScriptData) return scriptDataEnd(from);
    for (size_t lt = s_.find("</", from); lt != std::string_view::npos; lt = s_.find("</", lt + 1))
        if (isRawEndTag(lt)) return lt;
    return s_.size();
}

// Script data, with the states of its escaped text: after "<!--", "<script" starts a part in which
// "</script" does not end the script (it ends that part), and "-->" goes back to plain script data.
size_t Tokenizer::scriptDataEnd(size_t from) const {
    // The Dash and DashDash states remember one dash, or two and more, read just before, which is
    // how "-->" is recognised. The Double states are the part inside a nested "<script".
    enum class State {
        Data,
        Escaped,
        EscapedDash,
        EscapedDashDash,
        Double,
        DoubleDash,
        DoubleDashDash
    } state = State::Data;
    const size_t n = s_.size();
    // The letters of a tag name at `at`, lower case, and where they end.
    auto nameAt = [&](size_t at, size_t* end) {
        std::string name;
        for (; at < n && isAsciiAlpha(s_[at]); ++at) name += lower(s_[at]);
        *end = at;
        return name;
    };
    auto endsName = [&](size_t at) {
        return at < n && (isTagSpace(s_[at]) || s_[at] == '/' || s_[at] == '>');
    };
    for (size_t p = from; p < n; ++p) {
        const char c = s_[p];
        switch (state) {
            case State::Data:
                if (c != '<') break;
                if (isRawEndTag(p)) return p;
                if (s_.substr(p, 4) == "<!--") {
                    // The dashes of "<!--" count towards "-->", so "<!-->" is back in Data at its
                    // '>'. With the loop's own step, p += 3 passes the four characters.
                    state = State::EscapedDashDash;
                    p += 3;
                }
                break;
            case State::Escaped:
            case State::EscapedDash:
            case State::EscapedDashDash:
                if (c == '-') {
                    state = state == State::Escaped ? State::EscapedDash : State::EscapedDashDash;
                } else if (c == '>' && state == State::EscapedDashDash) {
                    state = State::Data;
                } else if (c == '<') {
                    state = State::Escaped;
                    // Escaped text can still be ended by "</script>"; the Double states have no
                    // such test.
                    if (isRawEndTag(p)) return p;
                    if (p + 1 < n && isAsciiAlpha(s_[p + 1])) {
                        size_t end = 0;
                        const std::string name = nameAt(p + 1, &end);
                        if (endsName(end) && name == "script") {
                            state = State::Double;
                            p = end;  // the character after the name is read in the new state
                        } else {
                            // The loop's step lands on the character that ended the letters, which
                            // may itself matter: in "<b-->" the dashes must still be counted.
                            p = end - 1;
                        }
                    }
                } else {
                    state = State::Escaped;
                }
                break;
            case State::Double:
            case State::DoubleDash:
            case State::DoubleDashDash:
                if (c == '-') {
                    state = state == State::Double ? State::DoubleDash : State::DoubleDashDash;
                } else if (c == '>' && state == State::DoubleDashDash) {
                    // "-->" leaves the nested part and the escaped text together, even when no
                    // "</script" came before it.
                    state = State::Data;
                } else if (c == '<') {
                    state = State::Double;
                    if (p + 1 < n && s_[p + 1] == '/') {
                        size_t end = 0;
                        const std::string name = nameAt(p + 2, &end);
                        if (endsName(end) && name == "script") {
                            // In "<!--<script>a</script>b</script>" the end tag at 13 leads back
                            // here to Escaped, and the one at 23 is returned as the script's end.
                            state = State::Escaped;
                            p = end;
                        } else {
                            p = end - 1;
                        }
                    }
                } else {
                    state = State::Double;
                }
                break;
        }
    }
    return n;
}

// `from` is the position after "<!--"; the result is the position after the closing '>'.
size_t Tokenizer::commentEnd(size_t from) const {
    enum class State { Start, StartDash, Comment, EndDash, End, EndBang } state = State::Start;
    for (size_t p = from; p < s_.size(); ++p) {
        const char c = s_[p];
        switch (state) {
            case State::Start:  // "<!-->" and "<!--->" end at once
            case State::StartDash:
                if (c == '-') {
                    state = state == State::Start ? State::StartDash : State::End;
                } else if (c == '>') {
                    return p + 1;
                } else {
                    state = State::Comment;
                }
                break;
            case State::Comment:
                if (c == '-') state = State::EndDash;
                break;
            case State::EndDash:
                state = c == '-' ? State::End : State::Comment;
                break;
            case State::End:
                if (c == '>') return p + 1;
                if (c == '!') {
                    // "--!>" closes a comment as "-->" does. Further dashes keep the state at End,
                    // so "--->" closes it too.
                    state = State::EndBang;
                } else if (c != '-') {
                    state = State::Comment;
                }
                break;
            case State::EndBang:
                if (c == '>') return p + 1;
                // A dash after "--!" may be the first of a new "-->", so it counts as one.
                state = c == '-' ? State::EndDash : State::Comment;
                break;
        }
    }
    // A comment that is never closed takes the rest of the source.
    return s_.size();
}

// Without a `c` ahead the result is the end of the source, so an unclosed doctype or bogus comment
// runs to the end.
size_t Tokenizer::pastNext(char c, size_t from) const {
    const size_t at = s_.find(c, std::min(from, s_.size()));
    return at == std::string_view::npos ? s_.size() : at + 1;
}

}  // namespace platform::htmllex
