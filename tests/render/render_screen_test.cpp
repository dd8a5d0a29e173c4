// The renderer's picture of whole screens: buttons in their state, table cells where the scroll puts
// them, the tab bar with its badges, the navigation bar, and presented alerts over the screen.

#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Draws small view trees and whole screens, then judges them by their pixels. Tests take a shot,
// change one thing such as a button's state, the scroll offset, a badge or a presented alert, and
// shoot again. Colours are checked at chosen points or counted over an area, countNear looking for
// one colour within a tolerance and inkIn for whatever differs from a background. As a shot has
// one pixel per point, view coordinates serve directly as pixel coordinates.
int countNear(const Image& image, const Rect& area, Rgba colour, int tolerance = 10) {
    int n = 0;
    // The far edges are excluded, so an area from 0 to 120 covers pixels 0 to 119. Parts of the
    // area outside the image are skipped, not treated as an error.
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
        for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
            if (x >= 0 && y >= 0 && x < image.pixelWidth() && y < image.pixelHeight() &&
                near(image.pixelAt(x, y), colour, tolerance))
                ++n;
    return n;
}

TEST_F(RenderTest, ButtonShowsTheTitleAndBackgroundOfItsState) {
    auto root = View::create<View>(Rect(0, 0, 120, 40));
    auto button = View::create<Button>(Rect(0, 0, 120, 40));
    button->setTitle("关注");
    button->setTitleColor(Color::black());
    button->setTitle("已关注", ControlStateSelected);
    button->setTitleColor(Color::red(), ControlStateSelected);
    // The highlighted state gets a background but no title of its own, so its case also checks
    // that the normal title is still drawn.
    button->setBackgroundImage(Image::filled(4, 4, rgba(0, 0, 255)), ControlStateHighlighted);
    root->addSubview(button);

    struct Case {
        const char* name;
        bool selected, highlighted;
        bool redTitle, blueBackground;
    } cases[] = {
        {"normal", false, false, false, false},
        {"selected", true, false, true, false},
        {"highlighted", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are set on every pass, so no state carries over from the case before.
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        ImagePtr image = shoot(*root);
        // With a tolerance of 60 a pixel counts as red when its red is at least 195 and its green
        // and blue at most 60, which lets in slightly blended glyph edges.
        EXPECT_EQ(countNear(*image, root->bounds(), rgba(255, 0, 0), 60) > 10, c.redTitle);
        EXPECT_EQ(image->pixelAt(2, 2) == rgba(0, 0, 255), c.blueBackground);
        // The corner pixel serves as the background, so the same check works on white and on blue.
        EXPECT_GT(inkIn(*image, 0, 0, 120, 40, image->pixelAt(2, 2)), 20) << "a title shows in every state";
    }
}

// Rows alternate red and blue, 40 points each.
class StripedRows : public TableViewDataSource, public TableViewDelegate {
  public:
    size_t tableView_numberOfRowsInSection(TableView&, size_t) override { return 30; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row", p);
        // The colour is set on every call because a reused cell may come from a row of the other
        // colour.
        cell->setBackgroundColor(p.row % 2 ? Color::blue() : Color::red());
        return cell;
    }
    double tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 40; }
};

TEST_F(RenderTest, TableCellsAreDrawnWhereTheScrollPutsThem) {
    auto rows = std::make_shared<StripedRows>();
    auto root = View::create<View>(Rect(0, 0, 100, 200));
    auto table = View::create<TableView>(Rect(0, 0, 100, 200));
    table->registerCell("row", [] { return std::make_shared<TableViewCell>(); });
    // A separator line would put a third colour between the stripes.
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setDataSource(rows);
    table->setDelegate(rows);
    root->addSubview(table);
    table->reloadData();

    // Offsets are whole multiples of the row height, so the top row is offset / 40: 0, 1, 10 and
    // 21, even rows red and odd ones blue. The largest, 840, stays below the end of the scroll at
    // 30 × 40 − 200 = 1000.
    struct Case {
        double offset;
        Rgba atTop;
    } cases[] = {{0, rgba(255, 0, 0)}, {40, rgba(0, 0, 255)}, {400, rgba(255, 0, 0)}, {840, rgba(0, 0, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        table->setContentOffset({0, c.offset});
        ImagePtr image = shoot(*root);
        // The samples at 20, 60 and 100 are the middles of the first three rows in view, so the
        // colours must alternate.
        EXPECT_EQ(image->pixelAt(50, 20), c.atTop);
        EXPECT_NE(image->pixelAt(50, 60), c.atTop);
        EXPECT_EQ(image->pixelAt(50, 100), c.atTop);
    }
}

std::shared_ptr<ViewControllerBase> screen(const std::string& title, Color colour) {
    auto vc = ViewControllerBase::create<ViewControllerBase>();
    vc->setTitle(title);
    vc->view()->setBackgroundColor(colour);
    vc->setTabBarItem(std::make_shared<TabBarItem>(title, "", ""));
    return vc;
}

TEST_F(RenderTest, TabBarShowsItsItemsAndTheRedBadgeOfAnItem) {
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(screen("首页", Color::white()));
    tabs->addChildViewController(screen("消息", Color::white()));
    auto window = showWindow(tabs);
    auto badge = tabs->tabBar()->buttons()[1]->badgeLabel();
    // Converting to nullptr gives the bar's place in the window, which is what the shot's pixels
    // are measured in.
    const Rect barArea = tabs->tabBar()->convertRectTo(tabs->tabBar()->bounds(), nullptr);

    ImagePtr plain = shoot(*window);
    EXPECT_EQ(countNear(*plain, barArea, rgba(255, 0, 0), 40), 0);
    EXPECT_GT(inkIn(*plain, 0, static_cast<int>(barArea.minY()) + 2, 320, 480, plain->pixelAt(5, 470)), 20)
        << "the item titles";

    tabs->tabBar()->items()[1]->setBadgeValue("3");
    ImagePtr badged = shoot(*window);
    // Read after the shot, so that it is the frame the badge was drawn with.
    const Rect badgeArea = badge->convertRectTo(badge->bounds(), nullptr);
    EXPECT_FALSE(badgeArea.isEmpty());
    // A third is enough because the digit and any rounded corners are not red; a box of 18 by 18
    // would need more than 108 red pixels.
    EXPECT_GT(countNear(*badged, badgeArea, rgba(255, 0, 0), 40), badgeArea.width() * badgeArea.height() / 3);
    EXPECT_EQ(countNear(*badged, barArea, rgba(255, 0, 0), 40),
              countNear(*badged, badgeArea, rgba(255, 0, 0), 40))
        << "red only where the badge is";
}

TEST_F(RenderTest, NavigationBarShowsTheTitleOfTheTopScreen) {
    auto nav = ViewControllerBase::create<NavigationController>(screen("首页", Color::white()));
    auto window = showWindow(nav);
    ImagePtr image = shoot(*window);
    // Taken near the left edge, away from the middle 120 points where the title is looked for.
    const Rgba bar = image->pixelAt(5, 30);
    EXPECT_GT(inkIn(*image, 100, 20, 220, 64, bar), 20);

    nav->pushViewController(screen("", Color::white()), false);
    ImagePtr untitled = shoot(*window);
    // The area stops one row earlier than above, so a line along the bar's bottom edge cannot
    // spoil the exact zero.
    EXPECT_EQ(inkIn(*untitled, 100, 20, 220, 63, bar), 0);
}

TEST_F(RenderTest, PresentedAlertIsDrawnOverTheDimmedScreen) {
    auto root = screen("首页", Color::red());
    auto window = showWindow(root);
    ImagePtr before = shoot(*window);
    // Full red here is the base for the dimmed value below: 255 × 0.6 = 153.
    EXPECT_EQ(before->pixelAt(5, 5), rgba(255, 0, 0));

    auto alert = AlertController::create(std::nullopt, "登陆已失效，请重新登陆！", AlertStyle::Alert);
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    root->present(alert, false);
    ImagePtr image = shoot(*window);
    // The screen shows through the 40 % black of the alert's backdrop.
    EXPECT_TRUE(near(image->pixelAt(5, 5), rgba(153, 0, 0), 4));
    EXPECT_EQ(image->pixelAt(160, 240), rgba(255, 255, 255)) << "the white panel in the middle";
    EXPECT_GT(inkIn(*image, 40, 150, 280, 330, rgba(255, 255, 255)), 100);

    alert->actionWithTitle("取消")->press();
    // Lets time pass after the press, so the last shot is taken once the alert and its backdrop
    // are gone.
    advance(1);
    EXPECT_EQ(shoot(*window)->pixelAt(5, 5), rgba(255, 0, 0));
}

}  // namespace
}  // namespace rendertest
