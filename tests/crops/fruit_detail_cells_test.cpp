// The crop page's two article rows: the one-picture row's sizes by screen width, its abstract cut
// and read count, and the three-picture row from its nib with its constants and pictures.

#include <gtest/gtest.h>

#include "crops/fruit_detail_cell.h"
#include "crops/fruit_detail_second_cell.h"
#include "platform/foundation/text.h"
#include "platform/ui/storyboard.h"
#include "service/second_path_models.h"
#include "service/wns_utils.h"
#include "tests/crops/crops_fixture.h"

using namespace platform;

namespace {

// Builds crop article rows directly, with no table around them, and reads back their frames,
// fonts, texts and picture addresses. A test opens a window of some width first, because the rows
// take their measures from the screen, then puts cells into the view of `root_`, fills them from a
// model and checks them. Tests that go through several widths open a new window and screen for
// each one. The nib of the three-picture row has to be registered before it is instantiated.
class FruitDetailCellsTest : public CropsScreenTest {
  protected:
    // The base teardown clears the class registry but does not touch the storyboards, so they are
    // cleared here, while the base's window still stands.
    void TearDown() override {
        Storyboard::removeAll();
        CropsScreenTest::TearDown();
    }
    // A window of that width with a plain screen; cells go into its view.
    void openAtWidth(double width) {
        // In a loop over widths the window of the last turn is still open. It is advanced and
        // dropped before `launch` replaces the navigation controller, in the order the base
        // teardown uses.
        if (ui_) {
            ui_->advance(1);
            ui_.reset();
        }
        // A new screen for each width, so cells added at an earlier width are not in the view
        // under test.
        root_ = ViewControllerBase::create<ViewControllerBase>();
        launch(root_, {width, 667});
    }
    // Needs `openAtWidth` first: `root_` is null before it, and the frame takes the screen's
    // width. Two rows made at one width lie over each other in the view, which does no harm as
    // each is read through its own pointer.
    std::shared_ptr<FruitDetailCell> oneRow(const CropDetailModel& model, double height = 90) {
        auto cell =
            FruitDetailCell::initWithStyle_reuseIdentifier(TableViewCellStyle::Default, "FruitDetailCell");
        cell->setFrame(Rect(0, 0, Screen::width(), height));
        root_->view()->addSubview(cell);
        cell->setValueWithDataModel(model);
        // Lays the row out at once, so a test can read the frames without running the loop.
        cell->layoutIfNeeded();
        return cell;
    }
    // The abstract is optional so that a missing one can be told from an empty one. The cover is
    // set even when it is "", and a test that wants no cover at all resets it afterwards.
    static CropDetailModel article(std::string title, std::optional<std::string> abs, std::string cover,
                                   std::string readCount) {
        CropDetailModel model;
        model.title = std::move(title);
        model.abs = std::move(abs);
        model.cover = std::move(cover);
        model.readCount = std::move(readCount);
        return model;
    }
    // `n` counts units, not bytes: 27 times one Chinese character is 27 characters but 81 bytes in
    // UTF-8. The limits of the abstract are counted the same way.
    static std::string repeat(const std::string& unit, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += unit;
        return s;
    }
    std::shared_ptr<ViewControllerBase> root_;
};

}  // namespace

// Tries both sides of the limit. At 320 wide, 27 characters stay whole, while 28 are cut to 25, so
// a text one over the limit loses three characters.
TEST_F(FruitDetailCellsTest, TheAbstractIsCutTwoShortOfTheLimitOnceLongerThanIt) {
    const struct {
        double width;
        size_t limit;
    } widths[] = {{320, 27}, {375, 29}, {414, 31}, {360, 29}};
    // 360 has the limit of 375, although its picture and margins in the next test are those of
    // 320.
    for (const auto& w : widths) {
        openAtWidth(w.width);
        const std::string exact = repeat("病", w.limit);
        const std::string longer = repeat("害", w.limit + 1);
        auto whole = oneRow(article("番茄晚疫病", exact, "", "5"));
        EXPECT_EQ(whole->desTextl(), exact) << w.width;
        EXPECT_EQ(whole->contextLabel()->text(), exact) << w.width;
        auto cut = oneRow(article("番茄晚疫病", longer, "", "5"));
        // Full equality also shows that no ellipsis is added to the cut text.
        EXPECT_EQ(cut->desTextl(), repeat("害", w.limit - 2)) << w.width;
        // Stops the test here if there is no attributed text, as the next line goes through the
        // pointer.
        ASSERT_TRUE(cut->contextLabel()->attributedText()) << w.width;
        EXPECT_EQ(cut->contextLabel()->attributedText()->string(), repeat("害", w.limit - 2));
    }
    // No abstract at all counts as the empty text.
    EXPECT_EQ(oneRow(article("番茄晚疫病", std::nullopt, "", "5"))->desTextl(), "");
}

// The widths are four separate cases, not a scale: 360 takes its frames and its count size from
// 320 but its title size from 375. Text starts 6 after the picture (10 + 87 + 6 = 103 at 375), but
// 8 after it at 414 (12 + 90 + 8 = 110).
TEST_F(FruitDetailCellsTest, TheOnePictureRowShowsItsArticleAtEachWidth) {
    const struct {
        double width;
        Rect picture;
        double textLeft, textRightGap, titleTop, titleSize, countSize, absSize;
    } cases[] = {
        {320, Rect(10, 15, 80, 60), 96, 10, 11, 15, 11, 13},
        {375, Rect(10, 11, 87, 68), 103, 10, 14, 16, 12, 14},
        {414, Rect(12, 9.5, 90, 71), 110, 12, 14, 17, 13, 14},
        {360, Rect(10, 15, 80, 60), 96, 10, 11, 16, 11, 13},
    };
    const std::string cover = "http://127.0.0.1:8080/static/upload/art/tomato-blight.png";
    for (const auto& c : cases) {
        openAtWidth(c.width);
        auto cell = oneRow(article("番茄晚疫病的识别与防治，连阴雨后一定要及早喷药保护叶片",
                                   "连阴雨后叶片出现水渍状暗绿色病斑。", cover, "1520"));
        // The pictures are centred in the default row height of 90: 15 + 60 + 15 at 320, 11 + 68 +
        // 11 at 375 and 9.5 + 71 + 9.5 at 414. Changing the default height of `oneRow` would upset
        // these numbers.
        EXPECT_EQ(cell->picImage()->frame(), c.picture) << c.width;
        EXPECT_EQ(cell->picImage()->contentMode(), ContentMode::ScaleAspectFill);
        // Aspect fill lets a picture reach beyond its view, so without clipping it would run into
        // the text beside it.
        EXPECT_TRUE(cell->picImage()->clipsToBounds());
        // The cover is a complete address, loaded as it is.
        EXPECT_EQ(cell->picImage()->imageURL(), cover);
        const Rect title = cell->titleLabel()->frame();
        EXPECT_EQ(title.minX(), c.textLeft) << c.width;
        EXPECT_EQ(title.minY(), c.titleTop) << c.width;
        EXPECT_EQ(title.height(), 20);
        // The title ends at the right gap, so at 375 it runs from 103 to 365.
        EXPECT_EQ(title.maxX(), c.width - c.textRightGap) << c.width;
        EXPECT_EQ(cell->contextLabel()->frame().minX(), c.textLeft);
        EXPECT_EQ(cell->titleLabel()->font().pointSize(), c.titleSize) << c.width;
        EXPECT_EQ(cell->titleLabel()->font().name(), "Helvetica");
        EXPECT_EQ(cell->remarkLabel()->font().pointSize(), c.countSize) << c.width;
        // The read count straight after the number, 12 before the right edge.
        EXPECT_EQ(cell->remarkLabel()->text(), "1520阅");
        EXPECT_EQ(cell->remarkLabel()->frame().maxX(), c.width - 12) << c.width;
        EXPECT_EQ(cell->remarkLabel()->textColor(), WnsUtils::colorWithHexString("606060"));
        // The title stays on one line and is clipped, with no ellipsis.
        EXPECT_EQ(cell->titleLabel()->lineBreakMode(), LineBreakMode::Clipping);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), 1);
        EXPECT_EQ(cell->contextLabel()->numberOfLines(), 2);
        EXPECT_EQ(cell->contextLabel()->textColor(), WnsUtils::colorWithHexString("444444"));
        auto abs = cell->contextLabel()->attributedText();
        ASSERT_TRUE(abs);
        auto attributes = abs->attributesAt(0);
        // The abstract's font and line spacing sit in the attributes of the string, so both
        // pointers must be there before they are read. The abstract here is 17 characters long,
        // below each limit, so it is not cut.
        ASSERT_TRUE(attributes.font && attributes.paragraphStyle);
        EXPECT_EQ(attributes.font->pointSize(), c.absSize) << c.width;
        EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 5);
    }
}

// Fills one cell twice, as a table does with a reused row; what the second article lacks must not
// be left over from the first.
TEST_F(FruitDetailCellsTest, AReusedRowWithoutCoverShowsThePlaceholderNotThePreviousPicture) {
    openAtWidth(375);
    auto cell =
        FruitDetailCell::initWithStyle_reuseIdentifier(TableViewCellStyle::Default, "FruitDetailCell");
    root_->view()->addSubview(cell);
    cell->setValueWithDataModel(
        article("玉米追肥", "大喇叭口期追肥", "http://127.0.0.1:8080/static/a.jpg", "3"));
    CropDetailModel noCover = article("玉米蚜虫", "抽雄前后", "", "0");
    // Makes the cover absent rather than empty, the case that `article` alone cannot give.
    noCover.cover.reset();
    cell->setValueWithDataModel(noCover);
    // Both checks are needed: the empty address shows that the old picture was let go, the name
    // that the placeholder took its place.
    EXPECT_EQ(cell->picImage()->imageURL(), "");
    EXPECT_EQ(cell->picImage()->imageName(), "defaultSmall.jpg");
    EXPECT_EQ(cell->titleLabel()->text(), "玉米蚜虫");
    EXPECT_EQ(cell->contextLabel()->text(), "抽雄前后");
    EXPECT_EQ(cell->remarkLabel()->text(), "0阅");
}

// The constants are read before the cell has a frame or a superview, so the width they follow can
// only be that of the open window. That is why the nib is instantiated after `openAtWidth`.
TEST_F(FruitDetailCellsTest, TheThreePictureRowComesFromItsNibWithTheConstantsOfTheWidth) {
    FruitDetailSecondCell::registerNib();
    const struct {
        double width;
        double titleTop, remarBottom, leading, aspect, titleSize, countSize;
    } cases[] = {
        {320, 9, 10, 6, -10, 15, 11},
        {375, 14, 16, 8, 0, 16, 13},
        {414, 14, 10, 8, 0, 17, 13},
        {360, 13, 10, 8, 0, 16, 11},
    };
    for (const auto& c : cases) {
        openAtWidth(c.width);
        auto cell =
            std::dynamic_pointer_cast<FruitDetailSecondCell>(Nib::instantiate("FruitDetailSecondCell"));
        // The cast gives null if the nib holds another class, and nothing below could then be
        // read.
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "SecondCell");
        EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
        EXPECT_EQ(cell->title_top()->constant(), c.titleTop) << c.width;
        EXPECT_EQ(cell->remar_bottom()->constant(), c.remarBottom) << c.width;
        EXPECT_EQ(cell->seconde_ledding()->constant(), c.leading) << c.width;
        EXPECT_EQ(cell->three_ledding()->constant(), c.leading) << c.width;
        // The three pictures carry the same aspect constant; a differing one would give them
        // unequal heights.
        for (const auto& aspect : {cell->aspect(), cell->second_aspect(), cell->three_aspect()})
            EXPECT_EQ(aspect->constant(), c.aspect) << c.width;
        EXPECT_EQ(cell->title()->font().pointSize(), c.titleSize) << c.width;
        EXPECT_EQ(cell->title()->font().name(), "Helvetica");
        EXPECT_EQ(cell->remarkLabel()->font().pointSize(), c.countSize) << c.width;
        EXPECT_EQ(cell->remarkLabel()->textColor(), WnsUtils::colorWithHexString("444444"));
        EXPECT_EQ(cell->title()->lineBreakMode(), LineBreakMode::Clipping);

        // The pictures sit in a line below the title, the aspect constants taken off their height.
        const double height = cell->fittingSize(c.width).height;
        // The height is fitted for this width first and then given to the frame, so the layout
        // below is that of a row at its own height.
        cell->setFrame(Rect(0, 0, c.width, height));
        root_->view()->addSubview(cell);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->title()->frame().minY(), c.titleTop);
        const Rect first = cell->firstImage()->frame(), second = cell->secondImage()->frame();
        EXPECT_DOUBLE_EQ(second.minX() - first.maxX(), c.leading);
        // The height is three quarters of the width plus the constant: a picture 100 wide would be
        // 75 high at 375 and 65 at 320, where the constant is -10.
        EXPECT_DOUBLE_EQ(first.height(), first.width() * 0.75 + c.aspect);
        EXPECT_DOUBLE_EQ(cell->thirdImage()->frame().maxX(), c.width - 10);
        // The row's height is rounded up to a whole number: a count label ending at 120.25 with 16
        // below it gives 137.
        EXPECT_DOUBLE_EQ(height, std::ceil(cell->remarkLabel()->frame().maxY() + c.remarBottom));
    }
}

// The single cover text holds several addresses parted by commas, and they go to the pictures from
// first to third.
TEST_F(FruitDetailCellsTest, TheThreePictureRowLoadsTheCoversItHas) {
    FruitDetailSecondCell::registerNib();
    openAtWidth(375);
    auto cell = std::dynamic_pointer_cast<FruitDetailSecondCell>(Nib::instantiate("FruitDetailSecondCell"));
    ASSERT_TRUE(cell);
    root_->view()->addSubview(cell);
    const std::string a = "http://127.0.0.1:8080/static/upload/ad/corn-aphid-1.jpg";
    const std::string b = "http://127.0.0.1:8080/static/upload/ad/corn-aphid-2.jpg";
    const std::string c = "http://127.0.0.1:8080/static/upload/ad/corn-aphid-3.jpg";
    cell->setValueWithDataModel(article("玉米蚜虫爆发前的三个信号", "", a + "," + b + "," + c, "2310"));
    EXPECT_EQ(cell->firstImage()->imageURL(), a);
    EXPECT_EQ(cell->secondImage()->imageURL(), b);
    EXPECT_EQ(cell->thirdImage()->imageURL(), c);
    EXPECT_EQ(cell->title()->text(), "玉米蚜虫爆发前的三个信号");
    EXPECT_EQ(cell->remarkLabel()->text(), "2310阅");

    // Two covers on the reused row: the third picture loads nothing and drops the old one.
    cell->setValueWithDataModel(article("番茄晚疫病", "", b + "," + a, "7"));
    // The two addresses come in swapped order, so the first two pictures have to change as well,
    // not just the third.
    EXPECT_EQ(cell->firstImage()->imageURL(), b);
    EXPECT_EQ(cell->secondImage()->imageURL(), a);
    EXPECT_EQ(cell->thirdImage()->imageURL(), "");
    EXPECT_EQ(cell->thirdImage()->imageName(), "defaultSmall.jpg");
    EXPECT_EQ(cell->remarkLabel()->text(), "7阅");
}
