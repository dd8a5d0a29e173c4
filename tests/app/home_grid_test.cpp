// The home screen's building blocks: the crop menu grid and its tiles, the help strip and the
// quick-ask banner.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/main_help_view.h"
#include "app/main_item_btn.h"
#include "app/main_menu_view.h"
#include "app/quick_ask_view.h"
#include "common/item_btn_view.h"
#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"
#include "service/second_path_models.h"
#include "service/store_entities.h"
#include "tests/support/loop_fixture.h"

using namespace platform;

namespace {

// These tests build the home page's views directly at fixed frames, with no server, and read back
// titles, frames, tags and image sources. crops() makes the list given to a menu, pages() turns
// the built menu back into rows of titles, and Recorder stands as the menu's delegate to keep what
// a tap reports. The screen size is shared state that the layouts depend on, so a test that needs
// another width sets it before building its views. The fixture puts the size back afterwards.
class Recorder : public MainMenuDelegate {
  public:
    void jumpVCMethod_title(const std::string& cropId, const std::string& title) override {
        taps.emplace_back(cropId, title);
    }
    // Id and title of each reported tap in order of arrival. The tests compare the whole list, so
    // an extra, missing or reordered call fails too.
    std::vector<std::pair<std::string, std::string>> taps;
};

class HomeGridTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        Screen::setSize({320, 568});
    }
    void TearDown() override {
        Screen::setSize({375, 667});
        LoopTest::TearDown();
    }
    // Crops named 作物1… with ids 1….
    static MainMenuData crops(size_t n) {
        // Each call makes a new list because the menu adds its 更多 entries to the list it is given.
        // Sharing one list between menus would carry the old entries into the next.
        auto data = std::make_shared<std::vector<MainMenuEntry>>();
        // Counting starts at 1 so that name and id agree: the entry at index 2 is 作物3 with id "3".
        for (size_t i = 1; i <= n; ++i) {
            auto crop = std::make_shared<MainCropList>();
            crop->name = "作物" + std::to_string(i);
            crop->imageName = "plant_icon/" + std::to_string(i) + ".png";
            crop->cropId = std::to_string(i);
            data->push_back(crop);
        }
        return data;
    }
    // The tile titles of each page view, in order.
    static std::vector<std::vector<std::string>> pages(MainMenuView& menu) {
        std::vector<std::vector<std::string>> out;
        for (long p = 0; p < menu.pageControl()->numberOfPages(); ++p) {
            std::vector<std::string> titles;
            // Page p is looked up by its tag, 100 + p, and each of its subviews is taken to be an
            // ItemBtnView; a subview of another kind would break the cast.
            for (const auto& tile : menu.scrollView()->viewWithTag(100 + static_cast<int>(p))->subviews())
                titles.push_back(std::static_pointer_cast<ItemBtnView>(tile)->titleLabel()->text());
            out.push_back(titles);
        }
        return out;
    }
};

TEST_F(HomeGridTest, EveryPageEndsWithMoreAndHoldsAtMostNineCrops) {
    struct Case {
        size_t crops, pages, lastPageTiles;
    };
    // A page takes nine crops and then 更多. Ten crops therefore give 9 + 1 tiles and then 1 + 1,
    // while 18 fill two pages exactly and open no third. With no crops there is still one page,
    // holding 更多 alone.
    for (const Case& c : {Case{0, 1, 1}, Case{9, 1, 10}, Case{10, 2, 2}, Case{18, 2, 10}, Case{19, 3, 2}}) {
        auto data = crops(c.crops);
        auto menu = View::create<MainMenuView>(Rect(0, 150, 320, 165), data);
        auto grid = pages(*menu);
        ASSERT_EQ(grid.size(), c.pages) << c.crops << " crops";
        EXPECT_EQ(menu->scrollView()->contentSize().width, 320.0 * static_cast<double>(c.pages));
        for (const auto& page : grid) EXPECT_EQ(page.back(), "更多") << c.crops << " crops";
        EXPECT_EQ(grid.back().size(), c.lastPageTiles) << c.crops << " crops";
        // For 19 crops the list ends with 19 + 3 = 22 entries, one 更多 for each page.
        EXPECT_EQ(data->size(), c.crops + c.pages) << "the caller's list holds the 更多 entries";
    }
    auto grid = pages(*View::create<MainMenuView>(Rect(0, 0, 320, 165), crops(10)));
    EXPECT_EQ(grid[1], (std::vector<std::string>{"作物10", "更多"}));
}

TEST_F(HomeGridTest, TilesSitInTwoRowsOfFiveAndAreTaggedByCropId) {
    auto data = crops(7);
    auto bad = std::make_shared<MainCropList>();
    bad->name = "杂草";
    // An id that cannot be parsed as a number, to show that the menu passes ids on as text.
    bad->cropId = "x9";
    data->push_back(bad);
    auto menu = View::create<MainMenuView>(Rect(0, 150, 320, 165), data);
    auto recorder = std::make_shared<Recorder>();
    menu->setDelegate(recorder);
    auto page = menu->scrollView()->viewWithTag(100);
    // Seven numbered crops, the one with id "x9" and 更多 make nine tiles.
    ASSERT_EQ(page->subviews().size(), 9u);
    // Each side has a margin of 13 and the five tiles have four gaps of 20 between them, which
    // leaves w = 214 / 5 = 42.8. The height is 155 / 2 = 77.5.
    const double w = (320.0 - 26 - 80) / 5, h = (165.0 - 10) / 2;
    EXPECT_EQ(page->subviews()[0]->frame(), Rect(13, 2, w, h));
    EXPECT_EQ(page->subviews()[4]->frame(), Rect(13 + 4 * (w + 20), 2, w, h));
    // The second row starts at 2 + 77.5 - 10 = 69.5, so it overlaps the first row, which ends at
    // 79.5, by 10 points.
    EXPECT_EQ(page->subviews()[5]->frame(), Rect(13, 2 + h - 10, w, h));

    for (size_t i : {size_t{2}, size_t{7}, size_t{8}}) {
        auto& recognizer = *page->subviews()[i]->gestureRecognizers().front();
        // The recognizer goes straight to the tap handler, so neither hit testing nor the loop
        // takes part.
        menu->OnTapBtnView(recognizer);
    }
    // Each tile names its crop by the id as sent, a text that is no number too.
    EXPECT_EQ(recorder->taps, (std::vector<std::pair<std::string, std::string>>{
                                  {"3", "作物3"}, {"x9", "杂草"}, {"155", "更多"}}));
}

TEST_F(HomeGridTest, ATileOpensItsCropByEveryDigitOfItsId) {
    // Ids past 32 bits (2^32 + 3) and to the top of 64 (2^64 - 1) are kept whole, never cut to a
    // view's tag, where the first would name crop 3.
    auto data = crops(3);
    // The entry is a variant, and std::get throws if it holds something other than a crop. The
    // list has not been given to a menu yet, so it holds crops alone.
    std::get<std::shared_ptr<MainCropList>>((*data)[0])->cropId = "4294967299";
    std::get<std::shared_ptr<MainCropList>>((*data)[1])->cropId = "18446744073709551615";
    auto menu = View::create<MainMenuView>(Rect(0, 150, 320, 165), data);
    auto recorder = std::make_shared<Recorder>();
    menu->setDelegate(recorder);
    auto page = menu->scrollView()->viewWithTag(100);
    for (size_t i : {size_t{0}, size_t{1}, size_t{2}})
        menu->OnTapBtnView(*page->subviews()[i]->gestureRecognizers().front());
    EXPECT_EQ(recorder->taps,
              (std::vector<std::pair<std::string, std::string>>{
                  {"4294967299", "作物1"}, {"18446744073709551615", "作物2"}, {"3", "作物3"}}));
}

TEST_F(HomeGridTest, ACropWhoseIdIsAPageTagLeavesTheLaterPagesTheirTiles) {
    // With 19 crops the pages carry the tags 100, 101 and 102. If a tile used its crop id as its
    // tag, a lookup of page 101 could find a tile of the first page instead.
    for (const char* id : {"100", "101", "102"}) {
        SCOPED_TRACE(id);
        auto data = crops(19);  // three pages
        std::get<std::shared_ptr<MainCropList>>((*data)[0])->cropId = id;
        auto menu = View::create<MainMenuView>(Rect(0, 0, 320, 165), data);
        // The pages are taken by position and not by tag, so the check does not lean on the lookup
        // that a clash would mislead.
        const auto& pageViews = menu->scrollView()->subviews();
        ASSERT_EQ(pageViews.size(), 3u);
        // 19 crops split into 9, 9 and 1, each page with one 更多 more.
        const std::vector<size_t> tiles = {10, 10, 2};
        for (size_t p = 0; p < pageViews.size(); ++p) {
            EXPECT_EQ(pageViews[p]->tag(), 100 + static_cast<int>(p));
            EXPECT_EQ(pageViews[p]->frame().minX(), 320.0 * static_cast<double>(p)) << "page " << p;
            EXPECT_EQ(pageViews[p]->subviews().size(), tiles[p]) << "page " << p;
        }
        auto first = pageViews[0]->subviews().front();
        EXPECT_EQ(first->tag(), 0) << "no id in a tile's tag";
        EXPECT_EQ(first->subviews().size(), 2u) << "the crop's tile holds its icon and title only";
    }
}

TEST_F(HomeGridTest, IndicatorFollowsTheMiddleAndOnlyTenPagesGetTiles) {
    // 95 crops need 11 pages, and with the 11 更多 entries the list has 106. Tiles stop after the
    // first 100 entries, which is ten full pages, so the page tagged 110 stays empty.
    auto menu = View::create<MainMenuView>(Rect(0, 0, 320, 165), crops(95));
    menu->setDelegate(std::make_shared<Recorder>());
    EXPECT_EQ(menu->pageControl()->numberOfPages(), 11);
    EXPECT_EQ(menu->scrollView()->viewWithTag(109)->subviews().size(), 10u);
    EXPECT_EQ(menu->scrollView()->viewWithTag(110)->subviews().size(), 0u) << "entries past 100 get no tile";
    // The page changes at half the width of 320: an offset of 159 still counts as the first page,
    // 160 as the second.
    menu->scrollView()->setContentOffset(Point(159, 0));
    EXPECT_EQ(menu->pageControl()->currentPage(), 0);
    menu->scrollView()->setContentOffset(Point(160, 0));
    EXPECT_EQ(menu->pageControl()->currentPage(), 1);
}

TEST_F(HomeGridTest, TileSizesFollowTheScreenWidth) {
    struct Case {
        double W, icon, x;
        std::optional<double> font;
    };
    // The tile is 100 wide, so 50 less half the icon centres it: 50 - 19 = 31 for an icon of 38.
    // At 414 the icon of 44 starts at 26, which puts its centre at 48, two points left of the
    // middle. Width 400 matches none of the other cases and gets the icon of 42 with the default
    // font size.
    for (const Case& c : {Case{320, 38, 50 - 19, 10}, Case{375, 42, 50 - 21, 11}, Case{414, 44, 50 - 24, 12},
                          Case{400, 42, 50 - 21, std::nullopt}}) {
        Screen::setSize({c.W, 600});
        auto tile = ItemBtnView::initWithFrame_title_imageStr_type(Rect(0, 0, 100, 80), "水稻",
                                                                   "crop_shuidao.jpg", 1);
        EXPECT_EQ(tile->iconView()->frame(), Rect(c.x, 10, c.icon, c.icon)) << c.W;
        EXPECT_EQ(tile->iconView()->cornerRadius(), c.icon / 2);
        EXPECT_EQ(tile->subviews().back(), tile->titleLabel());
        // The title starts 7 below the icon, at 10 + 38 + 7 = 55 on a screen 320 wide.
        EXPECT_EQ(tile->titleLabel()->y(), 10 + c.icon + 7);
        EXPECT_DOUBLE_EQ(tile->titleLabel()->centerX(), tile->iconView()->centerX());
        EXPECT_EQ(tile->titleLabel()->font().pointSize(), c.font.value_or(Font().pointSize())) << c.W;

        auto main = MainItemBtn::initWithFrame_title_imageStr_type(Rect(0, 0, 100, 80), "农药", "", 0);
        EXPECT_EQ(main->iconView()->x(), 0);
        EXPECT_EQ(main->iconView()->cornerRadius(), main->iconView()->width() / 2);
        EXPECT_DOUBLE_EQ(main->titleLabel()->centerX(), main->iconView()->centerX());
        EXPECT_EQ(main->subviews().back(), main->titleLabel());
    }
}

TEST_F(HomeGridTest, TileImagesComeFromTheAppOrTheStaticHost) {
    Settings::shared().set(Settings::kStaticResourceAddress, "http://127.0.0.1:9/");
    auto fromHost =
        ItemBtnView::initWithFrame_title_imageStr_type(Rect(0, 0, 60, 80), "葡萄", "plant_icon/2.png", 2);
    EXPECT_EQ(fromHost->iconView()->imageURL(), "http://127.0.0.1:9/plant_icon/2.png");
    // With the same type 2, "addMore" is taken as the name of an image in the app, while a path
    // such as plant_icon/2.png is joined to the host address.
    auto more = ItemBtnView::initWithFrame_title_imageStr_type(Rect(0, 0, 60, 80), "更多", "addMore", 2);
    EXPECT_EQ(more->iconView()->imageName(), "addMore");
    // Type 5 selects neither source, so the icon has no image.
    auto none = ItemBtnView::initWithFrame_title_imageStr_type(Rect(0, 0, 60, 80), "无", "x.png", 5);
    EXPECT_FALSE(none->iconView()->image());
    // The settings are shared, so the host address set above must not reach later tests.
    Settings::shared().clearOverrides();
}

TEST_F(HomeGridTest, HelpStripLaysItsHalvesOutAlike) {
    for (double W : {320.0, 414.0}) {
        Screen::setSize({W, 568});
        auto help = View::create<MainHelpView>(Rect(0, 0, W, 70));
        help->layoutIfNeeded();
        const double gap = W == 320 ? 2 : 5;
        EXPECT_DOUBLE_EQ(help->pesticDescription()->y(), help->pesticLabel()->frame().maxY() + gap);
        EXPECT_DOUBLE_EQ(help->queryLabel()->x() - help->pesticLabel()->x(), W / 2);
        EXPECT_DOUBLE_EQ(help->queryDescription()->x() - help->pesticDescription()->x(), W / 2);
        EXPECT_DOUBLE_EQ(help->queryImage()->y() + 1, help->pesticImage()->y());
        EXPECT_EQ(help->spaceLine()->frame(), Rect(W / 2 - 1, 10, 1, 50));
        // A second layout pass must give the same frame. A layout that moved views relative to
        // where they already are would drift here.
        const Rect before = help->queryDescription()->frame();
        help->setNeedsLayout();
        help->layoutIfNeeded();
        EXPECT_EQ(help->queryDescription()->frame(), before);
        EXPECT_EQ(help->pesticLabel()->text(), "农药百科");
        EXPECT_EQ(help->queryDescription()->text(), "真假快速查询");
    }
}

TEST_F(HomeGridTest, QuickAskBannerPlacesItsIconAndTitleByWidth) {
    auto banner = View::create<QuickAskView>(Rect(0, 0, 320, 70));
    banner->layoutIfNeeded();
    // The icon is centred in the height of 70: (70 - 51.5) / 2 = 9.25. The label starts 13 right
    // of the icon's edge at 59, and 2 below its top.
    EXPECT_EQ(banner->askImage()->frame(), Rect(15, 9.25, 44, 51.5));
    EXPECT_DOUBLE_EQ(banner->askLabel()->x(), 72);
    EXPECT_DOUBLE_EQ(banner->askLabel()->y(), 11.25);
    EXPECT_EQ(banner->askLabel()->text(), "快速提问");
    // The line is inset by 8 on both sides, 320 - 16 = 304, and fills the last point of the
    // height.
    EXPECT_EQ(banner->spaceLine()->frame(), Rect(8, 69, 304, 1));
    EXPECT_DOUBLE_EQ(banner->askAimImage()->frame().midY(), banner->askImage()->frame().midY());

    Screen::setSize({414, 736});
    // The height keeps the proportion of 70 to a 568 screen, about 90.7 on one of 736.
    auto wide = View::create<QuickAskView>(Rect(0, 0, 414, 736 * 70 / 568.0));
    wide->layoutIfNeeded();
    EXPECT_EQ(wide->askImage()->width(), 60);
    EXPECT_EQ(wide->askImage()->x(), 25);
    EXPECT_DOUBLE_EQ(wide->askLabel()->x(), 102.40625);
}

}  // namespace
