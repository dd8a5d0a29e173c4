// The tappable label: a tap through the window reaches the handler with the caret index under it and
// the attributes of the run there.

#include "platform/ui/tappable_label.h"

#include <gtest/gtest.h>

#include "platform/ui/gesture.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace platform;

class TappableLabelTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root_ = std::make_shared<ViewControllerBase>();
        window_ = showWindow(root_);
        // 10 points: ASCII 5 wide, Chinese 10, a line 12 high; the label centres it (y 6 to 18).
        label_ = View::create<TappableLabel>(Rect(0, 100, 200, 24));
        label_->setFont(Font::systemFont(10));
        AttributedString text;
        TextAttributes first, second;
        first.tapAction = "first";
        second.tapAction = "second";
        text.append("ab", first);     // x 0–10
        text.append("中文", second);  // x 10–30
        text.append("xy");            // x 30–40, no action
        label_->setAttributedText(text);
        root_->view()->addSubview(label_);
    }
    std::optional<LabelTap> tapAt(double x, double y = 112) {
        std::optional<LabelTap> got;
        label_->setTapHandler([&](const LabelTap& tap) { got = tap; });
        advance(1);  // apart from the last tap, so that no tap is the second of a double tap
        window_->tap(Point(x, y));
        return got;
    }
    std::shared_ptr<ViewControllerBase> root_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<TappableLabel> label_;
};

TEST_F(TappableLabelTest, AHandlerMakesTheLabelTakeTaps) {
    EXPECT_FALSE(label_->isUserInteractionEnabled()) << "a plain label takes no touch";
    label_->setTapHandler([](const LabelTap&) {});
    label_->setTapHandler([](const LabelTap&) {});
    EXPECT_TRUE(label_->isUserInteractionEnabled());
    EXPECT_EQ(label_->gestureRecognizers().size(), 1u) << "one recogniser however often it is set";
}

TEST_F(TappableLabelTest, ReportsTheCaretIndexAndTheRunUnderTheTap) {
    struct Case {
        double x;
        size_t index;
        std::optional<std::string> action;
    } cases[] = {
        {1, 0, "first"},    // left half of "a"
        {8, 2, "first"},    // right half of "b": the run's end, still in the run
        {12, 2, "second"},  // left half of "中"
        {27, 4, "second"},  // right half of "文"
        {31, 4, std::nullopt}, {39, 6, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto tap = tapAt(c.x);
        ASSERT_TRUE(tap);
        EXPECT_EQ(tap->index, c.index);
        EXPECT_EQ(tap->attributes.tapAction, c.action);
        EXPECT_EQ(tap->point, Point(c.x, 12)) << "in the label's coordinates";
    }
}

TEST_F(TappableLabelTest, BesideOrBelowTheTextThereIsNoRun) {
    auto beside = tapAt(100);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->index, 6u) << "the caret at the line's end";
    EXPECT_TRUE(beside->attributes.empty());
    auto below = tapAt(5, 121);  // inside the label, under the only line
    ASSERT_TRUE(below);
    EXPECT_EQ(below->index, std::nullopt);
    EXPECT_TRUE(below->attributes.empty());
}

TEST_F(TappableLabelTest, HeadIndentsMoveWhereCharactersAreHit) {
    AttributedString text("一二三四五六", TextAttributes{});
    ParagraphStyle style;
    style.firstLineHeadIndent = 20;
    style.headIndent = 5;
    TextAttributes a;
    a.paragraphStyle = style;
    a.tapAction = "all";
    text.addAttributes(a);
    label_->setNumberOfLines(0);
    label_->setFrame(Rect(0, 100, 60, 24));  // two lines of 12: 4 characters, then 2
    label_->setAttributedText(text);
    auto inIndent = tapAt(10, 106);
    ASSERT_TRUE(inIndent);
    EXPECT_TRUE(inIndent->attributes.empty());
    auto first = tapAt(22, 106);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 0u);
    EXPECT_EQ(first->attributes.tapAction, "all");
    auto second = tapAt(7, 118);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index, 4u);
    EXPECT_EQ(second->attributes.tapAction, "all");
}

}  // namespace
