// The input bound reads markup where the parser reads it: no tag, comment or raw text read one way by
// the bound and another by the parser lets markup past its limits. Shapes that once did, and a
// randomized run (fixed seed) over fragments of every kind, each checked on the parser's own tree.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/html/html_document.h"
#include "platform/html/html_lexing.h"
#include "platform/web/page_title.h"

namespace {

using platform::HtmlDocument;
using platform::HtmlLimits;

struct TreeShape {
    size_t elements = 0;
    size_t depth = 0;  // elements on the longest path from the document
    size_t mostAttributes = 0;
};

TreeShape treeShapeOf(const GumboNode* root) {
    TreeShape shape;
    std::vector<std::pair<const GumboNode*, size_t>> todo{{root, 0}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            ++shape.elements;
            shape.depth = std::max(shape.depth, depth);
            shape.mostAttributes = std::max<size_t>(shape.mostAttributes, node->v.element.attributes.length);
            children = &node->v.element.children;
        }
        if (!children) continue;
        for (unsigned i = 0; i < children->length; ++i)
            todo.push_back({static_cast<const GumboNode*>(children->data[i]), depth + 1});
    }
    return shape;
}

// Where the tags that the bound's reading finds in the source it wrote end (the parser's note of a
// tag may start early, after a "</>" for one): raw text read after each start tag of
// raw text (it writes one only where the parser switches), "<![CDATA[" read as the bogus comment the
// parser reads in HTML content (it writes none where the parser could read a section).
std::set<size_t> tagsReadIn(const std::string& source) {
    std::set<size_t> tags;
    platform::htmllex::Tokenizer lexer(source);
    while (!lexer.atEnd()) {
        const platform::htmllex::Token token = lexer.next();
        using Kind = platform::htmllex::Token::Kind;
        if (token.kind != Kind::StartTag && token.kind != Kind::EndTag) continue;
        tags.insert(token.end);
        const auto mode = platform::htmllex::textModeOf(token.name);
        if (token.kind == Kind::StartTag && mode != platform::htmllex::TextMode::Data)
            lexer.switchTo(mode, token.name);
    }
    return tags;
}

// Elements the parser made from a tag where that reading found none.
size_t elementsFromUnreadTags(const HtmlDocument& document) {
    const std::set<size_t> tags = tagsReadIn(document.source());
    size_t unread = 0;
    std::vector<const GumboNode*> todo{document.root()};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboStringPiece& tag = node->v.element.original_tag;
            if (tag.data && tag.length > 0 &&
                !tags.count(size_t(tag.data + tag.length - document.source().data())))
                ++unread;
            children = &node->v.element.children;
        }
        if (!children) continue;
        for (unsigned i = 0; i < children->length; ++i)
            todo.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    return unread;
}

std::string nestedRun(std::string_view piece, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

// Each shape once held markup the bound took for something else: a tag running on to a quote, raw
// text the parser reads as markup, a comment the parser ended long before. Behind it, 3,000 nested
// elements: the parser's tree stays within the depth (they are left out past it, or read as text
// both by the bound and the parser), and the page's title still reads.
TEST(HtmlBound, MarkupTheParserReadsIsBoundedWhateverComesBeforeIt) {
    std::string manyAttributes;
    for (int i = 0; i < 70; ++i) manyAttributes += " a" + std::to_string(i);
    const struct {
        const char* what;
        std::string before;
        const char* after;
    } shapes[] = {
        {"a quote in an attribute's name", "<p a\">", "\">"},
        {"a quote after a quoted value", "<p a='1'\"b>", "\">"},
        {"a quote in an end tag", "</p \">", "\">"},
        {"noscript", "<noscript>", "</noscript>"},
        {"noscript in the head", "<head><noscript>", "</noscript>"},
        {"a title inside svg", "<svg><title>", "</title></svg>"},
        {"a style inside math", "<math><mi><style>", "</style>"},
        {"a textarea inside svg", "<svg><textarea>", "</textarea>"},
        {"a style inside a select", "<select><style><input>", "</style>"},
        {"a title in a template's column group", "<template><col><title>", "</title>"},
        {"a title in a frameset", "<frameset><title><noframes></noframes>", "</title>"},
        {"an abrupt comment", "<!-->", "-->"},
        {"an abrupt comment with a dash", "<!--->", "-->"},
        {"a comment ended by --!>", "<!-- a --!>", "-->"},
        {"a bogus comment in an end tag", "</<!--x>", "-->"},
        {"a bogus comment with a quote", "<!x\">", "\">"},
        {"a processing instruction with a quote", "<?x'>", "'>"},
        {"a CDATA section outside foreign content", "<![CDATA[ ]>", "]]>"},
        {"a doctype with a quote", "<!DOCTYPE html \">", "\">"},
        {"a self-closing svg cut short at the attribute limit", "<svg" + manyAttributes + " x/><script>",
         "</script>"},
        {"a self-closing math cut short at the attribute limit", "<math" + manyAttributes + "/><style>",
         "</style>"},
    };
    const HtmlLimits limits;
    for (const auto& shape : shapes) {
        const std::string page = "<title>农资</title>" + shape.before + nestedRun("<div>", 3000) + "正文" +
                                 shape.after + nestedRun("</div>", 3000);
        const HtmlDocument document(page);
        const TreeShape tree = treeShapeOf(document.root());
        EXPECT_LE(tree.depth, limits.maxDepth + 8) << shape.what;
        EXPECT_EQ(platform::pageTitleOfHTML(page), "农资") << shape.what;
    }
}

// What the bound writes where it reads markup differently from the parser's tree: it decides for
// the parser, and the parser then reads what the bound read.
TEST(HtmlBound, WhereOnlyTheTreeCouldTellTheBoundDecides) {
    const struct {
        const char* html;
        const char* bounded;
    } cases[] = {
        // What a raw text element holds where the parser may read it as raw text or as markup is
        // written so that it is text either way.
        {"<svg><title><b>x</b></title></svg>", "<svg><title>&lt;b>x&lt;/b></title></svg>"},
        {"<select><style>a<b</style></select>", "<select><style>a&lt;b</style></select>"},
        {"<frameset><noframes><i></noframes>", "<frameset><noframes>&lt;i></noframes>"},
        {"<p><title><b>x</b></title>", "<p><title><b>x</b></title>"},
        // A CDATA section in foreign content is the text it holds.
        {"<svg><![CDATA[a<b>&c]]></svg>", "<svg>a&lt;b>&amp;c</svg>"},
        {"<![CDATA[a<b>]]>", "<![CDATA[a<b>]]>"},
        // Script data: "</script>" inside "<!--<script>" does not end it.
        {"<script><!--<script></script><b>x</script><i>", "<script><!--<script></script><b>x</script><i>"},
        // A '<' that a tag left out would join to the text after it stays text.
        {"<div><div><<div>div>", "<div><div>&lt;div>"},
        // A tag cut short at the attribute limit keeps its "/>": an svg read as closed at once is
        // written closed at once, and what follows it is not inside it.
        {"<svg a b c d e x/><script><b></script>", "<svg a b c d /><script><b></script>"},
        {"<math a b c d e/>", "<math a b c d />"},
        {"<svg a b c d e>", "<svg a b c d >"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::boundHtmlInput(c.html, {.maxDepth = 2, .maxAttributes = 4}), c.bounded) << c.html;
    }
}

// Fragments of every kind the tokenizer and the parser's tree read differently, strung together at
// random into pages long enough to pass every limit, and each page's tree checked against them.
TEST(HtmlBound, RandomPagesOfEveryKindOfMarkupStayWithinTheLimits) {
    const std::vector<std::string> fragments = {
        "<div>",
        "</div>",
        "<b>",
        "</b>",
        "<i a=1>",
        "</i>",
        "<p>",
        "</p>",
        "<a href=x>",
        "</a>",
        "<font size=3>",
        "<nobr>",
        "</nobr>",
        "<span>",
        "<table>",
        "<tr>",
        "<td>",
        "</table>",
        "<li>",
        "<ul>",
        "<h1>",
        "<br>",
        "</br>",
        "<img src=x>",
        "<br/>",
        "<svg>",
        "</svg>",
        "<svg/>",
        "<math>",
        "</math>",
        "<mi>",
        "<foreignObject>",
        "<desc>",
        "<annotation-xml encoding=text/html>",
        "<select>",
        "</select>",
        "<option>",
        "<input>",
        "<template>",
        "</template>",
        "<col>",
        "<colgroup>",
        "<frameset>",
        "<noframes>",
        "<noscript>",
        "</noscript>",
        "<title>",
        "</title>",
        "<style>",
        "</style>",
        "<textarea>",
        "</textarea>",
        "<script>",
        "</script>",
        "<xmp>",
        "</xmp>",
        "<iframe>",
        "<noembed>",
        "<plaintext>",
        "<![CDATA[",
        "]]>",
        "<!--",
        "-->",
        "--!>",
        "<!-->",
        "<!--->",
        "<!",
        "<?",
        "</",
        "<",
        ">",
        "\"",
        "'",
        "=",
        "/",
        " ",
        "\n",
        "x",
        "农",
        "&lt;",
        "&",
        "<!DOCTYPE html>",
        "<p a\">",
        "<p a='1'b=2 c d e f g>",
        "</p a b c d e f>",
        "<html>",
        "<body>",
        "<head>",
        "</head>",
        "<caption>",
        "<isindex>",
        "<image>",
        "</<!--",
        "<!x\"",
        "<?x'",
        "-",
        "<!--<script>",
        "</scriptx>",
        "<b/>",
        "<a",
        "<div a=\"",
        // Tags cut short at the attribute limit, self-closing or not.
        "<svg a b c d e x/>",
        "<math a b c d e f/>",
        "<select a b c d e/>",
        "<template a b c d e/>",
        "<svg a=1 b=2 c=3 d=4 e=5/>",
        "<b a b c d e/>",
        "<div a b c d e f>",
        "<svg a b c d e x/><script>",
    };
    const std::vector<std::string> nested = {"<div>",    "<b>",  "<i>",     "<p><b>",       "<table><td>",
                                             "<svg><g>", "<a>",  "</p>",    "</br>",        "<td>",
                                             "<option>", "<rt>", "<input>", "<u a=1>x</u>", "<svg><input>"};
    const HtmlLimits limits{.maxInputBytes = 48 * 1024,
                            .maxDepth = 24,
                            .maxFormatting = 4,
                            .maxElements = 800,
                            .maxAttributes = 4};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<size_t> pick(0, fragments.size() - 1), pickNested(0, nested.size() - 1);
    for (int round = 0; round < 400; ++round) {
        std::string page;
        const size_t length = std::uniform_int_distribution<size_t>(2, 60 * 1024)(random);
        while (page.size() < length) {
            // Now and then a long run of one nesting piece, to pass the depth and the element count.
            if (random() % 24 == 0)
                page += nestedRun(nested[pickNested(random)], 1 + random() % 600);
            else
                page += fragments[pick(random)];
        }
        const HtmlDocument document(page, limits);
        const TreeShape tree = treeShapeOf(document.root());
        SCOPED_TRACE("round " + std::to_string(round) + ": " + page.substr(0, 300));
        // Each element let through brings at most its table's implied parents.
        EXPECT_LE(tree.depth, 3 * limits.maxDepth + 8);
        // The count stops at the first tag past the cap: that tag adds at most a few dozen.
        EXPECT_LE(tree.elements, limits.maxElements + 64);
        EXPECT_LE(tree.mostAttributes, limits.maxAttributes);
        // And every element the parser made stands where the bound read a tag.
        EXPECT_EQ(elementsFromUnreadTags(document), 0u);
        if (HasFailure()) break;
    }
}

}  // namespace
