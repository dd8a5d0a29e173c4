/*
 * Drives small controls in code or by touches sent to a window, then reads back their state,
 * frames and description text. Before each test the fixture builds a new root controller and shows
 * it in a window. Controls that are to be touched go into the root's view first, while the segment
 * insertion, page control and spinner tests work on views that are never added to it. Callbacks
 * count or record what reaches them, so a test can tell a reported change from a silent one.
 */
#include "platform/ui/small_controls.h"

#include <gtest/gtest.h>

#include "platform/ui/draggable_badge.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class SmallControlsTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root = ViewControllerBase::create();
        window = showWindow(root);
    }
    // The window takes taps in its own coordinates, so the view's bounds are converted before the
    // centre is taken. The view must already be in the window and have its frame.
    void tapCentre(const std::shared_ptr<View>& v) {
        window->tap(v->convertRectTo(v->bounds(), nullptr).center());
    }
    std::shared_ptr<ViewControllerBase> root;
    std::shared_ptr<Window> window;
};

TEST_F(SmallControlsTest, SegmentsInsertAndRemoveKeepingTheSelectionOnItsSegment) {
    auto seg = View::create<SegmentedControl>(std::vector<std::string>{"问题", "文章"});
    seg->setSelectedSegmentIndex(1);
    seg->insertSegmentWithTitle("专家", 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_EQ(seg->describe(), "专家 问题 [文章]");
    seg->removeSegmentAtIndex(0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    // 问题 and 文章 are left, so index 1 is the selected segment itself: removing it clears the
    // selection instead of passing it to a neighbour.
    seg->removeSegmentAtIndex(1);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    seg->setSelectedSegmentIndex(5);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment) << "out of range is ignored";
    // Only 问题 is left, so position 99 is clamped to the end and the new title lands at index 1.
    seg->insertSegmentWithTitle("尾", 99);
    EXPECT_EQ(seg->titleForSegmentAtIndex(1), "尾");
}

TEST_F(SmallControlsTest, TappingASegmentSelectsItAndSendsValueChangedOnce) {
    auto seg = View::create<SegmentedControl>(std::vector<std::string>{"问题", "文章"});
    seg->setFrame(Rect(20, 100, 200, 30));
    root->view()->addSubview(seg);
    int changes = 0;
    seg->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    // The control spans x from 20 to 220, so 170 falls in the second half and 30, tapped later, in
    // the first.
    window->tap(Point(170, 110));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    window->tap(Point(171, 110));
    EXPECT_EQ(changes, 1) << "the selected segment again changes nothing";
    // Only segment 0 is disabled, so the tap on it must leave the selection at 1.
    seg->setEnabled(false, 0);
    advance(1);
    window->tap(Point(30, 110));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
}

TEST_F(SmallControlsTest, RadioGroupKeepsOneSelectedAndReportsUserChanges) {
    auto group = View::create<RadioGroup>(Rect(20, 100, 320, 20));
    root->view()->addSubview(group);
    for (auto t : {"地主", "商家", "专家", "其他"}) group->addButton(std::make_shared<RadioButton>(t));
    group->setSelectedIndex(0);
    // The buttons were made without frames, and tapCentre needs their bounds, so the group has to
    // be laid out before the first tap.
    group->layoutIfNeeded();
    std::vector<long> changes;
    group->setChangeHandler([&](RadioGroup& g) { changes.push_back(g.selectedIndex()); });
    tapCentre(group->buttons()[3]);
    EXPECT_EQ(group->selectedIndex(), 3);
    EXPECT_FALSE(group->buttons()[0]->isSelected());
    EXPECT_TRUE(group->buttons()[3]->dot()->isHidden() == false);
    advance(1);
    tapCentre(group->buttons()[3]);
    EXPECT_EQ(changes, std::vector<long>{3}) << "tapping the selected button changes nothing";
    EXPECT_EQ(group->buttons()[3]->describe(), "(o) 其他");
}

struct TickRecorder : CheckBoxDelegate {
    std::vector<bool> states;
    // Reads the box during the call, so the recorded states also show that the box flips before it
    // tells its delegate.
    void didTapCheckBox(CheckBox& box) override { states.push_back(box.isChecked()); }
};

TEST_F(SmallControlsTest, CheckBoxTogglesOnTapAndTellsItsDelegate) {
    auto box = View::create<CheckBox>(Rect(20, 100, 120, 20));
    box->setTitle("自动登录");
    root->view()->addSubview(box);
    auto rec = std::make_shared<TickRecorder>();
    box->setDelegate(rec);
    tapCentre(box);
    advance(1);
    tapCentre(box);
    EXPECT_EQ(rec->states, (std::vector<bool>{true, false}));
    // Two taps left the box unchecked, so this is a real change and the unchanged count is not due
    // to setting the same value.
    box->setChecked(true);
    EXPECT_EQ(rec->states.size(), 2u) << "setting in code tells nobody";
    EXPECT_EQ(box->describe(), "[x] 自动登录");
}

TEST_F(SmallControlsTest, SwitchFlipsOnTap) {
    // The frame gives only a position; the switch must bring its own size for the tap to hit it.
    auto sw = View::create<Switch>(Rect(20, 100, 0, 0));
    root->view()->addSubview(sw);
    bool seen = false;
    sw->addAction(ControlEvent::ValueChanged, [&](Control& c) { seen = static_cast<Switch&>(c).isOn(); });
    tapCentre(sw);
    EXPECT_TRUE(sw->isOn());
    EXPECT_TRUE(seen);
}

TEST_F(SmallControlsTest, PageControlClampsAndShowsImagesPerPage) {
    auto pc = View::create<PageControl>(Rect(0, 0, 200, 10));
    pc->setNumberOfPages(3);
    pc->setCurrentPageImageNamed("fill");
    pc->setPageImageNamed("stoke");
    // With three pages the last index is 2, so 7 is clamped to it; the description counts from
    // one.
    pc->setCurrentPage(7);
    EXPECT_EQ(pc->currentPage(), 2);
    EXPECT_EQ(pc->describe(), "page 3/3");
    EXPECT_EQ(pc->dots()[2]->imageName(), "fill");
    EXPECT_EQ(pc->dots()[0]->imageName(), "stoke");
    // The current page was 2, which no longer exists, so it moves back to the new last page, 1.
    pc->setNumberOfPages(2);
    EXPECT_EQ(pc->currentPage(), 1);
    pc->setHidesForSinglePage(true);
    pc->setNumberOfPages(1);
    EXPECT_TRUE(pc->isHidden());
}

TEST_F(SmallControlsTest, PageControlRedrawsItsDotsInATintSetAfterThem) {
    auto pc = View::create<PageControl>(Rect(0, 0, 200, 10));
    pc->setNumberOfPages(2);
    const Color grey = Color::rgb255(200, 200, 200), green = Color::rgb255(70, 188, 98);
    // The dots exist since the page count was set, so each tint setter has to recolour them
    // itself.
    pc->setPageIndicatorTintColor(grey);
    pc->setCurrentPageIndicatorTintColor(green);
    EXPECT_EQ(pc->dots()[0]->backgroundColor(), green) << "the current page's dot";
    EXPECT_EQ(pc->dots()[1]->backgroundColor(), grey);
    pc->setCurrentPage(1);
    EXPECT_EQ(pc->dots()[0]->backgroundColor(), grey);
    EXPECT_EQ(pc->dots()[1]->backgroundColor(), green);
}

TEST_F(SmallControlsTest, ActivityIndicatorHidesWhenStopped) {
    auto spinner = View::create<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // This must come before the stop: with hiding still on, stopping would hide the spinner again.
    spinner->setHidesWhenStopped(false);
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->size(), Size(20, 20));
}

TEST_F(SmallControlsTest, BadgeShowsItsNumberAsSoonAsItIsOnScreen) {
    auto badge = std::make_shared<DraggableBadge>(Rect(300, 100, 24, 20), [](DraggableBadge&) {});
    badge->setText("12");
    root->view()->addSubview(badge);
    // No layout pass has run: the number label is already inside the badge, covering it.
    ASSERT_EQ(badge->label()->superview(), badge);
    // The frame is in the badge's coordinates, hence the zero origin for a badge placed at 300,
    // 100.
    EXPECT_EQ(badge->label()->frame(), Rect(0, 0, 24, 20));
    EXPECT_EQ(badge->label()->text(), "12");
}

TEST_F(SmallControlsTest, BadgeDraggedFarEnoughGoesAwayElseReturns) {
    int gone = 0;
    auto badge = std::make_shared<DraggableBadge>(Rect(300, 100, 20, 20), [&](DraggableBadge&) { ++gone; });
    badge->setText("3");
    root->view()->addSubview(badge);
    window->touchDown(Point(310, 110));
    window->touchMove(Point(290, 110));
    window->touchMove(Point(270, 120));
    EXPECT_EQ(badge->center(), Point(270, 120)) << "the badge follows the finger";
    // The finger is 40 across and 10 down from the start at 310, 110, about 41 points away: too
    // near, so the badge is back in place on release.
    window->touchUp(Point(270, 120));
    EXPECT_EQ(badge->center(), Point(310, 110));
    EXPECT_EQ(gone, 0);
    window->touchDown(Point(310, 110));
    window->touchMove(Point(250, 150));
    // Now it is 60 across and 40 down, about 72 points, which is far enough. The callback only
    // counts, so the badge removes itself from its superview.
    window->touchUp(Point(250, 150));
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(badge->superview(), nullptr);
}

}  // namespace
