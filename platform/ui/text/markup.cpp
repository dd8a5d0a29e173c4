/*
 * Turns tagged text into plain UTF-8 with attribute runs and tap ranges, and escapes text so that
 * it reads back unchanged. A first pass walks the markup, appends what is text and notes each
 * known tag as a span measured in UTF-16 units of that output. A second pass sorts the spans'
 * edges and sweeps them once, making one run per stretch of equal attributes. Spans point into the
 * caller's style book, which has to stay unchanged until the call returns.
 */
#include "platform/ui/text/markup.h"

#include <algorithm>
#include <map>

#include "platform/ui/text/utf16_index.h"

namespace platform {

MarkupStyle::MarkupStyle(const Font& font) {
    attributes.font = font;
}

MarkupStyle::MarkupStyle(const Color& color) {
    attributes.foregroundColor = color;
}

MarkupStyle::MarkupStyle(std::initializer_list<MarkupStyle> styles) {
    // A later style wins where two set the same attribute.
    for (const MarkupStyle& s : styles) attributes = attributes.merged(s.attributes);
}

MarkupStyle MarkupStyle::tapAction(std::string actionId) {
    MarkupStyle style;
    style.attributes.tapAction = std::move(actionId);
    return style;
}

namespace {

constexpr size_t kNoEnd = static_cast<size_t>(-1);
// Counts the name's bytes alone, without brackets or slash; a longer name makes the whole tag
// text.
constexpr size_t kLongestTag = 64;

struct Span {
    const MarkupStyle* style;
    std::string_view name;
    size_t start;
    size_t end = kNoEnd;
};

struct Tag {
    std::string_view name;
    bool closing = false;
    size_t length = 0;  // bytes, '<' to '>'
};

// The tag at `pos` (markup[pos] == '<'), when it is "<name>" or "</name>".
std::optional<Tag> readTag(std::string_view markup, size_t pos) {
    Tag tag;
    size_t nameStart = pos + 1;
    if (nameStart < markup.size() && markup[nameStart] == '/') {
        tag.closing = true;
        ++nameStart;
    }
    // Stopping at a second '<' lets an unfinished tag become text while the next one is still
    // read, and keeps repeated scans from covering the same bytes.
    const size_t close = markup.find_first_of("<>", nameStart);
    if (close == std::string_view::npos || markup[close] != '>' || close == nameStart ||
        close - nameStart > kLongestTag)
        return std::nullopt;
    tag.name = markup.substr(nameStart, close - nameStart);
    tag.length = close + 1 - pos;
    return tag;
}

struct Entity {
    std::string_view text;
    char value;
};
// Each is replaced in one step and the result is not read again, so "&amp;lt;" gives the text
// "&lt;".
constexpr Entity kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};

}  // namespace

MarkupText attributedStringFromMarkup(std::string_view markup, const StyleBook& styles) {
    std::string plain;
    // Enough for valid input, as tags and entities only shrink; a replacement character may take
    // more bytes than it replaces.
    plain.reserve(markup.size());
    size_t units = 0;  // UTF-16 length of `plain`
    std::vector<Span> spans;

    for (size_t pos = 0; pos < markup.size();) {
        const char c = markup[pos];
        if (c == '<') {
            if (auto tag = readTag(markup, pos)) {
                auto style = styles.find(tag->name);
                if (style != styles.end()) {
                    if (!tag->closing) {
                        spans.push_back({&style->second, style->first, units});
                        pos += tag->length;
                        continue;
                    }
                    // Closes the innermost open span of that name; a stray closing tag is text.
                    auto open = std::find_if(spans.rbegin(), spans.rend(), [&](const Span& s) {
                        // Searching from the back finds the innermost, and spans need not nest: u
                        // opened at 0, help at 1, u closed at 2 and help at 3 give 0–2 and 1–3.
                        return s.end == kNoEnd && s.name == tag->name;
                    });
                    if (open != spans.rend()) {
                        open->end = units;
                        pos += tag->length;
                        continue;
                    }
                }
            }
        } else if (c == '&') {
            const std::string_view rest = markup.substr(pos);
            auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                       [&](const Entity& e) { return rest.starts_with(e.text); });
            if (entity != std::end(kEntities)) {
                plain += entity->value;
                ++units;
                pos += entity->text.size();
                continue;
            }
        }
        // A '<' or '&' that matched nothing above also lands here and is copied as an ordinary
        // character.
        const textdetail::CodePoint cp = textdetail::decodeAt(markup, pos);
        if (cp.valid) {
            plain.append(markup.substr(pos, cp.bytes));
        } else {
            textdetail::appendUtf8(plain, 0xFFFD);
        }
        units += cp.units();
        pos += cp.bytes;
    }

    // The attributes of each piece between span edges: the body's, then those of every span over
    // it in the order they opened, so that an inner style overrides the one around it. One sweep
    // over the edges, so that many spans cost no more than their pieces.
    const TextAttributes* body = nullptr;
    if (auto found = styles.find("body"); found != styles.end()) body = &found->second.attributes;
    struct Edge {
        size_t at;
        size_t span;
        bool opens;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * spans.size());
    MarkupText out;
    for (size_t i = 0; i < spans.size(); ++i) {
        Span& span = spans[i];
        if (span.end == kNoEnd) span.end = units;
        // An empty span covers no text, so it gets neither edges nor a tap range.
        if (span.end <= span.start) continue;
        edges.push_back({span.start, i, true});
        edges.push_back({span.end, i, false});
        // Spans are stored as they opened and units only grows, so these come out ordered by
        // start.
        if (span.style->attributes.tapAction)
            out.tapRanges.push_back({{span.start, span.end - span.start}, *span.style->attributes.tapAction});
    }
    // With empty spans dropped, a span's opening edge sorts before its closing one; the erase
    // below relies on finding it.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
    std::vector<AttributedString::Run> runs;
    // One more piece for each distinct edge strictly inside the text: 5 units with edges at 0, 2,
    // 2 and 5 make 2.
    size_t pieces = 1;
    for (size_t e = 0; e < edges.size(); ++e)
        if (edges[e].at > 0 && edges[e].at < units && (e == 0 || edges[e].at != edges[e - 1].at)) ++pieces;
    runs.reserve(pieces);
    std::vector<size_t> over;  // the spans over the piece, in the order they opened
    // The attributes of each list of styles over a piece, merged once: a long text has many pieces
    // and few such lists.
    std::map<std::vector<const MarkupStyle*>, TextAttributes> merged;
    std::vector<const MarkupStyle*> overStyles;
    size_t at = 0;
    for (size_t e = 0; at < units;) {
        // Takes in every edge at this position first, so the next one lies further on and each
        // piece has a length above zero.
        for (; e < edges.size() && edges[e].at <= at; ++e) {
            if (edges[e].opens)
                over.insert(std::upper_bound(over.begin(), over.end(), edges[e].span), edges[e].span);
            else
                over.erase(std::lower_bound(over.begin(), over.end(), edges[e].span));
        }
        const size_t to = e < edges.size() ? edges[e].at : units;
        overStyles.clear();
        for (size_t i : over) overStyles.push_back(spans[i].style);
        auto found = merged.find(overStyles);
        if (found == merged.end()) {
            TextAttributes attributes = body ? *body : TextAttributes{};
            for (const MarkupStyle* style : overStyles) attributes = attributes.merged(style->attributes);
            found = merged.emplace(overStyles, std::move(attributes)).first;
        }
        // Different style lists can merge to equal attributes; such neighbours become one run.
        if (!runs.empty() && runs.back().attributes == found->second)
            runs.back().range.length += to - at;
        else
            runs.push_back({{at, to - at}, found->second});
        at = to;
    }
    out.text = AttributedString::withRuns(std::move(plain), std::move(runs));
    return out;
}

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is fine for UTF-8, whose multibyte characters contain no ASCII bytes.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace platform
