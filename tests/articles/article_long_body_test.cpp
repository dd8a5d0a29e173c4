// A long article body costs bounded work on the main thread: the body row lays out only its first
// part (a 500 kB body of short lines once took 40 s to open), "继续阅读" adds the next part without
// laying out the parts shown again, every part together is the whole body, and the row measures a
// part once per text and width. A body that makes the HTML parser multiply formatting elements
// keeps all its text.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "articles/article_body_parts.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::AttributedString;
using platform::Json;
using platform::Size;
using platform::TextLayout;
using platform::TextLayoutOptions;

// Counts the text laid out (UTF-16 units, and the calls), with known metrics.
class CountingMeasurer : public platform::FixedMetricMeasurer {
  public:
    TextLayout layout(const AttributedString& text, const TextLayoutOptions& options) override {
        count(text);
        return FixedMetricMeasurer::layout(text, options);
    }
    Size boundingSize(const AttributedString& text, const TextLayoutOptions& options) override {
        count(text);
        return FixedMetricMeasurer::boundingSize(text, options);
    }
    using TextMeasurer::boundingSize;

    // Since the last reset: units laid out, and the layouts of a text at least `longText` long.
    size_t units = 0;
    size_t longLayouts = 0;
    size_t longText = 1000;
    void reset() { units = longLayouts = 0; }

  private:
    void count(const AttributedString& text) {
        units += text.length();
        if (text.length() >= longText) ++longLayouts;
    }
};

// "<div>x</div>" lines up to `bytes`, the first told apart.
std::string shortLines(size_t bytes) {
    std::string body = "<div>开头</div>\n";
    while (body.size() < bytes) body += "<div>x</div>\n";
    return body;
}

Json articleWithBody(const std::string& contents) {
    return Json{{"title", "番茄晚疫病：连阴天后三天内必须用药"},
                {"CreateDate", "2016-05-12T09:20:11"},
                {"readcount", 2310},
                {"isanswer", "0"},
                {"IsThank", "0"},
                {"contents", contents}};
}

class ArticleLongBodyTest : public ArticleInfoTest {
  protected:
    void SetUp() override {
        ArticleInfoTest::SetUp();
        measurer_ = std::make_shared<CountingMeasurer>();
        scopedMeasurer_.emplace(measurer_);
        platform::Screen::setSize({375, 667});
    }
    void TearDown() override {
        scopedMeasurer_.reset();
        ArticleInfoTest::TearDown();
    }
    // What a table does with the row: measure it, then lay it out at that height.
    static double fitAndLayOut(const std::shared_ptr<VKArticleInfoTableViewCell>& cell) {
        const double height = cell->fittingSize(375).height;
        cell->setFrame(platform::Rect(0, 0, 375, height));
        cell->layoutIfNeeded();
        return height;
    }

    std::shared_ptr<CountingMeasurer> measurer_;
    std::optional<platform::ScopedTextMeasurer> scopedMeasurer_;
};

TEST_F(ArticleLongBodyTest, A500kBBodyOfShortLinesLaysOutOnlyItsFirstPartThenOnePartAMore) {
    const platform::HtmlPartLimits limits;
    measurer_->longText = 400;  // a part of 400 short lines holds about 600 units
    auto cell = VKArticleInfoTableViewCell::create();
    const size_t rowViews = cell->contentView()->subviews().size();
    cell->setCellInfo(articleWithBody(shortLines(500 * 1000)));
    const double firstHeight = fitAndLayOut(cell);
    const auto& parts = cell->bodyParts();
    EXPECT_EQ(parts->madeParts(), 1u) << "only the part shown is made";
    ASSERT_TRUE(parts->hasMoreParts());
    EXPECT_EQ(parts->shownParts(), 1u);
    // The first part once, whatever the body's length (title, time and the other short texts aside).
    EXPECT_EQ(measurer_->longLayouts, 1u);
    EXPECT_LE(measurer_->units, limits.maxUnits + 500);
    EXPECT_NE(cell->articleInfo()->text().find("开头"), std::string::npos);
    ASSERT_TRUE(parts->moreButton());
    EXPECT_FALSE(parts->moreButton()->isHidden());
    EXPECT_EQ(parts->moreButton()->currentTitle(), "继续阅读");
    EXPECT_EQ(parts->moreButton()->frame().maxY(),
              cell->articleInfo()->frame().maxY() + ArticleBodyParts::kMoreHeight);

    // Each "继续阅读" lays out the new part only; the parts together are the whole body (as far as the
    // parser's input cap reaches: each line became "<br/><br/>" first).
    std::string shown = cell->articleInfo()->text();
    while (!parts->moreButton()->isHidden()) {
        measurer_->reset();
        parts->moreButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
        fitAndLayOut(cell);
        ASSERT_LE(measurer_->longLayouts, 1u) << "part " << parts->shownParts();
        ASSERT_LE(measurer_->units, limits.maxUnits + 500) << "part " << parts->shownParts();
        shown += parts->labels().back()->text();
    }
    EXPECT_GT(parts->madeParts(), 50u);
    EXPECT_EQ(parts->shownParts(), parts->madeParts());
    EXPECT_FALSE(parts->hasMoreParts());
    EXPECT_EQ(shown,
              VKArticleInfoTableViewCell::transformhtmlString(Json(shortLines(500 * 1000))).text.string());
    EXPECT_GT(cell->fittingSize(375).height, firstHeight);

    // Filled again (the table reuses the row), the row shows the first part only.
    cell->setCellInfo(articleWithBody("<p>短文</p>"));
    EXPECT_LT(fitAndLayOut(cell), firstHeight);
    EXPECT_EQ(parts->shownParts(), 1u);
    EXPECT_EQ(parts->madeParts(), 1u);
    EXPECT_FALSE(parts->hasMoreParts());
    EXPECT_TRUE(parts->moreButton()->isHidden());
    EXPECT_EQ(cell->contentView()->subviews().size(), rowViews + 1)
        << "the parts' labels left, the button stays";
}

// The parts a reader had opened, shown again in a row filled anew, are made up to the last of them,
// each the same as the whole body's import split; no part past them is made, and a count past the
// body's end shows every part.
TEST_F(ArticleLongBodyTest, OpenedPartsAreMadeAgainUpToTheLastOpened) {
    const std::string body = shortLines(500 * 1000);
    const auto whole = platform::splitHtmlImport(VKArticleInfoTableViewCell::transformhtmlString(Json(body)));
    ASSERT_GT(whole.size(), 4u);
    auto cell = VKArticleInfoTableViewCell::create();
    cell->setCellInfo(articleWithBody(body));
    size_t told = 0;
    cell->setOpenedBodyParts(3, [&](size_t opened) { told = opened; });
    const auto& parts = cell->bodyParts();
    ASSERT_EQ(parts->shownParts(), 3u);
    EXPECT_EQ(parts->madeParts(), 3u);
    EXPECT_TRUE(parts->hasMoreParts());
    EXPECT_EQ(told, 0u) << "showing the opened parts again is no opening";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(parts->labels()[i]->attributedText() == whole[i].text) << "part " << i;
    fitAndLayOut(cell);
    EXPECT_EQ(parts->moreButton()->frame().minY(), parts->labels()[2]->frame().maxY());

    cell->setCellInfo(articleWithBody(body));
    cell->setOpenedBodyParts(whole.size() + 5, {});
    EXPECT_EQ(parts->shownParts(), whole.size());
    EXPECT_FALSE(parts->hasMoreParts());
    EXPECT_TRUE(parts->labels().back()->attributedText() == whole.back().text);
}

TEST_F(ArticleLongBodyTest, TheBodyRowMeasuresItsBodyOncePerTextAndWidth) {
    std::string body;
    while (body.size() < 20 * 1024)
        body += "<p>连续阴雨后，大棚番茄下部叶片先出现水浸状暗绿色病斑，湿度大时叶背长出白色霉层。</p>";
    auto cell = VKArticleInfoTableViewCell::create();
    cell->setCellInfo(articleWithBody(body));
    const double height = fitAndLayOut(cell);
    EXPECT_EQ(measurer_->longLayouts, 1u) << "measured for the fitting pass, reused by the layout";
    EXPECT_EQ(cell->bodyParts()->madeParts(), 1u);
    EXPECT_FALSE(cell->bodyParts()->hasMoreParts()) << "a 20 kB body is one part";
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(fitAndLayOut(cell), height);
    EXPECT_EQ(measurer_->longLayouts, 1u);

    // Another width or another text is measured again.
    cell->fittingSize(320);
    EXPECT_EQ(measurer_->longLayouts, 2u);
    cell->setCellInfo(articleWithBody(body + "<p>补充</p>"));
    EXPECT_GT(fitAndLayOut(cell), height);
    EXPECT_EQ(measurer_->longLayouts, 3u);
}

// The shapes that made the parser clone every formatting element open again in each later block
// (8 bytes of input, about 124 elements): all their text arrives, and the layout stays one part.
TEST_F(ArticleLongBodyTest, BodiesThatMultiplyFormattingElementsKeepTheirText) {
    std::string open = "<div>";
    for (int i = 0; i < 123; ++i) open += "<b a=" + std::to_string(i) + ">";
    open += "</div>";
    for (const std::string block : {"<div>x</div>", "<p>x</p>", "<li>x</li>"}) {
        std::string body = open;
        size_t blocks = 0;
        while (body.size() < 300 * 1000) {
            body += block;
            ++blocks;
        }
        const platform::HtmlImport imported = VKArticleInfoTableViewCell::transformhtmlString(Json(body));
        const std::string& text = imported.text.string();
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), 'x')), blocks) << block;
        EXPECT_TRUE(imported.truncated) << block << ": formatting elements were left out";

        measurer_->reset();
        auto cell = VKArticleInfoTableViewCell::create();
        cell->setCellInfo(articleWithBody(body));
        fitAndLayOut(cell);
        EXPECT_LE(measurer_->units, platform::HtmlPartLimits{}.maxUnits + 500) << block;
    }
}

}  // namespace
