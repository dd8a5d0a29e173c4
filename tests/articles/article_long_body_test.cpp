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
#include "platform/foundation/settings.h"
#include "platform/image/image_loader.h"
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

// The pictures of the body row's first part, by address.
std::vector<std::string> picturesShown(const platform::Label& label) {
    std::vector<std::string> shown;
    if (!label.attributedText()) return shown;
    for (const auto& run : label.attributedText()->runs())
        if (run.attributes.attachment && run.attributes.attachment->image)
            shown.push_back(run.attributes.attachment->imageName);
    return shown;
}

// The table fills the row again on every reload. The same record at the same width and with the same
// parts opened makes nothing again: no part is made or measured anew, no picture is asked for again,
// and the row shows the same texts and pictures. Another body, or another width, is made again.
TEST_F(ArticleLongBodyTest, FillingTheRowAgainWithTheSameRecordMakesNothingAgain) {
    const std::string picture =
        platform::Settings::shared().staticResourceAddress() + "upload/bbs/tomato-fruit-spots.png";
    const std::string body =
        "<p>病果上先是褐色斑点</p><p><img src=\"" + picture + "\"/></p>" + shortLines(60 * 1000);
    auto pictureRequests = [&] {
        size_t n = 0;
        for (const auto& request : server().requests())
            if (request.path.ends_with("tomato-fruit-spots.png")) ++n;
        return n;
    };
    // The row stands alone: every download answered, and the pictures that came decoded and shown.
    auto settle = [&] {
        for (int round = 0; round < 1000; ++round) {
            platform::waitForGlobalQueue();
            if (platform::RunLoop::main().runOnce()) continue;
            if (allRequestsAnswered()) return;
            runUntil(allRequestsAnswered, 0.05);
        }
        FAIL() << "downloads still missing";
    };
    measurer_->longText = 300;  // a part of 200 short lines holds about 400 units
    auto cell = VKArticleInfoTableViewCell::create();
    const auto& parts = cell->bodyParts();
    auto fill = [&](const std::string& contents) {
        cell->setCellInfo(articleWithBody(contents));
        cell->setOpenedBodyParts(3, {});
    };
    fill(body);
    ASSERT_EQ(parts->shownParts(), 3u);
    settle();
    ASSERT_EQ(picturesShown(*cell->articleInfo()), std::vector<std::string>{picture}) << "the picture came";
    ASSERT_EQ(pictureRequests(), 1u);
    fitAndLayOut(cell);
    const auto labels = parts->labels();
    std::vector<std::optional<AttributedString>> texts;
    for (const auto& label : labels) texts.push_back(label->attributedText());
    const double height = cell->fittingSize(375).height;

    // A picture asked for again would have to be downloaded again.
    platform::ImageLoader::shared().clearMemory();
    platform::ImageLoader::shared().clearDisk();
    measurer_->reset();
    fill(body);
    EXPECT_EQ(parts->madeParts(), 3u) << "no part made again";
    ASSERT_EQ(parts->labels().size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(parts->labels()[i] == labels[i]) << "part " << i << " kept";
        EXPECT_TRUE(parts->labels()[i]->attributedText() == texts[i]) << "part " << i << " shows the same";
    }
    EXPECT_EQ(fitAndLayOut(cell), height);
    EXPECT_EQ(measurer_->longLayouts, 0u) << "no part measured again";
    settle();
    EXPECT_EQ(pictureRequests(), 1u) << "the picture is not asked for again";
    EXPECT_EQ(picturesShown(*cell->articleInfo()), std::vector<std::string>{picture});

    // Another body, and the same body at another width, are made again.
    const struct {
        const char* name;
        std::string contents;
        double width;
    } changes[] = {{"another body", body + "<p>补充</p>", 375}, {"another width", body + "<p>补充</p>", 320}};
    size_t requests = pictureRequests();
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        platform::Screen::setSize({change.width, 667});
        fill(change.contents);
        EXPECT_FALSE(parts->labels()[1] == labels[1]) << "the parts are made anew";
        settle();
        EXPECT_EQ(pictureRequests(), ++requests) << "its picture loads anew";
        EXPECT_EQ(picturesShown(*cell->articleInfo()), std::vector<std::string>{picture});
        platform::ImageLoader::shared().clearMemory();
        platform::ImageLoader::shared().clearDisk();
    }

    // Filled again with fewer parts opened than the row shows: it shows only those.
    platform::Screen::setSize({375, 667});
    fill(body);
    cell->setCellInfo(articleWithBody(body));
    cell->setOpenedBodyParts(1, {});
    EXPECT_EQ(parts->shownParts(), 1u);
    EXPECT_EQ(parts->madeParts(), 1u);
    EXPECT_TRUE(parts->hasMoreParts());
    EXPECT_EQ(cell->articleInfo()->text(), texts[0]->string());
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
