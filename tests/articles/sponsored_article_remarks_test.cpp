// The remarks under a sponsored article: the remark record and its row, and the remark side of the
// sponsored article screen on the sample server (pages by the last remark shown, the section header,
// the input bar and the keyboard, posting after the key check, the banner on the manual clock).

#include <gtest/gtest.h>

#include "articles/main_article_detail_vc.h"
#include "articles/main_article_remark_cell.h"
#include "articles/main_article_remark_model.h"
#include "common/ad_browser.h"
#include "common/unsent_replies.h"
#include "common/vk_super_text_view.h"
#include "platform/foundation/date_format.h"
#include "platform/net/reachability.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::Json;
using platform::Rect;
using platform::testing::Query;

// Route and action name together pick out one kind of request: "checklogin" on this route is the
// key check that goes out before a remark's "add", and the tests below override or count its
// replies under that pair.
constexpr const char* kLoginRoute = "/api/pub/login.ashx";
constexpr const char* kMaterial = "/ashx/ad/ad_Material.ashx";

// --- the record ---

TEST(MainArticleRemarkModelTest, OneModelPerRecordInOrder) {
    // The page mixes the forms one field can take. ID and iCount come as numbers and as text, one
    // entry is a bare string, and the third record leaves out most keys, so a parser that insists
    // on one JSON type or on a full record fails here.
    const Json page = Json::parse(R"([
        {"ID":7731,"Content":"病叶摘了带出棚","CommentDate":"2016-05-12T09:41:27.530","iCount":12,
         "user":{"NickName":"种菜的老李","HeadImage":"upload/head/grower-li.jpg","identities":0,
                 "identitiesName":"地主","Province":"河北省","City":"邯郸市"}},
        "不是记录",
        {"ID":"7728","Content":"轮换用药","CommentDate":"2016-05-12T08:55:03","iCount":"31",
         "user":{"NickName":"植保站王工","identities":"2","identitiesName":null,"Province":"山东省","City":"寿光市"}},
        {"ID":7705,"iCount":1.5,"user":{"identities":1}}
    ])");
    // The result is a vector of pointers in page order with the bare string left out, so models[1]
    // is the third entry of the page and models[2] the fourth.
    const auto models = MainArticleRemarkModel::modelTransformationWithResponseObj(page);
    ASSERT_EQ(models.size(), 3u) << "an entry that is no record is passed over";
    const auto& first = *models[0];
    EXPECT_EQ(first.remarkId, "7731");
    EXPECT_EQ(first.content, "病叶摘了带出棚");
    // The time is kept as the text the server sent, fraction included. The row turns it into an
    // age when it is filled, so nothing is lost or rejected at this stage.
    EXPECT_EQ(first.crateTime, "2016-05-12T09:41:27.530");
    EXPECT_EQ(first.iCount, "12");
    EXPECT_EQ(first.nickName, "种菜的老李");
    EXPECT_EQ(first.headImage, "upload/head/grower-li.jpg");
    EXPECT_EQ(first.identity, 0);
    EXPECT_EQ(first.identitiesName, "地主");
    // A name has three states: a text, a JSON null, and no key at all. The null must stay apart
    // from the missing name, because the row hides the identity name on the null.
    EXPECT_FALSE(first.identitiesNameIsNull());
    EXPECT_EQ(first.province, "河北省");
    EXPECT_EQ(first.city, "邯郸市");

    const auto& second = *models[1];
    EXPECT_EQ(second.remarkId, "7728");
    EXPECT_EQ(second.iCount, "31");
    EXPECT_EQ(second.identity, 2) << "an identity sent as text still counts";
    EXPECT_TRUE(second.identitiesNameIsNull());
    EXPECT_FALSE(second.headImage);

    const auto& third = *models[2];
    EXPECT_EQ(third.iCount, "1.5");
    EXPECT_FALSE(third.identitiesName) << "a missing name is not the null name";
    EXPECT_FALSE(third.identitiesNameIsNull());
    EXPECT_FALSE(third.content);

    // An empty list and values of other JSON types end the same way, in an empty vector and
    // without an exception, so a caller needs no type check before it hands over the reply's data.
    for (const char* notAList : {"[]", "{}", "null", "\"ds\"", "7"})
        EXPECT_TRUE(MainArticleRemarkModel::modelTransformationWithResponseObj(Json::parse(notAList)).empty())
            << notAList;
}

// --- the row ---

TEST(MainArticleRemarkCellTest, AddressLosesTheProvinceInTheCityAndTheRegionWords) {
    struct Case {
        const char *province, *city, *shown;
    };
    // Both parts lose words before they are joined by one space. For 新疆维吾尔自治区 and 伊犁哈萨克自治州 the
    // province shrinks to 新疆 and the city loses 哈萨克 but keeps 自治州. A city that begins with its
    // province loses it, so 河北省邯郸市 becomes 邯郸市, and 北京市 in both places leaves 北京市 and the bare
    // space. The space stays even when both sides end up empty.
    const Case cases[] = {
        {"新疆维吾尔自治区", "伊犁哈萨克自治州", "新疆 伊犁自治州"},
        {"北京市", "北京市", "北京市 "},
        {"广西壮族自治区", "南宁市", "广西 南宁市"},
        {"云南省", "大理白族自治州", "云南省 大理自治州"},
        {"", "", " "},
        {"香港", "香港", " "},
        {"河北省", "河北省邯郸市", "河北省 邯郸市"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainArticleRemarkCell::replaceAddressWithProvience_withCity(c.province, c.city), c.shown)
            << c.province << "/" << c.city;
}

// Ages depend on the current time, so the tests of the row run against a fixed moment. An expected
// age below is the distance from the sent time to 09:39:10 on 3 May 2016.
class RemarkRowTest : public AppScreenTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, so the time set after it is the one the tests see.
        AppScreenTest::SetUp();
        clock_->set(*platform::parseDate("2016-05-03 09:39:10", "yyyy-MM-dd HH:mm:ss"));
    }
};

TEST_F(RemarkRowTest, AgeOfServerTimesWithAndWithoutFractions) {
    struct Case {
        std::optional<std::string> time;
        const char* shown;
    };
    // Ages are rounded down: 08:09:10 is an hour and a half before the clock and shows 1小时前, and
    // 09:38:40 is thirty seconds before it and shows 0分钟前. The fraction does not count. 30 April
    // 09:39:10.5 is half a second short of three days, yet the age is 3天前 and not 2天前.
    const std::vector<Case> cases = {
        {"2016-05-03T08:09:10.123", "1小时前"},
        {"2016-05-03T08:09:10", "1小时前"},
        {"2016-05-03 09:38:40", "0分钟前"},
        {"2016-05-03T09:09:10", "30分钟前"},
        {"2016-04-30T09:39:10.5", "3天前"},
        // No time read: no age, never "just now".
        {"2016-05-03T25:61:00", ""},
        {"2016-05-03", ""},
        {"2016/05/03 08:09:10", ""},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainArticleRemarkCell::setTimeWithDateStr(c.time), c.shown) << c.time.value_or("(none)");
}

TEST_F(RemarkRowTest, FillShowsBadgeNameAddressAgeAndText) {
    auto root = platform::ViewControllerBase::create<platform::ViewControllerBase>();
    launch(root, {375, 667});
    auto cell = MainArticleRemarkCell::create();
    EXPECT_EQ(cell->reuseIdentifier(), "remarkId");
    EXPECT_EQ(cell->identityW()->constant(), 26);
    EXPECT_EQ(cell->Name()->font().pointSize(), 13);
    EXPECT_EQ(cell->status()->font().pointSize(), 10);

    // With province and city both empty the joined address is a single space, as the address cases
    // above show. The row puts 岚禾网友 in its place, so a reader does not see a blank label.
    MainArticleRemarkModel nameless;
    nameless.identity = 2;
    nameless.identitiesName = MainArticleRemarkModel::kNullText;
    nameless.province = "";
    nameless.city = "";
    nameless.crateTime = "2016-05-03T08:09:10.123";
    cell->setPropertiesWithModel(nameless);
    EXPECT_TRUE(cell->identitiesName()->isHidden());
    EXPECT_EQ(cell->address()->text(), "岚禾网友");
    EXPECT_EQ(cell->creatDate()->text(), "1小时前");

    // The same cell is filled a second time, the way a table reuses its rows. Whatever the first
    // model hid or set has to be set again by the second, or the state of one remark would show on
    // another.
    MainArticleRemarkModel expert;
    expert.identity = 2;
    expert.identitiesName = "农艺师";
    expert.nickName = "植保站王工";
    expert.province = "新疆维吾尔自治区";
    expert.city = "伊犁哈萨克自治州";
    expert.content = "烯酰吗啉和霜脲氰轮换着用";
    expert.crateTime = "2016-05-03T09:38:40";
    cell->setPropertiesWithModel(expert);
    EXPECT_EQ(cell->status()->text(), "专家");
    EXPECT_EQ(cell->status()->backgroundColor(), WnsUtils::colorWithHexString("#868CEB"));
    EXPECT_FALSE(cell->identitiesName()->isHidden()) << "a name after a null name shows again";
    EXPECT_EQ(cell->identitiesName()->text(), "农艺师");
    EXPECT_EQ(cell->identitiesName()->backgroundColor(), WnsUtils::colorWithHexString("#46bc62"));
    EXPECT_EQ(cell->Name()->text(), "植保站王工");
    EXPECT_EQ(cell->address()->text(), "新疆 伊犁自治州");
    EXPECT_EQ(cell->creatDate()->text(), "0分钟前");
    EXPECT_EQ(cell->content()->text(), "烯酰吗啉和霜脲氰轮换着用");
    ASSERT_TRUE(cell->content()->attributedText());

    struct Badge {
        long long identity;
        const char* title;
        platform::Color colour;
    };
    // The badge depends on the identity number alone: 0, 1 and 2 have a title and a colour, and
    // numbers outside these give an empty title on white. Identity 2 is covered by the expert
    // above.
    const Badge badges[] = {{0, "地主", WnsUtils::colorWithHexString("#46bc62")},
                            {1, "商家", platform::Color::red()},
                            {3, "", platform::Color::white()},
                            {7, "", platform::Color::white()}};
    for (const auto& b : badges) {
        MainArticleRemarkModel author;
        author.identity = b.identity;
        author.identitiesName = "农资店";
        cell->setPropertiesWithModel(author);
        EXPECT_EQ(cell->status()->text(), b.title) << b.identity;
        EXPECT_EQ(cell->status()->backgroundColor(), b.colour) << b.identity;
        // A name is set for each author here, yet it shows for identity 1 alone. Together with the
        // expert above, this means that the identity name belongs to 商家 and 专家 rows and stays
        // hidden for the rest, even when the server sends one.
        EXPECT_EQ(cell->identitiesName()->isHidden(), b.identity != 1) << b.identity;
    }
}

// A long name with 专家 and an identity name ends before the time's text, whatever the width.
TEST_F(RemarkRowTest, ALongNameWithItsIdentityNameEndsBeforeTheTime) {
    auto root = platform::ViewControllerBase::create<platform::ViewControllerBase>();
    launch(root, {320, 568});
    auto cell = MainArticleRemarkCell::create();
    MainArticleRemarkModel expert;
    expert.identity = 2;
    expert.identitiesName = "国家级农业技术推广研究员";
    expert.nickName = "山东省寿光市蔬菜高产栽培技术服务中心首席植保专家王建国";
    expert.province = "山东省";
    expert.city = "寿光市";
    // 22:39:10 on the evening before is exactly eleven hours before the fixture's clock, which
    // gives a time text of several characters for the name to stay clear of.
    expert.crateTime = "2016-05-02T22:39:10";
    cell->setPropertiesWithModel(expert);
    EXPECT_EQ(cell->creatDate()->text(), "11小时前");
    for (const double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        cell->layoutContentForWidth(width);
        const platform::Rect time = cell->creatDate()->frame();
        // The label's frame may be wider than its text, so the limit is where the text itself
        // starts, counted back from the right edge. With a label ending at 310 and a text 50 wide,
        // the name has to end at 260 or before.
        const double timeText = time.maxX() - cell->creatDate()->sizeThatFits(platform::Size(0, 0)).width;
        EXPECT_LE(cell->Name()->frame().maxX(), timeText);
        EXPECT_LE(cell->status()->frame().maxX(), timeText);
        // The layout may drop the identity name when there is no room, by hiding it or giving it
        // no width. Its right edge means something only when it takes up space.
        if (!cell->identitiesName()->isHidden() && cell->identitiesName()->frame().width() > 0) {
            EXPECT_LE(cell->identitiesName()->frame().maxX(), timeText);
        }
    }
}

// --- the screen ---

class SponsoredRemarksTest : public ArticleInfoTest {
  protected:
    void TearDown() override {
        // The keyboard and the forced network status live in process-wide objects. Left as they
        // are, a raised keyboard or an offline status would carry over into the next test, so both
        // are put back before the base class tears down.
        platform::Keyboard::reset();
        platform::Reachability::shared().forceStatus(platform::Reachability::Status::Unknown);
        ArticleInfoTest::TearDown();
    }

    // The screen as the crop page opens it, pushed over a plain root.
    std::shared_ptr<MainArticleDetailVC> openSponsored(bool settleReplies = true,
                                                       const char* remarkCount = "10") {
        // The screen is made by class name, and its inputs go in as named properties. The names
        // must match what the class accepts, since the compiler does not check them. The articleId
        // given here comes back as CommentID in the remark requests.
        Json properties = {{"articleId", "601"},
                           {"articleTitle", "番茄晚疫病的识别与防治"},
                           {"createDate", "2016-05-11T08:15:30"},
                           {"readCount", "1521"},
                           {"source", "耘知堂"},
                           {"author", "植保站王工"}};
        // A null count leaves the key out altogether, which is a different case from handing over
        // "0" or an empty text.
        if (remarkCount) properties["remarkCount"] = remarkCount;
        root_ = platform::ViewControllerBase::create<platform::ViewControllerBase>();
        nav_ = platform::ViewControllerBase::create<platform::NavigationController>(root_);
        launch(nav_, {375, 667});
        auto screen = std::dynamic_pointer_cast<MainArticleDetailVC>(
            platform::ClassRegistry::instantiate("MainArticleDetailVC", properties));
        // This is an EXPECT followed by a return because gtest's ASSERT macros return without a
        // value and so cannot be used in a function that returns one. Callers get a null pointer
        // and have to check it.
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        nav_->pushViewController(screen, false);
        ui().runUntilIdle();
        // Tests that hold replies pass false, since a screen whose replies are held has nothing to
        // settle into. They release the replies and wait for the result themselves.
        if (settleReplies) settle();
        return screen;
    }

    // The load-more footer, loading only when a test asks it to (not when a row scrolls into view).
    static std::shared_ptr<platform::RefreshAutoStateFooter> manualFooter(const MainArticleDetailVC& screen) {
        auto footer = std::dynamic_pointer_cast<platform::RefreshAutoStateFooter>(
            platform::refreshFooter(*screen.remarkList()));
        // The footer is handed back even when the cast fails, as a null pointer, so the callers
        // check it. Switching off the automatic load also outlives this call: it stays off for the
        // screen's footer.
        if (footer) footer->setAutomaticallyRefresh(false);
        return footer;
    }

    // Brings the last row on screen, which moves the paging key to it.
    void showLastRow(const MainArticleDetailVC& screen) {
        // On an empty list size() - 1 would wrap round to a huge row number. The assertion ends
        // only this helper and not the calling test, which goes on with the failure recorded.
        ASSERT_FALSE(screen.dataSouce().empty());
        ui().scrollToRow(screen.remarkList(), platform::IndexPath{0, screen.dataSouce().size() - 1});
    }

    std::vector<std::string> shownRemarkIds(const MainArticleDetailVC& screen) const {
        std::vector<std::string> ids;
        // A remark without an ID shows up as an empty text, so the result has one entry for each
        // row and positions match the rows.
        for (const auto& model : screen.dataSouce()) ids.push_back(model->remarkId.value_or(""));
        return ids;
    }

    std::string sectionCaption(MainArticleDetailVC& screen) {
        // The header is asked for directly from the screen instead of being looked up in the
        // table, so the caption reflects the count the screen holds at this moment.
        auto header = screen.tableView_viewForHeaderInSection(*screen.remarkList(), 0);
        for (const auto& view : header->subviews())
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) return label->text();
        return {};
    }

    // The methods and actions of the requests that reached the server, in order of arrival.
    std::vector<std::string> arrivals(const std::vector<std::string>& actions) {
        std::vector<std::string> seen;
        // The outer loop runs over the requests, so the result keeps their order, and an action
        // sent twice appears twice. Requests with an action outside the list are left out, which
        // lets a test ignore the article's own traffic.
        for (const auto& request : server().requests())
            for (const auto& action : actions)
                if (request.action == action) seen.push_back(action);
        return seen;
    }

    void write(MainArticleDetailVC& screen, const std::string& text) {
        // The tap comes first because it gives the field the focus and raises the keyboard. The
        // text is then typed as a user would type it, so the screen hears of the change and
        // updates the placeholder.
        ui().tap(screen.textView());
        ui().type(screen.textView(), text);
    }
};

TEST_F(SponsoredRemarksTest, RemarksThatCameBeforeTheArticleShowWhenItIsBuilt) {
    // Replies are held before the screen opens, so neither the article nor the first page of
    // remarks can arrive until the test lets it go.
    server().holdReplies(true);
    auto screen = openSponsored(false);
    ASSERT_TRUE(screen);
    std::optional<size_t> page, article;
    waitUntil([&] {
        // The two requests may arrive in either order and a few turns apart, so the whole list is
        // scanned again on each turn until both held indexes are known.
        for (const auto& request : server().requests()) {
            if (request.action == "listbypage") page = request.heldIndex;
            if (request.action == "show") article = request.heldIndex;
        }
        return page && article;
    });
    ASSERT_TRUE(page && article);
    const auto pages = server().requestsTo(kCommentRoute, "listbypage");
    ASSERT_EQ(pages.size(), 1u);
    // A remark page is named by the article's ID, the flag 101 and the ID of the remark it
    // follows. "0" follows no remark and so asks for the first page.
    EXPECT_EQ(pages[0].param("CommentID"), "601");
    EXPECT_EQ(pages[0].param("CommentFlag"), "101");
    EXPECT_EQ(pages[0].param("ID"), "0");

    // Only the page of remarks is let go. The model then holds ten remarks while the article is
    // still out, the order of arrival in which rows could be lost or shown too early.
    server().release(*page);
    waitUntil([&] { return !screen->dataSouce().empty(); });
    ui().runUntilIdle();
    EXPECT_EQ(screen->dataSouce().size(), 10u);
    EXPECT_TRUE(ui().findAll(Query::type<MainArticleRemarkCell>("MainArticleRemarkCell")).empty())
        << "no rows before the article";

    server().holdReplies(false);
    settle();
    ASSERT_TRUE(screen->isLoaded());
    EXPECT_EQ(screen->remarkList()->numberOfRowsInSection(0), 10u);
    ui().scrollToRow(screen->remarkList(), platform::IndexPath{0, 0});
    EXPECT_TRUE(ui().exists(Query::text(
        "连着下了三天雨，今早棚里下部叶片出现水浸状的暗绿斑，对照文章看就是晚疫病，已经把病叶摘了带出棚。")));
    EXPECT_TRUE(ui().exists(Query::text("热门评论 (10)")));
    EXPECT_EQ(screen->remarkList()->rectForHeaderInSection(0).height(), 64);
}

TEST_F(SponsoredRemarksTest, TheFooterAsksForThePageAfterTheLastRemarkShown) {
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    ASSERT_EQ(screen->dataSouce().size(), 10u);
    auto footer = manualFooter(*screen);
    ASSERT_TRUE(footer);
    showLastRow(*screen);
    EXPECT_EQ(screen->remarkId(), "7698");

    EXPECT_EQ(screen->remarkList()->contentInset(), platform::EdgeInsets());
    footer->beginRefreshing();
    EXPECT_EQ(footer->stateLabel()->text(), "正在加载");
    settle();
    auto pages = server().requestsTo(kCommentRoute, "listbypage");
    ASSERT_EQ(pages.size(), 2u);
    // The paging key is the ID of the last remark brought on screen, so the request names 7698,
    // the tenth row, and the server answers with what comes after it.
    EXPECT_EQ(pages[1].param("ID"), "7698");
    // The three remarks of the second page are added to the ten already there and do not replace
    // them.
    EXPECT_EQ(shownRemarkIds(*screen).size(), 13u);
    EXPECT_EQ(shownRemarkIds(*screen).back(), "7671");
    EXPECT_EQ(footer->state(), platform::RefreshState::Idle);
    showLastRow(*screen);
    EXPECT_EQ(screen->remarkId(), "7671");

    // After the last page: asked once more, nothing added, the footer stops; the next pull asks again.
    for (size_t pull = 1; pull <= 2; ++pull) {
        // An empty page leaves the key at 7671 and does not lock the footer. The first pull makes
        // three requests in all and the second makes four, both for the same key.
        footer->beginRefreshing();
        settle();
        pages = server().requestsTo(kCommentRoute, "listbypage");
        ASSERT_EQ(pages.size(), 2 + pull);
        EXPECT_EQ(pages.back().param("ID"), "7671");
        EXPECT_EQ(screen->dataSouce().size(), 13u);
        EXPECT_EQ(footer->state(), platform::RefreshState::Idle);
    }

    // Offline: the footer stops at once and nothing is sent.
    platform::Reachability::shared().forceStatus(platform::Reachability::Status::NotReachable);
    footer->beginRefreshing();
    settle();
    // The count is still four from the pulls above, so the offline pull ended without a request.
    // Settling first makes sure a late one would have been seen.
    EXPECT_EQ(server().requestsTo(kCommentRoute, "listbypage").size(), 4u);
    EXPECT_EQ(footer->state(), platform::RefreshState::Idle);

    // A page that fails: the footer stops and the list stays.
    platform::Reachability::shared().forceStatus(platform::Reachability::Status::Reachable);
    server().setReply(kCommentRoute, "listbypage", sampleserver::Reply{502, ""});
    footer->beginRefreshing();
    settle();
    // Unlike the offline pull, this one does reach the server, which makes it the fifth request.
    // The 502 then has to end the footer's loading state, or no later pull could start.
    EXPECT_EQ(server().requestsTo(kCommentRoute, "listbypage").size(), 5u);
    EXPECT_EQ(screen->dataSouce().size(), 13u);
    EXPECT_EQ(footer->state(), platform::RefreshState::Idle);
}

TEST_F(SponsoredRemarksTest, TheBarTheFieldAndTheButtonAndTheKeyboard) {
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    const auto& bar = screen->inputView1();
    ASSERT_TRUE(bar);
    // The bar's bounds are converted into the view's coordinates, so the check holds whatever view
    // the bar is nested in.
    const Rect barInView = screen->view()->convertRectFrom(bar->bounds(), bar.get());
    EXPECT_EQ(barInView, Rect(0, 553, 375, 50)) << "the bar spans y 553 to 603 of the view";
    // The view is 64 shorter than the window's 667, and the bar's 50 points from 553 end exactly
    // at its lower edge.
    EXPECT_EQ(screen->view()->bounds().height(), 603);
    EXPECT_EQ(screen->textView()->frame(), Rect(15, 8, 290, 33));
    EXPECT_EQ(screen->pressButton()->frame().minX(), 315);
    EXPECT_EQ(screen->pressButton()->centerY(), screen->textView()->centerY());
    EXPECT_EQ(screen->holderLabel()->text(), "说两句，分享一下");
    EXPECT_EQ(screen->holderLabel()->font().pointSize(), 16);
    EXPECT_EQ(screen->textView()->font().pointSize(), 16);

    const double resting = screen->remarkListHeigth();
    EXPECT_EQ(resting, 667 - 108);
    write(*screen, "谢谢分享");
    ASSERT_TRUE(screen->textView()->isFirstResponder());
    EXPECT_TRUE(screen->holderLabel()->isHidden());
    // The height is read from the keyboard and not written as a number, so the checks on the lift
    // and the table follow whatever keyboard the platform shows.
    const double K = platform::Keyboard::frame().height();
    ASSERT_GT(K, 0);
    // The bar is moved by a transform, so its lift is read from the transform. The table is not
    // moved but shortened by the same height, which keeps its first rows in place and its last
    // rows reachable above the keyboard.
    EXPECT_EQ(bar->transform().ty, -K);
    EXPECT_EQ(screen->remarkList()->frame(), Rect(0, 0, 375, resting - K));

    // A tap outside the bar closes the keyboard; the text keeps the placeholder away.
    ui().tap(screen->headView());
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    EXPECT_TRUE(screen->holderLabel()->isHidden());
    // The focus is gone at once, but the bar and the table go back with the keyboard's animation.
    // The manual clock has to pass it before their resting places can be read.
    ui().advance(0.3);
    EXPECT_EQ(bar->transform().ty, 0);
    EXPECT_EQ(screen->remarkList()->frame(), Rect(0, 0, 375, resting));

    // A tap on a remark row only closes the keyboard.
    auto row = ui().scrollToRow(screen->remarkList(), platform::IndexPath{0, 0});
    // The row is scrolled into view before the field gets the focus, so that the tap on it is the
    // one thing left that can close the keyboard.
    ui().tap(screen->textView());
    ASSERT_TRUE(screen->textView()->isFirstResponder());
    ui().tap(row);
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    EXPECT_EQ(nav_->topViewController(), screen);

    // Emptied by the user: the placeholder is back.
    ui().tap(screen->textView());
    // The field still holds the four characters of 谢谢分享, because closing the keyboard does not
    // clear it. Four deletions empty it, and the placeholder returns with the last one.
    for (int i = 0; i < 4; ++i) screen->textView()->deleteBackward();
    EXPECT_FALSE(screen->holderLabel()->isHidden());
    // A push over the screen takes the keyboard and the lift away.
    nav_->pushViewController(platform::ViewControllerBase::create<platform::ViewControllerBase>(), false);
    ui().advance(0.3);
    EXPECT_FALSE(platform::Keyboard::isVisible());
    EXPECT_EQ(bar->transform().ty, 0);
    EXPECT_EQ(screen->remarkList()->frame(), Rect(0, 0, 375, resting));
}

TEST_F(SponsoredRemarksTest, APostChecksTheKeyThenAddsAndStartsThePagesAgain) {
    signIn();
    auto screen = openSponsored();
    // manualFooter is called here for its effect and not just for the check. Without it, scrolling
    // to the last row could load the second page, and the key would not rest at 7698.
    ASSERT_TRUE(screen && screen->isLoaded() && manualFooter(*screen));
    showLastRow(*screen);
    ASSERT_EQ(screen->remarkId(), "7698");
    EXPECT_EQ(sectionCaption(*screen), "热门评论 (10)");
    // The requests made while opening are dropped, so that the lists below hold only what the post
    // itself sends.
    server().clearRequests();

    // Page 1 after the post holds the new remark first.
    server().setReply(
        kCommentRoute, "listbypage",
        R"({"code":200,"datas":[{"ID":7740,"Content":"今天就去打药","CommentDate":"2016-05-12T10:00:00",
                          "iCount":0,"user":{"NickName":"种菜的老李","identities":0,"Province":"河北省","City":"邯郸市"}},
                         {"ID":7731,"Content":"病叶摘了带出棚","CommentDate":"2016-05-12T09:41:27",
                          "iCount":12,"user":{"NickName":"种菜的老李","identities":0,"Province":"河北省","City":"邯郸市"}}]})");
    write(*screen, "今天就去打药");
    ui().tap(screen->pressButton());
    settle();
    // The order is part of the rule: the key is checked before the remark goes out, and page 1 is
    // asked for only after the remark was taken. Asked for earlier, the page could come back
    // without the new remark.
    EXPECT_EQ(arrivals({"checklogin", "add", "listbypage"}),
              (std::vector<std::string>{"checklogin", "add", "listbypage"}));
    const auto adds = server().requestsTo(kCommentRoute, "add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].param("key"), "key-7");
    // The form is compared as an ordered list of pairs, so a changed order of fields fails as well
    // as a changed value.
    EXPECT_EQ(adds[0].form, (platform::Parameters{
                                {"Content", "今天就去打药"}, {"CommentID", "601"}, {"CommentFlag", "101"}}));
    EXPECT_EQ(server().requestsTo(kLoginRoute, "checklogin")[0].param("key"), "key-7");
    // The paging key stood at 7698 before the post. The request goes out with "0" all the same,
    // because a successful post starts the pages again from the top.
    EXPECT_EQ(server().requestsTo(kCommentRoute, "listbypage")[0].param("ID"), "0");

    // The count of the reply, the list replaced by page 1, the field empty and the keyboard gone.
    EXPECT_EQ(screen->remarkCount(), "14");
    // The 14 comes from the reply to the post and not from the rows, of which there are only two
    // afterwards. The caption has to be drawn from the new count without the screen being opened
    // again.
    EXPECT_EQ(sectionCaption(*screen), "热门评论 (14)");
    EXPECT_EQ(shownRemarkIds(*screen), (std::vector<std::string>{"7740", "7731"}));
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_FALSE(screen->holderLabel()->isHidden());
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    showLastRow(*screen);
    EXPECT_EQ(screen->remarkId(), "7731") << "the key follows the new last row";

    // The banner: shown at once, hidden 0.8 s later.
    const auto& banner = screen->toashLable();
    EXPECT_EQ(banner->frame(), Rect(0, 0, 375, 30));
    EXPECT_EQ(banner->text(), "评论成功！");
    EXPECT_FALSE(banner->isHidden());
    // The fade runs as a layer animation of 0.4 s, while hiding the banner is a matter of its own.
    // The banner counts as shown during the fade, so the two are checked apart.
    const auto* fade = banner->animationForKey("toastFade");
    ASSERT_TRUE(fade && fade->transition);
    EXPECT_EQ(fade->transition->type, platform::TransitionType::Fade);
    EXPECT_EQ(fade->duration, 0.4);
    // The clock stops at 0.75 s, just short of the 0.8 s, and the next step takes it to 0.85 s,
    // just past it. A delay that moved by more than 0.05 s either way would be noticed.
    ui().advance(0.75);
    EXPECT_FALSE(banner->isHidden());
    ui().advance(0.1);
    EXPECT_TRUE(banner->isHidden());
}

// The field stays editable while a remark is out: what the user types meanwhile was not sent, and
// stays in the field when the remark goes through; only the text that was sent leaves it.
TEST_F(SponsoredRemarksTest, WordsTypedWhileARemarkIsOutStayInTheField) {
    signIn();
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    server().clearRequests();
    write(*screen, "今天就去打药");
    server().holdReplies(true);
    // Held replies are numbered from zero in order of arrival, so the count taken now is the index
    // the next one will get. The key check becomes number held and the remark held + 1. Releasing
    // one does not lower the count, which is why the wait for the remark looks for held + 2.
    const size_t held = server().heldCount();
    ui().tap(screen->pressButton());
    ASSERT_TRUE(server().waitForHeld(held + 1));  // the key check
    server().release(held);
    waitUntil([&] { return server().heldCount() >= held + 2; });  // the remark
    ui().type(screen->textView(), "，明天再看");                  // at the caret, after what was sent
    ASSERT_EQ(screen->textView()->text(), "今天就去打药，明天再看");
    server().holdReplies(false);
    server().releaseAll();
    settle();
    const auto adds = server().requestsTo(kCommentRoute, "add");
    ASSERT_EQ(adds.size(), 1u);
    // The form was fixed when the remark went out, so it holds the text as sent, without the words
    // added while the reply was held.
    EXPECT_EQ(adds[0].form.front().second, "今天就去打药");
    EXPECT_EQ(screen->remarkCount(), "14") << "the remark went through";
    // The field held 今天就去打药，明天再看, and the success takes away the sent part at its start. Clearing
    // the whole field would lose ，明天再看, which has not been sent anywhere.
    EXPECT_EQ(screen->textView()->text(), "，明天再看");
    EXPECT_TRUE(screen->holderLabel()->isHidden());
    // The clock runs past the banner's time, so its delayed hiding takes place while the screen is
    // still there.
    ui().advance(2);
}

// A remark of spaces and line breaks only is no remark: like an empty field, only the key check
// goes out, and the field keeps what it holds.
TEST_F(SponsoredRemarksTest, ARemarkOfSpacesAndLineBreaksOnlyIsNotPosted) {
    signIn();
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    // The last entry has a tab and two ideographic spaces (U+3000), the blank a Chinese keyboard
    // types. A check for ASCII spaces alone would let it through as a remark.
    for (const std::string blank : {" ", "  \n \n", "\t\u3000\u3000"}) {
        server().clearRequests();
        screen->textView()->setText(blank);
        // The text is set from code here and not typed, so the screen is told of the change by
        // hand, as it would be after a key press.
        screen->textViewDidChange(*screen->textView());
        ui().tap(screen->pressButton());
        settle();
        EXPECT_EQ(arrivals({"checklogin", "add", "listbypage"}), std::vector<std::string>{"checklogin"});
        // The blank text is compared in full, so the check for blanks must not trim the field
        // itself. Trimming is allowed only for the decision whether to post.
        EXPECT_EQ(screen->textView()->text(), blank);
        EXPECT_TRUE(screen->toashLable()->isHidden());
    }
}

TEST_F(SponsoredRemarksTest, WhatAPostDoesWhenItDoesNotGoThrough) {
    struct Case {
        const char* name;
        // An empty optional leaves the sample server's own answer in force, so a case overrides
        // only the step that is meant to go wrong.
        std::optional<sampleserver::Reply> check, add;
        std::string typed;
        std::vector<std::string> sent;
        bool keyRejected;
        const char* toast = nullptr;  // what the screen says, beside "登录失效"
    };
    // The cases follow the post from step to step, and the requests in sent show how far each one
    // got. A post counts as taken only with the number 200 as its code: the text "200" with a
    // count of 15 still ends in 评论失败. A refusal with a message shows that message, one without
    // shows the general text, and a missing answer has its own words, because a second post could
    // double the remark.
    const std::vector<Case> cases = {
        {"empty field", std::nullopt, std::nullopt, "", {"checklogin"}, false},
        {"key rejected",
         sampleserver::Reply{200, R"({"code":"200","datas":"false"})"},
         std::nullopt,
         "写得好",
         {"checklogin"},
         true},
        {"key check fails",
         sampleserver::Reply{503, ""},
         std::nullopt,
         "写得好",
         {"checklogin"},
         false,
         "网络失去连接"},
        {"post refused",
         std::nullopt,
         sampleserver::Reply{200, R"({"code":-100,"datas":15})"},
         "写得好",
         {"checklogin", "add"},
         false,
         "评论失败"},
        {"post refused with a reason",
         std::nullopt,
         sampleserver::Reply{200, R"({"code":-1,"message":"评论内容违规"})"},
         "写得好",
         {"checklogin", "add"},
         false,
         "评论内容违规"},
        {"count as text",
         std::nullopt,
         sampleserver::Reply{200, R"({"code":"200","datas":15})"},
         "写得好",
         {"checklogin", "add"},
         false,
         "评论失败"},
        {"post fails",
         std::nullopt,
         sampleserver::Reply{502, ""},
         "写得好",
         {"checklogin", "add"},
         false,
         // The remark went out and no answer came: it may be posted.
         "未收到回应，可能已发出，请先在列表中查看"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case signs in anew, because the case with the rejected key leaves the account
        // without one, and the cases after it need a key to get as far as the check.
        signIn();
        server().clearReplies();
        if (c.check) server().setReply(kLoginRoute, "checklogin", *c.check);
        if (c.add) server().setReply(kCommentRoute, "add", *c.add);
        auto screen = openSponsored();
        ASSERT_TRUE(screen && screen->isLoaded());
        server().clearRequests();
        if (!c.typed.empty()) write(*screen, c.typed);
        ui().tap(screen->pressButton());
        settle();
        EXPECT_EQ(arrivals({"checklogin", "add", "listbypage"}), c.sent);
        EXPECT_EQ(ui().exists(Query::text("登录失效")), c.keyRejected);
        // Each known text is looked for in each case, and not only the expected one. A second
        // message beside the right one, or a message where toast is null, fails too.
        for (const char* toast :
             {"网络失去连接", "评论失败", "评论内容违规", "未收到回应，可能已发出，请先在列表中查看"})
            EXPECT_EQ(ui().exists(Query::text(toast)), c.toast && std::string(c.toast) == toast) << toast;
        // The button is marked busy while a post is out. Each way of failing has to end that
        // state, or the user could not try again with the text that stayed in the field.
        EXPECT_FALSE(platform::isBusy(*screen->pressButton()));
        EXPECT_EQ(manager().uid().has_value(), !c.keyRejected) << "the service clears a rejected key";
        EXPECT_EQ(screen->textView()->text(), c.typed) << "the text stays";
        EXPECT_EQ(screen->remarkCount(), "10");
        EXPECT_TRUE(screen->toashLable()->isHidden());
        // The clock moves on between cases, so that messages and timers of one case do not run on
        // into the next, where the same texts are searched for.
        ui().advance(2);
    }

    // Signed out: the button sends nothing and asks the user to sign in, as the articles' other
    // signed-out actions do.
    manager().setUid(std::nullopt);
    auto screen = openSponsored();
    ASSERT_TRUE(screen);
    server().clearRequests();
    write(*screen, "写得好");
    ui().tap(screen->pressButton());
    // The message is looked for before anything settles, because it has to come from the tap
    // itself and not from a reply.
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    settle();
    // Not even the key check goes out, unlike the empty field above, where a signed-in user's tap
    // still sends it.
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_EQ(screen->textView()->text(), "写得好");
}

TEST_F(SponsoredRemarksTest, ARemarkRefusedAfterAnotherAccountSignedInWaitsForItsWriter) {
    // The key check passed and the remark went out; then the writer's sign-in ended (the screen went
    // with its tab) and another account signed in; then the server refused the remark. Nothing is
    // said to the other account, whose field stays empty; the writer's next screen of the article
    // has the text back.
    UnsentReplies::shared().clear();
    signIn();
    server().setReply(kCommentRoute, "add", sampleserver::Reply{200, R"({"code":-100,"datas":15})"});
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    write(*screen, "写得好");
    server().holdReplies(true);
    const size_t held = server().heldCount();
    ui().tap(screen->pressButton());
    ASSERT_TRUE(server().waitForHeld(held + 1));
    server().release(held);
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 2; })) << "the remark went out";
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    // The pop takes the screen off the stack, and the reset drops the test's own reference. The
    // reply has to find its way without the screen, so a kept pointer would make the test prove
    // less.
    screen.reset();
    // Two separate values make up a sign-in: the key sent with requests and the number that names
    // the account. Both change here, since the text has to be kept under its writer and not under
    // whoever is signed in when the refusal comes.
    manager().setUid(std::string("key-of-another"));
    manager().setUID(std::string("30999"));
    server().holdReplies(false);
    settle();
    EXPECT_FALSE(ui().exists(Query::text("评论失败")));
    auto theirs = openSponsored();
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->textView()->text(), "");

    signIn();
    auto mine = openSponsored();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->textView()->text(), "写得好");
}

TEST_F(SponsoredRemarksTest, ARemarkOutWhenAnotherAccountSignsInLeavesTheFieldOfTheScreenThatStayed) {
    // The remark is out when the key check signs its writer out; another account signs in from a
    // page on the same tab and comes back to the same screen. Whatever the server then answers, the
    // other account's field holds nothing of the writer's: not the remark, not what the writer typed
    // after it; nothing is said to it, and its 发表 sends nothing of the writer's. A refused remark
    // and the words typed after it wait for the writer's next field of the article, each once.
    struct Case {
        const char* name;
        sampleserver::Reply answer;
        // What the writer's next three fields of the article show, in turn.
        const char* givenBack;
    };
    // The three fields are joined by bars. After a refusal the first field gets 还想说, the words
    // typed later, the second gets the refused 写得好, and the third is empty. When the remark was
    // taken, only the later words come back, and both fields after that are empty.
    const Case cases[] = {
        {"refused", {200, R"({"code":-100,"message":"评论内容违规"})"}, "还想说|写得好|"},
        {"taken", {200, R"({"code":200,"datas":11})"}, "还想说||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentReplies::shared().clear();
        signIn();
        manager().saveUid();
        server().setReply(kCommentRoute, "add", c.answer);
        auto screen = openSponsored();
        ASSERT_TRUE(screen && screen->isLoaded());
        write(*screen, "写得好");
        server().holdReplies(true);
        const size_t held = server().heldCount();
        ui().tap(screen->pressButton());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        server().release(held);
        ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 2; })) << "the remark went out";
        // The field now holds the sent 写得好 followed by the unsent 还想说. The screen has to tell the
        // two apart, because what becomes of the first part depends on the server's answer and the
        // second part was never sent.
        screen->textView()->setText("写得好还想说");
        screen->textViewDidChange(*screen->textView());

        // Signed out by the key check: the writer's words stay in front of nobody.
        manager().setUid(std::nullopt);
        manager().setUID(std::nullopt);
        manager().saveUid();
        // Signing out alone leaves the text in place, as the same writer may sign in again. It is
        // the arrival of a different account that empties the field.
        EXPECT_EQ(screen->textView()->text(), "写得好还想说");
        // Another account signs in.
        manager().setUid(std::string("key-of-another"));
        manager().setUID(std::string("30999"));
        manager().saveUid();
        EXPECT_EQ(screen->textView()->text(), "") << "the writer's words in front of another account";
        EXPECT_FALSE(screen->holderLabel()->isHidden());
        server().holdReplies(false);
        settle();
        EXPECT_FALSE(ui().exists(Query::text("评论内容违规")));
        EXPECT_EQ(screen->textView()->text(), "");
        server().clearRequests();
        // The field is empty by now, so this tap would send a remark only if the screen had kept
        // the writer's text somewhere besides the field.
        ui().tap(screen->pressButton());
        settle();
        EXPECT_TRUE(server().requestsTo(kCommentRoute, "add").empty()) << "nothing of the writer's is sent";
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        screen.reset();

        // The writer's next field has what the server did not take, once.
        signIn();
        manager().saveUid();
        auto mine = openSponsored();
        ASSERT_TRUE(mine);
        // The text is read before the screen is popped. Opening the screen is what takes a text
        // out of the store, and closing it unsent does not put it back, so the three screens have
        // to come one after another.
        const std::string first = mine->textView()->text();
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        mine.reset();
        auto again = openSponsored();
        ASSERT_TRUE(again);
        const std::string second = again->textView()->text();
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        again.reset();
        auto last = openSponsored();
        ASSERT_TRUE(last);
        EXPECT_EQ(first + "|" + second + "|" + last->textView()->text(), c.givenBack);
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(SponsoredRemarksTest, TwoRemarksRefusedAtOnceKeepEachItsOwnText) {
    // The writer posts a remark and leaves while it is out, opens the article again and posts
    // another; the server refuses both, the first one first. The second screen's field keeps its own
    // text; the first text waits for the writer's next screen of the article, and once the second is
    // posted, only the first is offered there.
    UnsentReplies::shared().clear();
    signIn();
    server().setReply(kCommentRoute, "add",
                      sampleserver::Reply{200, R"({"code":-100,"message":"评论内容违规"})"});
    // Releases every held request but the remarks' posts until `done`.
    const auto releaseAllButPostsUntil = [&](const std::function<bool()>& done) {
        return runUntil([&] {
            // The list is scanned on each turn because a released reply can lead to new requests,
            // such as the post that follows its key check. isWaiting keeps a reply from being
            // released twice when a later turn meets it again.
            for (const auto& request : server().requests())
                if (request.heldIndex && request.action != "add" && server().isWaiting(*request.heldIndex))
                    server().release(*request.heldIndex);
            return done();
        });
    };
    // This counts the posts that reached the server and not those still waiting. It is enough here
    // because no post is released before both have arrived.
    const auto postsHeld = [&] { return server().requestsTo(kCommentRoute, "add").size(); };

    auto first = openSponsored();
    ASSERT_TRUE(first && first->isLoaded());
    write(*first, "第一条");
    server().holdReplies(true);
    ui().tap(first->pressButton());
    ASSERT_TRUE(releaseAllButPostsUntil([&] { return postsHeld() == 1; })) << "the first remark went out";
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    first.reset();

    // The first remark is still held, so the screen is opened without settling, and its own
    // requests are let through by the lambda until the article is there.
    auto second = openSponsored(false);
    ASSERT_TRUE(second);
    ASSERT_TRUE(releaseAllButPostsUntil([&] { return second->isLoaded(); }));
    write(*second, "第二条");
    ui().tap(second->pressButton());
    ASSERT_TRUE(releaseAllButPostsUntil([&] { return postsHeld() == 2; })) << "the second remark went out";
    // Only the two posts are out. The first refusal, then the second.
    ASSERT_TRUE(runUntil([&] { return manager().requestsInFlight() == 2; }));
    // Requests are listed in order of arrival, so posts[0] carries 第一条 and posts[1] carries 第二条.
    const auto posts = server().requestsTo(kCommentRoute, "add");
    ASSERT_TRUE(posts[0].heldIndex && posts[1].heldIndex);
    server().release(*posts[0].heldIndex);
    // The drop from two requests to one shows that the first refusal has been dealt with before
    // the second is released. Without this wait the two could be handled in either order.
    ASSERT_TRUE(runUntil([&] { return manager().requestsInFlight() == 1; }));
    server().release(*posts[1].heldIndex);
    server().holdReplies(false);
    settle();
    EXPECT_TRUE(ui().exists(Query::text("评论内容违规")));
    // The first refusal comes in while this screen is open on the same article. If it put its text
    // into the open field, 第二条 would be overwritten or mixed with 第一条.
    EXPECT_EQ(second->textView()->text(), "第二条");

    // The second is posted from its field.
    server().setReply(kCommentRoute, "add", sampleserver::Reply{200, R"({"code":200,"datas":11})"});
    // The field is not typed into again: the refused text is posted as it stayed there. Success
    // must also leave the store without a copy of 第二条, or the next screen would offer a remark
    // that is already posted.
    ui().tap(second->pressButton());
    settle();
    ASSERT_EQ(second->textView()->text(), "");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    second.reset();

    auto next = openSponsored();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->textView()->text(), "第一条") << "the first text, not the one posted since";
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    next.reset();
    auto last = openSponsored();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->textView()->text(), "") << "each text is given back once";
}

TEST_F(SponsoredRemarksTest, ARemarkRefusedAfterItsWriterWasSignedOutWaitsForTheWriter) {
    // The remark is out when the key check signs its writer out; the screen stays open, and the
    // server then refuses the remark. The refusal is said, but the signed-out field holds no text
    // that nobody can send: it waits for its writer, and comes back when the writer, signed in
    // again, comes back to the screen.
    UnsentReplies::shared().clear();
    signIn();
    server().setReply(kCommentRoute, "add",
                      sampleserver::Reply{200, R"({"code":-100,"message":"评论内容违规"})"});
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    write(*screen, "写得好");
    server().holdReplies(true);
    const size_t held = server().heldCount();
    ui().tap(screen->pressButton());
    ASSERT_TRUE(server().waitForHeld(held + 1));
    server().release(held);
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 2; })) << "the remark went out";
    // Only the sign-in is taken away. The screen stays on the stack, so the refusal reaches an
    // open screen that has no account to post with.
    manager().setUid(std::nullopt);
    manager().setUID(std::nullopt);
    server().holdReplies(false);
    settle();
    EXPECT_TRUE(ui().exists(Query::text("评论内容违规")));
    // The text has moved from the field to the store of unsent replies, where it is kept under its
    // writer. The placeholder has to come back with the emptied field.
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_FALSE(screen->holderLabel()->isHidden());

    // The writer leaves to sign in, and comes back.
    nav_->pushViewController(platform::ViewControllerBase::create<platform::ViewControllerBase>(), false);
    ui().runUntilIdle();
    signIn();
    // The pop brings back the same screen object and does not build a new one, so a waiting text
    // must be fetched when the screen appears again and not just when it is created.
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(screen->textView()->text(), "写得好");
    EXPECT_TRUE(screen->holderLabel()->isHidden());
}

TEST_F(SponsoredRemarksTest, TheInputStillTakesTextAfterTheSponsorPage) {
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->adView());
    // The table is scrolled until the top of the sponsor's view meets the top of the table,
    // because a tap can only hit a view that is on screen.
    screen->remarkList()->setContentOffset(platform::Point(0, screen->adView()->frame().minY()));
    ui().runUntilIdle();
    ui().tap(screen->adView()->subviews().back());
    ui().runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<AdBrowser>(nav_->topViewController()));
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    settle();
    ASSERT_EQ(nav_->topViewController(), screen);

    write(*screen, "回来还能写");
    EXPECT_EQ(screen->textView()->text(), "回来还能写");
    EXPECT_TRUE(screen->textView()->isUserInteractionEnabled());
    EXPECT_TRUE(screen->holderLabel()->isHidden());
    // The text alone would not prove that the keyboard handling still works after the return. An
    // upward lift, which is a negative ty, shows that the screen still follows the keyboard.
    EXPECT_LT(screen->inputView1()->transform().ty, 0) << "the bar rises with the keyboard";
}

TEST_F(SponsoredRemarksTest, AnEditBeforeTheArticleIsShownLeavesNoDeadInput) {
    server().holdReplies(true);
    auto screen = openSponsored(false);
    ASSERT_TRUE(screen && !screen->isLoaded());
    // The focus is given from code because the field takes no touches yet. It stands for an edit
    // that starts before the article is built, and that must not leave the field switched off
    // afterwards.
    screen->textView()->becomeFirstResponder();
    EXPECT_FALSE(screen->textView()->isUserInteractionEnabled()) << "no touches until the article is shown";
    EXPECT_FALSE(screen->holderLabel()->isHidden());
    EXPECT_EQ(screen->inputView1()->transform().ty, 0) << "nothing moves before the article";
    screen->textView()->resignFirstResponder();
    ui().advance(0.3);
    // The table was not shortened when this keyboard came, so its going must not add any height. A
    // table that simply grew by the keyboard's height would end up larger than 559.
    EXPECT_EQ(screen->remarkList()->frame().height(), 667 - 108) << "a keyboard going leaves the table whole";

    server().holdReplies(false);
    settle();
    ASSERT_TRUE(screen->isLoaded());
    EXPECT_TRUE(screen->textView()->isUserInteractionEnabled());
    write(*screen, "现在可以写了");
    EXPECT_EQ(screen->textView()->text(), "现在可以写了");
}

TEST_F(SponsoredRemarksTest, TheSectionHeaderBetweenTwoBands) {
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    auto header = screen->tableView_viewForHeaderInSection(*screen->remarkList(), 0);
    // The 64 points are two bands of 10 with 44 between them. The frame is 345 wide while the
    // bands in it are 375, so the bands reach across the whole screen.
    EXPECT_EQ(header->frame(), Rect(0, 0, 345, 64));
    EXPECT_EQ(header->backgroundColor(), platform::Color::white());
    const auto& parts = header->subviews();
    // The checks below go by position: the upper band, the icon, the caption, the lower band. A
    // view added in between shifts them, so this count is checked first.
    ASSERT_EQ(parts.size(), 4u);
    const platform::Color band = WnsUtils::colorWithHexString("#EBEBF1");
    EXPECT_EQ(parts[0]->frame(), Rect(0, 0, 375, 10));
    EXPECT_EQ(parts[0]->backgroundColor(), band);
    auto icon = std::dynamic_pointer_cast<platform::ImageView>(parts[1]);
    ASSERT_TRUE(icon);
    // From 22 to 42 the icon's centre is at 32, the middle of the header and the same height as
    // the caption's. It ends at 41 across, 5 points before the caption starts at 46.
    EXPECT_EQ(icon->frame(), Rect(21, 22, 20, 20));
    EXPECT_EQ(icon->imageName(), "热门回复");
    EXPECT_TRUE(icon->image()) << "the caption icon is a drawn image";
    auto caption = std::dynamic_pointer_cast<platform::Label>(parts[2]);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "热门评论 (10)");
    EXPECT_EQ(caption->frame().minX(), 46);
    EXPECT_EQ(caption->centerY(), 32);
    EXPECT_EQ(caption->font().pointSize(), 15);
    EXPECT_EQ(parts[3]->frame(), Rect(0, 54, 375, 10));
    EXPECT_EQ(parts[3]->backgroundColor(), band);
}

TEST_F(SponsoredRemarksTest, WithoutAHandedOverCountTheCaptionNamesNoNumber) {
    auto screen = openSponsored(true, nullptr);
    ASSERT_TRUE(screen && screen->isLoaded());
    EXPECT_EQ(sectionCaption(*screen), "热门评论");
    // The missing count concerns the caption alone. The sponsor's material is still asked for, and
    // just once.
    EXPECT_EQ(server().requestsTo(kMaterial, "show").size(), 1u);
}

}  // namespace

// The next page, or page 1 again after a post, fills the list anew: the remark the reader had on
// screen stays where it was, with the remarks above it at their measured heights.
TEST_F(SponsoredRemarksTest, ANewPageLeavesTheReaderOnTheRemarkTheyRead) {
    // From here on the tests stand after the end of the unnamed namespace. Its fixture can still
    // be named in the same file, and gtest needs tests of one suite to share the same fixture
    // class.
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->isLoaded());
    auto footer = manualFooter(*screen);
    ASSERT_TRUE(footer);
    auto table = screen->remarkList();
    const platform::IndexPath read{0, 7};
    // The reader reads down to it: every row above has been on screen.
    for (size_t row = 0; row <= read.row; ++row) ui().scrollToRow(table, {0, row});
    // The offset is set 20 points above the row, so the row starts 20 points below the top edge of
    // the table. With a row starting at 900 the offset would be 880.
    table->setContentOffset({0, table->rectForRowAtIndexPath(read).minY() - 20});
    ui().runUntilIdle();
    const std::string remark = screen->dataSouce().at(7)->remarkId.value_or("");
    // The top of row 7 is the sum of the header and the heights of the seven rows before it, so
    // this one number notices a change in the height of any of them.
    const double above = table->rectForRowAtIndexPath(read).minY();

    footer->beginRefreshing();
    settle();
    ASSERT_EQ(screen->dataSouce().size(), 13u);
    EXPECT_EQ(screen->dataSouce().at(7)->remarkId.value_or(""), remark);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(read).minY(), above) << "the rows above keep their heights";
    // This is the distance the reader sees. It could change even with equal heights, if filling
    // the list again moved the offset.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(read).minY() - table->contentOffset().y, 20);
}

TEST_F(SponsoredRemarksTest, ANextPageOutWhenAPostStartsThePagesAgainAddsNothing) {
    // A post's page 1 and a pull past the last remark out together, in either order of ending: the
    // list shows page 1 once, and the page asked after the old rows joins nothing.
    for (const bool footerFirst : {false, true}) {
        SCOPED_TRACE(footerFirst ? "the next page ends first" : "page 1 ends first");
        signIn();
        auto screen = openSponsored();
        ASSERT_TRUE(screen && screen->isLoaded());
        auto footer = manualFooter(*screen);
        ASSERT_TRUE(footer);
        ASSERT_EQ(screen->dataSouce().size(), 10u);
        // This reply answers whichever page is asked for, so the post's page 1 and the footer's
        // page bring the same two remarks. If the footer's page were added as well, the list would
        // show four rows and not two.
        server().setReply(
            kCommentRoute, "listbypage",
            R"({"code":200,"datas":[{"ID":7740,"Content":"今天就去打药","CommentDate":"2016-05-12T10:00:00",
                          "iCount":0,"user":{"NickName":"种菜的老李","identities":0}},
                         {"ID":7731,"Content":"病叶摘了带出棚","CommentDate":"2016-05-12T09:41:27",
                          "iCount":12,"user":{"NickName":"种菜的老李","identities":0}}]})");
        server().clearRequests();
        write(*screen, "今天就去打药");
        server().holdReplies(true);
        ui().tap(screen->pressButton());
        const auto pagesHeld = [&] { return server().requestsTo(kCommentRoute, "listbypage").size(); };
        // Everything but the remark pages is released as it comes in, so that the key check and
        // the post go through while the page that follows them stays held.
        ASSERT_TRUE(runUntil([&] {
            for (const auto& request : server().requests())
                if (request.heldIndex && request.action != "listbypage" &&
                    server().isWaiting(*request.heldIndex))
                    server().release(*request.heldIndex);
            return pagesHeld() == 1;
        })) << "the post's page 1 went out";
        // The pull starts while page 1 is still held, so its request belongs to the ten old rows,
        // which the post is about to replace.
        footer->beginRefreshing();
        ASSERT_TRUE(runUntil([&] { return pagesHeld() == 2; })) << "the next page went out";
        const auto pages = server().requestsTo(kCommentRoute, "listbypage");
        ASSERT_TRUE(pages[0].heldIndex && pages[1].heldIndex);
        EXPECT_EQ(pages[0].param("ID"), "0");
        server().release(*pages[footerFirst ? 1 : 0].heldIndex);
        // Waiting until one request is left makes sure that the first page has been fully handled
        // before the second is let go. The order picked by footerFirst would otherwise be left to
        // chance.
        ASSERT_TRUE(runUntil([&] { return manager().requestsInFlight() == 1; }));
        server().release(*pages[footerFirst ? 0 : 1].heldIndex);
        server().holdReplies(false);
        settle();
        EXPECT_EQ(shownRemarkIds(*screen), (std::vector<std::string>{"7740", "7731"}));

        // The next pull asks for the page after the rows shown.
        server().setReplyWhen(
            kCommentRoute, "listbypage", "ID", "7731",
            {200, R"({"code":200,"datas":[{"ID":7720,"Content":"叶背喷到","CommentDate":"2016-05-12T09:30:00",
                          "iCount":0,"user":{"NickName":"种菜的老李","identities":0}},
                         {"ID":7711,"Content":"七天一次","CommentDate":"2016-05-12T09:20:00",
                          "iCount":0,"user":{"NickName":"种菜的老李","identities":0}}]})"});
        server().clearRequests();
        footer->beginRefreshing();
        settle();
        const auto next = server().requestsTo(kCommentRoute, "listbypage");
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].param("ID"), "7731");
        // Two rows of page 1 and two of the page after 7731 make four. This also shows that the
        // dropped page did not leave the footer stuck or the key at an old remark.
        EXPECT_EQ(shownRemarkIds(*screen).size(), 4u);
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        ui().advance(2);
        // The replies set in this pass are removed, because the next one expects the ten remarks
        // of the sample server when it opens the article.
        server().clearReplies();
    }
}

TEST_F(SponsoredRemarksTest, ANextPageThatDoesNotComeIsSaidAndAskedAgain) {
    // Each entry pairs a failed page with the words shown for it. A transport failure has its own
    // text, a refusal shows the server's message when there is one, and 加载失败 stands in when there
    // is none.
    const struct {
        const char* what;
        sampleserver::Reply reply;
        const char* said;
    } cases[] = {
        {"HTTP 502", {502, ""}, "网络失去连接"},
        {"refused with a message", {200, R"({"code":"-1","message":"评论已关闭"})"}, "评论已关闭"},
        {"refused without one", {200, R"({"code":"500"})"}, "加载失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = openSponsored();
        ASSERT_TRUE(screen && screen->isLoaded());
        auto footer = manualFooter(*screen);
        ASSERT_TRUE(footer);
        ASSERT_EQ(screen->dataSouce().size(), 10u);
        server().clearRequests();
        // The reply is used for one request only. The second pull therefore gets the sample
        // server's own page, with no need to clear anything in between.
        server().setNextReply(kCommentRoute, "listbypage", c.reply);
        footer->beginRefreshing();
        settle();
        EXPECT_TRUE(ui().exists(Query::text(c.said)));
        EXPECT_EQ(screen->dataSouce().size(), 10u);
        EXPECT_EQ(footer->state(), platform::RefreshState::Idle);

        footer->beginRefreshing();
        settle();
        const auto pages = server().requestsTo(kCommentRoute, "listbypage");
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].param("ID"), "7698");
        EXPECT_EQ(pages[1].param("ID"), "7698") << "the same page asked again";
        // The three remarks arrive once, after the retry. The failed pull left neither rows nor a
        // moved key behind, so no remark is skipped or doubled.
        EXPECT_EQ(screen->dataSouce().size(), 13u);
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        ui().advance(3);
    }
}
