// The home screen against the sample server and a real store file: the menu decision on each
// appearance, the signed-out grid, the advertisements and the pushes of its taps.

#include <gtest/gtest.h>

#include "app/main_advertising_model.h"
#include "app/view_controller.h"
#include "app/yy_cycle_scroll_view.h"
#include "common/item_btn_view.h"
#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

// These tests run the real home screen through sign-in, sign-out, refused answers and loss of the
// network, and check the grid shown, the rows stored and the requests made. A test first sets the
// session, the stored rows and the server's reply, then shows the screen and runs the loop until
// the answer has been handled. menuPages() reads the signed-in menu, outLoginGridShows() tells
// whether the signed-out grid has its place, and storedNames() reads the store. The session lives
// both in the shared RequestManager and in the user defaults, and several tests check that the two
// agree.
const char* const kFavPath = "/api/pub/user/userfav.ashx";
const char* const kAdPath = "/ashx/ad/ad_Send.ashx";

class HomeScreenTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        // The home screen also asks for advertisements. An empty list is the default answer, so
        // tests about crops need not set one.
        server().setReply(kAdPath, "listsy", R"({"code":200,"datas":[]})");
    }
    void TearDown() override {
        // A forced status outlives the test that set it. Clearing it here also covers a test that
        // stops early at a failed ASSERT.
        Reachability::shared().clearForcedStatus();
        AppScreenTest::TearDown();
    }

    // Fills both places that hold the session. "uid" and "UID" are two separate entries that
    // differ only in case: the first holds the key that goes to the server as the parameter "key".
    void signIn(const std::string& key) {
        UserDefaults::standard().setObject_forKey(key, "uid");
        UserDefaults::standard().setObject_forKey("77", "UID");
        manager().setUid(key);
        manager().setUID("77");
    }
    // A new home screen, shown as right after a sign-in (its crops come from the server), until its
    // menu is built.
    void showHomeRightAfterSignIn() {
        home_ = ViewControllerBase::create<ViewController>();
        nav_ = ViewControllerBase::create<NavigationController>(home_);
        home_->loadViewIfNeeded();
        // Set before the launch, so the refresh is already in place when the screen first appears.
        home_->setIsRefresh("YES");
        launch(nav_);
        // A menu exists even for a list of no crops, where it holds 更多 alone. A reply that leads
        // to the signed-out grid would make this wait time out.
        waitUntil([&] { return home_->menuView() != nullptr; });
    }
    // Writes rows as an earlier run would have left them; it has to come before the screen is
    // shown. Ids start at 1 while image numbers start at 0.
    void storeCrops(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            auto row = context_->insertNewObject<MainInterfaceListModel>();
            row->setName(names[i]);
            row->setImageName("plant_icon/" + std::to_string(i) + ".png");
            row->setCropId(std::to_string(i + 1));
        }
        ASSERT_TRUE(context_->save());
    }
    // A followed-crops reply of n crops named 作物1….
    static std::string favReply(size_t n, int code = 200) {
        // Starting from an array makes n = 0 send an empty list and not null.
        Json datas = Json::array();
        for (size_t i = 1; i <= n; ++i)
            datas.push_back(
                {{"CropID", i}, {"Name", "作物" + std::to_string(i)}, {"ImgUrls", "plant_icon/x.png"}});
        return Json{{"code", code}, {"datas", datas}}.dump();
    }

    // Each call makes a new screen and a new window over the same store and session, so a second
    // call within a test acts like another launch of the app.
    std::shared_ptr<ViewController> showHome(Size screen = {375, 667}) {
        home_ = ViewControllerBase::create<ViewController>();
        nav_ = ViewControllerBase::create<NavigationController>(home_);
        launch(nav_, screen);
        return home_;
    }
    // Leaves the screen and comes back.
    void appearAgain() {
        // Pushing a blank screen and popping it makes the same home screen disappear and appear
        // again. An idle loop does not mean that the server has answered, so callers that expect
        // an answer wait for it themselves.
        nav_->pushViewController(ViewControllerBase::create<ViewControllerBase>(), false);
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
    // The tile titles of each page of the shown menu.
    std::vector<std::vector<std::string>> menuPages() const {
        std::vector<std::vector<std::string>> out;
        auto menu = home_->menuView();
        // No menu gives an empty result, which lets a wait poll this before the menu is built.
        if (!menu) return out;
        for (long p = 0; p < menu->pageControl()->numberOfPages(); ++p) {
            std::vector<std::string> titles;
            for (const auto& tile : menu->scrollView()->viewWithTag(100 + static_cast<int>(p))->subviews())
                titles.push_back(std::static_pointer_cast<ItemBtnView>(tile)->titleLabel()->text());
            out.push_back(titles);
        }
        return out;
    }
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        // Asks the store afresh, so the result shows what was written and not what the screen
        // holds. A failed fetch gives an empty list, and a row without a name gives an empty
        // string.
        const auto rows = context_->executeFetchRequest(FetchRequest("MainInterfaceListModel"));
        if (rows)
            for (const auto& row : *rows) names.push_back(row->valueForKey("name").value_or(""));
        return names;
    }
    // The grid must be attached and visible and there must be no signed-in menu, so the two grids
    // showing together counts as a failure.
    bool outLoginGridShows() const {
        auto grid = home_->MenuOutLoginView();
        return grid && grid->superview() && !grid->isHidden() && !home_->menuView();
    }
    // Counts over the whole test, not since the last call. Tests that loop over cases remember the
    // count beforehand and compare with it.
    size_t favRequests() { return server().requestsTo(kFavPath, "ufavcrop").size(); }

    std::shared_ptr<ViewController> home_;
    std::shared_ptr<NavigationController> nav_;
};

TEST_F(HomeScreenTest, WithoutAKeyTheFixedGridShowsAndTheUserIsSignedOutAgain) {
    // The manager still holds a session, but the defaults have no "uid". The missing key decides,
    // and the screen then clears what is left in both places, together with the unread count.
    manager().setUid("stale");
    manager().setUID("9");
    UserDefaults::standard().setObject_forKey("9", "UID");
    VKUnreadMessagesManager::shareUnreadMessageManager()->setUnReadCount(4);
    showHome();
    ASSERT_TRUE(outLoginGridShows());
    std::vector<std::string> titles;
    for (const auto& tile : home_->MenuOutLoginView()->subviews())
        if (auto item = std::dynamic_pointer_cast<ItemBtnView>(tile)) {
            titles.push_back(item->titleLabel()->text());
            // The title has already been added, hence the - 1: 水稻 is the first and has tag 200, 更多
            // the seventh with 206.
            EXPECT_EQ(item->tag(), 200 + static_cast<int>(titles.size()) - 1);
        }
    EXPECT_EQ(titles, (std::vector<std::string>{"水稻", "葡萄", "黄瓜", "苹果", "番茄", "火龙果", "更多"}));
    EXPECT_FALSE(manager().uid());
    EXPECT_FALSE(manager().UID());
    EXPECT_FALSE(UserDefaults::standard().stringForKey("uid"));
    EXPECT_FALSE(UserDefaults::standard().stringForKey("UID"));
    EXPECT_EQ(VKUnreadMessagesManager::shareUnreadMessageManager()->unReadCount(), 0);

    // Every appearance builds a fresh grid in place of the last one, and never asks the server.
    auto first = home_->MenuOutLoginView();
    appearAgain();
    // The old grid must also have left its superview, or grids would pile up with every return to
    // the screen.
    EXPECT_NE(home_->MenuOutLoginView(), first);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(favRequests(), 0u);
}

TEST_F(HomeScreenTest, TheSignedOutGridLaysItsTilesOutInTwoRows) {
    showHome({320, 568});
    auto grid = home_->MenuOutLoginView();
    ASSERT_TRUE(grid);
    // The grid starts 8 below the carousel, which takes a quarter of the height: 568 / 4 + 8 =
    // 150.
    EXPECT_EQ(grid->frame(), Rect(0, 568.0 / 4 + 8, 320, 165));
    // 42.8, the same width as in the signed-in menu. The rows differ: tiles here are 80 high and
    // the second row starts at 80.
    const double w = (320 - 26 - 80) / 5.0;
    // The two ends of the first row and the first two tiles of the second. Tag 206 stands at 13 +
    // 42.8 + 20 = 75.8.
    const struct {
        int tag;
        double x, y;
    } tiles[] = {{200, 13, 2}, {204, 13 + 4 * (w + 20), 2}, {205, 13, 80}, {206, 13 + w + 20, 80}};
    for (const auto& t : tiles) {
        const Rect frame = grid->viewWithTag(t.tag)->frame();
        EXPECT_NEAR(frame.minX(), t.x, 1e-9) << t.tag;
        EXPECT_NEAR(frame.minY(), t.y, 1e-9) << t.tag;
        EXPECT_NEAR(frame.width(), w, 1e-9) << t.tag;
        EXPECT_NEAR(frame.height(), 80, 1e-9) << t.tag;
    }
    EXPECT_EQ(home_->pageControl()->numberOfPages(), 1);
}

TEST_F(HomeScreenTest, AfterASignInTheServersCropsReplaceTheStoredRows) {
    // A row that the server's answer does not contain, so it has to be gone from both the grid and
    // the store at the end.
    storeCrops({"旧作物"});
    signIn("key-1");
    // One name comes percent-encoded and the other as plain text; both must end up readable, as 小麦
    // and 番茄.
    server().setReply(
        kFavPath, "ufavcrop",
        R"({"code":200,"datas":[{"CropID":41,"Name":"%E5%B0%8F%E9%BA%A6","ImgUrls":"plant_icon/xiaomai.png"},)"
        R"({"CropID":3,"Name":"番茄","ImgUrls":"plant_icon/fanqie.png"}]})");
    home_ = ViewControllerBase::create<ViewController>();
    nav_ = ViewControllerBase::create<NavigationController>(home_);
    home_->loadViewIfNeeded();
    // Posted after the view is loaded and before the window is launched, so the refresh is known
    // at the first appearance.
    NotificationCenter::defaultCenter().post(notification::kRequestMainVCRefreshData, {{"isRefresh", "YES"}});
    launch(nav_);
    // The stored row alone would give two tiles, 旧作物 and 更多. Three tiles can only come from the
    // answer.
    waitUntil([&] { return !menuPages().empty() && menuPages()[0].size() == 3; });
    EXPECT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"小麦", "番茄", "更多"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"小麦", "番茄"}));
    ASSERT_EQ(favRequests(), 1u);
    EXPECT_EQ(server().requestsTo(kFavPath, "ufavcrop")[0].param("key"), "key-1");
    EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "key-1");

    // Leaving the screen ends the sign-in's refresh; the next answer still replaces a grid it differs
    // from, and one that holds the same crops writes nothing.
    server().setReply(kFavPath, "ufavcrop", favReply(5));
    appearAgain();
    waitUntil([&] { return favRequests() == 2; });
    waitUntil([&] { return !menuPages().empty() && menuPages()[0].size() == 6; });
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"作物1", "作物2", "作物3", "作物4", "作物5"}));
    // The counter is read before the third request, whose reply is the same five crops. Comparing
    // names alone would not reveal a rewrite of equal rows.
    const uint64_t changes = manager().homeGridChangeCount();
    appearAgain();
    // The request having reached the server does not mean that its answer has been handled.
    // Waiting for nothing in flight and then for an idle loop gives a needless write the time to
    // happen.
    waitUntil([&] { return favRequests() == 3 && platform::HttpClient::shared().inFlightCount() == 0; });
    ui().runUntilIdle();
    EXPECT_EQ(menuPages()[0].size(), 6u);
    EXPECT_EQ(manager().homeGridChangeCount(), changes) << "the same crops are not written again";
}

TEST_F(HomeScreenTest, CropsThatComeAfterTheLoginEndedAreNotShown) {
    // The key check signs the user out while the followed crops are on their way: neither their
    // reply nor the stored crops of that login show, the signed-out grid does.
    storeCrops({"水稻", "玉米"});
    for (const bool replyComes : {true, false}) {
        SCOPED_TRACE(replyComes ? "a reply" : "no reply");
        // A key of its own for each case: the last case's answer, still on its way, stays late.
        signIn(replyComes ? "key-1" : "key-2");
        if (replyComes)
            server().setReply(kFavPath, "ufavcrop", favReply(3));
        else
            server().setReply(kFavPath, "ufavcrop", sampleserver::Reply{503, "busy"});
        // The count from the earlier case is kept, so that the wait below sees this case's own
        // request.
        const size_t asked = favRequests();
        // Replies are held before the screen appears. That fixes the order: the request arrives,
        // the user is signed out, and only then does the answer come.
        server().holdReplies(true);
        showHome();
        waitUntil([&] { return favRequests() == asked + 1; });
        manager().setUid(std::nullopt);
        // setUid alone is followed by saveUid so that the stored session ends as well as the one
        // in memory.
        manager().saveUid();
        server().holdReplies(false);
        // Waits for either grid, so that a wrong menu fails at the checks below and not as a
        // timeout.
        waitUntil([&] { return outLoginGridShows() || home_->menuView(); });
        ui().runUntilIdle();
        EXPECT_TRUE(outLoginGridShows());
        EXPECT_TRUE(menuPages().empty());
    }
}

// A's crops are A's: once A's sign-in has ended, B sees B's own list or the signed-out grid, never
// A's, also when B's list does not come.
TEST_F(HomeScreenTest, TheNextAccountNeverSeesTheCropsOfTheSignInBefore) {
    struct Case {
        const char* what;
        bool signedOutBetween;
        bool offline;
    };
    // Two ways for A's session to end, times two ways for B to get no list of its own.
    const Case cases[] = {
        {"signed out, then B's list refused", true, false},
        {"signed out, then B offline", true, true},
        {"B signs in over A, B's list refused", false, false},
        {"B signs in over A, B offline", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A signs in, and the home screen shows and stores A's crops.
        manager().setUid(std::string("key-a"));
        manager().setUID(std::string("10001"));
        manager().saveUid();
        server().setReply(kFavPath, "ufavcrop", favReply(2));
        showHomeRightAfterSignIn();
        // Confirms that A's crops are really on screen first; otherwise their absence later would
        // prove nothing.
        ASSERT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"作物1", "作物2", "更多"}}));

        if (c.signedOutBetween) {
            manager().setUid(std::nullopt);
            manager().setUID(std::nullopt);
            manager().saveUid();
            // The screen has to appear once while nobody is signed in, so that it takes the
            // sign-out in before B arrives.
            appearAgain();
            ASSERT_TRUE(outLoginGridShows());
        }
        manager().setUid(std::string("key-b"));
        manager().setUID(std::string("20002"));
        manager().saveUid();
        server().setReply(kFavPath, "ufavcrop", R"({"code":500})");
        if (c.offline) Reachability::shared().forceStatus(Reachability::Status::NotReachable);
        const size_t asked = favRequests();
        // The same screen object comes back, still holding what it showed before, so A's menu has
        // to be taken down and not merely left unbuilt.
        appearAgain();
        // B's list has been answered and handled (or, offline, never asked for).
        waitUntil([&] {
            return c.offline ||
                   (favRequests() == asked + 1 && platform::HttpClient::shared().inFlightCount() == 0);
        });
        ui().runUntilIdle();
        EXPECT_TRUE(outLoginGridShows());
        EXPECT_TRUE(menuPages().empty());
        // A's rows must leave the store too, or a later launch could show them to B.
        EXPECT_TRUE(storedNames().empty());
        // B stays signed in although the signed-out grid shows: a missing list is not a sign-out.
        EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "key-b");
        // The next case begins with A's sign-in, which needs the network again.
        Reachability::shared().clearForcedStatus();
    }
}

// Without a refresh "YES" the server's answer still replaces a stored grid it differs from.
TEST_F(HomeScreenTest, ARefreshOtherThanYesStoresAnAnswerThatDiffers) {
    storeCrops({"水稻", "玉米"});
    signIn("key-1");
    server().setReply(kFavPath, "ufavcrop", favReply(3));
    showHome();
    NotificationCenter::defaultCenter().post(notification::kRequestMainVCRefreshData, {{"isRefresh", "NO"}});
    EXPECT_EQ(home_->isRefresh(), "NO");
    // A notification without the value clears the flag; it does not keep the "NO" from before.
    NotificationCenter::defaultCenter().post(notification::kRequestMainVCRefreshData);
    EXPECT_FALSE(home_->isRefresh());
    // The stored grid has three tiles, two crops and 更多, so four tiles mark the server's answer.
    waitUntil([&] { return !menuPages().empty() && menuPages()[0].size() == 4; });
    EXPECT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"作物1", "作物2", "作物3", "更多"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"作物1", "作物2", "作物3"}));
}

// The first read after a sign-in is refused; a crop followed then (from 更多) is the grid's one row.
// The next appearance's answer holds every followed crop: it replaces that grid, on screen and in the
// store, so a launch offline shows them too.
TEST_F(HomeScreenTest, AGridThatHadNoAnswerTakesTheNextOne) {
    manager().setUid(std::string("key-1"));
    manager().setUID(std::string("77"));
    manager().saveUid();
    server().setReply(kFavPath, "ufavcrop", R"({"code":500})");
    showHome();
    waitUntil([&] { return favRequests() == 1 && platform::HttpClient::shared().inFlightCount() == 0; });
    ui().runUntilIdle();
    EXPECT_TRUE(outLoginGridShows());
    // Adds the crop through the manager, without a reply from the server. The read that was
    // refused stays owed, so this single row must not pass for the complete list.
    manager().addFollowedCropToHomeGrid(std::string("6"), std::string("辣椒"),
                                        std::string("plant_icon/x.png"));

    server().setReply(kFavPath, "ufavcrop", favReply(5));
    appearAgain();
    waitUntil([&] { return !menuPages().empty() && menuPages()[0].size() == 6; });
    EXPECT_EQ(menuPages(),
              (std::vector<std::vector<std::string>>{{"作物1", "作物2", "作物3", "作物4", "作物5", "更多"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"作物1", "作物2", "作物3", "作物4", "作物5"}));
    EXPECT_FALSE(manager().homeGridReadOwed());

    Reachability::shared().forceStatus(Reachability::Status::NotReachable);
    // Offline, the grid comes from the store without a request, so there is nothing to wait for.
    // Five stored crops and 更多 make six tiles.
    showHome();
    EXPECT_EQ(menuPages()[0].size(), 6u);
}

// The home tab is in front when the network comes back: the read owed to its grid is made then (as
// the application delegate makes it, with no screen waiting for it), and its answer shows on the
// grid in front at once, not only once the user has left the tab and come back.
TEST_F(HomeScreenTest, TheOwedReadMadeWhenTheNetworkIsBackReachesTheGridInFront) {
    manager().setUid(std::string("key-1"));
    manager().setUID(std::string("77"));
    manager().saveUid();
    server().setReply(kFavPath, "ufavcrop", R"({"code":500})");
    showHome();
    waitUntil([&] { return favRequests() == 1 && platform::HttpClient::shared().inFlightCount() == 0; });
    ui().runUntilIdle();
    ASSERT_TRUE(outLoginGridShows());
    // The refused answer leaves the read owed, and this is the state that readOwedHomeGrid() acts
    // on.
    ASSERT_TRUE(manager().homeGridReadOwed());

    server().setReply(kFavPath, "ufavcrop", favReply(3));
    // Called on the manager while the screen stays where it is, with no new appearance. The menu
    // can therefore change only if the answer reaches the screen already showing.
    manager().readOwedHomeGrid();
    // Both conditions are needed: the first says that the answer was taken, the second that the
    // screen has built its menu from it.
    waitUntil([&] { return !manager().homeGridReadOwed() && !menuPages().empty(); });
    ui().runUntilIdle();
    EXPECT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"作物1", "作物2", "作物3", "更多"}}));
    EXPECT_FALSE(outLoginGridShows());
}

TEST_F(HomeScreenTest, EveryPageOfTheFollowedCropsEndsWithMore) {
    struct Case {
        size_t crops;
        std::vector<size_t> pageSizes;
    };
    // Each page has room for nine crops and 更多, so 19 crops give 10, 10 and 2 tiles. The cases
    // share one store, so each list must also replace the rows of the case before.
    const Case cases[] = {{0, {1}}, {9, {10}}, {10, {10, 2}}, {19, {10, 10, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.crops) + " crops");
        signIn("key-1");
        server().setReply(kFavPath, "ufavcrop", favReply(c.crops));
        showHomeRightAfterSignIn();
        auto pages = menuPages();
        ASSERT_EQ(pages.size(), c.pageSizes.size());
        // Runs on across the pages to check the order as well: with ten crops, page one holds 1 to
        // 9 and page two begins with 作物10.
        size_t crop = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            ASSERT_EQ(pages[p].size(), c.pageSizes[p]);
            EXPECT_EQ(pages[p].back(), "更多");
            // Stops before the last tile, which is 更多 and not a crop.
            for (size_t t = 0; t + 1 < pages[p].size(); ++t)
                EXPECT_EQ(pages[p][t], "作物" + std::to_string(++crop));
        }
        EXPECT_EQ(crop, c.crops);
        // 更多 belongs to the menu and is not stored as a row.
        EXPECT_EQ(storedNames().size(), c.crops);
    }
}

TEST_F(HomeScreenTest, ACode200WithAnEmptyStoreFillsTheStoreFromTheReply) {
    signIn("key-1");
    server().setReply(kFavPath, "ufavcrop", favReply(2));
    showHome();
    // No refresh was asked for here and the store is empty, so a menu can only come from the
    // reply.
    waitUntil([&] { return home_->menuView() != nullptr; });
    EXPECT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"作物1", "作物2", "更多"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"作物1", "作物2"}));
}

// Only the server's −100 signs out; a failed request or an offline start with an empty store shows
// the fixed grid and keeps the key.
TEST_F(HomeScreenTest, OnlyTheServersRefusalSignsOut) {
    struct Case {
        const char* what;
        // Sets the server's reply for the case. The offline case leaves it alone, since no request
        // is made there.
        std::function<void(sampleserver::SampleServer&)> arrange;
        bool offline;
        bool signedOut;
    };
    // A code sent as the text "200" counts as a failure, not as success. The refused key stands
    // last and is the one case that ends the session.
    const Case cases[] = {
        {"HTTP failure",
         [](auto& s) {
             s.setReply(kFavPath, "ufavcrop", sampleserver::Reply{500, "oops"});
         },
         false, false},
        {"not JSON", [](auto& s) { s.setReply(kFavPath, "ufavcrop", "<html>"); }, false, false},
        {"other code", [](auto& s) { s.setReply(kFavPath, "ufavcrop", R"({"code":500})"); }, false, false},
        {"code as text", [](auto& s) { s.setReply(kFavPath, "ufavcrop", R"({"code":"200","datas":[]})"); },
         false, false},
        {"offline", [](auto&) {}, true, false},
        {"refused key", [](auto& s) { s.setReply(kFavPath, "ufavcrop", R"({"code":-100})"); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signIn("key-1");
        c.arrange(server());
        if (c.offline) Reachability::shared().forceStatus(Reachability::Status::NotReachable);
        // Requests of the earlier cases are still counted, so each case checks the difference: one
        // more when online, none when offline.
        const size_t before = favRequests();
        showHome();
        waitUntil([&] { return home_->MenuOutLoginView() != nullptr; });
        EXPECT_TRUE(outLoginGridShows());
        EXPECT_EQ(favRequests(), before + (c.offline ? 0 : 1));
        // A refusal has to clear the key in the defaults and in the manager. Any other failure
        // must leave both as signIn() set them.
        if (c.signedOut) {
            EXPECT_FALSE(UserDefaults::standard().stringForKey("uid"));
            EXPECT_FALSE(manager().uid());
        } else {
            EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "key-1");
            EXPECT_EQ(manager().uid(), "key-1");
            EXPECT_EQ(manager().UID(), "77");
        }
        Reachability::shared().clearForcedStatus();
    }
}

TEST_F(HomeScreenTest, AFailedRequestOrOfflineStartShowsTheStoredCrops) {
    storeCrops({"苹果"});
    signIn("key-1");
    server().setReply(kFavPath, "ufavcrop", sampleserver::Reply{500, "oops"});
    showHome();
    // After the HTTP 500 the screen falls back to the stored row, where an empty store would give
    // the signed-out grid.
    waitUntil([&] { return home_->menuView() != nullptr; });
    EXPECT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"苹果", "更多"}}));

    Reachability::shared().forceStatus(Reachability::Status::NotReachable);
    showHome();
    EXPECT_EQ(menuPages(), (std::vector<std::vector<std::string>>{{"苹果", "更多"}}));
    // Still the one request from the first launch: the offline start asked for nothing.
    EXPECT_EQ(favRequests(), 1u);
}

TEST_F(HomeScreenTest, TheServersAdvertisementsFillTheCarouselWithTheirCovers) {
    // A complete address on the sample server, which the page must use unchanged.
    const std::string cover = baseUrl() + "/static/upload/ad/a.jpg";
    server().setReply(
        kAdPath, "listsy",
        R"({"code":200,"datas":[{"AdId":1,"cover":")" + cover + R"("},{"AdId":2,"cover":"x"}]})");
    showHome();
    waitUntil([&] { return home_->cycleScrollView()->totalPageCount() == 2; });
    EXPECT_TRUE(home_->isNetWork());
    // Index 1 of the content views holds the first advertisement here, as the check of its cover
    // shows.
    auto page = std::dynamic_pointer_cast<ImageView>(home_->cycleScrollView()->contentViews()[1]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->imageURL(), cover);
    // The carousel is as wide as the screen and a quarter of its height.
    EXPECT_EQ(page->frame().size, Size(375, 667.0 / 4));
    EXPECT_EQ(page->contentMode(), ContentMode::ScaleAspectFill);
}

TEST_F(HomeScreenTest, WithoutAdvertisementsTheLocalImagesShow) {
    struct Case {
        const char* what;
        std::string reply;
        bool offline;
        long pages;
    };
    // The three local images step in for an empty list with code 200 and for a missing network. A
    // code of 300 leaves the carousel empty, and the advertisement sent along with it is not
    // shown.
    const Case cases[] = {
        {"empty list", R"({"code":200,"datas":[]})", false, 3},
        {"offline", R"({"code":200,"datas":[]})", true, 3},
        {"code not 200: stays empty", R"({"code":300,"datas":[{"AdId":1}]})", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().setReply(kAdPath, "listsy", c.reply);
        if (c.offline) Reachability::shared().forceStatus(Reachability::Status::NotReachable);
        // Taken before the launch, so that the wait below is not met by a request of an earlier
        // case.
        const size_t before = server().requestsTo(kAdPath, "listsy").size();
        showHome();
        if (!c.offline) {
            // The request reached the server; then its answer reaches the screen.
            waitUntil([&] { return server().requestsTo(kAdPath, "listsy").size() > before; });
            waitUntil(allRequestsAnswered);
        }
        ui().runUntilIdle();
        EXPECT_EQ(home_->cycleScrollView()->totalPageCount(), c.pages);
        EXPECT_FALSE(home_->isNetWork());
        // With no pages there is no content view to look at.
        if (c.pages) {
            auto page = std::dynamic_pointer_cast<ImageView>(home_->cycleScrollView()->contentViews()[1]);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->imageName(), "advertising1");
        }
        Reachability::shared().clearForcedStatus();
    }
}

TEST_F(HomeScreenTest, ThePageStacksCarouselMenuBannerAndHelpStrip) {
    showHome({320, 568});
    EXPECT_EQ(home_->scrollView()->frame(), Rect(0, 0, 320, 468));
    // 142 is the carousel's quarter of 568, 140 the banner and the help strip at 70 each. The sum
    // of 478 is 10 more than the visible 468, so the page can scroll even on this small screen.
    EXPECT_EQ(home_->scrollView()->contentSize(), Size(320, 142 + 16 + 165 + 140 + 10 + 5));
    EXPECT_EQ(home_->cycleScrollView()->frame(), Rect(0, 0, 320, 142));
    EXPECT_TRUE(ui().exists(Query::text("快速提问")));
    EXPECT_TRUE(ui().exists(Query::text("农药百科")));
    EXPECT_TRUE(ui().exists(Query::text("真假查询")));
    auto banner = ui().find(Query::className("QuickAskView"));
    ASSERT_TRUE(banner);
    // The banner starts at 142 + 16 + 165 = 323 and the help strip directly below it, at 393.
    EXPECT_EQ(banner->frame(), Rect(0, 142 + 16 + 165, 320, 70));
    auto help = ui().find(Query::className("MainHelpView"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->frame(), Rect(0, 142 + 16 + 165 + 70, 320, 70));
}

// Registers blank screens under the names that the home screen opens, and notes each name with the
// properties passed. The tests can so check a push without building the real screen.
class Opened {
  public:
    void record(const std::string& name) {
        // The closure keeps a pointer to this object, so it has to live as long as a registered
        // name may still be opened.
        ClassRegistry::registerClass(name, [this, name](const Json& properties) {
            screens.emplace_back(name, properties);
            return ViewControllerBase::create<ViewControllerBase>();
        });
    }
    std::vector<std::pair<std::string, Json>> screens;
};

TEST_F(HomeScreenTest, TapsPushTheirScreensWithTheTabBarHidden) {
    Opened opened;
    for (const char* name :
         {"CropDetailVC", "SelectCropVC", "ChooseGroupVC", "PesticideScienceVC", "QueryVC"})
        opened.record(name);
    showHome();
    // Taps, checks the pushed screen and goes back, so that each tap starts from the home screen
    // alone on the stack. The flag that hides the tab bar must be on the pushed screen and not on
    // home, or the bar would stay away after the return.
    auto tapAndReturn = [&](const std::shared_ptr<View>& view) {
        ui().tap(view);
        ASSERT_EQ(nav_->viewControllers().size(), 2u);
        EXPECT_TRUE(nav_->hidesBottomBar()) << "no tab bar on the pushed screen";
        EXPECT_TRUE(nav_->topViewController()->hidesBottomBarWhenPushed())
            << "the pushed screen carries the flag";
        EXPECT_FALSE(home_->hidesBottomBarWhenPushed());
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        EXPECT_FALSE(nav_->hidesBottomBar()) << "the tab bar is back on the home screen";
    };
    // Tag 204 is the fifth tile, 番茄, and 206 is 更多.
    tapAndReturn(home_->MenuOutLoginView()->viewWithTag(204));
    tapAndReturn(home_->MenuOutLoginView()->viewWithTag(206));
    // The transparent buttons over the banner and the two halves of the help strip, in that order.
    auto buttons = ui().findAll(Query::className("Button").within(home_->scrollView()));
    ASSERT_EQ(buttons.size(), 3u);
    for (const auto& button : buttons) tapAndReturn(button);
    // Two tiles and three buttons, recorded in the order tapped.
    ASSERT_EQ(opened.screens.size(), 5u);
    EXPECT_EQ(opened.screens[0].first, "CropDetailVC");
    // The signed-out grid passes the crop id as a number, 29, while the signed-in menu below
    // passes it as text, "3".
    EXPECT_EQ(opened.screens[0].second, (Json{{"titleName", "番茄"}, {"cropId", 29}}));
    EXPECT_EQ(opened.screens[1].first, "SelectCropVC");
    // The picker gets six ids, as many as the fixed grid has crops. The fifth, 29, is the one 番茄
    // opened with above.
    EXPECT_EQ(opened.screens[1].second, (Json{{"cropIdArr", {12, 2, 33, 1, 29, 27}}}));
    EXPECT_EQ(opened.screens[2].first, "ChooseGroupVC");
    EXPECT_EQ(opened.screens[3].first, "PesticideScienceVC");
    EXPECT_EQ(opened.screens[4].first, "QueryVC");

    // The signed-in menu: a crop opens its page, its "更多" the picker with nothing given.
    home_->jumpVCMethod_title("3", "番茄");
    home_->jumpVCMethod_title("155", "更多");
    ASSERT_EQ(opened.screens.size(), 7u);
    EXPECT_EQ(opened.screens[5].second, (Json{{"titleName", "番茄"}, {"cropId", "3"}}));
    EXPECT_EQ(opened.screens[6].first, "SelectCropVC");
    // An empty object and not null: the picker opens with no crops handed over, unlike from the
    // signed-out grid.
    EXPECT_EQ(opened.screens[6].second, Json::object());
}

}  // namespace
