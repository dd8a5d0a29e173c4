// The slider menu: building the strip from a style record, choosing tabs, the sliding line and
// keeping the chosen tab in view.

#include <gtest/gtest.h>

#include "common/qh_nav_slider_menu.h"
#include "common/qh_util.h"
#include "platform/ui/testing/driver.h"
#include "tests/app/app_fixture.h"

using namespace platform;

namespace {

// Builds menus from a style record, then chooses tabs and reads back the buttons, the sliding
// line, the scroll offset and the delegate's calls. The listener writes every callback as text
// into one list, so a test can compare the calls and their order together, and it is cleared when
// only later calls matter. A choice moves the line at once but switches the selected buttons after
// a delay that grows with the distance, so the clock is advanced by hand between checks.
struct MenuListener : QHNavSliderMenuDelegate {
    std::vector<std::string> calls;
    void navSliderMenuDidSelectAtRow(int64_t row) override {
        calls.push_back("select " + std::to_string(row));
    }
    void navSliderMenuDidReSelectAtRow(int64_t row) override {
        calls.push_back("reselect " + std::to_string(row));
    }
    void navScrollViewDidScroll(Point offset) override {
        calls.push_back("scroll " + std::to_string(int(offset.x)));
    }
};

class SliderMenuTest : public AppTest {
  protected:
    // The earning-articles screen's settings on a 320-point screen: strip 270 wide, tabs 64.
    std::shared_ptr<QHNavSliderMenu> earningMenu(size_t tabs) {
        auto style = std::make_shared<QHNavSliderMenuStyleModel>();
        style->menuTitles = {"全部"};
        const char* crops[] = {"玉米", "小麦", "水稻", "棉花", "大豆", "花生", "苹果", "柑橘"};
        // The first title is fixed and the rest come from the eight crops, so tabs may be at most
        // 9; 0 and 1 both give a single tab.
        for (size_t i = 1; i < tabs; ++i) style->menuTitles.push_back(crops[i - 1]);
        style->sliderMenuTextColorForNormal = Color::rgb255(140, 140, 140);
        style->sliderMenuTextColorForSelect = QHUtil::colorWithHexString("46BC62");
        style->titleLableFont = Font::systemFont(18);
        // 320 / 5 is exactly 64 in float, so the tests can compare frames for equality.
        style->menuWidth = 320 / 5.0f;
        return QHNavSliderMenu::initWithFrame_andStyleModel_andDelegate_showType(Rect(0, 64, 320 - 50, 50),
                                                                                 style, listener, 0);
    }
    std::shared_ptr<MenuListener> listener = std::make_shared<MenuListener>();
};

TEST_F(SliderMenuTest, TabsAreTaggedButtonsOneFifthOfTheScreenWide) {
    auto menu = earningMenu(7);
    EXPECT_EQ(menu->curSelectRow(), 0);
    // 7 × 64 = 448 is wider than the 270-point strip, so this menu has 178 points to scroll.
    EXPECT_EQ(menu->contentScrollView()->contentSize().width, 448);
    for (int i = 0; i < 7; ++i) {
        // Row i carries the tag 10102 + i, so the seventh tab is found under 10108.
        auto button = std::dynamic_pointer_cast<Button>(menu->contentScrollView()->viewWithTag(10102 + i));
        ASSERT_TRUE(button) << i;
        EXPECT_EQ(button->frame(), Rect(64 * i, 0, 64, 50)) << i;
        EXPECT_EQ(button->isSelected(), i == 0) << i;
        EXPECT_EQ(button->titleColorForState(ControlStateSelected), QHUtil::colorWithHexString("46BC62"));
    }
    // The line is 2 high and rests on the bottom of the 50-point strip: 50 − 2 = 48.
    EXPECT_EQ(menu->bottomTabLine()->frame(), Rect(0, 48, 64, 2));
    EXPECT_EQ(menu->bottomTabLine()->backgroundColor(), QHUtil::colorWithHexString("46BC62"));
    // The divider hangs just below the menu.
    EXPECT_EQ(menu->subviews().back()->frame(), Rect(0, 50, 270, 0.5));
    EXPECT_FALSE(menu->clipsToBounds());
    // The first tab is selected while the menu is built, and the delegate is not told.
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(SliderMenuTest, LineTakesPointOneSecondPerTabAndTheButtonsChangeAtTheEnd) {
    auto menu = earningMenu(7);
    advance(0.1);
    menu->selectAtRow_andDelegate(1, true);
    // Going from tab 0 to tab 1 takes 0.1 seconds, so button 1 is the selected one before the next
    // choice starts.
    advance(0.1);
    listener->calls.clear();

    // Tabs 1 to 4 are three apart, so the buttons switch after 0.3 seconds: not yet at 0.29, done
    // at 0.30. The callback, the line and the index do not wait.
    menu->selectAtRow_andDelegate(4, true);
    // Only the first call is compared, because bringing the tab into view moves the strip and adds
    // a scroll call after it.
    EXPECT_EQ(listener->calls.front(), "select 4");
    EXPECT_EQ(menu->bottomTabLine()->centerX(), 64 * 4 + 32);
    EXPECT_EQ(menu->currentSelectIndex(), 4);
    advance(0.29);
    EXPECT_TRUE(menu->buttonAtRow(1)->isSelected());
    EXPECT_FALSE(menu->buttonAtRow(4)->isSelected());
    advance(0.01);
    EXPECT_FALSE(menu->buttonAtRow(1)->isSelected());
    EXPECT_TRUE(menu->buttonAtRow(4)->isSelected());

    // One tab back takes 0.1 seconds, and passing false leaves that delay as it was.
    menu->selectAtRow_andDelegate(3, false);
    advance(0.09);
    EXPECT_FALSE(menu->buttonAtRow(3)->isSelected());
    advance(0.01);
    EXPECT_TRUE(menu->buttonAtRow(3)->isSelected());
}

TEST_F(SliderMenuTest, TappingTheChosenTabOnlyReportsAReselection) {
    auto menu = earningMenu(7);
    auto ui = platform::testing::Driver::launch(ViewControllerBase::create<ViewControllerBase>(), {320, 568});
    // The taps below go through the driver, so the menu has to hang in its window.
    ui.window()->addSubview(menu);
    ui.runUntilIdle();
    listener->calls.clear();
    ui.tap(menu->buttonAtRow(2));
    EXPECT_EQ(listener->calls.front(), "select 2");
    const Rect line = menu->bottomTabLine()->frame();
    listener->calls.clear();
    ui.tap(menu->buttonAtRow(2));
    // The whole list is compared, so a select or scroll call beside the reselection would fail the
    // test.
    EXPECT_EQ(listener->calls, std::vector<std::string>{"reselect 2"});
    EXPECT_EQ(menu->bottomTabLine()->frame(), line);
}

TEST_F(SliderMenuTest, ChosenTabScrollsIntoViewWithinTheContent) {
    auto seven = earningMenu(7);
    // The offset that centres a tab is its left edge, less half the strip, plus half a tab. It is
    // capped at the content width less the strip width.
    seven->selectAtRow_andDelegate(5, true);
    EXPECT_EQ(seven->contentScrollView()->contentOffset().x, 178);  // 320 − 135 + 32 = 217, at most 448 − 270
    seven->selectAtRow_andDelegate(2, false);
    EXPECT_EQ(seven->contentScrollView()->contentOffset().x, 25);  // 128 − 135 + 32

    auto two = earningMenu(2);
    // The centring offset would be 64 − 135 + 32 = −39, but the cap is 128 − 270 = −142, and the
    // cap wins even below zero.
    two->selectAtRow_andDelegate(1, true);
    EXPECT_EQ(two->contentScrollView()->contentOffset().x, -142);  // both tabs at the strip's right end
}

TEST_F(SliderMenuTest, IndexOutsideTheTabsIsIgnored) {
    auto menu = earningMenu(3);
    advance(0.1);
    listener->calls.clear();
    const Rect line = menu->bottomTabLine()->frame();
    // With three tabs the rows are 0 to 2, so 3 is the first one past the end.
    for (int64_t row : {-1, 3, 100}) menu->selectAtRow_andDelegate(row, true);
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_EQ(menu->curSelectRow(), 0);
    EXPECT_EQ(menu->bottomTabLine()->frame(), line);
}

TEST_F(SliderMenuTest, EmptyStyleFillsDefaultsAndWritesThemBack) {
    // The menu fills the missing values into this shared record itself, so they can be read from
    // style after the build.
    auto style = std::make_shared<QHNavSliderMenuStyleModel>();
    style->menuTitles = {"问题", "文章"};
    auto menu =
        QHNavSliderMenu::initWithFrame_andStyleModel_andDelegate_showType(Rect(0, 0, 320, 40), style, {}, 0);
    EXPECT_EQ(style->menuWidth, 80);
    EXPECT_EQ(style->sliderMenuTextColorForNormal, Color::rgb255(140, 140, 140));
    EXPECT_EQ(style->sliderMenuTextColorForSelect, QHUtil::colorWithHexString("ff807a"));
    EXPECT_EQ(style->titleLableFont->pointSize(), 12);
    EXPECT_EQ(menu->bottomTabLine()->backgroundColor(), QHUtil::colorWithHexString("ff807a"));
    EXPECT_EQ(menu->buttonAtRow(1)->titleLabel()->font().pointSize(), 12);
}

TEST_F(SliderMenuTest, HomeStyleCentresFixedTabsAndFitsTheLineToTheTitle) {
    auto style = QHNavSliderMenuStyleModel::menuStyleModelForHome();
    style->menuTitles = {"推荐", "关注", "附近"};
    style->menuWidth = 60;
    auto menu = QHNavSliderMenu::initWithFrame_andStyleModel_andDelegate_showType(Rect(0, 0, 320, 44), style,
                                                                                  listener, 0);
    EXPECT_FALSE(menu->contentScrollView()->isScrollEnabled());
    // Centred by the middle rule: 160 + (i − 1) × (60 + 20).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->buttonAtRow(i)->centerX(), 160 + (i - 1) * 80) << i;
    // The scroll view is the only subview left; in the earning menu the divider comes last.
    EXPECT_EQ(menu->subviews().size(), 1u);  // no divider
    menu->selectAtRow_andDelegate(2, true);
    EXPECT_EQ(menu->bottomTabLine()->width(),
              QHUtil::countWidthOfString_WithHeight_Font("附近", 100, Font::systemFont(17)));
    // The line keeps the tab's centre, 160 + 80 = 240, while its width follows the title and not
    // the 60-point tab.
    EXPECT_EQ(menu->bottomTabLine()->centerX(), 240);
    EXPECT_EQ(menu->contentScrollView()->contentOffset().x, 0);  // fixed tabs never scroll
}

TEST_F(SliderMenuTest, StripScrollingIsPassedOn) {
    auto menu = earningMenu(7);
    listener->calls.clear();
    // Moving the offset from code reports a scroll too, without any drag.
    menu->contentScrollView()->setContentOffset({40, 0});
    EXPECT_EQ(listener->calls, std::vector<std::string>{"scroll 40"});
}

}  // namespace
