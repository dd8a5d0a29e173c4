// The progress and toast overlay: modes and layout, showing and hiding (animated, delayed, on the
// loop clock), the class operations over a view's overlays, and touches through it.

#include "platform/ui/progress_overlay.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/text/text_measurer.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace platform;

// Each test gets a fresh controller shown in a window. Most overlays go on host_, the controller's
// view; window_ serves for those that must lie above it or outside it.
class ProgressOverlayTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root_ = std::make_shared<ViewControllerBase>();
        window_ = showWindow(root_);
        host_ = root_->view();
    }
    std::shared_ptr<ViewControllerBase> root_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<View> host_;
};

// Looks among the direct subviews only and compares pointers. An overlay that is fading out is
// still a subview, so the tests use this to tell leaving the view apart from turning invisible.
bool contains(const std::shared_ptr<View>& parent, const std::shared_ptr<View>& child) {
    for (auto& sub : parent->subviews())
        if (sub == child) return true;
    return false;
}

TEST_F(ProgressOverlayTest, ShowAddedToCoversTheViewOnTopWithASpinnerAndItsLabels) {
    auto other = View::create(Rect(0, 0, 50, 50));
    host_->addSubview(other);
    auto overlay = ProgressOverlay::showAddedTo(host_, true);
    overlay->setLabelText("加载中");
    overlay->setDetailsLabelText("请稍候");
    overlay->layoutIfNeeded();

    EXPECT_EQ(host_->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), host_->bounds());
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_TRUE(overlay->isVisibleInTree());
    EXPECT_TRUE(overlay->indicator()->isAnimating());
    EXPECT_TRUE(overlay->indicator()->isVisibleInTree());
    EXPECT_TRUE(overlay->label()->isVisibleInTree());
    EXPECT_EQ(overlay->label()->text(), "加载中");
    EXPECT_EQ(overlay->detailsLabel()->text(), "请稍候");
    EXPECT_TRUE(overlay->removeFromSuperViewOnHide());
    EXPECT_EQ(overlay->describe(), "\"加载中\" \"请稍候\"");

    // Spinner, label and details stack top to bottom inside the box.
    auto spinner = overlay->indicator()->frame(), label = overlay->label()->frame(),
         details = overlay->detailsLabel()->frame();
    EXPECT_LE(spinner.maxY(), label.minY());
    EXPECT_LE(label.maxY(), details.minY());
    EXPECT_DOUBLE_EQ(spinner.minY(), overlay->margin());
    EXPECT_DOUBLE_EQ(overlay->bezelView()->height() - details.maxY(), overlay->margin());
}

// A toast's box is bounded like its text: a reason of 100,000 lines shows its first lines, the last
// ending in "…", in a box well clear of the bars at the top of the screen. Before, the labels took a
// screenful of lines and the box covered the navigation bar.
TEST_F(ProgressOverlayTest, AToastOfAVeryLongTextIsNoHigherThanItsLinesShow) {
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "拒绝\n";
    auto overlay = ProgressOverlay::showAddedTo(window_, false);
    overlay->setMode(ProgressOverlay::Mode::Text);
    overlay->setLabelText(lines);
    overlay->setDetailsLabelText(lines);
    overlay->layoutIfNeeded();
    // The tallest box allowed is a margin above and below, kMostLabelLines lines in each of the
    // two fonts, and 8 points more. The 100,000 lines of input do not enter the sum.
    const double most =
        2 * overlay->margin() +
        ProgressOverlay::kMostLabelLines * (TextMeasurer::shared().lineHeight(Font::boldSystemFont(16)) +
                                            TextMeasurer::shared().lineHeight(Font::boldSystemFont(12))) +
        8;
    const Rect box = overlay->bezelView()->frame();
    EXPECT_LE(box.height(), most);
    EXPECT_GT(box.minY(), 64) << "below the status and navigation bars";
    for (const auto& label : {overlay->label(), overlay->detailsLabel()}) {
        const TextLayout shown = label->textLayout();
        // Both labels must be filled to exactly the limit and flagged as cut, so a box kept low by
        // dropping the text would not pass.
        EXPECT_EQ(shown.lines.size(), static_cast<size_t>(ProgressOverlay::kMostLabelLines));
        EXPECT_TRUE(shown.truncated);
    }
    // A short text shows whole.
    overlay->setLabelText("网络错误");
    overlay->setDetailsLabelText("");
    overlay->layoutIfNeeded();
    EXPECT_FALSE(overlay->label()->textLayout().truncated);
    EXPECT_EQ(overlay->label()->textLayout().lines.size(), 1u);
}

TEST_F(ProgressOverlayTest, EachModeShowsItsOwnTopView) {
    // One icon is handed to every overlay in turn, whatever the mode, so the mode alone decides
    // whether it appears.
    auto icon = View::create(Rect(0, 0, 30, 24));
    struct Case {
        ProgressOverlayMode mode;
        bool spinner, icon;
    } cases[] = {
        {ProgressOverlayMode::Indeterminate, true, false},
        {ProgressOverlayMode::CustomView, false, true},
        {ProgressOverlayMode::Text, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto overlay = ProgressOverlay::showAddedTo(host_, false);
        overlay->setCustomView(icon);
        overlay->setMode(c.mode);
        overlay->setLabelText("成功");
        overlay->layoutIfNeeded();
        EXPECT_EQ(overlay->indicator()->isVisibleInTree(), c.spinner);
        // The superview is compared with this overlay's own box, since the icon may still hang in
        // the box of an earlier turn.
        EXPECT_EQ(icon->superview() == overlay->bezelView(), c.icon);
        // The label sits one margin below the top when nothing is above it.
        auto top = overlay->label()->frame().minY();
        if (!c.spinner && !c.icon) {
            EXPECT_DOUBLE_EQ(top, overlay->margin());
        } else {
            EXPECT_GT(top, overlay->margin());
        }
        if (c.icon) {
            EXPECT_EQ(icon->size(), Size(30, 24)) << "a custom view keeps its own size";
        }
        overlay->hide(false);
        EXPECT_FALSE(contains(host_, overlay));
    }
}

TEST_F(ProgressOverlayTest, MarginAndVerticalOffsetPlaceTheBox) {
    auto overlay = ProgressOverlay::showAddedTo(host_, false);
    overlay->setMode(ProgressOverlayMode::Text);
    overlay->setLabelText("已复制");
    overlay->setMargin(10);
    overlay->setYOffset(150);
    overlay->layoutIfNeeded();
    auto box = overlay->bezelView()->frame();
    auto label = overlay->label()->frame();
    EXPECT_DOUBLE_EQ(box.midX(), host_->bounds().midX());
    EXPECT_DOUBLE_EQ(box.midY(), host_->bounds().midY() + 150);
    EXPECT_DOUBLE_EQ(label.minX(), 10);
    EXPECT_DOUBLE_EQ(label.minY(), 10);
    // With a margin of 10 on each side the box is 20 wider and 20 higher than its label, for
    // example 68 by 40 around a label of 48 by 20.
    EXPECT_DOUBLE_EQ(box.width(), label.width() + 20);
    EXPECT_DOUBLE_EQ(box.height(), label.height() + 20);

    // Following the view's size keeps the box at its place from the centre.
    host_->setFrame(Rect(0, 0, 320, 568));
    overlay->layoutIfNeeded();
    // The overlay follows the new bounds without being shown again: half of 568 is 284, and the
    // offset of 150 puts the middle of the box at 434.
    EXPECT_EQ(overlay->frame(), Rect(0, 0, 320, 568));
    EXPECT_DOUBLE_EQ(overlay->bezelView()->frame().midY(), 284 + 150);
}

TEST_F(ProgressOverlayTest, AnimatedHideIsInvisibleAtOnceAndLeavesTheViewWhenTheFadeEnds) {
    auto overlay = ProgressOverlay::showAddedTo(host_, true);
    int completions = 0;
    overlay->setCompletionBlock([&] { ++completions; });
    // The state flips within this call, but the overlay remains a subview for the length of the
    // fade, and the completion block waits for the removal.
    overlay->hide(true);
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(overlay->isVisibleInTree());
    EXPECT_TRUE(contains(host_, overlay)) << "still fading";
    EXPECT_EQ(completions, 0);
    advance(ProgressOverlay::kAnimationDuration);
    EXPECT_FALSE(contains(host_, overlay));
    EXPECT_EQ(completions, 1);
    advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressOverlayTest, HideAfterDelayRunsOnTheLoopClockAndAShowInBetweenCancelsIt) {
    auto overlay = ProgressOverlay::showAddedTo(host_, true);
    overlay->hide(true, 0.9);
    // 0.85 s is short of the 0.9 s delay; the next step brings the clock to 0.95 s, where the hide
    // has begun. Its fade then needs at most another kAnimationDuration to end.
    advance(0.85);
    EXPECT_TRUE(overlay->isVisibleInTree());
    advance(0.1);
    EXPECT_FALSE(overlay->isVisibleInTree());
    advance(ProgressOverlay::kAnimationDuration);
    EXPECT_FALSE(contains(host_, overlay));

    auto kept = ProgressOverlay::showAddedTo(host_, false);
    kept->hide(false, 1.0);
    advance(0.5);
    // The pending hide was due at 1.0 s. Showing at 0.5 s drops it, and the clock then runs to 2.5
    // s, well past that time, without the overlay going.
    kept->show(false);
    advance(2);
    EXPECT_TRUE(kept->isShowing());
    EXPECT_TRUE(contains(host_, kept));
}

TEST_F(ProgressOverlayTest, ShowingAgainDuringTheFadeKeepsTheOverlay) {
    auto overlay = ProgressOverlay::showAddedTo(host_, true);
    overlay->hide(true);
    advance(0.1);
    overlay->show(true);
    // Had the first hide's removal stayed pending, it would have run within this second and taken
    // the shown overlay out.
    advance(1);
    EXPECT_TRUE(contains(host_, overlay));
    EXPECT_TRUE(overlay->isVisibleInTree());
}

TEST_F(ProgressOverlayTest, AnOverlayNotSetToLeaveStaysInItsViewHidden) {
    // Built directly, the overlay is not yet in the view and keeps its default of staying there
    // after a hide; showAddedTo both adds it and sets it to leave.
    auto overlay = View::create<ProgressOverlay>(host_);
    EXPECT_FALSE(overlay->isVisibleInTree()) << "hidden until shown";
    host_->addSubview(overlay);
    overlay->show(false);
    overlay->hide(false);
    EXPECT_TRUE(contains(host_, overlay));
    EXPECT_FALSE(overlay->isVisibleInTree());
    // The overlay is still a subview, yet the lookup returns null because it passes over hidden
    // ones.
    EXPECT_EQ(ProgressOverlay::overlayFor(host_), nullptr);
}

TEST_F(ProgressOverlayTest, HideForTakesTheTopmostAndHideAllForEvery) {
    auto first = ProgressOverlay::showAddedTo(host_, false);
    auto second = ProgressOverlay::showAddedTo(host_, false);
    EXPECT_EQ(ProgressOverlay::overlayFor(host_), second);

    // This acts on the same overlay that overlayFor finds. The second one is hidden with a fade
    // and remains in the view, so the next lookup falls to the first.
    EXPECT_TRUE(ProgressOverlay::hideFor(host_, true));
    EXPECT_FALSE(second->isShowing());
    EXPECT_TRUE(first->isShowing());
    EXPECT_EQ(ProgressOverlay::overlayFor(host_), first) << "a fading overlay is no longer found";
    EXPECT_TRUE(ProgressOverlay::hideFor(host_, false));
    EXPECT_FALSE(contains(host_, first));
    // Nothing showing is left, so the answer is false although the second overlay is still fading
    // in the view.
    EXPECT_FALSE(ProgressOverlay::hideFor(host_, false));
    advance(1);
    EXPECT_FALSE(contains(host_, second));

    auto a = ProgressOverlay::showAddedTo(host_, false);
    auto b = ProgressOverlay::showAddedTo(host_, false);
    auto elsewhere = ProgressOverlay::showAddedTo(window_, false);
    // The result counts the overlays hidden: the two on the host make 2, the one on the window is
    // left alone, and a repeated call finds 0.
    EXPECT_EQ(ProgressOverlay::hideAllFor(host_, false), 2u);
    EXPECT_FALSE(contains(host_, a));
    EXPECT_FALSE(contains(host_, b));
    EXPECT_TRUE(elsewhere->isShowing()) << "only the overlays on the given view";
    EXPECT_EQ(ProgressOverlay::hideAllFor(host_, false), 0u);
    EXPECT_EQ(ProgressOverlay::showAddedTo(nullptr, false), nullptr);
}

TEST_F(ProgressOverlayTest, TouchesPassThroughOnlyWhenAsked) {
    int taps = 0;
    // The button fills the area under the tap at (20, 20), so the count rises exactly when the
    // touch gets through the overlays above.
    auto button = View::create<Button>(Rect(0, 0, 375, 667));
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    host_->addSubview(button);

    auto blocking = ProgressOverlay::showAddedTo(window_, false);
    window_->tap(Point(20, 20));
    EXPECT_EQ(taps, 0) << "an overlay takes the touches under it";
    blocking->hide(false);

    auto passing = ProgressOverlay::showAddedTo(window_, false);
    passing->setUserInteractionEnabled(false);
    window_->tap(Point(20, 20));
    EXPECT_EQ(taps, 1);

    passing->hide(true);
    // The previous overlay is still fading but lets touches through anyway. This one was not told
    // to, so a tap reaching the button shows that hiding itself stops an overlay from taking
    // touches.
    auto hiding = ProgressOverlay::showAddedTo(window_, false);
    hiding->hide(true);
    window_->tap(Point(20, 20));
    EXPECT_EQ(taps, 2) << "a hiding overlay no longer takes touches";
}

}  // namespace
