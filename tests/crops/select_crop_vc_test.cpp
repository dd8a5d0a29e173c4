// The crop picker against the sample server: the class and crop requests, the followed ids, and
// following and unfollowing with their home-grid rows.

#include "crops/select_crop_vc.h"

#include "common/failure_hint.h"
#include "crops/circle_scenes.h"
#include "crops/crop_classify_child_list_cell.h"
#include "crops_fixture.h"
#include "platform/net/http_client.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "tests/support/scoped_offline.h"

using namespace platform;
using platform::testing::Query;

namespace {

constexpr const char* kClasses = "api/pub/cropclass.ashx/list.json";
constexpr const char* kFavourites = "api/pub/user/userfav.ashx/ufavcrop.json";

class SelectCropVCTest : public CropsScreenTest {
  protected:
    void SetUp() override {
        CropsScreenTest::SetUp();
        registerCircleScenes();
        // Class ids that differ from the fixed class 4, so a request for 4 can only be the fixed one.
        writeDataFile(kClasses, R"({"code":200,"datas":[{"ID":11,"Name":"%E7%B2%AE%E9%A3%9F","ParentID":0},
                                   {"ID":12,"Name":"蔬菜","ParentID":0}]})");
        writeDataFile(
            "api/pub/crop.ashx/list@clid=4.json",
            R"({"code":200,"datas":[{"ID":8,"Name":"苹果","Imgurls":"plant_icon/pingguo.png","ClassID":4},
                                              {"ID":9,"Name":"%E6%A2%A8","Imgurls":"plant_icon/li.png","ClassID":4}]})");
        writeDataFile(
            "api/pub/crop.ashx/list@clid=12.json",
            R"({"code":200,"datas":[{"ID":21,"Name":"番茄","Imgurls":"plant_icon/fanqie.png","ClassID":12}]})");
        writeDataFile(
            kFavourites,
            R"({"code":200,"datas":[{"CropID":9,"Name":"%E6%A2%A8","ImgUrls":"plant_icon/li.png"}]})");
        writeDataFile("api/pub/user/userfav.ashx/addfavcrop.json", R"({"code":200,"messge":"关注成功"})");
        writeDataFile("api/pub/user/userfav.ashx/refavcrop.json", R"({"code":"200","messge":"取消成功"})");
    }
    void signIn() {
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setUid(std::string("k&1"));
        manager->saveUid();
    }
    std::shared_ptr<SelectCropVC> open(std::vector<int64_t> ids = {}) {
        vc_ = ViewControllerBase::create<SelectCropVC>();
        vc_->setCropIdArr(std::move(ids));
        launch(vc_);
        return vc_;
    }
    void waitForCrops(size_t count) {
        waitUntil([&] { return vc_->rightDataSouce().size() == count && allRequestsAnswered(); });
        ui().runUntilIdle();
    }
    std::shared_ptr<Button> followButton(size_t row) {
        return std::dynamic_pointer_cast<Button>(
            vc_->rightTableView()->viewWithTag(SelectCropVC::kFollowButtonTag + static_cast<int>(row)));
    }
    std::vector<std::shared_ptr<MainInterfaceListModel>> homeGridRows() {
        auto rows = context_->executeFetchRequest(StoreReads::homeGrid());
        return rows ? objectsAs<MainInterfaceListModel>(*rows)
                    : std::vector<std::shared_ptr<MainInterfaceListModel>>{};
    }
    void addHomeGridRow(const std::string& cropId, const std::string& name) {
        auto row = context_->insertNewObject<MainInterfaceListModel>();
        row->setCropId(cropId);
        row->setName(name);
        ASSERT_TRUE(context_->save());
    }
    std::vector<sampleserver::RecordedRequest> favouriteRequests(const std::string& action) {
        return server().requestsTo("/api/pub/user/userfav.ashx", action);
    }

    std::shared_ptr<SelectCropVC> vc_;
};

TEST_F(SelectCropVCTest, LoadsTheClassesThenTheCropsOfTheFixedClassFour) {
    open();
    waitForCrops(2);
    EXPECT_EQ(vc_->title(), "作物");
    auto classes = server().requestsTo("/api/pub/cropclass.ashx", "list");
    ASSERT_EQ(classes.size(), 1u);
    auto crops = server().requestsTo("/api/pub/crop.ashx", "list");
    ASSERT_FALSE(crops.empty());
    // The first class's row asks for class 4, not for its own id 11.
    EXPECT_EQ(crops.front().param("clid"), "4");
    EXPECT_TRUE(ui().exists(Query::text("粮食").within(vc_->leftTableView())));
    EXPECT_TRUE(ui().exists(Query::text("苹果").within(vc_->rightTableView())));
    EXPECT_TRUE(ui().exists(Query::text("梨").within(vc_->rightTableView())));
    // The first class is marked; the followed crop 9 shows "已添加" on grey, the other "添加" on green.
    auto first =
        std::dynamic_pointer_cast<Button>(vc_->leftTableView()->viewWithTag(SelectCropVC::kClassButtonTag));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(followButton(0)->isSelected());
    EXPECT_EQ(followButton(0)->backgroundColor(), colorFromHex("#46bc62"));
    ASSERT_TRUE(followButton(1)->isSelected());
    EXPECT_EQ(followButton(1)->backgroundColor(), colorFromHex("#d0d1d3"));
    EXPECT_EQ(vc_->leftTableView()->width(), 2 * 375.0 / 5);
    EXPECT_EQ(vc_->rightTableView()->frame(), Rect(150, 0, 225, 667 - 60));

    // A tapped class asks for its own id and moves the mark.
    ui().tap(Query::text("蔬菜").within(vc_->leftTableView()));
    waitForCrops(1);
    EXPECT_EQ(server().requestsTo("/api/pub/crop.ashx", "list").back().param("clid"), "12");
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(ui().exists(Query::text("番茄").within(vc_->rightTableView())));
}

// Class 12 ("蔬菜") is chosen, then class 11 ("粮食") before 12's crops came: whichever reply comes
// first, and whether 12's brings crops or a failure, the crop list shows only the crops of class 11.
TEST_F(SelectCropVCTest, ALateReplyForAClassTheUserHasLeftChangesNothing) {
    writeDataFile(
        "api/pub/crop.ashx/list@clid=11.json",
        R"({"code":200,"datas":[{"ID":41,"Name":"小麦","Imgurls":"plant_icon/xiaomai.png","ClassID":11}]})");
    const struct {
        const char* what;
        bool leftFirst;  // the left class's reply comes before the chosen one's
        int leftStatus;  // HTTP status of the left class's reply
    } cases[] = {
        {"left class answers first", true, 200},
        {"chosen class answers first", false, 200},
        {"left class fails first", true, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearReplies();
        if (c.leftStatus != 200)
            server().setReplyWhen("/api/pub/crop.ashx", "list", "clid", "12", {c.leftStatus, "error"});
        open();
        waitForCrops(2);
        const size_t left = server().heldCount(), chosen = left + 1;
        server().holdReplies(true);
        ui().tap(Query::text("蔬菜").within(vc_->leftTableView()));
        ASSERT_TRUE(server().waitForHeld(left + 1));
        ui().tap(Query::text("粮食").within(vc_->leftTableView()));
        ASSERT_TRUE(server().waitForHeld(chosen + 1));
        EXPECT_EQ(server().requestsTo("/api/pub/crop.ashx", "list").back().param("clid"), "11");

        server().release(c.leftFirst ? left : chosen);
        waitUntil([] { return HttpClient::shared().inFlightCount() == 1; });
        ui().runUntilIdle();
        EXPECT_FALSE(ui().exists(Query::text("番茄"))) << "the left class's crops show under the chosen one";
        EXPECT_FALSE(failureHintIn(*vc_->view()));
        server().release(c.leftFirst ? chosen : left);
        waitUntil(allRequestsAnswered);
        ui().runUntilIdle();
        server().holdReplies(false);

        ASSERT_EQ(vc_->rightDataSouce().size(), 1u);
        EXPECT_EQ(vc_->rightDataSouce()[0]->name, "小麦");
        EXPECT_TRUE(ui().exists(Query::text("小麦").within(vc_->rightTableView())));
        EXPECT_FALSE(ui().exists(Query::text("番茄")));
        EXPECT_FALSE(failureHintIn(*vc_->view()));
        auto marked = std::dynamic_pointer_cast<Button>(
            vc_->leftTableView()->viewWithTag(SelectCropVC::kClassButtonTag));
        ASSERT_TRUE(marked);
        EXPECT_TRUE(marked->isSelected()) << "粮食 is the first class row";
    }
}

TEST_F(SelectCropVCTest, OpenedOfflineItSaysSoAndATapLoadsTheClassesOnline) {
    {
        testsupport::ScopedOffline offline;
        open();
        ui().runUntilIdle();
        EXPECT_TRUE(vc_->dataSouce().empty());
        ASSERT_TRUE(failureHintIn(*vc_->view()));
        EXPECT_EQ(failureHintIn(*vc_->view())->text(), "网络异常！");
    }
    ui().advance(1);
    ui().tap(Query::text("点击重试"));
    waitUntil([&] { return !vc_->dataSouce().empty() && allRequestsAnswered(); });
    ui().runUntilIdle();
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

TEST_F(SelectCropVCTest, TheFollowButtonReadsItsWholeTitleOnEveryWidth) {
    for (Size screen : {Size{320, 568}, Size{375, 667}, Size{414, 736}}) {
        SCOPED_TRACE(screen.width);
        vc_ = ViewControllerBase::create<SelectCropVC>();
        launch(vc_, screen);
        waitForCrops(2);
        for (size_t row : {size_t{0}, size_t{1}}) {
            auto button = followButton(row);
            ASSERT_TRUE(button);
            button->layoutIfNeeded();
            EXPECT_EQ(button->currentTitle(), row == 0 ? "添加" : "已添加");
            EXPECT_FALSE(button->titleLabel()->textLayout().truncated) << button->currentTitle();
            EXPECT_LE(button->titleLabel()->frame().maxX(), button->bounds().width());
        }
    }
}

TEST_F(SelectCropVCTest, FollowedCropsCarryTheKeyOnlyWhenSignedInAndMinusHundredKeepsTheOpenersIds) {
    writeDataFile(kFavourites, R"({"code":-100,"datas":[]})");
    open({8});
    waitForCrops(2);
    auto asked = favouriteRequests("ufavcrop");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].param("key"));
    EXPECT_EQ(vc_->cropIdArr(), std::vector<int64_t>{8});
    EXPECT_TRUE(followButton(0)->isSelected());

    // Signed in, the next appearance sends the key, and a list replaces the ids.
    signIn();
    writeDataFile(kFavourites, R"({"code":200,"datas":[{"CropID":9,"Name":"%E6%A2%A8","ImgUrls":"x.png"}]})");
    vc_->viewWillAppear(false);
    waitUntil([&] { return vc_->cropIdArr() == std::vector<int64_t>{9}; });
    EXPECT_EQ(favouriteRequests("ufavcrop").back().param("key"), "k&1");
}

// A read of the followed crops that the server refuses is no list of them: the follow marks shown
// stay (小麦 and 玉米 would show 添加), and the read is made again at the next appearance.
TEST_F(SelectCropVCTest, ARefusedReadOfTheFollowedCropsKeepsEveryMark) {
    signIn();
    open({8, 9});
    waitForCrops(2);
    ASSERT_EQ(vc_->cropIdArr(), std::vector<int64_t>{9});
    for (const char* refusal : {R"({"code":"500","message":"服务器繁忙"})", R"({"code":-1,"datas":[]})"}) {
        SCOPED_TRACE(refusal);
        writeDataFile(kFavourites, refusal);
        const size_t asked = favouriteRequests("ufavcrop").size();
        vc_->viewWillAppear(false);
        waitUntil([&] { return favouriteRequests("ufavcrop").size() == asked + 1 && allRequestsAnswered(); });
        ui().runUntilIdle();
        EXPECT_EQ(vc_->cropIdArr(), std::vector<int64_t>{9});
        EXPECT_TRUE(followButton(1)->isSelected()) << "梨 stays followed";
    }
}

// A follow and an unfollow the server accepted, each followed by a read of the followed crops that
// the server refuses: the marks are those after the acts, through a redraw, and a tap on a crop
// sends the act that undoes its mark, not the same act again.
TEST_F(SelectCropVCTest, AnAcceptedActIsInTheMarksThroughARefusedReadAfterIt) {
    signIn();
    open();
    waitForCrops(2);
    ASSERT_EQ(vc_->cropIdArr(), std::vector<int64_t>{9});
    writeDataFile(kFavourites, R"({"code":"500","message":"服务器繁忙"})");
    const size_t asked = favouriteRequests("ufavcrop").size();
    ui().tap(followButton(0));  // 苹果 followed
    waitUntil([&] { return favouriteRequests("ufavcrop").size() == asked + 1 && allRequestsAnswered(); });
    ui().runUntilIdle();
    ui().tap(followButton(1));  // 梨 unfollowed
    waitUntil([&] { return favouriteRequests("ufavcrop").size() == asked + 2 && allRequestsAnswered(); });
    ui().runUntilIdle();
    EXPECT_EQ(vc_->cropIdArr(), std::vector<int64_t>{8});

    // Redrawn (another appearance, whose read is refused too): the marks after the acts.
    vc_->viewWillAppear(false);
    waitUntil([&] { return favouriteRequests("ufavcrop").size() == asked + 3 && allRequestsAnswered(); });
    vc_->rightTableView()->reloadData();
    ui().runUntilIdle();
    EXPECT_TRUE(followButton(0)->isSelected()) << "苹果 shows 已添加";
    EXPECT_FALSE(followButton(1)->isSelected()) << "梨 shows 添加";

    ui().tap(followButton(0));
    waitUntil([&] { return favouriteRequests("refavcrop").size() == 2 && allRequestsAnswered(); });
    EXPECT_EQ(favouriteRequests("addfavcrop").size(), 1u) << "no second follow of 苹果";
    EXPECT_EQ(favouriteRequests("refavcrop").back().form, (Parameters{{"cropid", "8"}, {"key", "k&1"}}));
}

TEST_F(SelectCropVCTest, FollowingPostsTheCropStoresOneRowAndShowsTheNoticeForOneSecond) {
    signIn();
    open();
    waitForCrops(2);
    const size_t asked = favouriteRequests("ufavcrop").size();
    // The look flips before the reply. The reply is held: the followed list asked after it would
    // redraw the rows from the server's (unchanged) sample list.
    server().holdReplies(true);
    ui().tap(followButton(0));
    EXPECT_TRUE(followButton(0)->isSelected());
    server().holdReplies(false);
    waitUntil(
        [&] { return homeGridRows().size() == 1 && favouriteRequests("ufavcrop").size() == asked + 1; });
    auto posts = favouriteRequests("addfavcrop");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].form, (Parameters{{"cropid", "8"}, {"key", "k&1"}}));
    auto row = homeGridRows()[0];
    EXPECT_EQ(row->cropId(), "8");
    EXPECT_EQ(row->name(), "苹果");
    EXPECT_EQ(row->imageName(), "plant_icon/pingguo.png");
    EXPECT_FALSE(vc_->toastLable()->isHidden());
    EXPECT_EQ(vc_->toastLable()->text(), "关注苹果成功");
    ui().advance(0.9);
    EXPECT_FALSE(vc_->toastLable()->isHidden());
    ui().advance(0.2);
    EXPECT_TRUE(vc_->toastLable()->isHidden());
}

TEST_F(SelectCropVCTest, UnfollowingDeletesEveryHomeGridRowOfTheCrop) {
    signIn();
    addHomeGridRow("9", "梨");
    addHomeGridRow("9", "梨");
    addHomeGridRow("8", "苹果");
    open();
    waitForCrops(2);
    ASSERT_TRUE(followButton(1)->isSelected());
    const size_t asked = favouriteRequests("ufavcrop").size();
    server().holdReplies(true);
    ui().tap(followButton(1));
    EXPECT_FALSE(followButton(1)->isSelected());
    server().holdReplies(false);
    waitUntil(
        [&] { return homeGridRows().size() == 1 && favouriteRequests("ufavcrop").size() == asked + 1; });
    EXPECT_EQ(homeGridRows()[0]->cropId(), "8");
    EXPECT_EQ(favouriteRequests("refavcrop").at(0).form, (Parameters{{"cropid", "9"}, {"key", "k&1"}}));
    EXPECT_EQ(vc_->toastLable()->text(), "已取消关注梨");
}

// The answer to a follow or an unfollow comes after the user left the picker: the home grid still
// gains (or loses) the crop, after a relaunch too, as the stored rows are what the next launch reads.
TEST_F(SelectCropVCTest, AnAcceptedChangeReachesTheHomeGridAfterThePickerWent) {
    const struct {
        const char* what;
        size_t row;  // 苹果 (8, not followed) or 梨 (9, followed)
        std::vector<std::string> before, after;
    } cases[] = {
        {"follow 苹果", 0, {}, {"8"}},
        {"unfollow 梨", 1, {"9"}, {}},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& row : homeGridRows()) context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
        for (const auto& id : c.before) addHomeGridRow(id, "梨");
        open();
        waitForCrops(2);
        server().holdReplies(true);
        const size_t held = server().heldCount();
        ui().tap(followButton(c.row));
        ASSERT_TRUE(server().waitForHeld(held + 1));
        std::weak_ptr<SelectCropVC> picker = vc_;
        vc_.reset();
        launch(ViewControllerBase::create<ViewControllerBase>());
        ui().runUntilIdle();
        ASSERT_TRUE(picker.expired()) << "the picker went before the answer";
        server().holdReplies(false);
        waitUntil(allRequestsAnswered);
        ui().runUntilIdle();
        std::vector<std::string> ids;
        for (const auto& row : homeGridRows()) ids.push_back(row->cropId().value_or(""));
        EXPECT_EQ(ids, c.after);
    }
}

// The picker's followed list does not (yet) mark 苹果, which the home grid holds: a follow of it,
// which the server takes again, leaves it on the grid once.
TEST_F(SelectCropVCTest, FollowingACropTheGridHoldsAddsItNoSecondTime) {
    signIn();
    addHomeGridRow("8", "苹果");
    open();
    waitForCrops(2);
    ASSERT_FALSE(followButton(0)->isSelected());
    ui().tap(followButton(0));
    waitUntil([&] { return favouriteRequests("addfavcrop").size() == 1 && allRequestsAnswered(); });
    ui().runUntilIdle();
    EXPECT_EQ(vc_->toastLable()->text(), "关注苹果成功");
    ASSERT_EQ(homeGridRows().size(), 1u);
    EXPECT_EQ(homeGridRows()[0]->cropId(), "8");
}

TEST_F(SelectCropVCTest, AFollowOrUnfollowThatDoesNotGoThroughPutsTheButtonBackAndSaysSo) {
    // Crop 9 ("梨", row 1) is followed, crop 8 ("苹果", row 0) is not.
    const struct {
        const char* what;
        size_t row;
        const char* action;
        const char* reply;  // none: the network is down
        const char* notice;
    } cases[] = {
        {"follow refused", 0, "addfavcrop", R"({"code":500,"messge":"失败"})", "关注苹果失败"},
        {"follow offline", 0, "addfavcrop", nullptr, "关注苹果失败"},
        {"unfollow refused", 1, "refavcrop", R"({"code":"-100"})", "取消关注梨失败"},
        {"unfollow not JSON", 1, "refavcrop", "<html>", "取消关注梨失败"},
    };
    signIn();
    addHomeGridRow("9", "梨");
    for (const auto& c : cases) {
        if (c.reply) writeDataFile(std::string("api/pub/user/userfav.ashx/") + c.action + ".json", c.reply);
        open();
        waitForCrops(2);
        const bool wasFollowed = followButton(c.row)->isSelected();
        const auto wasColour = followButton(c.row)->backgroundColor();
        HttpClient::shared().setOffline(!c.reply);
        ui().tap(followButton(c.row));
        waitUntil(allRequestsAnswered);
        ui().runUntilIdle();
        HttpClient::shared().setOffline(false);
        EXPECT_EQ(followButton(c.row)->isSelected(), wasFollowed) << c.what;
        EXPECT_EQ(followButton(c.row)->currentTitle(), wasFollowed ? "已添加" : "添加") << c.what;
        EXPECT_EQ(followButton(c.row)->backgroundColor(), wasColour) << c.what;
        EXPECT_FALSE(isBusy(*followButton(c.row))) << c.what;
        EXPECT_FALSE(vc_->toastLable()->isHidden()) << c.what;
        EXPECT_EQ(vc_->toastLable()->text(), c.notice) << c.what;
        ASSERT_EQ(homeGridRows().size(), 1u) << c.what;
        EXPECT_EQ(homeGridRows()[0]->cropId(), "9") << c.what;
        ui().advance(1.1);
        EXPECT_TRUE(vc_->toastLable()->isHidden()) << c.what;
    }
}

TEST_F(SelectCropVCTest, ASecondTapBeforeTheAnswerSendsNothing) {
    signIn();
    open();
    waitForCrops(2);
    server().holdReplies(true);
    ui().tap(followButton(0));
    ASSERT_TRUE(server().waitForHeld(1));
    EXPECT_TRUE(isBusy(*followButton(0)));
    ui().tap(followButton(0));
    EXPECT_TRUE(followButton(0)->isSelected()) << "the second tap does not flip the button back";
    server().holdReplies(false);
    waitUntil([&] { return homeGridRows().size() == 1 && allRequestsAnswered(); });
    ui().runUntilIdle();
    EXPECT_EQ(favouriteRequests("addfavcrop").size(), 1u);
    EXPECT_TRUE(favouriteRequests("refavcrop").empty());
    EXPECT_FALSE(isBusy(*followButton(0)));
}

// The picker stays open while the sign-in changes (A's key refused, B signing in from the picker):
// the follow A tapped and A's followed list answer after that, and neither stores nor shows anything
// for B; the marks A's list had set go with A's sign-in.
TEST_F(SelectCropVCTest, RepliesOfASignInThatEndedWhileTheyWereOutStoreAndShowNothing) {
    signIn();
    open();
    waitForCrops(2);
    ASSERT_TRUE(followButton(1)->isSelected()) << "A follows 梨";
    server().holdReplies(true);
    const size_t held = server().heldCount();
    ui().tap(followButton(0));
    vc_->viewWillAppear(false);
    ASSERT_TRUE(server().waitForHeld(held + 2));

    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::string("key-b"));
    manager->saveUid();
    server().holdReplies(false);
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();

    EXPECT_TRUE(homeGridRows().empty()) << "A's follow stored in B's home grid";
    EXPECT_TRUE(vc_->toastLable()->isHidden()) << vc_->toastLable()->text();
    EXPECT_TRUE(vc_->cropIdArr().empty());
    for (size_t row : {size_t{0}, size_t{1}}) {
        EXPECT_FALSE(followButton(row)->isSelected()) << row;
        EXPECT_EQ(followButton(row)->currentTitle(), "添加") << row;
        EXPECT_FALSE(isBusy(*followButton(row))) << row;
    }
    ASSERT_EQ(favouriteRequests("addfavcrop").size(), 1u);
    EXPECT_EQ(favouriteRequests("ufavcrop").size(), 2u) << "no second list after the follow";
}

// A follow's busy state belongs to its crop, not to the cell that showed the crop when it was
// tapped. 苹果's follow is out when the sign-in ends; the picker drops its marks and reloads, and the
// reused cells change rows: 梨's button is free (signed out, a tap opens the login page) and 苹果's
// waits until its ended follow answers.
TEST_F(SelectCropVCTest, AFollowKeepsOnlyItsOwnCropBusyThroughAReload) {
    signIn();
    open();
    waitForCrops(2);
    server().holdReplies(true);
    const size_t held = server().heldCount();
    ui().tap(followButton(0));
    ASSERT_TRUE(server().waitForHeld(held + 1));

    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::nullopt);
    manager->saveUid();
    ui().runUntilIdle();
    auto cellOf = [&](size_t row) {
        return std::dynamic_pointer_cast<CropClassifyChildListCell>(
            vc_->rightTableView()->cellForRowAtIndexPath(IndexPath{0, row}));
    };
    ASSERT_TRUE(cellOf(0) && cellOf(1));
    ASSERT_EQ(cellOf(0)->cropName()->text(), "苹果");
    ASSERT_EQ(cellOf(1)->cropName()->text(), "梨");
    EXPECT_TRUE(isBusy(*cellOf(0)->addAndCancle())) << "苹果's follow is still out";
    EXPECT_FALSE(isBusy(*cellOf(1)->addAndCancle())) << "梨 has no request out";

    ui().tap(cellOf(1)->addAndCancle());
    ui().runUntilIdle();
    EXPECT_EQ(nav()->topViewController()->className(), "PersonalCenterVC");
    EXPECT_EQ(nav()->topViewController()->title(), "登录");

    server().holdReplies(false);
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();
    EXPECT_FALSE(isBusy(*cellOf(0)->addAndCancle())) << "the ended follow has answered";
    EXPECT_TRUE(homeGridRows().empty());
    EXPECT_EQ(favouriteRequests("addfavcrop").size(), 1u);
}

TEST_F(SelectCropVCTest, SignedOutATapOpensTheLoginPageAndSendsNothing) {
    open();
    waitForCrops(2);
    ui().tap(followButton(0));
    ui().runUntilIdle();
    EXPECT_EQ(nav()->topViewController()->className(), "PersonalCenterVC");
    EXPECT_EQ(nav()->topViewController()->title(), "登录");
    EXPECT_FALSE(followButton(0)->isSelected());
    EXPECT_TRUE(favouriteRequests("addfavcrop").empty());
    EXPECT_TRUE(homeGridRows().empty());
}

}  // namespace
