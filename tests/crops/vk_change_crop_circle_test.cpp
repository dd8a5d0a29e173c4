// The move screen against the sample server: the user's circles from the store, the confirmation,
// the move request, and what a successful move does from the tab's root and from a circle feed.

#include "crops/circle_scenes.h"
#include "crops/vk_change_crop_circle_view_controller.h"
#include "crops_fixture.h"
#include "platform/ui/storyboard.h"
#include "service/store_entities.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Tests share one path: SetUp fills the store and the sample reply, open() builds the navigation
// stack and sets vc_, and confirmMoveTo() drives vc_, so it must come after open().
class VKChangeCropCircleTest : public CropsScreenTest {
  protected:
    void SetUp() override {
        CropsScreenTest::SetUp();
        registerCircleScenes();
        // Inserted in the order 3, 4, 1, while latest date first gives 1, 3, 4: item 0 is 小麦, item
        // 1 番茄 and item 2 黄瓜, the indexes the tests select by.
        addCircle("3", "番茄", "2016-05-12 09:20:11");
        addCircle("4", "黄瓜", "2016-05-11 20:05:43");
        addCircle("1", "小麦", "2016-05-13 16:45:29");
        // Two rows share the moved question's id and one has another, so a delete has to take
        // every match and still spare 777.
        for (const char* id : {"10&99", "10&99", "777"}) {
            auto row = context_->insertNewObject<ListModel>();
            row->setQuestionID(std::string(id));
            row->setCropID(std::string("3"));
        }
        ASSERT_TRUE(context_->save());
        writeDataFile("ashx/bbs_Card.ashx/move.json", R"({"code":200,"datas":"","messge":"操作成功"})");
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setUid(std::string("mod-key"));
        // The question to move reaches the screen through the shared manager, not through the
        // screen itself. The "&" in its id forces escaping in the request.
        manager->setNeedChangeQuestionID(std::string("10&99"));
    }
    void addCircle(const std::string& id, const std::string& name, const std::string& date) {
        auto row = context_->insertNewObject<CropModel>();
        row->setCropID(id);
        row->setName(name);
        row->setImageUrlStr(baseUrl() + "/static/plant_icon/" + id + ".png");
        row->setUpdateDate(date);
    }
    // The move screen opened on top of `below` screens (1: the tab's root; 2: a circle feed above it).
    std::shared_ptr<VKChangeCropCircleViewController> open(size_t below) {
        // The launched controller is the first screen below and the loop adds the rest, so open(2)
        // ends with three controllers on the stack, the move screen on top.
        launch(ViewControllerBase::create<ViewControllerBase>());
        for (size_t i = 1; i < below; ++i)
            nav()->pushViewController(ViewControllerBase::create<ViewControllerBase>(), false);
        vc_ = std::dynamic_pointer_cast<VKChangeCropCircleViewController>(
            Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("changeCropCircle"));
        nav()->pushViewController(vc_, false);
        ui().runUntilIdle();
        return vc_;
    }
    size_t storedRowsOf(const std::string& id) {
        auto rows = context_->executeFetchRequest(FetchRequest("ListModel"));
        size_t n = 0;
        // The comparison binds tighter than +=, so each matching row adds 1.
        for (const auto& row : objectsAs<ListModel>(*rows)) n += row->questionID() == id;
        return n;
    }
    std::vector<sampleserver::RecordedRequest> moves() {
        return server().requestsTo("/ashx/bbs_Card.ashx", "move");
    }
    void confirmMoveTo(size_t item) {
        ui().selectItem(vc_->collectionView(), IndexPath(0, item));
        ui().pressAlertAction("确认");
        // Waiting for a recorded move comes first because the in-flight count may still be zero
        // before the request leaves. Moves add up within a test, so a second call would meet that
        // condition at once.
        waitUntil([&] {
            return !moves().empty() && RequestManager::shareWithMessagesManager()->requestsInFlight() == 0;
        });
        ui().runUntilIdle();
    }

    std::shared_ptr<VKChangeCropCircleViewController> vc_;
};

TEST_F(VKChangeCropCircleTest, ListsTheCirclesLatestFirstAndAsksBeforeMoving) {
    open(1);
    EXPECT_EQ(vc_->title(), "移帖");
    ASSERT_EQ(vc_->cropListArr().size(), 3u);
    EXPECT_EQ(vc_->cropListArr()[0]->name(), "小麦");
    EXPECT_EQ(vc_->cropListArr()[2]->name(), "黄瓜");
    EXPECT_TRUE(ui().exists(Query::text("番茄").within(vc_->collectionView())));
    ui().selectItem(vc_->collectionView(), IndexPath(0, 1));
    auto alert = ui().find<AlertView>(Query::type<AlertView>("alert view"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "移帖");
    EXPECT_EQ(alert->message(), "将此条问题转移到番茄");
    // The choice is stored on selection, before the user confirms; cancelling only keeps the
    // request from going out.
    EXPECT_EQ(vc_->cropID(), "3");
    ui().pressAlertAction("取消");
    EXPECT_TRUE(moves().empty());
}

TEST_F(VKChangeCropCircleTest, FromTheTabsRootAMoveChangesNothingStoredAndGoesBackASecondLater) {
    open(1);
    confirmMoveTo(2);
    auto sent = moves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("ID"), "10&99");
    // The raw target is checked too: an unescaped "&" would end the value at 10 and leave 99 as a
    // separate parameter.
    EXPECT_NE(sent[0].target.find("ID=10%2699"), std::string::npos) << sent[0].target;
    EXPECT_EQ(sent[0].param("CropID"), "4");
    EXPECT_EQ(sent[0].param("key"), "mod-key");
    EXPECT_TRUE(ui().exists(Query::text("转移成功")));
    EXPECT_EQ(storedRowsOf("10&99"), 2u);
    // The two steps, 0.9 and then 1.1 seconds in total, bracket the one-second delay before the
    // screen goes back.
    ui().advance(0.9);
    EXPECT_EQ(nav()->topViewController(), vc_);
    ui().advance(0.2);
    EXPECT_NE(nav()->topViewController(), vc_);
}

TEST_F(VKChangeCropCircleTest, FromACircleFeedAMoveDeletesTheQuestionsRowsThenGoesBack) {
    open(2);
    confirmMoveTo(0);
    // Both rows are gone before the clock moves, so the delete doesn't wait for the return.
    EXPECT_EQ(storedRowsOf("10&99"), 0u);
    EXPECT_EQ(storedRowsOf("777"), 1u);
    ui().advance(0.9);
    EXPECT_EQ(nav()->topViewController(), vc_);
    ui().advance(0.2);
    // Two of three controllers remain: only the move screen was popped.
    EXPECT_EQ(nav()->viewControllers().size(), 2u);
}

TEST_F(VKChangeCropCircleTest, ARefusedMoveSaysSoAndStays) {
    // Success needs the number 200, as in SetUp's reply; the same digits as a string count as a
    // refusal.
    writeDataFile("ashx/bbs_Card.ashx/move.json", R"({"code":"200","messge":"code as text is not a move"})");
    open(2);
    confirmMoveTo(0);
    EXPECT_TRUE(ui().exists(Query::text("转移失败")));
    EXPECT_EQ(storedRowsOf("10&99"), 2u);
    // Two seconds is well past the delay of a successful move, so a late return would show here.
    ui().advance(2);
    EXPECT_EQ(nav()->topViewController(), vc_);
}

}  // namespace
