// The two sponsor rows: the abstract cut by screen width, the large row's and the picture-and-text
// row's layout per width, the more button and its panel, and the panel's removal of a row in a real
// table against the sample server.

#include <gtest/gtest.h>

#include "common/article_list_ad_big_image_cell.h"
#include "common/article_list_ad_pic_text_cell.h"
#include "common/notification_names.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::Json;
using platform::Rect;

// A list of sponsor rows, each as tall as the crop page makes it.
class SponsorRowHost : public platform::ViewControllerBase,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
  public:
    std::string className() const override { return "SponsorRowHost"; }
    // The table exists only once the view has loaded, so it is null until the host is launched.
    // shared_from_this() gives a base pointer, hence the casts to the two interfaces.
    void viewDidLoad() override {
        table = platform::View::create<platform::TableView>(view()->bounds());
        table->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
        view()->addSubview(table);
    }
    size_t tableView_numberOfRowsInSection(platform::TableView&, size_t) override { return cells.size(); }
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath& p) override {
        // The very cell the test made is handed back, with no reuse queue between, so what a test
        // checks on its own pointer is what the table shows.
        return cells.at(p.row);
    }
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& p) override {
        // The type of the cell decides: 230 for the large row, 100 for any other. The layout test
        // of the picture-and-text row counts on the 100 when it expects the picture centred at 50.
        return std::dynamic_pointer_cast<ArticleListAdBigImageCell>(cells.at(p.row)) ? 230 : 100;
    }
    std::shared_ptr<platform::TableView> table;
    // The rows in order, one for each row of the single list; filled before launch.
    std::vector<std::shared_ptr<platform::TableViewCell>> cells;
};

// The abstract is a parameter because its length decides whether it is cut. The ID is a number
// here, while the panel test also uses a string, and both must reach the server as the same kind
// of text.
Json record(const std::string& abs = "保护加治疗双效合一，发病初期喷施") {
    return {{"ID", 89},
            {"ShowType", 1},
            {"cover", "http://127.0.0.1:1/static/upload/ad/tomato-blight-1.jpg"},
            {"link", "http://127.0.0.1:1/pages/ad/89.html"},
            {"ProductName", "52.5%噁酮·霜脲氰"},
            {"abs", abs}};
}

// Frames kept as centre and bounds may differ from a computed one in the last bits.
bool near(const Rect& a, const Rect& b) {
    // The margin is far below anything visible, yet wide enough for rounding in numbers of a few
    // hundred points. A real layout mistake of even a hundredth of a point still fails.
    const auto close = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return close(a.minX(), b.minX()) && close(a.minY(), b.minY()) && close(a.width(), b.width()) &&
           close(a.height(), b.height());
}

// Repeats a whole piece and not a char, because one Chinese character takes several bytes in
// UTF-8. With times at 0 the result is empty.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

class SponsorRowsTest : public ArticleInfoTest {
  protected:
    // A table of the given rows on a screen of the given size.
    std::shared_ptr<SponsorRowHost> host(std::vector<std::shared_ptr<platform::TableViewCell>> cells,
                                         platform::Size screen = {375, 667}) {
        auto h = platform::ViewControllerBase::create<SponsorRowHost>();
        // The cells go in before launch, which loads the view and lets the table start asking for
        // rows.
        h->cells = std::move(cells);
        launch(h, screen);
        h->table->reloadData();
        // Lets the pending layout run, so that the rows have their places when the caller gets the
        // host.
        ui().runUntilIdle();
        return h;
    }
};

TEST_F(SponsorRowsTest, TheAbstractIsCutToTheLimitOfTheScreenWidth) {
    struct Case {
        double width;
        int length;  // characters of the record's abstract
        int shown;
    };
    // The cases stand in pairs around the limit of a width. At 375 a text of 29 is shown whole and
    // one of 30 is cut to 27, so the cut goes two below the longest text left alone. At 320 the
    // same happens with 27, 28 and 25, at 414 with 31, 32 and 29, and 400 behaves as 375.
    const Case cases[] = {
        {375, 30, 27}, {375, 29, 29}, {320, 28, 25}, {320, 27, 27},
        {414, 31, 31}, {414, 32, 29}, {400, 30, 27}, {400, 29, 29},
    };
    for (const Case& c : cases) {
        // The row stands in no table here, so the limit can come only from the screen; its size is
        // set before the row is made.
        platform::Screen::setSize({c.width, 667});
        auto row = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(
            platform::TableViewCellStyle::Default, "adPicText");
        const std::string abs = repeat("防", c.length);
        row->setValueWithDataDic(record(abs));
        EXPECT_EQ(row->desTextl(), repeat("防", c.shown)) << c.width << " / " << c.length;
        // The label must hold exactly the cut text, so a cut ends without any mark.
        EXPECT_EQ(row->contextLabel()->text(), row->desTextl()) << "no ellipsis";
    }
    // The cut counts characters as the phone does: an emoji is two.
    platform::Screen::setSize({375, 667});
    // 28 characters and an emoji of two make 30, one over the limit of 375, so the text is cut to
    // 27. Counted as one, the emoji would make 29 and the text would stay whole.
    EXPECT_EQ(ArticleListAdPicTextCell::shownAbstract(repeat("防", 28) + "🍅"), repeat("防", 27));
}

TEST_F(SponsorRowsTest, ThePictureAndTextRowShowsItsRecord) {
    platform::Screen::setSize({414, 736});
    auto row = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(platform::TableViewCellStyle::Default,
                                                                       "adPicText");
    EXPECT_EQ(row->selectionStyle(), platform::TableViewCellSelectionStyle::None);
    // The default abstract has 16 characters, well within the limit, so nothing is cut in this
    // test.
    row->setValueWithDataDic(record());
    EXPECT_EQ(row->titleLabel()->text(), "52.5%噁酮·霜脲氰");
    EXPECT_EQ(row->titleLabel()->font(), platform::Font::named("Helvetica", 17));
    EXPECT_EQ(row->titleLabel()->textColor(), WnsUtils::colorWithHexString("000000"));
    EXPECT_EQ(row->titleLabel()->lineBreakMode(), platform::LineBreakMode::Clipping);
    EXPECT_EQ(row->contextLabel()->numberOfLines(), 2);
    EXPECT_EQ(row->contextLabel()->textColor(), WnsUtils::colorWithHexString("444444"));
    // The line spacing belongs to the paragraph style, which only an attributed text carries, so
    // the label's plain text would not show it. Font and style may be absent and are asserted
    // before they are read.
    const auto& spaced = row->contextLabel()->attributedText();
    ASSERT_TRUE(spaced);
    const auto attributes = spaced->attributesAt(0);
    ASSERT_TRUE(attributes.font && attributes.paragraphStyle);
    EXPECT_EQ(attributes.font->pointSize(), 14);
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 5);
    EXPECT_EQ(row->picImage()->imageURL(), "http://127.0.0.1:1/static/upload/ad/tomato-blight-1.jpg");
    EXPECT_EQ(row->picImage()->contentMode(), platform::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(row->picImage()->clipsToBounds());
    // The row keeps the whole record and not only what it shows.
    EXPECT_EQ(row->adData(), record());
    // The badge.
    EXPECT_EQ(row->adLabel()->text(), "广告");
    EXPECT_EQ(row->adLabel()->backgroundColor(), WnsUtils::colorWithHexString("#007aff"));
    EXPECT_EQ(row->adLabel()->textColor(), platform::Color::white());
    EXPECT_EQ(row->adLabel()->cornerRadius(), 2);
    EXPECT_EQ(row->adButton()->currentImageName(), "more");
    EXPECT_TRUE(row->adButton()->imageForState(platform::ControlStateNormal)) << "the drawn icon exists";

    // A record without a cover loads no picture; an absent abstract shows nothing.
    auto bare = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(platform::TableViewCellStyle::Default,
                                                                        "adPicText");
    // Two ways for a value to be missing: the cover is a JSON null and the abstract has no key at
    // all. Both have to end as an empty string and leave the title as it should be.
    bare->setValueWithDataDic(Json{{"ID", 90}, {"ProductName", "玉米螟"}, {"cover", nullptr}});
    EXPECT_EQ(bare->picImage()->imageURL(), "");
    EXPECT_EQ(bare->desTextl(), "");
    EXPECT_EQ(bare->titleLabel()->text(), "玉米螟");
}

TEST_F(SponsorRowsTest, TheLargeRowPlacesItsViewsByScreenSize) {
    struct Case {
        platform::Size screen;
        Rect picture, title, more, badge, panel;
        double font;
    };
    // 320: s 10, t 11; 375: s 10, t 14; any other: s 12, t 14. The picture is 165/667 of the height.
    const Case cases[] = {
        {{320, 667},
         {10, 41, 300, 165},
         {10, 11, 231, 20},
         {282, 14.5, 26, 13},
         {251, 14.5, 26, 13},
         {177, 6, 100, 30},
         15},
        {{375, 667},
         {10, 44, 355, 165},
         {10, 14, 286, 20},
         {337, 17.5, 26, 13},
         {306, 17.5, 26, 13},
         {232, 9, 100, 30},
         16},
        {{414, 736},
         {12, 44, 390, 736.0 * 165 / 667},
         {12, 14, 323, 20},
         {376, 17.5, 26, 13},
         {345, 17.5, 26, 13},
         {271, 9, 100, 30},
         17},
    };
    // The frames follow from s and t. At 320 the picture starts at 11 + 20 + 10 = 41 and is 320 -
    // 2 * 10 = 300 wide. The more button ends 12 from the right edge, 320 - 12 - 26 = 282, the
    // badge ends 5 before it at 277, and the title ends 10 before the badge at 241. The panel
    // shares the badge's right edge: 277 - 100 = 177. Title, button, badge and panel have the same
    // middle, 21.
    for (const Case& c : cases) {
        platform::Screen::setSize(c.screen);
        auto row = ArticleListAdBigImageCell::initWithStyle_reuseIdentifier(
            platform::TableViewCellStyle::Default, "adBigImage");
        // The row gets its width from a table on a screen of the same size, so the frames are
        // those of a row really shown.
        auto h = host({row}, c.screen);
        row->setValueWithDataDic(record());
        ui().runUntilIdle();
        const std::string at = std::to_string(c.screen.width);
        // Only the picture needs the margin: its height at 736 is 736 * 165 / 667, about 182.07,
        // which no double holds exactly.
        EXPECT_TRUE(near(row->adImageView()->frame(), c.picture)) << at;
        EXPECT_EQ(row->titleLabel()->frame(), c.title) << at;
        EXPECT_EQ(row->adButton()->frame(), c.more) << at;
        EXPECT_EQ(row->adLabel()->frame(), c.badge) << at;
        EXPECT_EQ(row->adView()->frame(), c.panel) << at;
        EXPECT_EQ(row->titleLabel()->font(), platform::Font::named("Helvetica", c.font)) << at;
        ui().advance(1);
    }
}

TEST_F(SponsorRowsTest, ThePictureAndTextRowPlacesItsViewsByScreenWidth) {
    struct Case {
        double width;
        Rect picture, title, abstractStart;  // the abstract's height is its text's
    };
    // A 100-point row: the picture centred on it.
    const Case cases[] = {
        {320, {10, 20, 80, 60}, {96, 11, 145, 20}, {96, 37, 214, 0}},
        {375, {10, 16, 87, 68}, {103, 14, 193, 20}, {103, 39, 262, 0}},
        {414, {12, 14.5, 90, 71}, {110, 14, 223, 20}, {110, 40, 292, 0}},
        {360, {10, 20, 80, 60}, {96, 11, 185, 20}, {96, 37, 254, 0}},
    };
    // At 320 the picture is 60 high in a row of 100, so its top is at 20. The text starts 6 after
    // it, 10 + 80 + 6 = 96, and the abstract ends 10 before the right edge: 320 - 96 - 10 = 214. A
    // width of 360 takes the picture size of 320, not that of 375, and only its texts are wider.
    for (const Case& c : cases) {
        platform::Screen::setSize({c.width, 667});
        auto row = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(
            platform::TableViewCellStyle::Default, "adPicText");
        auto h = host({row}, {c.width, 667});
        // 26 characters, one fewer than the 27 that 320 still shows whole, so that the cut does
        // not come into the measured height.
        row->setValueWithDataDic(record(repeat("防", 26)));
        ui().runUntilIdle();
        const std::string at = std::to_string(c.width);
        EXPECT_EQ(row->picImage()->frame(), c.picture) << at;
        EXPECT_EQ(row->titleLabel()->frame(), c.title) << at;
        const Rect abs = row->contextLabel()->frame();
        EXPECT_EQ(abs.origin, c.abstractStart.origin) << at;
        EXPECT_EQ(abs.width(), c.abstractStart.width()) << at;
        // The next check alone would also pass for an abstract that measures and gets no height at
        // all.
        EXPECT_GE(abs.height(), 5) << at;
        EXPECT_EQ(abs.height(), row->contextLabel()->sizeThatFits({abs.width(), 0}).height) << at;
        // The distance is 12 at all four widths, also where the left margin is 10.
        EXPECT_EQ(row->adButton()->frame().maxX(), c.width - 12) << at;
        EXPECT_EQ(row->adButton()->frame().midY(), c.title.midY()) << at;
        ui().advance(1);
    }
}

TEST_F(SponsorRowsTest, TheMoreButtonTogglesThePanelAndAFillClosesIt) {
    auto big = ArticleListAdBigImageCell::initWithStyle_reuseIdentifier(platform::TableViewCellStyle::Default,
                                                                        "adBigImage");
    auto small = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(
        platform::TableViewCellStyle::Default, "adPicText");
    big->setValueWithDataDic(record());
    small->setValueWithDataDic(record());
    host({big, small});
    // Both rows are driven through their common base class, so the button and panel are held to
    // the same behaviour in either layout.
    for (const std::shared_ptr<ArticleListAdCell>& row :
         {std::shared_ptr<ArticleListAdCell>(big), std::shared_ptr<ArticleListAdCell>(small)}) {
        EXPECT_TRUE(row->adView()->isHidden()) << row->className();
        ui().tap(row->adButton());
        EXPECT_FALSE(row->adView()->isHidden()) << row->className();
        ui().tap(row->adButton());
        EXPECT_TRUE(row->adView()->isHidden()) << row->className();
        // A third tap leaves the panel open, so that the fill after the loop has something to
        // close.
        ui().tap(row->adButton());
        EXPECT_FALSE(row->adView()->isHidden()) << row->className();
    }
    // The panels are open here, so only the fill can hide them. A row that is filled with another
    // record would otherwise come up with the panel of the one before.
    big->setValueWithDataDic(record());
    small->setValueWithDataDic(record());
    EXPECT_TRUE(big->adView()->isHidden());
    EXPECT_TRUE(small->adView()->isHidden());
}

TEST_F(SponsorRowsTest, HiddenDeleteViewLeavesOnlyTheTitleAndThePicture) {
    platform::Screen::setSize({320, 667});
    // Made with a frame and placed in no table. Its height is 235 where the table gives 230, yet
    // the picture below has the same frame as in the layout test, since its size comes from the
    // screen.
    auto row = ArticleListAdBigImageCell::initWithFrame(Rect(0, 0, 320, 235));
    row->setValueWithDataDic(record());
    // The panel is opened first, because it starts hidden and the check after hiddenDeleteView
    // would prove nothing.
    row->showDelView();
    row->hiddenDeleteView();
    EXPECT_TRUE(row->adButton()->isHidden());
    EXPECT_TRUE(row->adLabel()->isHidden());
    EXPECT_TRUE(row->adView()->isHidden());
    // For the life of the row: a later fill shows none of them again.
    row->setValueWithDataDic(record());
    // No table lays this row out, so the layout is forced before the picture's frame is read.
    row->layoutIfNeeded();
    EXPECT_TRUE(row->adButton()->isHidden());
    EXPECT_TRUE(row->adLabel()->isHidden());
    EXPECT_FALSE(row->titleLabel()->isHidden());
    EXPECT_FALSE(row->adImageView()->isHidden());
    EXPECT_EQ(row->adImageView()->frame(), Rect(10, 41, 300, 165));
}

TEST_F(SponsorRowsTest, APanelTapPostsTheRowAndAsksTheServerToDropTheAdvertisement) {
    // The key has to be there before the taps, because it goes out with the request to remove the
    // advertisement.
    manager().setUid(std::string("key-7"));
    auto big = ArticleListAdBigImageCell::initWithStyle_reuseIdentifier(platform::TableViewCellStyle::Default,
                                                                        "adBigImage");
    auto small = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(
        platform::TableViewCellStyle::Default, "adPicText");
    Json second = record();
    // The second ID is a string where the first is a number; the requests must carry "93" and "89"
    // alike.
    second["ID"] = "93";
    big->setValueWithDataDic(record());
    small->setValueWithDataDic(second);
    auto h = host({big, small});

    // Keeps what came under CurrentCell and baseClass for each notification. A missing entry makes
    // at() throw, so it cannot pass unnoticed.
    std::vector<std::pair<std::shared_ptr<platform::View>, std::shared_ptr<platform::View>>> posted;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        notification::kDeleCurrentRow, [&](const platform::Notification& n) {
            posted.emplace_back(n.userInfo.at("CurrentCell").object<platform::View>(),
                                n.userInfo.at("baseClass").object<platform::View>());
        });
    struct Step {
        std::shared_ptr<ArticleListAdCell> row;
        const char* id;
    };
    for (const Step& step : {Step{big, "89"}, Step{small, "93"}}) {
        ui().tap(step.row->adButton());
        // The first tap opens the panel and the second, on the panel itself, is the one that
        // removes. Nothing in this host answers the notification by taking the row out, so both
        // rows keep their places for the whole loop.
        ui().tap(step.row->adView());
        EXPECT_TRUE(step.row->adView()->isHidden());
        // Looked at before settle(), so the notification must come with the tap and not wait for
        // the server's answer.
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back().first, step.row) << "the row under CurrentCell";
        EXPECT_EQ(posted.back().second, h->table) << "a row of a table names its table";
        settle();
        const auto removes = server().requestsTo(kAdRoute, "remove");
        ASSERT_FALSE(removes.empty());
        // Requests add up over the loop, so the last one belongs to this step.
        EXPECT_EQ(removes.back().param("ID"), step.id);
        EXPECT_EQ(removes.back().param("key"), "key-7");
    }
    // The steps look only at the last entry and would miss a doubled one. Two taps on panels must
    // make exactly two notifications and two requests.
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(server().requestsTo(kAdRoute, "remove").size(), 2u);
}

}  // namespace
