// The title a page reports: its first <title> element as a browser reads it.

#include "platform/web/page_title.h"

#include <gtest/gtest.h>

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
