// The pesticide encyclopedia against the sample server: the types request, the category column,
// the tiles and the pesticide list page a type opens.

#include "crops/pesticide_science_vc.h"

#include "common/failure_hint.h"
#include "common/jump_view_controller.h"
#include "crops_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text/text_measurer.h"
#include "tests/support/scoped_offline.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Drives the pesticide encyclopedia screen against a sample server: a column of categories on the
// left, the chosen category's types on the right, and a list page that opens from a type. Opening
// the screen or tapping a category sends a types request, and its reply ends up in the screen's
// right-hand data, which most waits watch. Several tests hold replies on the server and release
// them in a chosen order, to check that the tiles match the marked category when replies come
// late, out of order or not at all.
constexpr const char* kTypes = "ashx/bk/bk_Pest.ashx/type.json";

// Builds a successful reply: one name, 三唑类, gives {"code":200,"datas":{"ds":[{"Name":"三唑类"}]}}.
// The list starts as an array, so no names give an empty "ds" and not a missing one.
std::string typesReply(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const auto& name : names) list.push_back({{"Name", name}});
    return writeJson(Json{{"code", 200}, {"datas", {{"ds", list}}}});
}

class PesticideScienceVCTest : public CropsScreenTest {
  protected:
    // Returns before the types have arrived. The screen size matters to the layout, since both the
    // column widths and the font sizes follow from the width.
    std::shared_ptr<PesticideScienceVC> open(Size screen = {375, 667}) {
        vc_ = ViewControllerBase::create<PesticideScienceVC>();
        launch(vc_, screen);
        return vc_;
    }
    // Waits for a number of types, not for a particular reply. If the screen already has that many
    // it returns without waiting for one, so tests use replies of different lengths or wait for
    // the request count as well.
    void waitForTypes(size_t count) {
        waitUntil([&] { return vc_->rightDataSouce().size() == count; });
        ui().runUntilIdle();
    }
    std::vector<sampleserver::RecordedRequest> typeRequests() {
        return server().requestsTo("/ashx/bk/bk_Pest.ashx", "type");
    }
    // Finds a button by its tag, the base tag plus the category's position from 0 to 4. The result
    // is null if there is no such view or it is not a button.
    std::shared_ptr<Button> categoryButton(int section) {
        return std::dynamic_pointer_cast<Button>(
            vc_->view()->viewWithTag(PesticideScienceVC::kButtonTag + section));
    }
    std::shared_ptr<View> marker(int section) {
        return vc_->view()->viewWithTag(PesticideScienceVC::kMarkerTag + section);
    }

    std::shared_ptr<PesticideScienceVC> vc_;
};

TEST_F(PesticideScienceVCTest, LoadsTheInsecticideTypesWithTheCategoryEscaped) {
    writeDataFile(kTypes, typesReply({"有机磷类", "拟除虫菊酯类", "新烟碱类"}));
    open();
    waitForTypes(3);
    EXPECT_EQ(vc_->title(), "农药百科");
    auto requests = typeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The category is sent as percent-encoded UTF-8, three bytes to a character, so 杀虫剂 becomes
    // nine escapes. The raw target is checked here because param gives back the readable value.
    EXPECT_NE(requests[0].target.find("action=type&Name=%E6%9D%80%E8%99%AB%E5%89%82"), std::string::npos)
        << requests[0].target;
    EXPECT_EQ(requests[0].param("Name"), "杀虫剂");
    EXPECT_FALSE(requests[0].param("key"));
    for (const char* name : {"有机磷类", "拟除虫菊酯类", "新烟碱类"})
        EXPECT_TRUE(ui().exists(Query::text(name).within(vc_->rightCollectionView()))) << name;
}

TEST_F(PesticideScienceVCTest, ColumnAndTilesAreSizedForTheScreen) {
    // One short name, and one wider than the half tile in the 16-point font.
    const std::string longName = "有机磷与氨基甲酸酯复配类杀虫剂";
    writeDataFile(kTypes, typesReply({"三唑类", longName}));
    open();
    waitForTypes(2);
    // The column takes two sevenths of the width: 2 * 375 / 7 is about 107.14, which leaves about
    // 267.86 for the tiles.
    const double L = 2 * 375.0 / 7;
    EXPECT_NEAR(vc_->leftTabView()->width(), 107.1, 0.05);
    EXPECT_NEAR(vc_->rightCollectionView()->frame().minX(), L, 1e-9);
    EXPECT_NEAR(vc_->rightCollectionView()->width(), 267.9, 0.05);
    EXPECT_EQ(vc_->rightCollectionView()->height(), 667 - 60);
    const double C = vc_->rightCollectionView()->width();
    // Guards the premise of the test. The half tile is about 123.9 wide, and 15 characters of 16
    // points come to about 240; if the name did fit, the wide tile would prove nothing.
    ASSERT_GT(TextMeasurer::shared().singleLineSize(longName, Font::systemFont(16)).width, C / 2 - 10);

    auto shortTile = vc_->rightCollectionView()->layoutAttributesForItemAtIndexPath({0, 0});
    auto longTile = vc_->rightCollectionView()->layoutAttributesForItemAtIndexPath({0, 1});
    ASSERT_TRUE(shortTile && longTile);
    // A short name gets half the collection less 10, and a long one gets the full width less 10,
    // about 257.9, on a row of its own starting at the same left edge of 5.
    EXPECT_EQ(shortTile->frame, Rect(5, 10, C / 2 - 10, 40));
    EXPECT_EQ(longTile->frame.size, Size(C - 10, 40));
    EXPECT_EQ(longTile->frame.minX(), 5);
    auto cell = vc_->rightCollectionView()->cellForItemAtIndexPath({0, 0});
    EXPECT_EQ(cell->borderWidth(), 1);
    auto label = ui().find<Label>(Query::text("三唑类"));
    EXPECT_EQ(label->font().pointSize(), 14);
    EXPECT_EQ(label->frame().size, Size(C / 2 - 10, 40));
}

TEST_F(PesticideScienceVCTest, FontsFollowTheScreenWidth) {
    const struct {
        Size screen;
        double category;
        double tile;
    } cases[] = {{{320, 568}, 15, 13}, {{375, 667}, 16, 14}, {{414, 736}, 17, 15}};
    // The widths 320, 375 and 414 each add a point to both fonts, and the tile's font stays two
    // points below the category's. The UI is torn down after each round so the next screen starts
    // at its own size.
    for (const auto& c : cases) {
        writeDataFile(kTypes, typesReply({"酰胺类"}));
        open(c.screen);
        waitForTypes(1);
        EXPECT_EQ(categoryButton(0)->titleLabel()->font().pointSize(), c.category) << c.screen.width;
        EXPECT_EQ(ui().find<Label>(Query::text("酰胺类"))->font().pointSize(), c.tile) << c.screen.width;
        ui_.reset();
    }
}

TEST_F(PesticideScienceVCTest, TappingACategoryMarksOnlyItAndLoadsItsTypes) {
    writeDataFile(kTypes, typesReply({"有机磷类"}));
    // The part after "@" ties the file to requests whose Name is 农药混剂. Other categories still get
    // the plain type.json, which is how one test serves different types to each.
    writeDataFile("ashx/bk/bk_Pest.ashx/type@Name=农药混剂.json", typesReply({"杀虫混剂", "杀菌混剂"}));
    open();
    waitForTypes(1);
    EXPECT_TRUE(categoryButton(0)->isSelected());
    EXPECT_FALSE(marker(0)->isHidden());

    ui().tap(categoryButton(4));
    waitForTypes(2);
    EXPECT_EQ(vc_->selectName(), "农药混剂");
    // Goes through the five categories rather than just the tapped one, so a selection or marker
    // left on the first would be noticed.
    for (int section = 0; section < 5; ++section) {
        EXPECT_EQ(categoryButton(section)->isSelected(), section == 4) << section;
        EXPECT_EQ(marker(section)->isHidden(), section != 4) << section;
    }
    EXPECT_EQ(categoryButton(4)->currentTitleColor(), Color::rgb255(0x46, 0xbc, 0x62));
    EXPECT_EQ(categoryButton(0)->currentTitleColor(), Color::rgb255(0x7a, 0x7e, 0x81));
    auto requests = typeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].param("Name"), "农药混剂");

    // The chosen category again asks again.
    ui().tap(categoryButton(4));
    // The same two types come back, so the data would show no difference. The third request is the
    // evidence that the tap loaded again.
    waitUntil([&] { return typeRequests().size() == 3; });
}

TEST_F(PesticideScienceVCTest, AnEmptyOrFailedReplyLeavesTheCollectionEmpty) {
    writeDataFile(kTypes, typesReply({"有机磷类"}));
    writeDataFile("ashx/bk/bk_Pest.ashx/type@Name=杀菌剂.json", typesReply({}));
    // Only the named category fails; the others keep their files.
    server().setReplyWhen("/ashx/bk/bk_Pest.ashx", "type", "Name", "除草剂",
                          sampleserver::Reply{500, "busy"});
    open();
    waitForTypes(1);
    ui().tap(categoryButton(1));
    // The tap itself empties the tiles, so waiting for zero types would pass before the request
    // was even sent. The count is 2 here: one from opening and one from this tap.
    waitUntil([&] { return typeRequests().size() == 2; });
    waitForTypes(0);
    EXPECT_EQ(vc_->rightCollectionView()->numberOfItemsInSection(0), 0u);
    EXPECT_TRUE(categoryButton(1)->isSelected());

    writeDataFile("ashx/bk/bk_Pest.ashx/type@Name=杀菌剂.json", typesReply({"三唑类"}));
    // Fills the collection again, so the failing category that follows starts from one tile and
    // the final zero is a real change.
    ui().tap(categoryButton(1));
    waitForTypes(1);
    ui().tap(categoryButton(2));
    waitUntil([&] { return typeRequests().size() == 4; });
    waitForTypes(0);
}

TEST_F(PesticideScienceVCTest, ARefusedTypesListIsSaidAsAFailureWithARetry) {
    // The refusal still carries a type in its data, so reading the list without looking at the
    // code first would put a tile on the screen. The code is a string here, where a successful
    // reply has a number.
    writeDataFile(kTypes, R"({"code":"500","message":"服务器繁忙","datas":{"ds":[{"Name":"有机磷类"}]}})");
    open();
    waitUntil([&] { return failureHintIn(*vc_->view()) != nullptr; });
    EXPECT_EQ(failureHintIn(*vc_->view())->text(), "服务器繁忙");
    EXPECT_TRUE(vc_->rightDataSouce().empty()) << "nothing is read from a refusal";
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    ui().advance(1);
    ui().tap(Query::text("点击重试"));
    waitForTypes(2);
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

TEST_F(PesticideScienceVCTest, OfflineTheTypesSaySoAndATapThereLoadsThemOnline) {
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    {
        // Must come before open, so that the first load already finds no network. The end of the
        // block brings the network back, and the retry below then succeeds.
        testsupport::ScopedOffline offline;
        open();
        ui().runUntilIdle();
        EXPECT_TRUE(ui().exists(Query::text("网络异常！")));
        auto hint = failureHintIn(*vc_->view());
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text(), "网络异常！");
        EXPECT_EQ(hint->frame(), vc_->rightCollectionView()->frame()) << "the categories stay free";
        EXPECT_TRUE(typeRequests().empty());
    }
    ui().advance(1);
    ui().tap(Query::text("点击重试"));
    waitForTypes(2);
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

TEST_F(PesticideScienceVCTest, ATypeOpensTheListPageWithBothValuesEncoded) {
    // This name holds the characters that would break a URL: a bare "&" would cut the value at
    // "A", and "#" would start the fragment. They must arrive as %26, %3D and %23, and decode to
    // the same name.
    writeDataFile(kTypes, typesReply({"有机磷类", "A&B=C#D"}));
    open();
    waitForTypes(2);
    ui().tap(Query::text("A&B=C#D"));
    auto page = std::dynamic_pointer_cast<JumpViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->htmlAddress(),
              baseUrl() +
                  "/v1/pages/index/pesticide-list.html?pesticideType=%E6%9D%80%E8%99%AB%E5%89%82"
                  "&pesticideTypeName=A%26B%3DC%23D");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_EQ(paramOf(page->htmlAddress(), "pesticideTypeName"), "A&B=C#D");
}

TEST_F(PesticideScienceVCTest, ALateReplyForACategoryLeftSinceIsDropped) {
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    writeDataFile("ashx/bk/bk_Pest.ashx/type@Name=杀菌剂.json", typesReply({"三唑类"}));
    // Set before opening so that the first load is held too. Held requests are numbered from 0 in
    // order of arrival: 0 is the load at opening and 1 is the tap's.
    server().holdReplies(true);
    open();
    ASSERT_TRUE(server().waitForHeld(1));
    ui().tap(categoryButton(1));
    ASSERT_TRUE(server().waitForHeld(2));
    server().release(1);  // the fungicides first
    waitForTypes(1);
    server().release(0);  // then the insecticides, which the user has left
    // Dropping a reply changes nothing that could be waited for. The test therefore waits until no
    // request is outstanding and the UI is idle; by then, a wrongly accepted reply would show two
    // types instead of one.
    waitUntil([&] { return server().waitingCount() == 0 && allRequestsAnswered(); });
    ui().runUntilIdle();
    ASSERT_EQ(vc_->rightDataSouce().size(), 1u);
    EXPECT_EQ(vc_->rightDataSouce()[0]->name, "三唑类");
    server().holdReplies(false);
}

TEST_F(PesticideScienceVCTest, TheOldCategorysTilesGoAtTheTapSoATypeIsAlwaysOfTheCategoryMarked) {
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    writeDataFile("ashx/bk/bk_Pest.ashx/type@Name=杀菌剂.json", typesReply({"三唑类"}));
    open();
    waitForTypes(2);
    // The fungicides' types are slow to come.
    server().holdReplies(true);
    ui().tap(categoryButton(1));
    ASSERT_TRUE(server().waitForHeld(1));
    // The reply is still held at this point, so the empty collection checked next comes from the
    // tap alone.
    ui().runUntilIdle();
    EXPECT_TRUE(categoryButton(1)->isSelected());
    EXPECT_TRUE(vc_->rightDataSouce().empty());
    EXPECT_EQ(vc_->rightCollectionView()->numberOfItemsInSection(0), 0u);
    EXPECT_FALSE(ui().exists(Query::text("新烟碱类"))) << "no insecticide type is offered as a fungicide";

    // Lets the held reply go, and the one fungicide type comes in.
    server().holdReplies(false);
    waitForTypes(1);
    ui().tap(Query::text("三唑类"));
    auto page = std::dynamic_pointer_cast<JumpViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(paramOf(page->htmlAddress(), "pesticideType"), "杀菌剂");
    EXPECT_EQ(paramOf(page->htmlAddress(), "pesticideTypeName"), "三唑类");
}

TEST_F(PesticideScienceVCTest, TheChosenCategoryTappedAgainKeepsItsTilesWhileTheyLoad) {
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    open();
    waitForTypes(2);
    server().holdReplies(true);
    ui().tap(categoryButton(0));
    ASSERT_TRUE(server().waitForHeld(1));
    ui().runUntilIdle();
    // Tapping the category already shown keeps its two tiles while the reply is held, unlike a tap
    // on another category, which clears them at once.
    EXPECT_EQ(vc_->rightDataSouce().size(), 2u);
    EXPECT_TRUE(ui().exists(Query::text("新烟碱类")));
    server().holdReplies(false);
    // Sees the reload through, so no request is left open when the test ends.
    waitUntil([&] { return server().waitingCount() == 0 && allRequestsAnswered(); });
}

// 杀菌剂 → 杀虫剂 → 杀菌剂 quickly: the first request fails late, after the third one brought the
// fungicides' types. Only the newest load's end reaches the tiles: the late failure neither wipes them
// nor says anything over them.
TEST_F(PesticideScienceVCTest, ALateFailureOfAReplacedLoadOfTheSameCategoryChangesNothing) {
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    writeDataFile("ashx/bk/bk_Pest.ashx/type@Name=杀菌剂.json", typesReply({"三唑类"}));
    open();
    waitForTypes(2);
    // The offset of the first request held from here on: the three taps below are held, held + 1
    // and held + 2.
    const size_t held = holdFromHere();
    // Goes to the next request to arrive, the first tap's. Waiting for each request to be held
    // before the next tap keeps the arrival order fixed, so the failure cannot land on another
    // load.
    server().setNextReply("/ashx/bk/bk_Pest.ashx", "type", sampleserver::Reply{500, "down"});
    ui().tap(categoryButton(1));
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(categoryButton(0));
    ASSERT_TRUE(server().waitForHeld(held + 2));
    ui().tap(categoryButton(1));
    ASSERT_TRUE(server().waitForHeld(held + 3));
    // The newest load is answered first and the two replaced ones after it, newest to oldest.
    server().release(held + 2);
    waitForTypes(1);
    server().release(held + 1);
    server().release(held);  // the first one's failure, last
    server().holdReplies(false);
    waitUntil([&] { return allRequestsAnswered(); });
    ui().runUntilIdle();
    // One type means both late replies were ignored: the second load would have brought two, and
    // the failure could have left none.
    ASSERT_EQ(vc_->rightDataSouce().size(), 1u);
    EXPECT_EQ(vc_->rightDataSouce()[0]->name, "三唑类");
    EXPECT_FALSE(failureHintIn(*vc_->view()));
    EXPECT_FALSE(ui().exists(Query::text("网络失去连接")));
}

// A failure with types shown keeps them: the reason is said over them, and no tile goes.
TEST_F(PesticideScienceVCTest, AFailedReloadOfTheCategoryShownKeepsItsTiles) {
    writeDataFile(kTypes, typesReply({"有机磷类", "新烟碱类"}));
    open();
    waitForTypes(2);
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.reply);
        ui().advance(5);
        server().setNextReply("/ashx/bk/bk_Pest.ashx", "type", sampleserver::Reply{200, refusal.reply});
        // Category 0 is the one on show, so this tap is a reload and its tiles are still there
        // when the refusal arrives. With no tiles, a refusal is shown as a failure hint with a
        // retry instead.
        ui().tap(categoryButton(0));
        waitUntil([&] { return typeRequests().size() >= 2 && allRequestsAnswered(); });
        ui().runUntilIdle();
        EXPECT_EQ(vc_->rightDataSouce().size(), 2u);
        EXPECT_TRUE(ui().exists(Query::text(refusal.said)));
        EXPECT_FALSE(failureHintIn(*vc_->view())) << "the tiles shown stay; the toast says it";
    }
}

}  // namespace
