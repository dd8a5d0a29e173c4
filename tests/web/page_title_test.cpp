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
    bool cut = false, deep = false;
    // 10 bytes end inside the second "农" (3 bytes each): the cut goes back to its start.
    EXPECT_EQ(platform::boundHtmlInput("<b>农农农</b>", limits, &cut, &deep), "<b>农农");
    EXPECT_TRUE(cut);
    EXPECT_FALSE(deep);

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
        bool tooDeep = false;
        EXPECT_EQ(platform::boundHtmlInput(c.html, {.maxDepth = 2}, nullptr, &tooDeep), c.bounded) << c.html;
        EXPECT_EQ(tooDeep, c.deep) << c.html;
    }
}

TEST(PageTitleLimits, ATitleBeyondTheInputCapIsNotRead) {
    const std::string page = std::string(HtmlLimits{}.maxInputBytes, ' ') + "<title>late</title>";
    EXPECT_EQ(platform::pageTitleOfHTML(page), "");
    EXPECT_TRUE(HtmlDocument(page).truncated());
}

}  // namespace
