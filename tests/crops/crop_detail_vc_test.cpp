// The crop page against the sample server: the list request, paging with its footer, the waiting
// indicator, late and failed replies, the rows and their heights, taps on articles, advertisements
// and tiles, and the removal of an advertisement row.

#include "crops/crop_detail_vc.h"

#include "articles/main_article_detail_vc.h"
#include "common/ad_browser.h"
#include "common/article_list_ad_big_image_cell.h"
#include "common/article_list_ad_pic_text_cell.h"
#include "common/custom_back_normal_foot.h"
#include "common/failure_hint.h"
#include "common/item_btn_view.h"
#include "common/notification_names.h"
#include "crops/crop_page_scenes.h"
#include "crops/fruit_detail_cell.h"
#include "crops/fruit_detail_second_cell.h"
#include "crops/menu_detail_vc.h"
#include "crops/menu_model.h"
#include "crops_fixture.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/image/image.h"
#include "platform/net/reachability.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/storyboard.h"
#include "service/second_path_models.h"

using namespace platform;

namespace {

// Both constants name the same endpoint. This one, with its leading slash, is the path under which
// requests are counted and replies are set; the one below is the relative folder in which the data
// files for that endpoint are written.
constexpr const char* kList = "/ASHX/ad/ad_Material.ashx";
constexpr const char* kListFolder = "ASHX/ad/ad_Material.ashx/";

// Builds one list entry. The number of covers follows picCount: below 2 there is a single address,
// from 2 up there are three joined by commas, so a picCount of 2 also carries three. Without a
// title the id makes one: id 1 reads "番茄文章1", the text the first-page test looks for. The empty
// text in "ad" marks a plain article.
Json article(int id, int picCount, int readCount, const std::string& title = "") {
    const std::string cover = "http://127.0.0.1:8080/static/upload/art/greenhouse.png";
    return {{"ID", id},
            {"title", title.empty() ? "番茄文章" + std::to_string(id) : title},
            {"abs", "温度在18到25度之间蘸花坐果率最高。"},
            {"cover", picCount < 2 ? cover : cover + "," + cover + "," + cover},
            {"picCount", picCount},
            {"CommentCount", 3},
            {"ReadCount", readCount},
            {"CreateDate", "2016-05-10T10:00:00"},
            {"source", "耘知堂"},
            {"author", "种菜的老李"},
            {"ad", ""}};
}

// Starts from a plain article and puts an object in place of the empty "ad" text, which is what
// turns the row into an advertisement. showType and link are Json rather than int and text, so
// that a test can send the number 1, the text "1" or null and see how the page treats each.
Json advertisement(const Json& showType, const Json& link) {
    Json row = article(0, 0, 0);
    row["ad"] = {{"ID", 90},
                 {"AdID", 14},
                 {"ShowType", showType},
                 {"cover", "http://127.0.0.1:8080/static/upload/ad/tomato-blight-2.jpg"},
                 {"link", link},
                 {"ProductName", "代森锰锌"},
                 {"abs", "广谱保护性杀菌剂"}};
    return row;
}

// Ids run on from `from`, and each third row, beginning with the first, has three pictures.
// page(1, 5) gives ids 1 to 5 with read counts 100 to 104, and the three-picture rows are ids 1
// and 4, so an ordinary page mixes both article cells.
Json page(int from, int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) rows.push_back(article(from + i, i % 3 == 0 ? 3 : 1, 100 + i));
    return rows;
}

// Wraps the rows in the envelope of a successful answer: the code 200 here stands in the body and
// is separate from the HTTP status that Reply carries in the failure tests.
std::string reply(const Json& rows) {
    return Json{{"code", 200}, {"datas", rows}}.dump();
}

class CropDetailVCTest : public CropsScreenTest {
  protected:
    // The base fixture is set up first, then the scenes and the detail class that the page's taps
    // lead to. Reachability is forced, so the loads don't depend on the network of the machine
    // that runs the tests; the offline test overrides it afterwards.
    void SetUp() override {
        CropsScreenTest::SetUp();
        registerCropPageScenes();
        MainArticleDetailVC::registerClass();
        Reachability::shared().forceStatus(Reachability::Status::Reachable);
    }
    // Runs even when an ASSERT has left a test halfway, which is why it turns reply holding off
    // and undoes the forced reachability and the storyboards here rather than at the end of each
    // test. The base fixture goes last, since server() is still used above it.
    void TearDown() override {
        server().holdReplies(false);
        Reachability::shared().forceStatus(Reachability::Status::Unknown);
        Storyboard::removeAll();
        CropsScreenTest::TearDown();
    }

    // The rows of `page` of crop 29.
    void writePage(int number, const Json& rows) {
        // The file name spells the query that it answers: page 2 is
        // "listappios@CropID=29@pagIndex=2.json". The crop is fixed at 29, so a test that opens
        // another crop gets none of these rows. Writing the same page number again replaces the
        // reply, which the tests that loop over cases rely on.
        writeDataFile(
            std::string(kListFolder) + "listappios@CropID=29@pagIndex=" + std::to_string(number) + ".json",
            reply(rows));
    }
    // The tomato page as the home grid opens it, its first load answered.
    std::shared_ptr<CropDetailVC> open(Size screen = {375, 667}, Json cropId = 29) {
        // A test may call open() once per case. The screen of the case before is run on a little
        // and closed before the next launch, so that two pages are never up together. Pointers to
        // views of the earlier page should not be used after this.
        if (ui_) {
            ui_->advance(1);
            ui_.reset();
        }
        auto root = ViewControllerBase::create<ViewControllerBase>();
        launch(root, screen);
        // The page is made by class name with a property dictionary, so these tests also cover the
        // setting of titleName and cropId by key. cropId stays Json because one case passes text
        // instead of a number.
        auto vc = std::dynamic_pointer_cast<CropDetailVC>(
            ClassRegistry::instantiate("CropDetailVC", {{"titleName", "番茄"}, {"cropId", cropId}}));
        nav()->pushViewController(vc, false);
        // The push is what starts the first load. settle() then waits for its outcome, so callers
        // get a page that already shows its rows or its failure. For the same reason open() can't
        // be used while replies are held.
        ui().runUntilIdle();
        settle(*vc);
        return vc;
    }
    // Runs the loop until the page's load has been handled.
    void settle(CropDetailVC& vc) {
        // Both conditions are needed. The page stops loading without an answer when it is offline
        // or its crop changes, and an answer sent by the server may not have been handled by the
        // page yet. The last run of the loop lets the work queued by the reply finish before a
        // test looks at the views.
        waitUntil([&] { return !vc.isLoading() && allRequestsAnswered(); });
        ui().runUntilIdle();
    }
    // Asks the table for its footer instead of the page, so a test sees what is really attached.
    // The result is null when the table has none, as after a failed first load, so it must be
    // checked before use where that can happen.
    static std::shared_ptr<RefreshFooter> footerOf(CropDetailVC& vc) {
        return refreshFooter(*vc.tableView());
    }
    // One complete load-more by pulling: on return the reply has been handled or the pull has been
    // turned down. The table must have a footer by then.
    void pull(CropDetailVC& vc) {
        footerOf(vc)->beginRefreshing();
        ui().runUntilIdle();
        settle(vc);
    }
    // Lists the pages in the order they were requested, repeats included, so a retry shows up as
    // the same number twice. A request without pagIndex appears as "?" and spoils the comparison
    // instead of being passed over. The list grows until clearRequests(), so loops over cases have
    // to clear it.
    std::vector<std::string> pagesAsked() {
        std::vector<std::string> pages;
        for (const auto& r : server().requestsTo(kList, "listappios"))
            pages.push_back(r.param("pagIndex").value_or("?"));
        return pages;
    }
    // Scrolls first because a table holds cells only for the rows in view; asking for a row
    // further down without scrolling could give null.
    std::shared_ptr<TableViewCell> rowCell(CropDetailVC& vc, size_t row) {
        return ui().scrollToRow(vc.tableView(), IndexPath(0, row));
    }
};

}  // namespace

// --- the list request ---

TEST_F(CropDetailVCTest, TheListRequestCarriesCropPageAndSizeAndTheKeyOnlyWhenSignedIn) {
    struct Case {
        std::optional<std::string> uid;
        Json cropId;
        std::string sentCrop;
    };
    // Signed out comes in two forms, no uid at all and an empty one, and neither may send a key.
    // The last case puts "&", "=" and "#" into both values: unescaped, its crop would add a second
    // pagIndex and cut the query short at "#".
    const Case cases[] = {
        {std::nullopt, 29, "29"},
        {std::string(""), 29, "29"},
        {std::string("sample-login-key-10001"), 29, "29"},
        // Every value is one query component however it is spelt.
        {std::string("k&ey=1#x"), "29&pagIndex=9#番茄", "29&pagIndex=9#番茄"},
    };
    for (const auto& c : cases) {
        // The check below wants exactly one request, so those of the previous case have to go
        // before the page opens.
        server().clearRequests();
        UserDefaults::standard().setObject_forKey(c.uid, "uid");
        auto vc = open({375, 667}, c.cropId);
        const auto requests = server().requestsTo(kList, "listappios");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, kList);
        // The query is compared as a whole, not parameter by parameter, so an empty "key" or
        // anything extra fails as well. The key is expected at the end, after pagsize.
        Parameters expected = {
            {"action", "listappios"}, {"CropID", c.sentCrop}, {"pagIndex", "1"}, {"pagsize", "20"}};
        if (c.uid && !c.uid->empty()) expected.push_back({"key", *c.uid});
        EXPECT_EQ(requests[0].query, expected) << c.sentCrop;
        EXPECT_EQ(vc->title(), "番茄");
    }
}

TEST_F(CropDetailVCTest, SignedOutTheFirstPageShowsItsRowsUnderTheNineTiles) {
    writePage(1, page(1, 5));
    auto vc = open();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5u);
    // page() is the number that the next load will ask for, not the one on show: once page 1 has
    // arrived it reads 2.
    EXPECT_EQ(vc->page(), 2);
    EXPECT_FALSE(ProgressOverlay::overlayFor(vc->view())) << "the indicator hides";
    ASSERT_TRUE(vc->footer());
    EXPECT_EQ(footerOf(*vc), vc->footer());
    EXPECT_EQ(vc->footer()->titleForState(RefreshState::Idle), "上拉显示下20条");
    EXPECT_EQ(vc->footer()->titleForState(RefreshState::Pulling), "释放显示下20条");
    EXPECT_EQ(vc->footer()->titleForState(RefreshState::Refreshing), "正在加载");
    EXPECT_EQ(vc->footer()->titleForState(RefreshState::NoMoreData), "已无更多数据");
    EXPECT_EQ(vc->tableView()->contentInset().bottom, 67);

    std::vector<std::string> titles;
    for (size_t n = 0; n < vc->groupCollectionView()->numberOfItemsInSection(0); ++n) {
        auto cell = vc->groupCollectionView()->cellForItemAtIndexPath(IndexPath(0, n));
        // Exactly one subview is wanted, so a cell that gained a second tile on being filled again
        // would fail here, as would an empty one.
        ASSERT_TRUE(cell && cell->contentView()->subviews().size() == 1) << n;
        auto tile = std::dynamic_pointer_cast<ItemBtnView>(cell->contentView()->subviews()[0]);
        ASSERT_TRUE(tile) << n;
        titles.push_back(tile->titleLabel()->text());
        EXPECT_TRUE(tile->iconView()->image()) << n;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"病害", "虫害", "草害", "缺素", "施肥方案", "土壤修复",
                                                "生理胁迫", "疑难杂症", "种苗大全"}));
    EXPECT_TRUE(ui().exists(platform::testing::Query::text("番茄文章1")));
}

// --- paging ---

TEST_F(CropDetailVCTest, AnEmptySecondPageGivesAFreshFooterAndTheNextPullAsksForPageThree) {
    writePage(1, page(1, 5));
    writePage(2, Json::array());
    auto vc = open();
    // Holding the first footer keeps it alive, so the comparison below can't be fooled by a new
    // footer created at the address of a freed one.
    auto first = vc->footer();
    pull(*vc);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5u);
    ASSERT_TRUE(footerOf(*vc));
    EXPECT_NE(footerOf(*vc), first) << "a fresh footer";
    EXPECT_EQ(footerOf(*vc)->state(), RefreshState::Idle);
    // An empty page that was answered properly still counts as loaded and moves the number from 2
    // to 3, unlike a failed page. With only five rows it does not end the list either, so the
    // footer is idle and can be pulled again.
    EXPECT_EQ(vc->page(), 3);
    pull(*vc);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(CropDetailVCTest, AFailedPageIsAskedForAgainByTheNextLoadMore) {
    writePage(1, page(1, 5));
    writePage(2, page(6, 3));
    auto vc = open();
    // A server error, then a reply that is not JSON: neither moves the page on.
    server().setNextReply(kList, "listappios", sampleserver::Reply{500, R"({"code":500})"});
    // The prepared reply serves one request only. The first two pulls use up the error and the
    // HTML text, and the third reaches the file for page 2, which makes the pages asked 1, 2, 2, 2
    // and the rows 5 + 3 = 8.
    pull(*vc);
    server().setNextReply(kList, "listappios", sampleserver::Reply{200, "<html>busy</html>"});
    pull(*vc);
    EXPECT_EQ(vc->page(), 2);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5u);
    EXPECT_EQ(footerOf(*vc)->state(), RefreshState::Idle);
    pull(*vc);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2", "2"}));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 8u);
    EXPECT_EQ(vc->page(), 3);
}

TEST_F(CropDetailVCTest, FortyTwoRowsAndThenAnEmptyPageShowNoMoreData) {
    // The pages bring 20, 20 and 2 rows, 42 in all, and the fourth is empty. In contrast to the
    // five-row list above, an empty page after this many rows ends the list with the no-more-data
    // footer.
    writePage(1, page(1, 20));
    writePage(2, page(21, 20));
    writePage(3, page(41, 2));
    writePage(4, Json::array());
    auto vc = open();
    // Taken after the first page to show that loading the second full page keeps the same footer
    // object and does not build a new one.
    auto afterFirst = footerOf(*vc);
    pull(*vc);
    EXPECT_EQ(footerOf(*vc), afterFirst) << "40 rows keep the footer they had";
    pull(*vc);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 42u);
    EXPECT_EQ(footerOf(*vc)->state(), RefreshState::Idle);
    // A failed fourth page is no end of the list: the footer stays ready for it.
    server().setNextReply(kList, "listappios", sampleserver::Reply{500, R"({"code":500})"});
    pull(*vc);
    EXPECT_EQ(footerOf(*vc)->state(), RefreshState::Idle);
    EXPECT_EQ(vc->page(), 4);
    pull(*vc);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 42u);
    // The cast is needed to reach stateLabel(). Checking the label as well as the state proves
    // that the words on screen changed along with it.
    auto footer = std::dynamic_pointer_cast<CustomBackNormalFoot>(footerOf(*vc));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(footer->stateLabel()->text(), "已无更多数据");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4", "4"}));
}

TEST_F(CropDetailVCTest, ALoadMoreWhileAPageIsOnItsWayIsIgnoredAndOnlyATapShowsTheIndicator) {
    writePage(1, page(1, 5));
    writePage(2, page(6, 2));
    auto vc = open();
    // Holding the replies keeps page 2 on its way for as long as the test needs, so the
    // overlapping pull and tap below meet a load that is certainly unfinished.
    server().holdReplies(true);
    // A tap on the footer: the indicator shows with a clear bezel.
    vc->loadMoreTableViewData(CropDetailVC::LoadMoreSender::Tap);
    waitUntil([&] { return server().heldCount() >= 1; });
    auto hud = ProgressOverlay::overlayFor(vc->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->bezelView()->backgroundColor(), Color::clear());
    // A pull and another tap while page 2 is out ask for nothing.
    footerOf(*vc)->beginRefreshing();
    ui().runUntilIdle();
    vc->loadMoreTableViewData(CropDetailVC::LoadMoreSender::Tap);
    // Gives a request that was wrongly started time to leave the background queue and reach the
    // server. Without this wait the count of one below could pass merely because it was read too
    // early.
    waitForGlobalQueue();
    ui().runUntilIdle();
    EXPECT_EQ(server().heldCount(), 1u);
    server().releaseAll();
    settle(*vc);
    // The pull that was ignored had already put the footer into its refreshing state. The end of
    // the running load must bring it back, or the footer would go on spinning for a request that
    // was never sent.
    EXPECT_FALSE(footerOf(*vc)->isRefreshing());
    EXPECT_FALSE(ProgressOverlay::overlayFor(vc->view()));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 7u);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    // A pull shows no indicator.
    server().holdReplies(true);
    footerOf(*vc)->beginRefreshing();
    ui().runUntilIdle();
    // Two is awaited because page 2 was the first request held in this test; the pull just made
    // sends the second. Only once it is held does the missing indicator mean anything, since the
    // load is then known to be running.
    waitUntil([&] { return server().heldCount() >= 2; });
    EXPECT_FALSE(ProgressOverlay::overlayFor(vc->view()));
    server().releaseAll();
    settle(*vc);
}

TEST_F(CropDetailVCTest, AReplyForTheCropThePageNoLongerShowsIsDropped) {
    writePage(1, page(1, 5));
    server().holdReplies(true);
    auto root = ViewControllerBase::create<ViewControllerBase>();
    // The page is opened by hand here because open() waits for the first load to finish, and with
    // replies held that would not happen.
    launch(root);
    auto vc = std::dynamic_pointer_cast<CropDetailVC>(
        ClassRegistry::instantiate("CropDetailVC", {{"titleName", "番茄"}, {"cropId", 29}}));
    nav()->pushViewController(vc, false);
    waitUntil([&] { return server().heldCount() >= 1; });
    EXPECT_TRUE(vc->isLoading());
    // The crop changes while the request for 29 is still out. The page has to give up that load at
    // once: loading is over and the indicator gone before the reply is released.
    vc->setCropId(std::string("33"));
    EXPECT_FALSE(vc->isLoading());
    EXPECT_FALSE(ProgressOverlay::overlayFor(vc->view()));
    server().releaseAll();
    // isLoading() is already false at this point and says nothing about the late reply, so the
    // wait is for the server's side. The five rows of crop 29 then arrive and must leave both the
    // list and the page number untouched.
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_EQ(vc->page(), 1);
}

TEST_F(CropDetailVCTest, OfflineTheEmptyListSaysSoATapLoadsAndALoadMoreAsksForNothing) {
    writePage(1, page(1, 5));
    // Set before the page opens, so that the very first load fails without a request; the check at
    // the end of this part confirms that the server saw none.
    Reachability::shared().forceStatus(Reachability::Status::NotReachable);
    auto vc = open();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_EQ(vc->page(), 1) << "nothing came back";
    // The waiting overlay has gone; the failure shows as a toast and as the word under the tiles.
    auto overlay = ProgressOverlay::overlayFor(vc->view());
    // An overlay is expected here even though loading is over. Its mode tells the two uses apart:
    // CustomView is the toast with the failure text, not the waiting indicator.
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::CustomView);
    EXPECT_EQ(overlay->labelText(), "网络异常！");
    auto hint = failureHintIn(*vc->view());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "网络异常！");
    // The hint starts where the table's header ends, so it covers only the empty list area and the
    // tiles can still be tapped.
    EXPECT_NEAR(hint->frame().minY(), vc->tableView()->tableHeaderView()->frame().height(), 0.01)
        << "the tiles stay free";
    EXPECT_FALSE(footerOf(*vc));
    EXPECT_TRUE(server().requestsTo(kList, "listappios").empty());

    Reachability::shared().forceStatus(Reachability::Status::Reachable);
    ui().tap(Query::text("点击重试"));
    settle(*vc);
    EXPECT_FALSE(failureHintIn(*vc->view()));
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 5u);
    // Offline again, but this time with rows on show. The pull must end its refreshing by itself
    // within one run of the loop, keep page 2 as the next one and send nothing, so the pages asked
    // remain just "1".
    Reachability::shared().forceStatus(Reachability::Status::NotReachable);
    footerOf(*vc)->beginRefreshing();
    ui().runUntilIdle();
    EXPECT_FALSE(footerOf(*vc)->isRefreshing());
    EXPECT_EQ(vc->page(), 2);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
}

// --- rows ---

TEST_F(CropDetailVCTest, ARefusedFirstPageIsSaidAsAFailureNotShownAsAnEmptyList) {
    writePage(1, page(1, 5));
    for (const auto& c : kRefusals) {
        SCOPED_TRACE(c.reply);
        // These replies arrive with HTTP status 200, and the refusal is only in the body. Judging
        // by the status alone would take them for a success without rows.
        server().setNextReply(kList, "listappios", sampleserver::Reply{200, c.reply});
        auto vc = open();
        EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0u);
        auto hint = failureHintIn(*vc->view());
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text(), c.said);
        EXPECT_EQ(vc->page(), 1) << "the same page is asked again";
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        settle(*vc);
        EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5u);
        EXPECT_FALSE(failureHintIn(*vc->view()));
        EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
        // Each round expects the pages 1 and 1, so the requests are cleared before the next. The
        // screen is closed here too, and the following open() therefore finds none to close.
        server().clearRequests();
        ui().advance(1);
        ui_.reset();
    }
}

TEST_F(CropDetailVCTest, AFailedFirstPageSaysSoAndATapAsksForItAgain) {
    writePage(1, page(1, 5));
    // The body is neither JSON nor empty, and the status decides. The words shown differ from
    // those of the offline case: "网络失去连接" here, "网络异常！" when there is no network.
    server().setNextReply(kList, "listappios", sampleserver::Reply{500, "down"});
    auto vc = open();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    ASSERT_TRUE(failureHintIn(*vc->view()));
    EXPECT_EQ(failureHintIn(*vc->view())->text(), "网络失去连接");
    ui().advance(1);
    ui().tap(Query::text("点击重试"));
    settle(*vc);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5u);
    EXPECT_FALSE(failureHintIn(*vc->view()));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
}

TEST_F(CropDetailVCTest, EachRowTakesTheCellAndHeightOfItsKind) {
    Json picCountNull = article(3, 0, 5);
    // A null picCount has to be read like 0 or 1 and give the one-picture cell. The null "ad"
    // below likewise means no advertisement, just as the empty text does.
    picCountNull["picCount"] = nullptr;
    Json noAd = article(6, 1, 5);
    noAd["ad"] = nullptr;
    writePage(1, Json::array({article(1, 0, 5), article(2, 1, 5), picCountNull, article(4, 2, 5),
                              article(5, 3, 5), noAd, advertisement(1, "http://127.0.0.1/ad.html"),
                              advertisement("1", "http://127.0.0.1/ad.html"),
                              advertisement(0, "http://127.0.0.1/ad.html")}));
    // One line per row written above, in the same order. Articles with a picCount below 2 take the
    // first cell, 2 and 3 the second. Only the number 1 as ShowType gives the small advertisement;
    // the text "1" and 0 give the big image. Its height follows the screen height, not the width:
    // 667 gives 225, 600 gives about 202.4.
    const struct {
        std::string cell;
        double at320, at375, at414, at360;
    } expected[] = {
        {"FruitDetailCell", 85, 98, 98, 90},
        {"FruitDetailCell", 85, 98, 98, 90},
        {"FruitDetailCell", 85, 98, 98, 90},
        {"FruitDetailSecondCell", 150, 176, 172, 150},
        {"FruitDetailSecondCell", 150, 176, 172, 150},
        {"FruitDetailCell", 85, 98, 98, 90},
        {"ArticleListAdPicTextCell", 85, 98, 98, 90},
        {"ArticleListAdBigImageCell", 600 * 225.0 / 667, 667 * 225.0 / 667, 736 * 225.0 / 667,
         640 * 225.0 / 667},
        {"ArticleListAdBigImageCell", 600 * 225.0 / 667, 667 * 225.0 / 667, 736 * 225.0 / 667,
         640 * 225.0 / 667},
    };
    const Size screens[] = {{320, 600}, {375, 667}, {414, 736}, {360, 640}};
    for (const Size& screen : screens) {
        auto vc = open(screen);
        ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), std::size(expected));
        for (size_t row = 0; row < std::size(expected); ++row) {
            const auto& e = expected[row];
            // The column is picked by screen width, and the last branch stands for 360. A further
            // screen size needs its own column and branch, or it would be compared with the values
            // for 360.
            const double height = screen.width == 320   ? e.at320
                                  : screen.width == 375 ? e.at375
                                  : screen.width == 414 ? e.at414
                                                        : e.at360;
            // Asks the delegate method directly for the exact height, apart from any layout; the
            // cell that is really shown is checked after it.
            EXPECT_DOUBLE_EQ(vc->tableView_heightForRowAtIndexPath(*vc->tableView(), IndexPath(0, row)),
                             height)
                << screen.width << " row " << row;
            auto cell = rowCell(*vc, row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->className(), e.cell) << screen.width << " row " << row;
            EXPECT_EQ(cell->separatorInset().left, 10);
            EXPECT_EQ(cell->separatorInset().right, 10);
        }
    }
    auto vc = open();
    auto ad = std::dynamic_pointer_cast<ArticleListAdPicTextCell>(rowCell(*vc, 6));
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->titleLabel()->text(), "代森锰锌");
    EXPECT_EQ(ad->reuseIdentifier(), "AdPicTextIdenfiter");
    EXPECT_EQ(rowCell(*vc, 8)->reuseIdentifier(), "kAdBigPicIdenfiter");
    EXPECT_EQ(rowCell(*vc, 0)->reuseIdentifier(), "firstCell");
    EXPECT_EQ(rowCell(*vc, 3)->reuseIdentifier(), "SecondCell");
}

TEST_F(CropDetailVCTest, EntriesThatAreNoObjectsMakeNoRowAndAMissingReadCountReadsZero) {
    Json noCount = article(2, 1, 0);
    noCount.erase("ReadCount");
    Json nullCount = article(3, 3, 0);
    nullCount["ReadCount"] = nullptr;
    Json textCount = article(4, 1, 0);
    textCount["ReadCount"] = "很多";
    // Of the eight entries, four are not objects and drop out. Those left are the article with 12
    // reads and the three with a missing, null or non-numeric count, which become rows 0 to 3
    // without gaps.
    writePage(1, Json::array({nullptr, article(1, 1, 12), 5, "番茄", Json::array({1}), noCount, nullCount,
                              textCount}));
    auto vc = open();
    ASSERT_EQ(vc->dataSouce().size(), 4u) << "null, a number, a text and a list make no row";
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 4u);
    const std::string shown[] = {"12阅", "0阅", "0阅", "0阅"};
    for (size_t row = 0; row < std::size(shown); ++row) {
        auto cell = rowCell(*vc, row);
        // The remark label belongs to either article cell. Row 2 has three pictures and so takes
        // the second kind, while the others take the first; if neither cast succeeds the label
        // stays null and the check below stops the test.
        std::shared_ptr<Label> remark;
        if (auto one = std::dynamic_pointer_cast<FruitDetailCell>(cell)) remark = one->remarkLabel();
        if (auto three = std::dynamic_pointer_cast<FruitDetailSecondCell>(cell))
            remark = three->remarkLabel();
        ASSERT_TRUE(remark) << "row " << row;
        EXPECT_EQ(remark->text(), shown[row]) << "row " << row;
    }

    // Opened, the article without a count counts its first read.
    ui().selectRow(vc->tableView(), IndexPath(0, 2));
    // The cell is read straight after the tap, without running the loop, so the count must have
    // been raised from 0 to 1 as part of handling the tap.
    auto three = std::dynamic_pointer_cast<FruitDetailSecondCell>(
        vc->tableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->remarkLabel()->text(), "1阅");
}

// --- taps ---

TEST_F(CropDetailVCTest, AnArticleTapRaisesItsReadCountAndOpensTheDetailWithItsFields) {
    writePage(1, Json::array({article(611, 1, 1520, "番茄晚疫病的识别与防治"), article(612, 3, 99)}));
    auto vc = open();
    ui().selectRow(vc->tableView(), IndexPath(0, 0));
    ui().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<MainArticleDetailVC>(nav()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->articleId(), "611");
    EXPECT_EQ(detail->articleTitle(), "番茄晚疫病的识别与防治");
    EXPECT_EQ(detail->createDate(), "2016-05-10T10:00:00");
    // The detail gets the count after the raise, 1520 + 1 = 1521, as text. The row's own model
    // must hold the same value, or the list would show the old number once the user comes back.
    EXPECT_EQ(detail->readCount(), "1521");
    EXPECT_EQ(detail->remarkCount(), "3");
    EXPECT_EQ(detail->shareContent(), "温度在18到25度之间蘸花坐果率最高。");
    EXPECT_EQ(detail->source(), "耘知堂");
    EXPECT_EQ(detail->author(), "种菜的老李");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed()) << "the pushed screen carries the flag";
    EXPECT_EQ(vc->dataSouce()[0]->readCount, "1521");

    nav()->popViewControllerAnimated(false);
    ui().runUntilIdle();
    auto one = std::dynamic_pointer_cast<FruitDetailCell>(rowCell(*vc, 0));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->remarkLabel()->text(), "1521阅");

    // The three-picture row shows its raised count at once.
    ui().selectRow(vc->tableView(), IndexPath(0, 1));
    auto three = std::dynamic_pointer_cast<FruitDetailSecondCell>(
        vc->tableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->remarkLabel()->text(), "100阅");
    // The loop runs only after the label has been checked, which is what proves that the row was
    // updated by the tap itself and not by the push or a later reload.
    ui().runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<MainArticleDetailVC>(nav()->topViewController()));
    EXPECT_EQ(std::dynamic_pointer_cast<MainArticleDetailVC>(nav()->topViewController())->readCount(), "100");
}

TEST_F(CropDetailVCTest, AReadCountTheServerWroteAnotherWayIsRaisedFromTheCountShown) {
    struct Case {
        Json sent;
        const char* shown;
        const char* raised;
    } cases[] = {
        {"1e3", "1000阅", "1001"},
        {"99999999999999999999", "18446744073709551615阅", "18446744073709551615"},
        {9223372036854775807LL, "9223372036854775807阅", "9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised);
        Json entry = article(611, 1, 0);
        entry["ReadCount"] = c.sent;
        writePage(1, Json::array({entry}));
        auto vc = open();
        auto before = std::dynamic_pointer_cast<FruitDetailCell>(rowCell(*vc, 0));
        ASSERT_TRUE(before);
        EXPECT_EQ(before->remarkLabel()->text(), c.shown);
        ui().selectRow(vc->tableView(), IndexPath(0, 0));
        ui().runUntilIdle();
        EXPECT_EQ(vc->dataSouce()[0]->readCount, c.raised);
    }
}

TEST_F(CropDetailVCTest, AnAdvertisementOpensOnlyAUsableWebLink) {
    const struct {
        Json link;
        bool opens;
    } cases[] = {
        {"", false},
        {nullptr, false},
        {"abc", false},
        {1234567, false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1/pages/ad/90.html", true},
        {"HTTPS://example.com/a", true},
    };
    // Nothing is opened for an empty, null or numeric link, for text without a scheme, or for
    // schemes other than http and https. The scheme is matched whatever its case, so "HTTPS"
    // opens.
    for (const auto& c : cases) {
        writePage(1, Json::array({advertisement(1, c.link)}));
        auto vc = open();
        ui().selectRow(vc->tableView(), IndexPath(0, 0));
        ui().runUntilIdle();
        auto browser = std::dynamic_pointer_cast<AdBrowser>(nav()->topViewController());
        EXPECT_EQ(bool(browser), c.opens) << c.link.dump();
        // The lines below read the link as text, which the null and the number among the refused
        // cases are not, so those cases end here.
        if (!browser) continue;
        EXPECT_EQ(browser->htmlString(), c.link.get<std::string>());
        ASSERT_TRUE(browser->dataObj());
        EXPECT_EQ((*browser->dataObj())["ProductName"], "代森锰锌");
    }
}

TEST_F(CropDetailVCTest, ATileTapStoresTheCropNameAndOpensItsTopicWithTagTenPlusItsPosition) {
    writePage(1, page(1, 2));
    const struct {
        size_t position;
        std::string name;
        std::vector<std::string> tabs;
    } cases[] = {
        {0, "病害", {"看图识病", "病害学名", "病害别名"}},
        {4, "施肥方案", {"看图模式", "文字模式"}},
        {8, "种苗大全", {"看图模式", "文字模式"}},
    };
    for (const auto& c : cases) {
        // Removed for each case, so that a name stored by an earlier tap can't satisfy the check
        // after this one.
        UserDefaults::standard().removeObjectForKey("CropName");
        auto vc = open();
        ui().selectItem(vc->groupCollectionView(), IndexPath(0, c.position));
        ui().runUntilIdle();
        EXPECT_EQ(UserDefaults::standard().stringForKey("CropName"), "番茄");
        auto topic = std::dynamic_pointer_cast<MenuDetailVC>(nav()->topViewController());
        ASSERT_TRUE(topic) << c.position;
        // The tag is the tile's position plus 10, so positions 0, 4 and 8 give 10, 14 and 18. The
        // topic screen receives it along with the name, so the order of the tiles matters and not
        // only their titles.
        EXPECT_EQ(topic->btnTag(), 10 + static_cast<int>(c.position));
        EXPECT_EQ(topic->diseaseName(), c.name);
        EXPECT_EQ(topic->titleName(), "番茄" + c.name);
        EXPECT_EQ(topic->cropId(), "29");
        EXPECT_EQ(topic->titleArr(), c.tabs) << "the topic table's tabs";
        EXPECT_TRUE(topic->hidesBottomBarWhenPushed());
    }
}

TEST_F(CropDetailVCTest, TheTilesStandInTwoRowsOfFiveAndFour) {
    writePage(1, page(1, 1));
    auto vc = open();
    // g is the height of the tile grid, 140 parts in 568 of the screen height: about 164.4 at 667.
    // The header is 16 higher, with the grid starting at 8, which leaves 8 above and 8 below.
    const double W = 375, g = 667.0 * 140 / 568;
    EXPECT_DOUBLE_EQ(vc->tableView()->tableHeaderView()->frame().height(), g + 16);
    EXPECT_EQ(vc->groupCollectionView()->frame(), Rect(0, 8, W, g));
    ASSERT_EQ(vc->groupCollectionView()->numberOfItemsInSection(0), 9u);
    // Where the layout has no attributes for a position, an empty rectangle comes back, so the
    // size check fails cleanly instead of a null pointer being followed.
    auto at = [&](size_t n) {
        auto attributes = vc->groupCollectionView()->layoutAttributesForItemAtIndexPath(IndexPath(0, n));
        return attributes ? attributes->frame : Rect();
    };
    // Each tile is 375 / 6 = 62.5 wide and 70 high. The first begins at 5, so the second row
    // begins at 5 + 70 + 2 = 77. Comparing positions 4 and 5 finds the break after the fifth tile.
    EXPECT_EQ(at(0).size, Size(W / 6, 70));
    EXPECT_EQ(at(0).origin, Point(5, 5));
    EXPECT_DOUBLE_EQ(at(4).minY(), at(0).minY());
    EXPECT_DOUBLE_EQ(at(5).minY(), at(0).maxY() + 2);
    EXPECT_DOUBLE_EQ(at(8).minY(), at(5).minY());
}

// --- removing an advertisement ---

TEST_F(CropDetailVCTest, OnlyAnAdvertisementOfThisListLeavesIt) {
    writePage(
        1, Json::array({article(1, 1, 5), advertisement(0, "http://127.0.0.1/ad.html"), article(2, 1, 5)}));
    auto vc = open();
    // A row of another screen's table.
    auto other = View::create<TableView>(Rect(0, 0, 375, 300));
    // This cell belongs to no row of the page, and the notification names another table as its
    // holder. The notice goes through the shared centre, so the page also hears about removals
    // meant for other lists and must ignore them.
    auto foreign = std::make_shared<TableViewCell>();
    NotificationCenter::defaultCenter().post(notification::kDeleCurrentRow,
                                             {{"CurrentCell", foreign}, {"baseClass", other}});
    // A cell of this table whose holder is no table.
    auto ownCell = rowCell(*vc, 1);
    NotificationCenter::defaultCenter().post(notification::kDeleCurrentRow,
                                             {{"CurrentCell", ownCell}, {"baseClass", View::create<View>()}});
    // Lets any work that the two notices may have queued run before the counts are compared, so a
    // delayed removal could not slip past.
    ui().runUntilIdle();
    EXPECT_EQ(vc->dataSouce().size(), 3u);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3u);

    // The advertisement's own "不感兴趣" panel takes its row out.
    auto ad = std::dynamic_pointer_cast<ArticleListAdBigImageCell>(ownCell);
    // ownCell was fetched before the two ignored notices and is still the cell of row 1, the
    // advertisement; the cast reaches its panel.
    ASSERT_TRUE(ad);
    ad->showDelView();
    ui().tap(ad->adView());
    ui().runUntilIdle();
    // The model and the table must shrink together, for a table whose row count differs from its
    // data would fail on the next access. Article 2 moves from index 2 to 1, which shows that the
    // middle row went and not a neighbour.
    ASSERT_EQ(vc->dataSouce().size(), 2u);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 2u);
    EXPECT_EQ(vc->dataSouce()[1]->artId, "2");
}

// --- the tiles' resource ---

TEST(MenuModelTest, TheResourceFileHoldsTheNineTopicsWithDrawnImages) {
    // Uses the real resource and not a sample, so a renamed topic, a changed order or an image
    // name that can't be resolved fails here. The order counts because a tile's position sets the
    // tag it opens with.
    const auto tiles = MenuModel::WithObjectTomodel(MenuModel::resourceArray());
    std::vector<std::string> names;
    for (const auto& tile : tiles) {
        names.push_back(tile->name);
        EXPECT_TRUE(Image::named(tile->imageUrl)) << tile->imageUrl;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"病害", "虫害", "草害", "缺素", "施肥方案", "土壤修复",
                                               "生理胁迫", "疑难杂症", "种苗大全"}));
}

TEST(MenuModelTest, EntriesThatAreNoDictionaryAreSkippedAndMissingKeysReadEmpty) {
    // Only the plain text "x" is skipped. The title 3 is not text and reads as empty, and the
    // empty object still makes a tile with both fields empty, so four entries give three tiles.
    const Json array = Json::parse(R"([{"title":"病害","imageName":"a"},"x",{"title":3},{}])");
    const auto tiles = MenuModel::WithObjectTomodel(array);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->name, "病害");
    EXPECT_EQ(tiles[0]->imageUrl, "a");
    EXPECT_EQ(tiles[1]->name, "");
    EXPECT_EQ(tiles[2]->imageUrl, "");
    // An object in place of the outer array is accepted and yields no tiles.
    EXPECT_TRUE(MenuModel::WithObjectTomodel(Json::object()).empty());
}
