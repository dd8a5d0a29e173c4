#pragma once
// How the bounding (html_document.cpp) and the chunk reader (html_chunks.cpp) read HTML source: as
// the parser's (gumbo's) tokenizer reads it, state for state wherever it decides where a tag, a
// comment or raw text starts and ends. One reading for both, and the parser's, so that no markup
// passes the bounding as text and the chunks are cut where the bounded source has its tags.
//
// The tokenizer alone cannot know two things that the parser's tree decides: whether a start tag
// (<title>, <script>, ...) switches it to raw text, and whether "<![CDATA[" opens a section (only in
// foreign content, <svg> or <math>). Its user says so, through switchTo() and setForeign().

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform::htmllex {

inline bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// White space in a tag (a carriage return reads as the line feed the parser makes of it).
inline bool isTagSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold children.
inline bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
                          "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// How the tokenizer reads text: as markup, or as the raw text of an element up to its end tag
// (character references read in RcData, not in RawText and ScriptData; PlainText runs to the end).
enum class TextMode { Data, RcData, RawText, ScriptData, PlainText };

// The mode the start tag of an HTML element switches the tokenizer to where the parser reads it as
// HTML: raw text for title, textarea, style, xmp, iframe, noembed, noframes, script and plaintext
// (not for noscript: the parser runs without scripts and reads what it holds), Data for the rest.
TextMode textModeOf(std::string_view name);

struct Token {
    enum class Kind {
        Text,  // characters
        StartTag,
        EndTag,
        Comment,  // a comment, or a bogus one ("<!x>", "<?x>", "</!x>")
        Doctype,
        CData,    // "<![CDATA[ … ]]>", read only in foreign content
        Nothing,  // "</>": the parser reads nothing
    };
    Kind kind = Kind::Text;
    size_t begin = 0, end = 0;       // its source
    std::string name;                // a tag's, lower case
    bool selfClosing = false;        // a tag ended by "/>"
    bool closed = true;              // a tag ended by its '>' (one the input cuts short, the parser drops)
    bool raw = false;                // text read in a raw text mode
    std::vector<size_t> attributes;  // where each attribute of a tag starts
};

class Tokenizer {
  public:
    explicit Tokenizer(std::string_view source, size_t from = 0) : s_(source), pos_(from) {}

    bool atEnd() const { return pos_ >= s_.size(); }
    size_t position() const { return pos_; }
    // The next token (not at the end).
    Token next();
    // After the start tag `name`: what follows, up to the end tag of the same name, is read in `mode`.
    void switchTo(TextMode mode, std::string_view name);
    // Whether "<![CDATA[" opens a CDATA section (in foreign content) or a bogus comment.
    void setForeign(bool foreign) { foreign_ = foreign; }

  private:
    Token markup(size_t lt);
    Token tag(size_t lt, bool endTag);
    Token rawText();
    // Where the raw text read from `from` in the current mode ends: the start of its end tag.
    size_t rawTextEnd(size_t from) const;
    size_t scriptDataEnd(size_t from) const;
    // Whether an end tag of the raw text element starts at `lt` ("</name" then white space, '/' or '>').
    bool isRawEndTag(size_t lt) const;
    size_t commentEnd(size_t from) const;
    size_t pastNext(char c, size_t from) const;

    std::string_view s_;
    size_t pos_;
    TextMode mode_ = TextMode::Data;
    std::string rawName_;
    size_t rawEnd_ = 0;
    bool foreign_ = false;
};

}  // namespace platform::htmllex
