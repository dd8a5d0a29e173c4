// The circle feed against the sample server: the crop's title, page 1 and the advertisement on
// refresh, the stored questions newest first, the notifications of the question cells, and the
// refresh controls on every kind of completion.

#include "crops/crop_circle_view_controller.h"

#include "common/failure_hint.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "crops/circle_scenes.h"
#include "crops/crop_header_table_view_cell.h"
#include "crops_fixture.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/net/reachability.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/storyboard.h"
#include "questions/questions_scenes.h"
#include "service/store_entities.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Takes the place of the screens the feed pushes. It returns the scene's name as its class name,
// so top()->className() tells which scene was opened.
class Stub : public ViewControllerBase {
  public:
    explicit Stub(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

  private:
    std::string name_;
};

// Builds one question as the server sends it. The crop defaults to 5, the circle that SetUp
// chooses; another crop makes a question that this circle must not show. The author's id is 30000
// + id, so it cannot be mixed up with the question's own.
Json question(int id, const std::string& time, const std::string& text, int crop = 5) {
    return {{"ID", id},
            {"CropID", crop},
            {"Province", "山东省"},
            {"City", "寿光市"},
            {"contents", text},
            {"photo", Json::array()},
            {"ReplyCount", 0},
            {"isanswer", "0"},
            {"UpperFlag", "0"},
            {"CreateTime", time},
            {"ad", ""},
            {"user",
             {{"ID", 30000 + id},
              {"NickName", "种植户" + std::to_string(id)},
              {"HeadImage", "h.png"},
              {"identities", "1"},
              {"Province", "山东省"},
              {"City", "寿光市"}}}};
}

class CropCircleTest : public CropsScreenTest {
  protected:
    void SetUp() override {
        CropsScreenTest::SetUp();
        registerQuestionsScenes();
        registerCircleScenes();
        // The lambda copies the pointer to the name, because the loop variable is gone by the time
        // the scene is built.
        for (const char* scene : {"answers", "askQ"})
            Storyboard::registerScene("Emergency", scene,
                                      [scene] { return ViewControllerBase::create<Stub>(scene); });
        writeDataFile("ashx/bbs_Card.ashx/title.json",
                      R"({"code":200,"datas":{"Name":"葡萄","UserCount":86,"path":"putao.png"}})");
        // Out of order on the wire; the feed sorts newest first.
        Json page = {{"code", "200"},
                     {"datas",
                      {question(11, "2016-05-10T08:00:00", "葡萄叶片发黄"),
                       question(12, "2016-05-12T09:00:00", "葡萄裂果怎么办"),
                       question(13, "2016-05-11T10:00:00", "葡萄霜霉病用什么药")}}};
        writeDataFile("ashx/bbs_Card.ashx/listios.json", page.dump());
        // Page 2 has a reply of its own with one older question, so loading it takes the feed from
        // three rows to four, with id 9 last.
        writeDataFile(
            "ashx/bbs_Card.ashx/listios@pagindex=2.json",
            Json{{"code", "200"}, {"datas", {question(9, "2016-05-01T08:00:00", "葡萄去年的老问题")}}}
                .dump());
        writeDataFile(
            "ashx/ad/ad_Send.ashx/listad.json",
            R"({"code":"200","datas":{"ID":89,"ShowType":0,"cover":"x.jpg","link":"http://127.0.0.1/ad.html","ProductName":"吡蚜酮","abs":"广告"}})");
        // Must be set before a test builds the screen, which takes its circle from the request
        // manager.
        RequestManager::shareWithMessagesManager()->setCropID(std::string("5"));
    }
    // The forced status lives in a shared object and would otherwise leave the tests after the
    // offline one without a network.
    void TearDown() override {
        Reachability::shared().forceStatus(Reachability::Status::Unknown);
        CropsScreenTest::TearDown();
    }
    void signIn() {
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setUid(std::string("k1"));
        manager->saveUid();
    }
    static bool settled() { return RequestManager::shareWithMessagesManager()->requestsInFlight() == 0; }
    // Builds the feed from its storyboard scene and waits for the three questions of page 1. Tests
    // with an empty, failed or held first page launch the screen themselves, because this wait
    // would not end for them.
    std::shared_ptr<CropCircleViewController> open() {
        vc_ = std::dynamic_pointer_cast<CropCircleViewController>(
            Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("circle"));
        launch(vc_);
        waitUntil([&] { return vc_->questions().size() == 3 && settled(); });
        ui().runUntilIdle();
        return vc_;
    }
    std::shared_ptr<RefreshHeader> header() { return refreshHeader(*vc_->tableView()); }
    std::shared_ptr<RefreshFooter> footer() { return refreshFooter(*vc_->tableView()); }
    // Counts the requests for one page number whatever their circle, so the page 1 of another
    // circle or of the ask-expert tab counts too. Each comparison adds 0 or 1.
    size_t pageRequests(const std::string& page) {
        size_t n = 0;
        for (const auto& r : server().requestsTo("/ashx/bbs_Card.ashx", "listios"))
            n += r.param("pagindex") == page;
        return n;
    }
    // Runs the screen until it is idle after posting, so that a push started by the notification
    // is finished when the test looks at the top screen.
    void post(const std::string& name, const UserInfo& info) {
        NotificationCenter::defaultCenter().post(name, info);
        ui().runUntilIdle();
    }
    std::shared_ptr<ViewControllerBase> top() { return nav()->topViewController(); }

    std::shared_ptr<CropCircleViewController> vc_;
};

TEST_F(CropCircleTest, LoadAsksForTheTitleAndRefreshesPageOneWithTheAdvertisement) {
    open();
    EXPECT_EQ(vc_->title(), "圈子");
    auto title = server().requestsTo("/ashx/bbs_Card.ashx", "title");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].param("CropID"), "5");
    auto pages = server().requestsTo("/ashx/bbs_Card.ashx", "listios");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].param("pagindex"), "1");
    EXPECT_EQ(pages[0].param("Crop"), "5");
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "listad").size(), 1u);
    EXPECT_FALSE(header()->isRefreshing());
    // The header row and three questions, newest first; the stored advertisement has no crop.
    ASSERT_EQ(vc_->tableView()->numberOfRowsInSection(0), 4u);
    auto rows = vc_->questions();
    // By time: question 12 of May 12, then 13 of May 11, then 11 of May 10.
    EXPECT_EQ(rows[0]->questionID(), "12");
    EXPECT_EQ(rows[1]->questionID(), "13");
    EXPECT_EQ(rows[2]->questionID(), "11");
    EXPECT_FALSE(ui().exists(Query::text("吡蚜酮")));
    auto head = std::dynamic_pointer_cast<CropHeaderTableViewCell>(
        vc_->tableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->cropName()->text(), "葡萄");
    EXPECT_EQ(head->cropCoverCount()->text(), "成员 86人");
    EXPECT_TRUE(ui().exists(Query::textContaining("葡萄裂果怎么办")));
    // A bar 50 high along the bottom edge, as wide as the 375 of the screen.
    EXPECT_EQ(vc_->askQuestionBTN()->frame(), Rect(0, vc_->view()->height() - 50, 375, 50));
    EXPECT_TRUE(ui().isVisible(*vc_->askQuestionBTN()));
    EXPECT_EQ(vc_->askQuestionBTN()->backgroundColor(), colorFromHex("#46BC62"));
}

// Needs neither the fixture nor a server, as the cell is filled directly from parsed JSON.
TEST(CropHeaderCellTest, TheMemberCountShowsOnlyWhenTheServerSentOne) {
    // A count is accepted as a number or as text. When it is missing, null, an object or a list
    // the label stays empty, without a bare 成员 and without a made-up 0.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Name":"葡萄","UserCount":86})", "成员 86人"},
        {R"({"Name":"葡萄","UserCount":"86"})", "成员 86人"},
        {R"({"Name":"葡萄"})", ""},
        {R"({"Name":"葡萄","UserCount":null})", ""},
        {R"({"Name":"葡萄","UserCount":{}})", ""},
        {R"({"Name":"葡萄","UserCount":[86]})", ""},
    };
    for (const auto& [dic, shown] : cases) {
        // A new cell for each case, so that no text left by the case before can pass for a result.
        auto cell = View::create<CropHeaderTableViewCell>();
        cell->setCellInfoWithDic(platform::parseJson(dic));
        EXPECT_EQ(cell->cropCoverCount()->text(), shown) << dic;
    }
}

TEST_F(CropCircleTest, ACircleWithoutQuestionsShowsOnlyTheHeaderRow) {
    writeDataFile("ashx/bbs_Card.ashx/listios.json", R"({"code":"200","datas":[]})");
    vc_ = std::dynamic_pointer_cast<CropCircleViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("circle"));
    launch(vc_);
    // There are no questions to wait for, so the request for the advertisement marks how far the
    // load has come. The advertisement itself must not add a row either.
    waitUntil(
        [&] { return server().requestsTo("/ashx/ad/ad_Send.ashx", "listad").size() == 1 && settled(); });
    ui().runUntilIdle();
    EXPECT_EQ(vc_->tableView()->numberOfSections(), 1u);
    EXPECT_EQ(vc_->tableView()->numberOfRowsInSection(0), 1u);
}

TEST_F(CropCircleTest, QuestionInfoOpensTheRowsQuestionOnlyWhenTheFeedIsOnTop) {
    open();
    // The key is the row number as text. Row 0 is the header, so row 3 is the third question, id
    // 11.
    post(notification::kJumpToQuetionInfo, {{"key", "3"}});
    ASSERT_EQ(top()->className(), "answers");
    // The question is handed to the next screen through the request manager's model, not through
    // the notification.
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->model()->questionID(), "11");
    EXPECT_TRUE(vc_->doReloadData());
    // Covered by another screen, the feed opens nothing.
    const size_t screens = nav()->viewControllers().size();
    post(notification::kJumpToQuetionInfo, {{"key", "1"}});
    post(notification::kChangeCropCircle, {{"questionID", "12"}});
    post(notification::kJumpToUserInfo, {{"personID", "7"}});
    EXPECT_EQ(nav()->viewControllers().size(), screens);
    // Back on the feed: the header row does nothing when tapped.
    nav()->popViewControllerAnimated(false);
    ui().runUntilIdle();
    vc_->didSelectedRowWith(0);
    EXPECT_EQ(top(), vc_);
}

TEST_F(CropCircleTest, PersonPagesCarryTheIdEncodedAndAdvertisementsOpenOnlyWebAddresses) {
    open();
    // An id with characters that mean something in a web address. Unencoded, it would end the
    // userId value at 7 and add a parameter x; encoded, & becomes %26 and = becomes %3D.
    post(notification::kJumpToUserInfo, {{"personID", "7&x=1"}});
    auto page = std::dynamic_pointer_cast<JumpViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->htmlAddress(),
              Settings::shared().sharePageHost() + "/v1/pages/user/other-person-msg.html?userId=7%26x%3D1");
    nav()->popViewControllerAnimated(false);
    ui().runUntilIdle();

    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"javascript:alert(document.cookie)", false},
        {"file:///etc/passwd/xxxx", false},
        {"http://a", false},  // shorter than 11 characters
        {"ftp://ads.example.com/a", false},
        {"https://ads.example.com/p/1", true},
        {"HTTP://ads.example.com/p/2", true},
    };
    for (const auto& c : cases) {
        post(notification::kJumpToAdView, {{"link", c.link}, {"ProductName", "吡蚜酮"}});
        const bool opened = top() != vc_;
        EXPECT_EQ(opened, c.opens) << c.link;
        if (opened) {
            EXPECT_EQ(std::dynamic_pointer_cast<JumpViewController>(top())->htmlAddress(), c.link);
            // The feed must be on top again for the next case, since it opens nothing while it is
            // covered.
            nav()->popViewControllerAnimated(false);
            ui().runUntilIdle();
        }
    }
}

TEST_F(CropCircleTest, MoveOpensTheMoveScreenAndMarksTheFeedForARead) {
    open();
    post(notification::kChangeCropCircle, {{"questionID", "12"}});
    EXPECT_EQ(top()->className(), "VKChangeCropCircleViewController");
    // The mark is set when the move screen opens, whether or not the question is then moved.
    EXPECT_TRUE(vc_->doReloadData());
}

TEST_F(CropCircleTest, AskingNeedsALoginAndReloadsPageOneOnReturn) {
    open();
    // Signed out, the tap gives a message and the feed stays on top.
    ui().tap(Query::text("我要提问"));
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    EXPECT_EQ(top(), vc_);

    signIn();
    ui().advance(1);
    ui().tap(Query::text("我要提问"));
    ui().runUntilIdle();
    EXPECT_EQ(top()->className(), "askQ");
    // Set on the way to the compose screen, the flag makes the feed load page 1 when it comes
    // back, where a new question would be.
    EXPECT_TRUE(vc_->doreRequestdata());
    nav()->popViewControllerAnimated(false);
    // The first of the two page 1 requests came from open(), the second from the return.
    waitUntil([&] { return pageRequests("1") == 2 && settled(); });
    // The return has used the flag up, so the next appearance does not load again because of it.
    EXPECT_FALSE(vc_->doreRequestdata());
}

// Another circle opened over the feed (a circle page's link) and left: the feed still loads, shows
// and asks in its own circle.
TEST_F(CropCircleTest, ACircleOpenedOverTheFeedChangesNoneOfItsLoadsAndActs) {
    signIn();
    open();
    auto manager = RequestManager::shareWithMessagesManager();
    // The shared id is what the second circle screen starts from, and the feed underneath must not
    // follow it.
    manager->setCropID(std::string("7"));
    nav()->pushViewController(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("circle"), false);
    // The count covers both circles: one request from the feed, one from the circle on top.
    waitUntil([&] { return pageRequests("1") == 2 && settled(); });
    nav()->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(manager->cropID(), std::optional<std::string>("5")) << "the feed in front hands its circle on";

    // Starts the counts at zero, so that the one page below can only be the feed's own load.
    server().clearRequests();
    vc_->loadNewData();
    waitUntil([&] { return pageRequests("1") == 1 && settled(); });
    ui().runUntilIdle();
    const auto pages = server().requestsTo("/ashx/bbs_Card.ashx", "listios");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].param("Crop"), std::optional<std::string>("5"));
    EXPECT_EQ(vc_->questions().size(), 3u);

    // Changes the shared id behind the feed's back, without another screen. The tap has to write
    // the feed's own 5 over the 7 before the compose screen opens.
    manager->setCropID(std::string("7"));
    ui().tap(Query::text("我要提问"));
    ui().runUntilIdle();
    EXPECT_EQ(top()->className(), "askQ");
    EXPECT_EQ(manager->cropID(), std::optional<std::string>("5"))
        << "the compose screen takes the feed's circle";
}

TEST_F(CropCircleTest, AFailedFirstLoadSaysSoOnTheEmptyFeedAndATapLoadsIt) {
    // Applies to the next listios request alone, so the retry further down gets the normal page.
    server().setNextReply("/ashx/bbs_Card.ashx", "listios", sampleserver::Reply{500, "down"});
    vc_ = std::dynamic_pointer_cast<CropCircleViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("circle"));
    launch(vc_);
    // Waits for the request and its end and not for questions, as none will arrive.
    waitUntil([&] { return pageRequests("1") == 1 && settled(); });
    ui().runUntilIdle();
    EXPECT_TRUE(vc_->questions().empty());
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    auto hint = failureHintIn(*vc_->view());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "网络失去连接");
    // Nothing has been read from the store yet: the whole list is empty, and the word covers it.
    EXPECT_EQ(hint->frame(), vc_->tableView()->frame());
    ui().advance(1);
    ui().tap(Query::text("点击重试"));
    waitUntil([&] { return vc_->questions().size() == 3 && settled(); });
    ui().runUntilIdle();
    // The word has to go once questions are shown, or it would lie over them.
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

TEST_F(CropCircleTest, AFailedPageStopsItsControlAndSaysSo) {
    open();
    server().setNextReply("/ashx/bbs_Card.ashx", "listios", sampleserver::Reply{500, "down"});
    header()->beginRefreshing();
    // One request from open() and one from this pull.
    waitUntil([&] { return pageRequests("1") == 2 && settled(); });
    ui().runUntilIdle();
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    EXPECT_FALSE(failureHintIn(*vc_->view())) << "the questions shown stay; the toast alone says it";
    EXPECT_EQ(vc_->questions().size(), 3u);
    ui().advance(1);

    server().setNextReply("/ashx/bbs_Card.ashx", "listios", sampleserver::Reply{500, "down"});
    footer()->beginRefreshing();
    waitUntil([&] { return pageRequests("2") == 1 && settled(); });
    ui().runUntilIdle();
    EXPECT_FALSE(footer()->isRefreshing());
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    // The page number counts pages that have landed. Had it moved on with the failed request, the
    // next pull would ask for page 3 and page 2 would be missing from the feed.
    EXPECT_EQ(vc_->page(), 1);
    // The same page is asked again, and this time it arrives.
    ui().advance(1);
    footer()->beginRefreshing();
    waitUntil([&] { return vc_->questions().size() == 4 && settled(); });
    ui().runUntilIdle();
    // The failed request and the one that succeeded; the feed then has 3 + 1 questions.
    EXPECT_EQ(pageRequests("2"), 2u);
    EXPECT_FALSE(footer()->isRefreshing());
    EXPECT_EQ(vc_->questions().back()->questionID(), "9");
}

// Page 2 is slow when the ask-expert tab begins a new load of the question feed (the key check made
// it load its first page again): page 2 is dropped with the load it was asked for. It is no loaded
// page and no failure: the footer stops without a word, and the next pull asks page 2 again.
TEST_F(CropCircleTest, APageDroppedWithItsLoadIsAskedAgainAtTheNextPull) {
    open();
    server().holdReplies(true);
    // The number of replies held so far is also the index of the next one, so it names page 2's
    // reply for the release below.
    const size_t held = server().heldCount();
    footer()->beginRefreshing();
    waitUntil([&] { return server().heldCount() == held + 1; });
    // An empty crop id is the ask-expert tab's way of asking. Beginning at page 1, it starts a new
    // load and makes the waiting page 2 belong to a load that is over. The test needs no callbacks
    // here.
    RequestManager::shareWithMessagesManager()
        ->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(1, std::string(), {},
                                                                                         {});
    waitUntil([&] { return server().heldCount() == held + 2; });
    server().release(held);  // page 2 of the replaced load
    // A dropped page must still end the footer's refresh, or the control would spin on and take no
    // further pull.
    waitUntil([&] { return !footer()->isRefreshing(); });
    server().holdReplies(false);
    waitUntil([&] { return settled(); });
    ui().runUntilIdle();
    EXPECT_EQ(vc_->page(), 0) << "the store holds the tab's rows now, none of the circle's pages";
    EXPECT_FALSE(ui().exists(Query::text("网络失去连接")));

    // The circle asks its own first page again, then page 2 after it.
    const size_t firstPages = pageRequests("1");
    // With no page of its own loaded, the pull at the end of the list asks for page 1 instead of
    // page 2.
    footer()->beginRefreshing();
    waitUntil([&] { return pageRequests("1") == firstPages + 1 && settled() && !footer()->isRefreshing(); });
    ui().runUntilIdle();
    // Still the one request that was dropped; page 2 is asked again only by the next pull.
    EXPECT_EQ(pageRequests("2"), 1u);
    EXPECT_EQ(vc_->page(), 1);
    footer()->beginRefreshing();
    waitUntil([&] { return pageRequests("2") == 2 && settled(); });
    ui().runUntilIdle();
    // The dropped page was not counted as loaded, so the feed does not skip ahead to page 3.
    EXPECT_EQ(pageRequests("3"), 0u);
    ASSERT_FALSE(vc_->questions().empty());
    EXPECT_EQ(vc_->questions().back()->questionID(), "9") << "page 2's rows in reach";
}

TEST_F(CropCircleTest, ALoadMoreDuringALoadIsIgnored) {
    open();
    server().holdReplies(true);
    vc_->loadMoreData();
    // The second call has to come while page 2 is really on its way, so the test waits until its
    // reply is held.
    ASSERT_TRUE(server().waitForHeld(1));
    vc_->loadMoreData();
    ui().runUntilIdle();
    EXPECT_EQ(vc_->page(), 1) << "until page 2 lands";
    server().holdReplies(false);
    waitUntil([&] { return vc_->questions().size() == 4 && settled(); });
    // Two calls, one page: the number goes from 1 to 2 and no request for page 3 follows.
    EXPECT_EQ(vc_->page(), 2);
    EXPECT_EQ(pageRequests("2"), 1u);
    EXPECT_EQ(pageRequests("3"), 0u);
}

TEST_F(CropCircleTest, OfflineTheRefreshStopsWithTheNetworkMessage) {
    open();
    // From here on the screen believes there is no network, although the sample server still runs.
    Reachability::shared().forceStatus(Reachability::Status::NotReachable);
    header()->beginRefreshing();
    // No request is sent, so there is no reply to wait for and running until idle is enough.
    ui().runUntilIdle();
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_TRUE(ui().exists(Query::text("网络异常！")));
    ui().advance(1);
    footer()->beginRefreshing();
    ui().runUntilIdle();
    EXPECT_FALSE(footer()->isRefreshing());
    // The one request is from open(); neither pull reached the server.
    EXPECT_EQ(pageRequests("1"), 1u);
    EXPECT_EQ(pageRequests("2"), 0u);
}

TEST_F(CropCircleTest, ReloadWithOneKeyReReadsTheStore) {
    open();
    // Writes a question straight into the store, past the server. Its time, May 13, is later than
    // that of the three loaded ones, so it has to come first once the feed reads the store again.
    auto row = context_->insertNewObject<ListModel>();
    row->setQuestionID(std::string("20"));
    row->setCropID(std::string("5"));
    row->setTimeText1(std::string("2016-05-13T08:00:00"));
    row->setType1(std::string("text"));
    ASSERT_TRUE(context_->save());
    // With a row beside the key the feed does not read the store again: it shows three questions
    // although four are saved for its crop.
    post(notification::kReload, {{"key", "1"}, {"row", "2"}});
    EXPECT_EQ(vc_->questions().size(), 3u);
    post(notification::kReload, {{"key", "123"}});
    ASSERT_EQ(vc_->questions().size(), 4u);
    EXPECT_EQ(vc_->questions()[0]->questionID(), "20");
}

}  // namespace

// A circle opened from the ask-expert strip while its first page is slow; the tab underneath begins a
// new load of the question feed (the key check made it load its first page again), and the circle's
// page arrives replaced. The circle shows what the store holds for it: its header row always, the
// questions of its crop that the other load stored, and when there are none a word with 点击重试,
// whose tap loads the circle's page.
TEST_F(CropCircleTest, AFirstPageReplacedByAnotherLoadShowsTheStoreOrSaysSoWithARetry) {
    // Both cases run the same course and differ in the crop of the other load's two questions.
    // With crop 5 the circle finds 2 rows in the store; with crop 7 it finds 0 and has to show the
    // word with the retry.
    const struct {
        const char* name;
        int crop;  // the crop of the questions the other load stores
        size_t shown;
    } cases[] = {
        {"the other load stored questions of the circle", 5, 2},
        {"the other load stored none of the circle", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index from which replies are held in this round; it keeps the replies of the round
        // before out of the search below.
        const size_t held = holdFromHere();
        vc_ = std::dynamic_pointer_cast<CropCircleViewController>(
            Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("circle"));
        launch(vc_);
        // Finds the held reply of a listios request by its crop: "5" is the circle's own page, an
        // empty crop the other load's. Returns nothing while that request has not yet reached the
        // server.
        auto heldPage = [&](const std::string& crop) -> std::optional<size_t> {
            for (const auto& r : server().requestsTo("/ashx/bbs_Card.ashx", "listios"))
                if (r.param("Crop") == crop && r.heldIndex && *r.heldIndex >= held) return r.heldIndex;
            return std::nullopt;
        };
        waitUntil([&] { return heldPage("5").has_value(); });
        // The other load's page, the next reply of the feed.
        server().setNextReply("/ashx/bbs_Card.ashx", "listios",
                              {200, Json{{"code", "200"},
                                         {"datas",
                                          {question(21, "2016-05-13T08:00:00", "葡萄落花", c.crop),
                                           question(22, "2016-05-13T09:00:00", "葡萄缺铁", c.crop)}}}
                                        .dump()});
        // Turns true when the other load reports success. The lambda refers to this variable, so
        // the wait for it below also keeps the round from ending too early.
        bool otherStored = false;
        RequestManager::shareWithMessagesManager()
            ->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
                1, std::string(), {}, [&](LoadEnd end) { otherStored = end; });
        waitUntil([&] { return heldPage("").has_value(); });
        // The order matters: the other load's questions must be in the store before the circle's
        // page arrives, so that the circle learns it was replaced and reads a store already filled
        // by the other load.
        server().release(*heldPage(""));
        waitUntil([&] { return otherStored; });
        server().release(*heldPage("5"));
        server().holdReplies(false);
        waitUntil([&] { return settled() && !header()->isRefreshing(); });
        ui().runUntilIdle();

        ASSERT_GT(vc_->tableView()->numberOfSections(), 0u);
        EXPECT_EQ(vc_->tableView()->numberOfRowsInSection(0), c.shown + 1)
            << "the header row and the questions";
        EXPECT_EQ(vc_->questions().size(), c.shown);
        EXPECT_FALSE(ui().exists(Query::text("网络失去连接"))) << "nothing failed";
        auto hint = failureHintIn(*vc_->view());
        // The word appears only when there is nothing but the header row to show.
        EXPECT_EQ(hint != nullptr, c.shown == 0);
        if (!hint) {
            // The circle's own first page never landed: the next pull past the end asks it again,
            // from the top, not a page 2 after the other load's rows with their cursor.
            server().clearRequests();
            // Pulls at the end of a list whose two rows came from the other load.
            footer()->beginRefreshing();
            // Three and not five: the circle's own questions 11, 12 and 13 have replaced the rows
            // 21 and 22.
            waitUntil([&] { return vc_->questions().size() == 3 && settled() && !footer()->isRefreshing(); });
            ui().runUntilIdle();
            const auto asked = server().requestsTo("/ashx/bbs_Card.ashx", "listios");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].param("pagindex"), "1");
            EXPECT_EQ(asked[0].param("Crop"), "5");
            // The cursor starts from nothing. A cursor taken from question 21 or 22 would have
            // asked for what follows the other load's rows.
            EXPECT_EQ(asked[0].param("lastid"), "0");
            EXPECT_EQ(vc_->page(), 1);
            // This case ends here; the steps below need the word on the screen.
            continue;
        }
        EXPECT_TRUE(ui().exists(Query::text("点击重试")));
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        // The retry loads the circle's own first page, so its three questions appear and the word
        // goes.
        waitUntil([&] { return vc_->questions().size() == 3 && settled(); });
        ui().runUntilIdle();
        EXPECT_FALSE(failureHintIn(*vc_->view()));
    }
}
