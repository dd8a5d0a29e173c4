// The title a page reports: its first <title> element as a browser reads it.

#include "platform/web/page_title.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/html/html_document.h"

namespace {

struct TitleCase {
    const char* html;
    const char* title;
};

class PageTitleCases : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PageTitleCases, ReadsTheDocumentTitle) {
    EXPECT_EQ(platform::pageTitleOfHTML(GetParam().html), GetParam().title) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageTitleCases,
    ::testing::Values(TitleCase{"<html><head><title>修改资料</title></head><body>x</body></html>",
                                "修改资料"},
                      TitleCase{"<TITLE>Upper</TITLE>", "Upper"},
                      TitleCase{"<title>\n   a \t  b\n</title>", "a b"},
                      TitleCase{"<title>A &amp; B &lt;C&gt; &#20892;&#x8D44;</title>", "A & B <C> 农资"},
                      TitleCase{"<title>first</title><title>second</title>", "first"},
                      TitleCase{"<!-- <title>no</title> --><title>yes</title>", "yes"},
                      TitleCase{"<script>var t = '<title>no</title>';</script><body>none</body>", ""},
                      TitleCase{"<body><svg><title>tooltip</title></svg></body>", ""},
                      TitleCase{"<div title=\"attr\">no title element</div>", ""}, TitleCase{"", ""},
                      TitleCase{"<title>unclosed", "unclosed"}));

}  // namespace

namespace {

using platform::HtmlDocument;
using platform::HtmlLimits;

size_t treeDepth(const GumboNode* root) {
    size_t deepest = 0;
    std::vector<std::pair<const GumboNode*, size_t>> todo{{root, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT  ? &node->v.document.children
                                      : node->type == GUMBO_NODE_ELEMENT ? &node->v.element.children
                                                                         : nullptr;
        if (!children) continue;
        for (unsigned i = 0; i < children->length; ++i)
            todo.push_back({static_cast<const GumboNode*>(children->data[i]), depth + 1});
    }
    return deepest;
}

std::string repeated(std::string_view piece, size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

// 20,000 unclosed <div> once took gigabytes and seconds: every parse error kept a copy of the open
// elements, and each new <div> walked all of them. The nesting the parser sees is bounded now.
TEST(PageTitleLimits, DeepNestingIsBoundedAndTheTitleStillReads) {
    const std::string page = "<title>农资</title>" + repeated("<div>", 20000) + "正文";
    EXPECT_EQ(platform::pageTitleOfHTML(page), "农资");

    const HtmlDocument document(page);
    EXPECT_TRUE(document.tooDeep());
    EXPECT_FALSE(document.truncated());
    EXPECT_LE(treeDepth(document.root()), HtmlLimits{}.maxDepth + 4);  // + document, html, body, text
}

TEST(PageTitleLimits, BoundedInputKeepsTextAndCutsAtACharacter) {
    const HtmlLimits limits{.maxInputBytes = 10, .maxDepth = 2};
    platform::HtmlBounding done;
    // 10 bytes end inside the second "农" (3 bytes each): the cut goes back to its start.
    EXPECT_EQ(platform::boundHtmlInput("<b>农农农</b>", limits, &done), "<b>农农");
    EXPECT_TRUE(done.cut);
    EXPECT_FALSE(done.tagsLeftOut());

    const struct {
        const char* html;
        const char* bounded;
        bool deep;
    } cases[] = {
        {"<div><div><div>x</div></div></div>", "<div><div>x</div></div></div>", true},
        {"<p>a<p>b<p>c", "<p>a<p>b<p>c", false},  // a <p> closes the <p> before it
        {"<i><b><br><img src=x></b></i><u>y", "<i><b><br><img src=x></b></i><u>y", false},
        {"<i><i>x<!-- <i><i> --></i><i><i>", "<i><i>x<!-- <i><i> --></i><i>", true},
        {"<s><s><script>'<s><s><s>'</script>", "<s><s><script>'<s><s><s>'</script>", false},
        {"<a title='>'><a>z", "<a title='>'><a>z", false},
        {"1 < 2 <3 <", "1 < 2 <3 <", false},
    };
    for (const auto& c : cases) {
        platform::HtmlBounding done;
        EXPECT_EQ(platform::boundHtmlInput(c.html, {.maxDepth = 2}, &done), c.bounded) << c.html;
        EXPECT_EQ(done.deep, c.deep) << c.html;
    }
}

TEST(PageTitleLimits, ATitleBeyondTheInputCapIsNotRead) {
    const std::string page = std::string(HtmlLimits{}.maxInputBytes, ' ') + "<title>late</title>";
    EXPECT_EQ(platform::pageTitleOfHTML(page), "");
    EXPECT_TRUE(HtmlDocument(page).truncated());
}

}  // namespace

namespace {

using platform::HtmlDocument;
using platform::HtmlLimits;

struct TreeCount {
    size_t elements = 0;
    std::string text;
};

TreeCount countTree(const GumboNode* root) {
    TreeCount count;
    std::vector<const GumboNode*> todo{root};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
            count.text += node->v.text.text;
        if (node->type == GUMBO_NODE_ELEMENT) ++count.elements;
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT  ? &node->v.document.children
                                      : node->type == GUMBO_NODE_ELEMENT ? &node->v.element.children
                                                                         : nullptr;
        if (!children) continue;
        for (unsigned i = children->length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    return count;
}

std::string upTo(size_t bytes, const std::string& head, const std::string& piece, size_t* pieces) {
    std::string s = head;
    *pieces = 0;
    while (s.size() + piece.size() <= bytes) {
        s += piece;
        ++*pieces;
    }
    return s;
}

std::string distinctFormatting(const char* tag, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "<" + std::string(tag) + " a=" + std::to_string(i) + ">";
    return s;
}

// A block that opens many formatting elements with different attributes, then many short blocks:
// the parser reopened (cloned) all of them in every block, about 124 elements for 8 bytes; a 400 kB
// page took 10.5 s and 2.4 GB. The parser's elements are bounded now, and every text stays.
TEST(PageTitleLimits, FormattingElementsReopenedInEveryBlockAreBounded) {
    const HtmlLimits limits;
    const struct {
        const char* name;
        std::string head, piece;
    } shapes[] = {
        {"p blocks", "<title>农资</title><p>" + distinctFormatting("b", 123) + "</p>", "<p>x</p>"},
        {"div blocks", "<title>农资</title><div>" + distinctFormatting("b", 123) + "</div>", "<div>x</div>"},
        {"list items", "<title>农资</title><ul><li>" + distinctFormatting("font", 200) + "</li>",
         "<li>x</li>"},
        {"misnested", "<title>农资</title>", "<i a=1><b a=2><p>x</i></b>y</p>"},
        {"table cells", "<title>农资</title>" + distinctFormatting("u", 60),
         "<table><tr><td>x</td></tr></table>x"},
        {"same tag", "<title>农资</title><div>" + std::string(300 * 3, ' ') + "</div>", "<p><font size=3>x"},
        {"anchors", "<title>农资</title>", "<a href=1><div>x</a>"},
    };
    for (const auto& shape : shapes) {
        size_t pieces = 0;
        const std::string page = upTo(400 * 1000, shape.head, shape.piece, &pieces);
        EXPECT_EQ(platform::pageTitleOfHTML(page), "农资") << shape.name;
        const HtmlDocument document(page);
        const TreeCount tree = countTree(document.root());
        // The count stops at the first tag past the cap: that tag adds at most a few dozen.
        EXPECT_LE(tree.elements, limits.maxElements + 64) << shape.name;
        const size_t xs = static_cast<size_t>(std::count(page.begin(), page.end(), 'x'));
        EXPECT_EQ(static_cast<size_t>(std::count(tree.text.begin(), tree.text.end(), 'x')), xs) << shape.name;
    }
}

// Ordinary long pages stay whole: every element of 40,000 short blocks or 100,000 line breaks is
// parsed, and a few formatting elements open around them cost nothing.
TEST(PageTitleLimits, LongOrdinaryPagesKeepEveryElement) {
    const struct {
        const char* name;
        std::string head, piece;
        size_t elementsEach;
    } shapes[] = {
        {"div lines", "<font size=4><b>", "<div>x</div>\n", 1},
        {"breaks", "<font style='font-size: 16px';>", "x<br/><br/>", 2},
        {"paragraphs", "<strong><em>", "<p>第一段 <b>要点</b> 说明</p>", 2},
    };
    for (const auto& shape : shapes) {
        size_t pieces = 0;
        const std::string page = upTo(HtmlLimits{}.maxInputBytes, shape.head, shape.piece, &pieces);
        const HtmlDocument document(page);
        EXPECT_FALSE(document.truncated()) << shape.name;
        EXPECT_FALSE(document.tagsLeftOut()) << shape.name;
        EXPECT_GE(countTree(document.root()).elements, pieces * shape.elementsEach) << shape.name;
    }
}

TEST(PageTitleLimits, FormattingElementsPastTheCapAreLeftOutWithTheirTextKept) {
    const HtmlLimits limits{.maxFormatting = 2};
    const struct {
        const char* html;
        const char* bounded;
        bool formatting;
    } cases[] = {
        {"<b>1<i>2<u>3</u>4</i>5</b>", "<b>1<i>23</u>4</i>5</b>", true},
        {"<b>1</b><i>2</i><u>3</u>", "<b>1</b><i>2</i><u>3</u>", false},
        {"<b><span><i><div><u>x", "<b><span><i><div>x", true},
        {"<b><br><img src=a><i><br>x", "<b><br><img src=a><i><br>x", false},
    };
    for (const auto& c : cases) {
        platform::HtmlBounding done;
        EXPECT_EQ(platform::boundHtmlInput(c.html, limits, &done), c.bounded) << c.html;
        EXPECT_EQ(done.formatting, c.formatting) << c.html;
        EXPECT_FALSE(done.deep || done.elements) << c.html;
    }

    // Past the element count only text follows, without tags, comments or script.
    const HtmlLimits few{.maxElements = 6};
    platform::HtmlBounding done;
    EXPECT_EQ(
        platform::boundHtmlInput("<p>a</p><p>b</p><p>c<!-- d --></p><script>e</script><p>f", few, &done),
        "<p>a</p><p>b</p><p>c<!-- d -->f");
    EXPECT_TRUE(done.elements);
    EXPECT_TRUE(done.tagsLeftOut());
}

// A tag keeps its first maxAttributes attributes: the parser compares each attribute's name with
// every earlier one of its tag, so a 500 kB tag of distinct attributes took minutes.
TEST(PageTitleLimits, AttributesPastTheCapAreLeftOutAndTheTagClosed) {
    const HtmlLimits limits{.maxAttributes = 2};
    const struct {
        const char* html;
        const char* bounded;
        bool attributes;
    } cases[] = {
        {"<p a=1 b=2>x</p>", "<p a=1 b=2>x</p>", false},
        {"<p a=1 b=2 c=3>x</p>", "<p a=1 b=2 >x</p>", true},
        {"<p a='1 c=3 >' b=\"2\" c d>x", "<p a='1 c=3 >' b=\"2\" >x", true},  // quoted values hold anything
        {"<img/a/b/c src=x>", "<img/a/b/>", true},
        {"<p a = 1 b= 2 c =3>x", "<p a = 1 b= 2 >x", true},
        {"<p =a b c>x", "<p =a b >x", true},  // a first '=' belongs to the name
        {"</p a b c>x", "</p a b >x", true},  // end tags too: the parser reads their attributes
        {"<script a b c>'<p a b c>'</script>", "<script a b >'<p a b c>'</script>", true},
        {"<p a b c", "<p a b >", true},
    };
    for (const auto& c : cases) {
        platform::HtmlBounding done;
        EXPECT_EQ(platform::boundHtmlInput(c.html, limits, &done), c.bounded) << c.html;
        EXPECT_EQ(done.attributes, c.attributes) << c.html;
        EXPECT_FALSE(done.tagsLeftOut()) << c.html;
    }

    // A page that is one tag of distinct attributes within the input cap: the title still reads, the
    // element keeps the first 64 attributes and the text after it stays.
    std::string page = "<title>农资</title><div";
    for (size_t i = 0; page.size() < HtmlLimits{}.maxInputBytes - 100; ++i)
        page += " a" + std::to_string(i) + "=1";
    page += ">正文</div>";
    EXPECT_EQ(platform::pageTitleOfHTML(page), "农资");
    const HtmlDocument document(page);
    EXPECT_TRUE(document.attributesLeftOut());
    const GumboNode* div = nullptr;
    std::vector<const GumboNode*> todo{document.root()};
    while (!todo.empty() && !div) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) continue;
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_DIV) div = node;
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned k = 0; k < children.length; ++k)
            todo.push_back(static_cast<const GumboNode*>(children.data[k]));
    }
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->v.element.attributes.length, HtmlLimits{}.maxAttributes);
    EXPECT_NE(countTree(document.root()).text.find("正文"), std::string::npos);
}

}  // namespace
