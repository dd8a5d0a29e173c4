// The article body's conversion: the text rules before the import as a table of bodies and what the
// import receives, quirks included, and what the restricted import makes of hostile bodies.

#include <gtest/gtest.h>

#include <string>

#include "articles/main_article_detail_vc.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "platform/ui/screen.h"
#include "tests/support/loop_fixture.h"

namespace {

using Cell = VKArticleInfoTableViewCell;

// Builds the expected font element around a body. %f prints six decimals, so size 16 gives
// "font-size: 16.000000px"; the odd place of the closing quote, before the semicolon, is part of
// the text that is compared exactly.
std::string wrapped(double size, const std::string& inner) {
    char head[64];
    std::snprintf(head, sizeof head, "<font style='font-size: %fpx';>", size);
    return head + inner + "</font>";
}

// One row of the table: a body, the width it is converted for and the exact string expected. The
// name becomes the end of the test's name, so it must be unique and hold only characters gtest
// accepts there.
struct BodyCase {
    const char* name;
    double width;
    std::string body;
    std::string expected;
};

// The limit is narrower than the screen: 320 - 24 = 296 and 414 - 30 = 384. Twice the limit is the
// number in the .jpg suffix, @592w and @768w.
const std::string kLimit320 = "style=\"max-width: 296px; height: auto !important;\"";
const std::string kLimit414 = "style=\"max-width: 384px; height: auto !important;\"";

class ArticleHtmlRules : public ::testing::TestWithParam<BodyCase> {};

// Compares only the text stage, with the width passed in, so neither the import nor the screen
// size plays a part here.
TEST_P(ArticleHtmlRules, BodyBecomesWhatTheImportReceives) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(Cell::htmlForImport(c.body, c.width), c.expected);
}

std::string newlines(size_t n) {
    return std::string(n, '\n');
}

// Width picks font size and picture limit together: 320 gives 15, 375 gives 16, and 390 shares 17
// and @768w with 414. A line break between two texts comes out as two <br/>, while the end of the
// body keeps one: "<p>a</p><p>b</p>" becomes "a<br/><br/>b<br/>". The rows with 1024 and 1025
// newlines pin the edge of the collapsing: one newline more and four <br/> remain instead of two.
INSTANTIATE_TEST_SUITE_P(
    Table, ArticleHtmlRules,
    ::testing::Values(
        BodyCase{"TwoParagraphsAt375", 375, "<p>a</p><p>b</p>", wrapped(16, "a<br/><br/>b<br/>")},
        BodyCase{"PlainPictureAt320GetsSuffixAndClosingForm", 320, "<img src=\"a.jpg\">",
                 wrapped(15, "<img src=\"a.jpg@592w\"" + kLimit320 + "/>")},
        BodyCase{"EmptyStyleAt414TakesTheAttributeFormAndKeepsItsClose", 414,
                 "<img src=\"b.png\" style=\"\"/>", wrapped(17, "<img src=\"b.png\" " + kLimit414 + "/>")},
        BodyCase{"ClosedPictureWithoutStyleAt414", 414, "<img src=\"b.png\" />",
                 wrapped(17, "<img src=\"b.png\" " + kLimit414 + "/>")},
        BodyCase{"NonEmptyStyleStaysUnlimited", 375, "<img src=\"c.png\" style=\"width:10px\">",
                 wrapped(16, "<img src=\"c.png\" style=\"width:10px\">")},
        BodyCase{"UpperCaseTagIsNotLimited", 375, "<IMG SRC=\"c.png\">", wrapped(16, "<IMG SRC=\"c.png\">")},
        BodyCase{"TagWithoutSrcIsNotLimited", 375, "<img alt=\"x\">", wrapped(16, "<img alt=\"x\">")},
        BodyCase{"TwoTabsGiveNoLeadingBreak", 375, "\t\tfirst<br/>second",
                 wrapped(16, "first<br/><br/>second")},
        BodyCase{"RunOf1024NewlinesCollapsesToOne", 375, "a" + newlines(1024) + "b",
                 wrapped(16, "a<br/><br/>b")},
        BodyCase{"RunOf1025NewlinesLeavesTwo", 375, "a" + newlines(1025) + "b",
                 wrapped(16, "a<br/><br/><br/><br/>b")},
        BodyCase{"AtMostThreeLeadingBreaksGo", 375, "\n\n\n\n\n\n\n\na", wrapped(16, "a")},
        BodyCase{"OnlyOneTrailingBreakGoes", 375, "a<br/><br/>", wrapped(16, "a<br/>")},
        BodyCase{"JpgOutsideTagsIsRewrittenButNotJPGOrJpeg", 375, "see x.jpg, Y.JPG and z.jpeg",
                 wrapped(16, "see x.jpg@690w, Y.JPG and z.jpeg")},
        BodyCase{"EmptyBody", 375, "", wrapped(16, "")},
        BodyCase{"OtherWidthsTakeThe414Values", 390, "<p>x.jpg</p>", wrapped(17, "x.jpg@768w<br/>")},
        BodyCase{"SameTagTwiceIsRewrittenTwice", 320, "<img src=\"a.png\"><img src=\"a.png\">",
                 wrapped(15, "<img src=\"a.png\"" + kLimit320 + "/><img src=\"a.png\"" + kLimit320 + "/>")}),
    [](const auto& info) { return std::string(info.param.name); });

// transformhtmlString takes no width, so the 16 point font and the @690w suffix expected below
// rest on the 375 point wide screen set here.
class ArticleHtmlImportTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::Screen::setSize({375, 667});
    }
};

TEST_F(ArticleHtmlImportTest, TextGetsTheFontSizeLineSpacingAndColour) {
    const auto imported = Cell::transformhtmlString(platform::Json("<p>第一段</p><p>第二段</p>"));
    EXPECT_EQ(imported.text.string(), "第一段\n\n第二段\n");
    // Without this check an import with no runs would pass the loop below without testing
    // anything.
    ASSERT_FALSE(imported.text.runs().empty());
    for (const auto& run : imported.text.runs()) {
        ASSERT_TRUE(run.attributes.font);
        EXPECT_EQ(run.attributes.font->pointSize(), 16);
        ASSERT_TRUE(run.attributes.paragraphStyle);
        EXPECT_EQ(run.attributes.paragraphStyle->lineSpacing, 7);
        EXPECT_EQ(run.attributes.foregroundColor, platform::colorFromHex("#444444"));
    }
}

// Object, array, null and boolean bodies all give empty text, even the array whose only element is
// a string. Both screens' conversions are held to this.
TEST_F(ArticleHtmlImportTest, ABodyThatHoldsNoTextShowsNothing) {
    for (const auto& body : {platform::Json::parse(R"({"x": [1, 2]})"), platform::Json::array({"段落"}),
                             platform::Json(nullptr), platform::Json(true)}) {
        EXPECT_EQ(Cell::transformhtmlString(body).text.string(), "") << body.dump();
        EXPECT_EQ(MainArticleDetailVC::transformhtmlString(body).text.string(), "") << body.dump();
    }
    // A number is the exception among the non-string values: it is shown as its digits.
    EXPECT_EQ(Cell::transformhtmlString(platform::Json(12)).text.string(), "12");
}

// Six pictures go in and two come out, in body order; the file, data, javascript and relative
// sources are dropped. The suffix is twice the picture width: 375 - 30 = 345, and 2 * 345 = 690.
TEST_F(ArticleHtmlImportTest, PicturesLoadOnlyOverHttpAndHttpsAtTwiceTheWidth) {
    const auto imported = Cell::transformhtmlString(
        platform::Json("<p>叶片<img src=\"http://127.0.0.1/static/a.jpg\">背面<img src=\"https://h/b.jpg\"/>"
                       "<img src=\"file:///etc/passwd.jpg\"><img src=\"data:image/png;base64,AAAA\">"
                       "<img src=\"javascript:alert(1)\"><img src=\"upload/c.jpg\"></p>"));
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(imported.images.size(), 2u);
    EXPECT_EQ(imported.images[0].source, "http://127.0.0.1/static/a.jpg@690w");
    EXPECT_EQ(imported.images[1].source, "https://h/b.jpg@690w");
    EXPECT_EQ(Cell::bodyImportOptions(375).maxImageWidth, 345);
}

// Script and style elements vanish together with their content, whereas the link keeps its words
// and loses only its target. The picture with the bare source "x" is not loaded, so its onerror
// has nothing to act on.
TEST_F(ArticleHtmlImportTest, ScriptsHandlersAndLinksHaveNoEffect) {
    const auto imported = Cell::transformhtmlString(
        platform::Json("<script>document.location='http://evil/'</script><p onclick=\"steal()\">点我</p>"
                       "<a href=\"javascript:steal()\">链接</a><style>p{display:none}</style>"
                       "<iframe src=\"http://evil/\"></iframe><img src=x onerror=\"steal()\">"));
    EXPECT_EQ(imported.text.string(), "点我\n\n链接\n");
    EXPECT_TRUE(imported.images.empty());
    for (const auto& run : imported.text.runs()) {
        EXPECT_FALSE(run.attributes.link) << "a body's link is plain text";
        EXPECT_FALSE(run.attributes.tapAction);
    }
}

// The empty string still passes through the font wrapper, which must add no text of its own.
TEST_F(ArticleHtmlImportTest, ANumberBodyIsReadAsItsText) {
    EXPECT_EQ(Cell::transformhtmlString(platform::Json(42)).text.string(), "42");
    EXPECT_EQ(Cell::transformhtmlString(platform::Json("")).text.string(), "");
}

}  // namespace
