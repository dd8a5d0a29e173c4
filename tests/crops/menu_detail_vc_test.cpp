// The encyclopedia topic screen against the sample server: the tabs and dividers of each topic, the
// requests of the topic table, the picture rows, the text list as names or tiles, the late reply of
// a tab left since, and the entry's page or the login page.

#include "crops/menu_detail_vc.h"

#include "common/failure_hint.h"
#include "common/jump_view_controller.h"
#include "common/personal_center_vc.h"
#include "crops/difficult_disease_cell.h"
#include "crops/menu_detail_pic_text_cell.h"
#include "crops_fixture.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/net/http_client.h"
#include "platform/ui/button.h"
#include "platform/ui/storyboard.h"

using namespace platform;
using platform::testing::Query;

namespace {

// The accent colour the tests expect on the selected tab's title, the picture count's text, the
// row's decorating label and the keyword chips.
const Color kGreen = Color::rgb255(0x46, 0xbc, 0x62);

// Compares two frames within 1e-9 instead of exactly, because a third of 320 points has no exact
// binary value and a different order of the same arithmetic may differ in the last digits.
void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Joins n copies of unit, and gives an empty string for n = 0. The count is of units, not bytes:
// thirty times "叶" is 30 characters but 90 bytes in UTF-8, which matters where the description's
// length limit is tested.
std::string repeat(const std::string& unit, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
}

// Fixture for the topic screen. A test sets the server's replies first, since opening already
// loads both lists, then calls open(), which builds the screen, launches it and waits; afterwards
// it reads vc_ and drives the tabs with tapTab().
class MenuDetailVCTest : public CropsScreenTest {
  protected:
    void SetUp() override {
        CropsScreenTest::SetUp();
        // The reuse test instantiates this cell by its nib name without opening a screen, so the
        // registration has to happen here and not be left to a screen.
        MenuDetailPicTextCell::registerNib();
    }
    // Undoes the setup in reverse: this fixture's registrations go first, the base fixture's
    // teardown runs last.
    void TearDown() override {
        Storyboard::removeAll();
        CropsScreenTest::TearDown();
    }
    // The topic of the crop page's tile at `position`, configured as the crop page does.
    std::shared_ptr<MenuDetailVC> topic(size_t position, const std::string& cropId = "3",
                                        const std::string& cropName = "番茄") {
        auto vc = ViewControllerBase::create<MenuDetailVC>();
        // position indexes the topic names directly, so it must be 0 to 8; the test of position 9
        // calls applyTopicTable itself and does not come through here.
        const std::string name = MenuDetailVC::topicNames()[position];
        vc->setDiseaseName(name);
        vc->setTitleName(cropName + name);
        vc->setCropId(cropId);
        // The crop page's tile tags start at 10, so position 7, the difficult cases, gets tag 17.
        vc->setBtnTag(10 + static_cast<int>(position));
        // applyTopicTable sets up the requests and answers false for a position outside its table.
        // This is an EXPECT because an ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(MenuDetailVC::applyTopicTable(*vc, position, cropId, cropName));
        return vc;
    }
    // Opens the topic and returns with its first loads answered. It must not be called while the
    // server holds replies, as settle() would then wait for answers that cannot come.
    std::shared_ptr<MenuDetailVC> open(size_t position, Size screen = {375, 667},
                                       const std::string& cropId = "3",
                                       const std::string& cropName = "番茄") {
        vc_ = topic(position, cropId, cropName);
        launch(vc_, screen);
        settle();
        return vc_;
    }
    // Waits in two steps: first until the requests are answered, then until the UI queue is idle,
    // so that work queued by the replies has run before a test looks at the screen.
    void settle() {
        waitUntil(allRequestsAnswered);
        ui().runUntilIdle();
    }
    // Finds a tab by its tag, counted from 10 on the left. The result is null when no view has
    // that tag or the view is not a Button, so a test can use it to check that a tab exists.
    std::shared_ptr<Button> tab(int tag) {
        return std::dynamic_pointer_cast<Button>(vc_->view()->viewWithTag(tag));
    }
    // Taps a tab and waits for the load it starts. The tests that hold replies tap with ui().tap()
    // instead, because the wait in here would not end.
    void tapTab(int tag) {
        ui().tap(tab(tag));
        settle();
    }
    // Sets a user id, which decides where a tapped entry leads: to its own page with one, to the
    // login page without.
    void signIn() { RequestManager::shareWithMessagesManager()->setUid(std::string("key-1")); }

    // The screen of the latest open(). It is a strong reference and outlives ui_.reset(), so the
    // old screen is let go only when the next open() assigns a new one.
    std::shared_ptr<MenuDetailVC> vc_;
};

TEST_F(MenuDetailVCTest, DiseasesAndPestsHaveThreeTabsTheOthersTwo) {
    for (size_t position = 0; position < 9; ++position) {
        open(position, {320, 568});
        // Positions 0 and 1, diseases and pests, have a third tab for the aliases.
        const size_t n = position < 2 ? 3 : 2;
        ASSERT_EQ(vc_->titleTextArr().size(), n) << position;
        EXPECT_EQ(vc_->titleArr(), vc_->titleTextArr());
        EXPECT_EQ(vc_->title(), "番茄" + MenuDetailVC::topicNames()[position]);
        for (size_t i = 0; i < n; ++i) {
            auto button = tab(10 + static_cast<int>(i));
            ASSERT_TRUE(button) << position << " " << i;
            EXPECT_EQ(button->currentTitle(), vc_->titleTextArr()[i]);
            // The tabs share the width evenly: at 320 points two tabs are 160 wide each, three are
            // 106.67 wide, with the second starting at 106.67.
            expectNear(button->frame(), Rect(i * 320.0 / n, 0, 320.0 / n, 50));
            EXPECT_EQ(button->isSelected(), i == 0);
            EXPECT_EQ(button->titleLabel()->font().pointSize(), 15);
            auto divider = vc_->view()->viewWithTag(15 + static_cast<int>(i));
            ASSERT_TRUE(divider);
            // A divider sits one point before its tab's right edge and is half a point wide. With
            // two tabs the first one is at x = 160 - 1 = 159, and it runs from y = 10 to y = 40
            // within the 50-point strip.
            expectNear(divider->frame(), Rect((i + 1) * 320.0 / n - 1, 10, 0.5, 30));
            // Only the divider after the last tab (tag n + 14) is hidden.
            EXPECT_EQ(divider->isHidden(), 15 + i == n + 14) << position << " " << i;
        }
        // The tag after the last tab is free: 12 with two tabs, 13 with three. A leftover third
        // tab on a two-tab topic would be found here.
        EXPECT_FALSE(vc_->view()->viewWithTag(10 + static_cast<int>(n)));
        EXPECT_EQ(tab(10)->currentTitleColor(), kGreen);
        EXPECT_EQ(tab(11)->currentTitleColor(), Color::black());
        // Drops the UI of this topic before the next pass launches another screen.
        ui_.reset();
    }
    // Nine is the first position past the table, so the call refuses it instead of configuring the
    // screen.
    EXPECT_FALSE(MenuDetailVC::applyTopicTable(*ViewControllerBase::create<MenuDetailVC>(), 9, "3", "番茄"));
}

TEST_F(MenuDetailVCTest, OpeningLoadsBothListsWithTheTopicTablesParameters) {
    // One row for each topic: path, action and full query of the picture list, then of the text
    // list. The parameter names differ between the endpoints even in case (cropid, CropID, Crop,
    // crop; psize, pagSize, pagsize), so they are compared as written and must not be unified.
    // Positions 3, 5 and 6 share their endpoints and differ by flag alone: 3, 1 and 2.
    const struct {
        size_t position;
        std::string picPath, picAction;
        Parameters picQuery;
        std::string textPath, textAction;
        Parameters textQuery;
    } cases[] = {
        {0,
         "/api/pub/cropdisease.ashx",
         "cropdis",
         {{"action", "cropdis"}, {"cropid", "3"}, {"cateid", "1"}, {"psize", "1000"}, {"pidx", "1"}},
         "/api/pub/cropdisease.ashx",
         "list",
         {{"action", "list"}, {"cropid", "3"}, {"cateid", "1"}}},
        {1,
         "/api/pub/cropdisease.ashx",
         "cropdis",
         {{"action", "cropdis"}, {"cropid", "3"}, {"cateid", "3"}, {"psize", "1000"}, {"pidx", "1"}},
         "/api/pub/cropdisease.ashx",
         "list",
         {{"action", "list"}, {"cropid", "3"}, {"cateid", "3"}}},
        {2,
         "/ashx/weed/wd_Solution.ashx",
         "listpic",
         {{"action", "listpic"}, {"CropID", "3"}, {"pagSize", "1000"}, {"pagIndex", "1"}},
         "/ashx/weed/wd_ControlTec.ashx",
         "listapp",
         {{"action", "listapp"}, {"crop", "3"}}},
        {3,
         "/ashx/Fertiliz/fe_SoilSolution.ashx",
         "listpic",
         {{"action", "listpic"}, {"CropID", "3"}, {"flag", "3"}, {"pagsize", "1000"}, {"pagindex", "1"}},
         "/ashx/Fertiliz/fe_PhyChemProperty.ashx",
         "listapp",
         {{"action", "listapp"}, {"CropID", "3"}, {"flag", "3"}}},
        {4,
         "/ashx/Fertiliz/fe_FertilizSolution.ashx",
         "varpic",
         {{"action", "varpic"}, {"CropID", "3"}, {"pagsize", "1000"}, {"pagindex", "1"}},
         "/ashx/Fertiliz/fe_FertilizSolution.ashx",
         "varieties",
         {{"action", "varieties"}, {"crop", "3"}}},
        {5,
         "/ashx/Fertiliz/fe_SoilSolution.ashx",
         "listpic",
         {{"action", "listpic"}, {"CropID", "3"}, {"flag", "1"}, {"pagsize", "1000"}, {"pagindex", "1"}},
         "/ashx/Fertiliz/fe_PhyChemProperty.ashx",
         "listapp",
         {{"action", "listapp"}, {"CropID", "3"}, {"flag", "1"}}},
        {6,
         "/ashx/Fertiliz/fe_SoilSolution.ashx",
         "listpic",
         {{"action", "listpic"}, {"CropID", "3"}, {"flag", "2"}, {"pagsize", "1000"}, {"pagindex", "1"}},
         "/ashx/Fertiliz/fe_PhyChemProperty.ashx",
         "listapp",
         {{"action", "listapp"}, {"CropID", "3"}, {"flag", "2"}}},
        {7,
         "/ashx/dd/dd_DifficultDis.ashx",
         "listpic",
         {{"action", "listpic"}, {"Crop", "3"}, {"pagsize", "1000"}, {"pagindex", "1"}},
         "/ashx/dd/dd_DifficultDis.ashx",
         "listtitle",
         {{"action", "listtitle"}, {"crop", "3"}, {"type", ""}}},
        {8,
         "/api/pub/cropvar.ashx",
         "piclist",
         {{"action", "piclist"}, {"cropid", "3"}, {"psize", "1000"}, {"pidx", "1"}},
         "/api/pub/cropvar.ashx",
         "list",
         {{"action", "list"}, {"cropid", "3"}}},
    };
    // Being signed in adds nothing to these queries: the exact comparisons below leave no room for
    // a user parameter.
    signIn();
    for (const auto& c : cases) {
        // Clears the log so that the counts below belong to this topic alone. Positions 3, 5 and 6
        // use the same paths and actions, so without this the count of one would already be two at
        // position 5.
        server().clearRequests();
        open(c.position);
        // The action is part of the lookup because several topics, such as position 0, load both
        // lists from the same path.
        auto pics = server().requestsTo(c.picPath, c.picAction);
        auto texts = server().requestsTo(c.textPath, c.textAction);
        ASSERT_EQ(pics.size(), 1u) << c.position;
        // The text list is loaded at opening too, although its tab has not been tapped yet.
        ASSERT_EQ(texts.size(), 1u) << c.position;
        EXPECT_EQ(pics[0].method, "GET");
        EXPECT_EQ(pics[0].query, c.picQuery) << c.position;
        EXPECT_EQ(texts[0].query, c.textQuery) << c.position;
        // baseDic keeps the query of the text list, not that of the pictures.
        EXPECT_EQ(vc_->baseDic(), c.textQuery);
        // Only diseases ("1") and pests ("3") carry a category; the other topics leave it empty.
        EXPECT_EQ(vc_->cateId(), c.position == 0 ? "1" : c.position == 1 ? "3" : "");
        // Only the topic at position 2 keeps the crop's name, because the address of its entry
        // page has a cropName parameter.
        EXPECT_EQ(vc_->cropName(), c.position == 2 ? "番茄" : "");
        // This flag is what sets position 7 apart, the one topic whose text list is shown as
        // tiles.
        EXPECT_EQ(vc_->isDifficuteDisease(), c.position == 7);
        ui_.reset();
    }
}

TEST_F(MenuDetailVCTest, AFailedPictureListSaysSoAndATapOrItsTabLoadsItAgain) {
    // Only the pictures fail here. The text list below gets a valid empty reply, so the failure
    // word seen later can come from the picture list alone.
    server().setReply("/api/pub/cropdisease.ashx", "cropdis", sampleserver::Reply{500, "down"});
    server().setReply("/api/pub/cropdisease.ashx", "list", R"({"datas":[]})");
    open(0);
    EXPECT_TRUE(vc_->dataSouce().empty());
    // A 500 whose body is not JSON is worded as a lost connection, although the server did answer.
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    auto hint = failureHintIn(*vc_->view());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->frame(), vc_->picTextView()->frame()) << "the tabs stay free";
    // Another tab takes the word away; the pictures' tab asks again.
    ui().advance(1);
    ui().tap(Query::text("病害学名"));
    settle();
    EXPECT_FALSE(failureHintIn(*vc_->view()));
    // Counts from here, since opening the screen has already asked once; the check after the tap
    // is for exactly one request more.
    const size_t asked = server().requestsTo("/api/pub/cropdisease.ashx", "cropdis").size();
    ui().tap(Query::text("看图识病"));
    settle();
    EXPECT_EQ(server().requestsTo("/api/pub/cropdisease.ashx", "cropdis").size(), asked + 1);
    // The server still answers 500, so the repeated load brings the word back.
    ASSERT_TRUE(failureHintIn(*vc_->view()));
    // A tap on the word, once the server answers again.
    server().setReply("/api/pub/cropdisease.ashx", "cropdis",
                      R"({"datas":[{"Dis":{"ID":1,"Name":"晚疫病","Symptom":"叶"},"Photos":[]}]})");
    ui().advance(1);
    // Tapping the word repeats the load in place, without a change of tab.
    ui().tap(Query::text("点击重试"));
    settle();
    EXPECT_EQ(vc_->dataSouce().size(), 1u);
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

// The same path as a broken connection, but the server answers with a refusal and the hint has to
// show the words that kRefusals pairs with that reply.
TEST_F(MenuDetailVCTest, ARefusedPictureListIsSaidAsAFailureAndItsTabAsksAgain) {
    for (const auto& c : kRefusals) {
        // Names the refusal in the output of a failed check, as the loop runs the same lines for
        // each one.
        SCOPED_TRACE(c.reply);
        server().setReply("/api/pub/cropdisease.ashx", "cropdis", c.reply);
        server().setReply("/api/pub/cropdisease.ashx", "list", R"({"datas":[]})");
        open(0);
        EXPECT_TRUE(vc_->dataSouce().empty());
        auto hint = failureHintIn(*vc_->view());
        ASSERT_TRUE(hint) << "not an empty list without a word";
        EXPECT_EQ(hint->text(), c.said);
        // Coming back to the pictures' tab asks again.
        ui().advance(1);
        ui().tap(Query::text("病害学名"));
        settle();
        // The names' tab is showing now. The count taken here lets the next tap prove that a
        // refused list is treated as not loaded and asked for again.
        const size_t asked = server().requestsTo("/api/pub/cropdisease.ashx", "cropdis").size();
        ui().tap(Query::text("看图识病"));
        settle();
        EXPECT_EQ(server().requestsTo("/api/pub/cropdisease.ashx", "cropdis").size(), asked + 1);
        ASSERT_TRUE(failureHintIn(*vc_->view()));
        // Replaces the refusal with a good reply, so the retry can succeed and clear the hint.
        server().setReply(
            "/api/pub/cropdisease.ashx", "cropdis",
            R"({"code":200,"datas":[{"Dis":{"ID":1,"Name":"晚疫病","Symptom":"叶"},"Photos":[]}]})");
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        settle();
        EXPECT_EQ(vc_->dataSouce().size(), 1u);
        EXPECT_FALSE(failureHintIn(*vc_->view()));
        ui().advance(1);
        ui_.reset();
    }
}

TEST_F(MenuDetailVCTest, PictureRowsShowTheEntriesAndADiseaseObjectGivesNone) {
    // The two lengths on either side of the description's limit: 30 characters get the dots, 29 do
    // not.
    const std::string thirty = repeat("叶", 30), twentyNine = repeat("叶", 29);
    // The first entry has all the parts: a percent-encoded name that must be decoded, a long
    // description, a photo and an image count. The second lacks the photo and the count, so both
    // forms of a row come from one reply.
    server().setReply("/api/pub/cropdisease.ashx", "cropdis",
                      R"({"datas":[{"Dis":{"ID":1,"Name":"%E6%99%9A%E7%96%AB%E7%97%85","Symptom":")" +
                          thirty +
                          R"(","ImageCount":4},"Photos":[{"PhotoPath":"upload/a.jpg"}]},)"
                          R"({"Dis":{"ID":2,"Name":"灰霉病","Symptom":")" +
                          twentyNine + R"("},"Photos":[]}]})");
    open(0);
    ASSERT_EQ(vc_->dataSouce().size(), 2u);
    auto table = vc_->picTextView();
    // The table starts under the 50-point tab strip and is 667 - 104 = 563 points high.
    EXPECT_EQ(table->frame(), Rect(0, 50, 375, 667 - 104));
    // Each entry is a section of its own with one row, which is why the second entry is at {1, 0}
    // and not {0, 1}. The 10-point section footer makes the gap between entries.
    EXPECT_EQ(table->numberOfSections(), 2u);
    EXPECT_EQ(table->estimatedRowHeight(), 400);
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 10);
    auto first = std::dynamic_pointer_cast<MenuDetailPicTextCell>(ui().scrollToRow(table, {0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cropName()->text(), "晚疫病");
    // At exactly 30 characters the whole text stays and four dots follow it.
    EXPECT_EQ(first->des()->text(), thirty + "....");
    // A photo's address is the static resource base, the path from the reply and a suffix asking
    // for a 400 by 400 picture.
    EXPECT_EQ(first->cropImage()->imageURL(),
              Settings::shared().staticResourceAddress() + "upload/a.jpg@1e_1c_400w_400h");
    EXPECT_FALSE(first->picCount()->isHidden());
    EXPECT_EQ(first->picCount()->text(), "4图");
    EXPECT_EQ(first->picCount()->textColor(), kGreen);
    EXPECT_EQ(first->picCount()->backgroundColor(), Color::rgba(0, 0, 0, 0.3));
    EXPECT_EQ(first->decorateLable()->backgroundColor(), kGreen);
    auto second = std::dynamic_pointer_cast<MenuDetailPicTextCell>(ui().scrollToRow(table, {1, 0}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->des()->text(), twentyNine);
    // Without an ImageCount the label is hidden, so the row does not show a bare "图".
    EXPECT_TRUE(second->picCount()->isHidden());
    EXPECT_EQ(second->cropImage()->imageName(), "default");
    ui_.reset();

    // Here datas is a single object where a list is expected. The reply counts as one without
    // entries, so the table has no sections.
    server().setReply("/api/pub/cropdisease.ashx", "cropdis",
                      R"({"code":200,"datas":{"Dis":{"ID":1,"Name":"x"}}})");
    open(0);
    EXPECT_TRUE(vc_->dataSouce().empty());
    EXPECT_EQ(vc_->picTextView()->numberOfSections(), 0u);
}

TEST_F(MenuDetailVCTest, AReusedRowKeepsNothingOfItsLastEntry) {
    // Works on the cell alone: the same instance is filled twice, as happens when a table reuses a
    // row.
    auto cell =
        std::dynamic_pointer_cast<MenuDetailPicTextCell>(Nib::instantiate(MenuDetailPicTextCell::kNibName));
    ASSERT_TRUE(cell);
    MenuDetailPicModel full;
    full.name = "晚疫病";
    full.sysptom = "叶片水浸状";
    full.imageUrl = "upload/a.jpg";
    full.imageCount = "4";
    cell->setPropertiesWithModel(full);
    EXPECT_FALSE(cell->picCount()->isHidden());
    // Nothing is set in this model. Each part of the cell therefore has to be written even for an
    // absent value; a part skipped for lack of data would still show 晚疫病's.
    MenuDetailPicModel bare;
    cell->setPropertiesWithModel(bare);
    EXPECT_EQ(cell->cropName()->text(), "");
    EXPECT_EQ(cell->des()->text(), "");
    EXPECT_TRUE(cell->picCount()->isHidden());
    EXPECT_EQ(cell->picCount()->text(), "");
    EXPECT_EQ(cell->cropImage()->imageName(), "default");
    // The address of the last entry's photo is cleared along with the picture, so the placeholder
    // does not stand beside an old URL.
    EXPECT_EQ(cell->cropImage()->imageURL(), "");
    // The cut counts UTF-16 units: an emoji counts two.
    EXPECT_EQ(MenuDetailPicTextCell::shownDescription(repeat("a", 28) + "\xF0\x9F\x8C\xBD"),
              repeat("a", 28) + "\xF0\x9F\x8C\xBD....");
    // An absent description gives an empty text, not lone dots.
    EXPECT_EQ(MenuDetailPicTextCell::shownDescription(std::nullopt), "");
}

TEST_F(MenuDetailVCTest, TheDifficultCasesShowFullWidthTilesAfterTabElevenOnly) {
    // Three cases for the tiles: one with an encoded photo path and one encoded keyword, one with
    // neither photo nor keywords, and one with four keywords for the three chips.
    server().setReply(
        "/ashx/dd/dd_DifficultDis.ashx", "listtitle",
        R"({"datas":[{"ID":931,"title":"番茄裂果是什么原因","photo":"upload%2Fa.png","keyWord":["%E8%A3%82%E6%9E%9C"]},)"
        R"({"ID":932,"title":"番茄空洞果","keyWord":[]},{"ID":933,"title":"脐腐","keyWord":["a","b","c","d"]}]})");
    server().setReply("/ashx/dd/dd_DifficultDis.ashx", "listpic", R"({"datas":[]})");
    open(7);
    // The grid does not exist until a text tab is tapped for the first time, so code that reads it
    // must allow for null.
    EXPECT_FALSE(vc_->collectionTextView());
    tapTab(11);
    EXPECT_TRUE(vc_->changeStyle());
    EXPECT_TRUE(vc_->picTextView()->isHidden());
    auto grid = vc_->collectionTextView();
    ASSERT_TRUE(grid);
    // The grid starts where the table does but is ten points shorter: 667 - 114 = 553.
    EXPECT_EQ(grid->frame(), Rect(0, 50, 375, 667 - 114));
    EXPECT_FALSE(grid->isHidden());
    // One request came from opening the screen and one from the tap on the tab.
    EXPECT_EQ(server().requestsTo("/ashx/dd/dd_DifficultDis.ashx", "listtitle").size(), 2u);
    ASSERT_EQ(grid->numberOfItemsInSection(0), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto attributes = grid->layoutAttributesForItemAtIndexPath({0, i});
        ASSERT_TRUE(attributes);
        // The 8-point header, then tiles W x 80 with no gaps.
        EXPECT_EQ(attributes->frame, Rect(0, 8 + 80.0 * i, 375, 80)) << i;
    }
    // The tile is the first subview of the grid cell's content view. The lambda gives null when
    // the grid has no cell for the item, when the cell is empty or when it holds another kind of
    // view.
    auto tileAt = [&](size_t item) {
        auto cell = grid->cellForItemAtIndexPath({0, item});
        return cell && !cell->contentView()->subviews().empty()
                   ? std::dynamic_pointer_cast<DifficultDiseaseCell>(cell->contentView()->subviews()[0])
                   : nullptr;
    };
    auto tile = tileAt(0);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->frame().size, Size(375, 80));
    EXPECT_EQ(tile->titleLabel()->text(), "番茄裂果是什么原因");
    // The photo path is decoded (upload%2Fa.png becomes upload/a.png) and asked for at 90 by 80,
    // not at the 400 by 400 of the picture rows.
    EXPECT_EQ(tile->pImageView()->imageURL(),
              Settings::shared().staticResourceAddress() + "upload/a.png@1e_1c_90w_80h");
    EXPECT_EQ(tile->descriptionLabel()->text(), "裂果");
    EXPECT_EQ(tile->descriptionLabel()->backgroundColor(), kGreen);
    EXPECT_GT(tile->descriptionLabel()->width(), 0);
    EXPECT_EQ(tile->secondDescription()->text(), "");
    // A chip without a word shrinks to no width, so no empty green box is left.
    EXPECT_EQ(tile->secondDescription()->width(), 0);
    // The card is inset by ten points on each side: 375 - 20 = 355 wide and 80 - 20 = 60 high.
    EXPECT_EQ(tile->bgView()->frame(), Rect(10, 10, 355, 60));
    EXPECT_EQ(tile->pImageView()->frame(), Rect(10, 10, 80, 60));
    EXPECT_EQ(tile->spcaeLine()->frame(), Rect(10, 80, 345, 1));
    // Tiles have no border, unlike the cells of the plain names, which have one of a point.
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0})->borderWidth(), 0);

    tapTab(10);
    EXPECT_FALSE(vc_->changeStyle());
    EXPECT_FALSE(vc_->picTextView()->isHidden());
    // The grid is hidden and kept, not destroyed, so the later return to tab 11 uses the same
    // object.
    EXPECT_TRUE(grid->isHidden());
    EXPECT_EQ(server().requestsTo("/ashx/dd/dd_DifficultDis.ashx", "listtitle").size(), 2u);
    // The pictures are not asked for again: their first load succeeded, even though it brought no
    // entries. Only a failed or refused picture list is reloaded when its tab is tapped.
    EXPECT_EQ(server().requestsTo("/ashx/dd/dd_DifficultDis.ashx", "listpic").size(), 1u);

    tapTab(11);
    EXPECT_TRUE(vc_->changeStyle());
    // The second tile is at 8 + 80 = 88, so the tile layout is back after the visit to the
    // pictures.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 1})->frame, Rect(0, 88, 375, 80));
    // A tile without keywords shows none; one with four shows the first three.
    auto bare = tileAt(1);
    ASSERT_TRUE(bare);
    for (const auto& keyword :
         {bare->descriptionLabel(), bare->secondDescription(), bare->thirdDescription()}) {
        EXPECT_EQ(keyword->text(), "");
        EXPECT_EQ(keyword->width(), 0);
    }
    auto many = tileAt(2);
    ASSERT_TRUE(many);
    // The fourth keyword, "d", has no chip and is left out.
    EXPECT_EQ(many->thirdDescription()->text(), "c");
    // The chips follow each other with ten points between them, so the second one's place depends
    // on the width of the first.
    EXPECT_EQ(many->secondDescription()->frame().minX(), many->descriptionLabel()->frame().maxX() + 10);
    EXPECT_EQ(many->descriptionLabel()->frame().minX(), 100);
    EXPECT_EQ(many->descriptionLabel()->height(), 18);
    // Each word sits inside its chip with room on both sides.
    for (const auto& keyword :
         {many->descriptionLabel(), many->secondDescription(), many->thirdDescription()})
        EXPECT_GE(keyword->width(), keyword->sizeThatFits({0, 18}).width + 12) << keyword->text();

    // A finger on a tile's title opens the case's page.
    signIn();
    // The tap goes to the title's text and not to the cell, so it also shows that the tile's own
    // views do not swallow the touch.
    ui().tap(Query::text("番茄空洞果"));
    auto page = std::dynamic_pointer_cast<JumpViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    // The address carries the ID of the tapped case, 932, the second of the list.
    EXPECT_EQ(page->htmlAddress(), baseUrl() + "/v1/pages/index/questions-info.html?questionId=932");
}

TEST_F(MenuDetailVCTest, OtherTopicsShowThreeColumnsOfNames) {
    server().setReply(
        "/api/pub/cropdisease.ashx", "list",
        R"({"datas":[{"ID":1,"Name":"晚疫病"},{"ID":2,"Name":"灰霉病"},{"ID":3,"Name":"叶霉病"},{"ID":4,"Name":"早疫病"}]})");
    open(0);
    tapTab(11);
    auto grid = vc_->collectionTextView();
    ASSERT_TRUE(grid);
    EXPECT_FALSE(vc_->changeStyle());
    ASSERT_EQ(grid->numberOfItemsInSection(0), 4u);
    // A column is 375 / 3 = 125 points and a cell leaves ten of them free: 115.
    const double w = 375.0 / 3 - 10;
    auto a = grid->layoutAttributesForItemAtIndexPath({0, 0})->frame;
    auto c = grid->layoutAttributesForItemAtIndexPath({0, 2})->frame;
    auto d = grid->layoutAttributesForItemAtIndexPath({0, 3})->frame;
    EXPECT_EQ(a.size, Size(w, 40));
    EXPECT_EQ(a.minX(), 5);
    // The first row starts five points under the 8-point header, at y = 13. Its cells end at 13 +
    // 40 = 53, and the next row begins ten points lower, at 63.
    EXPECT_EQ(a.minY(), 8 + 5);
    // The third name ends at 370, the same five points from the edge as the first; the fourth
    // therefore opens a new row.
    EXPECT_EQ(c.maxX(), 375 - 5);
    EXPECT_EQ(c.minY(), a.minY());
    EXPECT_EQ(d.minY(), a.maxY() + 10);
    auto label = ui().find<Label>(Query::text("晚疫病").within(grid));
    EXPECT_EQ(label->font().pointSize(), 14);
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0})->borderWidth(), 1);
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0})->borderColor(), Color::rgb255(0xEB, 0xEB, 0xF1));
    // The whole screen is searched, so no tile may be left anywhere for a topic that lists plain
    // names.
    EXPECT_FALSE(ui().exists(Query::className("DifficultDiseaseCell")));
}

// A last row of one or two names keeps the columns of the full rows above it, at every width.
TEST_F(MenuDetailVCTest, AShortLastRowOfNamesStandsInTheColumns) {
    // Five names make one full row and a last row of two, the case in which a layout that spreads
    // a row to both edges would push the fifth name into the third column.
    server().setReply(
        "/api/pub/cropdisease.ashx", "list",
        R"({"datas":[{"ID":1,"Name":"晚疫病"},{"ID":2,"Name":"灰霉病"},{"ID":3,"Name":"叶霉病"},)"
        R"({"ID":4,"Name":"早疫病"},{"ID":5,"Name":"青枯病"}]})");
    for (const double width : {320.0, 375.0, 414.0}) {
        // Pairs each width with the height of its screen: 320 with 568, 375 with 667, 414 with
        // 736.
        open(0, {width, width == 320 ? 568.0 : width == 375 ? 667.0 : 736.0});
        tapTab(11);
        auto grid = vc_->collectionTextView();
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->numberOfItemsInSection(0), 5u);
        // Reads the frame of an item. It dereferences the attributes unchecked, so the item count
        // is asserted first.
        auto at = [&](size_t i) { return grid->layoutAttributesForItemAtIndexPath({0, i})->frame; };
        EXPECT_EQ(at(0).minX(), 5) << width;
        // A third of 320 or of 375 minus ten is added up in several steps, so these positions are
        // compared with the tolerance of EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(at(2).maxX(), width - 5) << width;
        EXPECT_DOUBLE_EQ(at(3).minX(), at(0).minX()) << width;
        EXPECT_DOUBLE_EQ(at(4).minX(), at(1).minX()) << width << ": no hole between the last two names";
        // The gap between the last two names equals the gap in the full row above.
        EXPECT_DOUBLE_EQ(at(1).minX() - at(0).maxX(), at(4).minX() - at(3).maxX()) << width;
    }
}

TEST_F(MenuDetailVCTest, TabTwelveAsksForTheAliases) {
    // An alias has an ID of its own and a Pid; the two numbers differ here so that the check below
    // can tell which one was taken.
    server().setReply("/api/pub/cropdisease.ashx", "nick",
                      R"({"datas":[{"ID":30011,"Pid":3001,"Name":"小白蛾"}]})");
    open(1);
    tapTab(12);
    EXPECT_TRUE(tab(12)->isSelected());
    EXPECT_FALSE(tab(10)->isSelected());
    auto nick = server().requestsTo("/api/pub/cropdisease.ashx", "nick");
    ASSERT_EQ(nick.size(), 1u);
    // The aliases use the text list's query with the action changed to nick; cateid stays 3, as
    // the topic is the pests.
    EXPECT_EQ(nick[0].query, (Parameters{{"action", "nick"}, {"cropid", "3"}, {"cateid", "3"}}));
    ASSERT_EQ(vc_->textDataSouce().size(), 1u);
    EXPECT_EQ(vc_->textDataSouce()[0]->name, "小白蛾");
    // The entry takes its diseaseId from Pid, 3001, and not from the alias's own ID, 30011.
    EXPECT_EQ(vc_->textDataSouce()[0]->diseaseId, "3001");
}

TEST_F(MenuDetailVCTest, ALateReplyForTabElevenAfterTheSwitchToTabTwelveChangesNothing) {
    server().setReply("/api/pub/cropdisease.ashx", "list", R"({"datas":[{"ID":1,"Name":"晚疫病"}]})");
    server().setReply("/api/pub/cropdisease.ashx", "nick", R"({"datas":[{"ID":11,"Pid":1,"Name":"疫病"}]})");
    open(0);
    // Held only after open(), so that the two loads of the opening are already answered and the
    // held replies are those of the taps.
    server().holdReplies(true);
    ui().tap(tab(11));
    // Waiting here before the second tap fixes the order: the names are held reply 0 and the
    // aliases are held reply 1, which the releases below rely on.
    ASSERT_TRUE(server().waitForHeld(1));
    ui().tap(tab(12));
    ASSERT_TRUE(server().waitForHeld(2));
    server().release(1);  // the aliases arrive first
    // Waits for the entries themselves, because settle() would also wait for the reply that is
    // still held.
    waitUntil([&] { return vc_->textDataSouce().size() == 1 && vc_->textDataSouce()[0]->name == "疫病"; });
    server().release(0);  // then the names of tab 11, which the user has left
    settle();
    // The late names have arrived by now and neither the entries nor the grid have taken them.
    ASSERT_EQ(vc_->textDataSouce().size(), 1u);
    EXPECT_EQ(vc_->textDataSouce()[0]->name, "疫病");
    EXPECT_TRUE(ui().exists(Query::text("疫病").within(vc_->collectionTextView())));
    EXPECT_FALSE(ui().exists(Query::text("晚疫病")));
    server().holdReplies(false);
}

// Each text tab shows only its own list: the aliases' tab whose load did not come says so and
// shows none of the names, however the load failed; the names' tab keeps its own entries.
TEST_F(MenuDetailVCTest, ATabWhoseListDidNotComeShowsOnlyTheWordAndNoOtherTabsEntries) {
    // Four ways for the aliases not to come. In the offline case the stored reply is a good one,
    // so the client alone causes the failure. The refusal comes with HTTP status 200 and a filled
    // datas, which must not be shown.
    const struct {
        // Labels the case in the messages of failed checks.
        const char* how;
        bool offline;
        sampleserver::Reply reply;
    } cases[] = {
        {"offline", true, {200, R"({"datas":[{"ID":11,"Pid":1,"Name":"疫病"}]})"}},
        {"an empty reply", false, {200, ""}},
        {"a page that is no JSON", false, {502, "<html>bad gateway</html>"}},
        {"a refusal", false, {200, R"({"code":"500","datas":[{"ID":11,"Pid":1,"Name":"疫病"}]})"}},
    };
    for (const auto& c : cases) {
        server().setReply("/api/pub/cropdisease.ashx", "list",
                          R"({"datas":[{"ID":1,"Name":"晚疫病"},{"ID":2,"Name":"灰霉病"}]})");
        server().setReply("/api/pub/cropdisease.ashx", "nick", c.reply);
        // Opened while the client is still online, so the names' list is loaded and only the
        // aliases fail.
        open(0);
        tapTab(11);
        // The names have to be on the screen at this point; otherwise finding them gone further
        // down would prove nothing.
        ASSERT_TRUE(ui().exists(Query::text("晚疫病").within(vc_->collectionTextView()))) << c.how;
        HttpClient::shared().setOffline(c.offline);
        ui().advance(1);
        tapTab(12);
        EXPECT_TRUE(ui().exists(Query::text("点击重试"))) << c.how;
        // The entries and the grid are both checked, as a grid that was not reloaded would still
        // show the old names over an empty list.
        EXPECT_TRUE(vc_->textDataSouce().empty()) << c.how;
        EXPECT_EQ(vc_->collectionTextView()->numberOfItemsInSection(0), 0u) << c.how;
        EXPECT_FALSE(ui().exists(Query::text("晚疫病"))) << c.how;
        EXPECT_FALSE(ui().exists(Query::text("灰霉病"))) << c.how;

        // Back on the names' tab: its own entries, with no word over them.
        HttpClient::shared().setOffline(false);
        // From here the aliases can load. The old reply stays in force until this line, for the
        // cases in which it was the reply that failed.
        server().setReply("/api/pub/cropdisease.ashx", "nick",
                          R"({"datas":[{"ID":11,"Pid":1,"Name":"疫病"}]})");
        ui().advance(1);
        tapTab(11);
        // The word belongs to the aliases' failure and goes away with their tab.
        EXPECT_FALSE(failureHintIn(*vc_->view())) << c.how;
        EXPECT_TRUE(ui().exists(Query::text("晚疫病").within(vc_->collectionTextView()))) << c.how;
        // The aliases come once the server answers.
        ui().advance(1);
        tapTab(12);
        // The failure is not remembered against the tab: a later tap asks again and fills it.
        ASSERT_EQ(vc_->textDataSouce().size(), 1u) << c.how;
        EXPECT_TRUE(ui().exists(Query::text("疫病").within(vc_->collectionTextView()))) << c.how;
        EXPECT_FALSE(ui().exists(Query::text("晚疫病"))) << c.how;
        ui_.reset();
    }
}

// A reply belongs to the tab that asked for it: the names that come after the switch to the aliases
// fill the names' tab, not the aliases shown, and are there when the user comes back offline.
TEST_F(MenuDetailVCTest, ALateReplyFillsTheListOfTheTabThatAskedForIt) {
    server().setReply("/api/pub/cropdisease.ashx", "list", R"({"datas":[{"ID":1,"Name":"晚疫病"}]})");
    server().setReply("/api/pub/cropdisease.ashx", "nick", R"({"datas":[{"ID":11,"Pid":1,"Name":"疫病"}]})");
    open(0);
    // The names' reply changes after the opening, so 叶霉病 can only come from the load that the tap
    // starts and 晚疫病 only from the one at opening.
    server().setReply("/api/pub/cropdisease.ashx", "list", R"({"datas":[{"ID":3,"Name":"叶霉病"}]})");
    server().holdReplies(true);
    ui().tap(tab(11));
    // As the names' request is held before the aliases are asked for, release(0) below is the
    // names and release(1) the aliases.
    ASSERT_TRUE(server().waitForHeld(1));
    ui().tap(tab(12));
    ASSERT_TRUE(server().waitForHeld(2));
    server().release(0);  // the names the user asked for before leaving their tab
    server().release(1);
    server().holdReplies(false);
    settle();
    // Both replies are in, the names first, and the tab that is showing has only its own entry.
    EXPECT_TRUE(ui().exists(Query::text("疫病").within(vc_->collectionTextView())));
    EXPECT_FALSE(ui().exists(Query::text("叶霉病")));
    // With the client offline the tap on tab 11 cannot fetch anything, so whatever it shows was
    // stored when the late reply came.
    HttpClient::shared().setOffline(true);
    ui().advance(1);
    tapTab(11);
    // The client is shared between tests, so it goes online again before the ASSERT, which would
    // leave the test early if it failed.
    HttpClient::shared().setOffline(false);
    ASSERT_EQ(vc_->textDataSouce().size(), 1u);
    // The late reply has replaced the 晚疫病 that was loaded at opening.
    EXPECT_EQ(vc_->textDataSouce()[0]->name, "叶霉病");
    EXPECT_TRUE(ui().exists(Query::text("叶霉病").within(vc_->collectionTextView())));
    EXPECT_FALSE(ui().exists(Query::text("疫病")));
    // Its own names are shown: the failure is only a toast.
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

TEST_F(MenuDetailVCTest, ATextReplyWithoutEntriesEmptiesTheList) {
    // This topic names its entry's id VarID, where the disease list has ID.
    server().setReply("/api/pub/cropvar.ashx", "list", R"({"datas":[{"VarID":331,"Name":"普罗旺斯"}]})");
    open(8);
    tapTab(11);
    ASSERT_EQ(vc_->collectionTextView()->numberOfItemsInSection(0), 1u);
    // An empty string in place of the list, with code 200, counts as a successful reply without
    // entries. It empties the grid instead of keeping the old names.
    server().setReply("/api/pub/cropvar.ashx", "list", R"({"code":200,"datas":""})");
    // A tap on the tab that is already selected loads its list again.
    tapTab(11);
    EXPECT_TRUE(vc_->textDataSouce().empty());
    EXPECT_EQ(vc_->collectionTextView()->numberOfItemsInSection(0), 0u);
    // A failed load leaves the list as it was.
    server().setReply("/api/pub/cropvar.ashx", "list", R"({"datas":[{"VarID":331,"Name":"普罗旺斯"}]})");
    // Fills the list again, so that the failed load after it has an entry to keep.
    tapTab(11);
    server().setReply("/api/pub/cropvar.ashx", "list", sampleserver::Reply{500, "busy"});
    tapTab(11);
    EXPECT_EQ(vc_->collectionTextView()->numberOfItemsInSection(0), 1u);
}

TEST_F(MenuDetailVCTest, SignedOutAnEntryOpensTheLoginPage) {
    server().setReply("/api/pub/cropdisease.ashx", "cropdis",
                      R"({"datas":[{"Dis":{"ID":1,"Name":"x"},"Photos":[]}]})");
    open(0);
    // No signIn() comes before this, so the choice of the entry leads to the login page instead of
    // the entry's own.
    ui().selectRow(vc_->picTextView(), {0, 0});
    auto login = std::dynamic_pointer_cast<PersonalCenterVC>(nav()->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "登录");
    EXPECT_TRUE(login->hidesBottomBarWhenPushed());
}

TEST_F(MenuDetailVCTest, SignedInAnEntryOpensItsExactPageAddress) {
    signIn();
    const std::string v1 = "/v1/pages/index/";
    // One row for each topic, with the reply and the address it must lead to. Values are
    // percent-encoded for the query: "a&b#c" becomes a%26b%23c, since a bare & or # would end the
    // parameter. An id the reply lacks leaves its parameter present but empty, as in "solutionId="
    // at position 3.
    const struct {
        size_t position;
        std::string cropName;
        std::string picReply;  // for the handler of the position
        std::string expected;
    } cases[] = {
        {0, "番茄", R"({"datas":[{"Dis":{"ID":1301,"Name":"x"},"Photos":[]}]})",
         v1 + "disease-info.html?diseaseId=1301"},
        {1, "番茄", R"({"datas":[{"Dis":{"ID":"a&b#c","Name":"x"},"Photos":[]}]})",
         v1 + "disease-worm-info.html?diseaseId=a%26b%23c"},
        {2, "番茄Roma&#1", R"({"datas":{"ds":[{"SolutionID":531,"WeedName":"马齿苋"}]}})",
         v1 + "disease-grass-info.html?cropId=3&diseaseId=531&cropName=%E7%95%AA%E8%8C%84Roma%26%231"},
        {3, "番茄", R"({"datas":{"ds":[{"ID":731,"Name":"缺氮","vadID":43}]}})",
         v1 + "fertilize-nutrition-info.html?cropId=3&cropVarId=43&solutionId=&tecId=731"},
        {4, "番茄", R"({"datas":{"ds":[{"ID":631,"Name":"日光温室番茄"}]}})",
         v1 + "fertilize-crop-info.html?cropVarId=631"},
        {5, "番茄", R"({"datas":{"ds":[{"ID":831,"Name":"酸化","SolutionID":8031,"vadID":43}]}})",
         v1 + "fertilize-soil-info.html?cropId=3&cropVarId=43&solutionId=8031&tecId=831"},
        {6, "番茄", R"({"datas":{"ds":[{"ID":931,"Name":"冷害","SolutionID":9031}]}})",
         v1 + "fertilize-bio-info.html?cropId=3&cropVarId=&solutionId=9031&tecId=931"},
        {7, "番茄", R"({"datas":[{"ID":932,"Name":"裂果"}]})", v1 + "questions-info.html?questionId=932"},
        {8, "番茄", R"({"datas":[{"VarInfo":{"varID":331,"Name":"千禧"}}]})",
         v1 + "seeding-info.html?seedingId=331"},
    };
    for (const auto& c : cases) {
        // Builds a second controller, which is not launched, just to read the path and action of
        // its picture request; the reply must be in place before open() loads it. The action has
        // to stay the first of picParams for this to work.
        auto configured = topic(c.position, "3", c.cropName);
        server().setReply(configured->picUrlBody(), configured->picParams()[0].second, c.picReply);
        open(c.position, {375, 667}, "3", c.cropName);
        ASSERT_EQ(vc_->dataSouce().size(), 1u) << c.position;
        ui().selectRow(vc_->picTextView(), {0, 0});
        auto page = std::dynamic_pointer_cast<JumpViewController>(nav()->topViewController());
        ASSERT_TRUE(page) << c.position;
        EXPECT_EQ(page->htmlAddress(), baseUrl() + c.expected) << c.position;
        // "(null)" is what Foundation's string formatting prints for a nil object; an absent id
        // must not reach the address in that form.
        EXPECT_FALSE(contains(page->htmlAddress(), "(null)"));
        ui_.reset();
    }
}

TEST_F(MenuDetailVCTest, ATextEntryOpensItsPageWithItsOwnIds) {
    signIn();
    // Three different ids in one entry, so a mix-up shows in the address: ID goes to tecId,
    // SolutionID to solutionId and vadID to cropVarId.
    server().setReply("/ashx/Fertiliz/fe_PhyChemProperty.ashx", "listapp",
                      R"({"datas":{"ds":[{"ID":711,"Name":"缺氮","SolutionID":7011,"vadID":41}]}})");
    // Another crop than the default, so the cropId=1 in the address must come from the screen's
    // own setting.
    open(3, {375, 667}, "1", "小麦");
    tapTab(11);
    // Searched within the grid, so the tap cannot land on a picture row of the same name.
    ui().tap(Query::text("缺氮").within(vc_->collectionTextView()));
    auto page = std::dynamic_pointer_cast<JumpViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(
        page->htmlAddress(),
        baseUrl() +
            "/v1/pages/index/fertilize-nutrition-info.html?cropId=1&cropVarId=41&solutionId=7011&tecId=711");
}

TEST_F(MenuDetailVCTest, TheBundledSampleDataFillsEveryTopicOfTheHomeCrops) {
    // Switches from single prepared replies to the bundled data, which has to cover ten crops with
    // nine topics each.
    useBundledData();
    for (const std::string cropId : {"1", "2", "3", "4", "12", "27", "29", "33", "41", "42"}) {
        for (size_t position = 0; position < 9; ++position) {
            open(position, {375, 667}, cropId, "作物");
            EXPECT_GE(vc_->dataSouce().size(), 2u) << cropId << " " << position;
            for (const auto& entry : vc_->dataSouce()) {
                // Both fields are optional. Without a name the row would be blank, and without an
                // id its page could not be addressed.
                EXPECT_TRUE(entry->name && entry->diseaseId) << cropId << " " << position;
                EXPECT_TRUE(entry->imageUrl) << cropId << " " << position;
            }
            // No text tab has been tapped: these are the entries that the opening loaded.
            EXPECT_GE(vc_->textDataSouce().size(), 2u) << cropId << " " << position;
            // Only the first two topics have tab 12; for the others tab(12) is null and there
            // would be nothing to tap.
            if (position < 2) {
                tapTab(12);
                EXPECT_GE(vc_->textDataSouce().size(), 2u) << cropId << " aliases " << position;
            }
            ui_.reset();
        }
    }
}

TEST_F(MenuDetailVCTest, AScreenLeftWithItsLoadsUnderWayGoesAwayQuietly) {
    server().setReply("/api/pub/cropdisease.ashx", "list", R"({"datas":[{"ID":1,"Name":"晚疫病"}]})");
    auto root = ViewControllerBase::create<ViewControllerBase>();
    // Launches the root and not the topic, and leaves vc_ unset, because the fixture's strong
    // reference would keep the screen alive.
    launch(root);
    auto screen = topic(0);
    std::weak_ptr<MenuDetailVC> weak = screen;
    // Held before the push, so that both loads of the opening are still unanswered when the screen
    // is popped.
    server().holdReplies(true);
    nav()->pushViewController(screen, false);
    // Gives up the test's own reference; only the weak one is left to watch the screen.
    screen.reset();
    // Two held requests, the picture list and the text list, show that both loads are under way.
    ASSERT_TRUE(server().waitForHeld(2));
    nav()->popViewControllerAnimated(false);
    ui().advance(1);
    // Lets the replies go after the pop, so they arrive for a screen that has been left.
    server().holdReplies(false);
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();
    // Neither the navigation stack nor the handlers of the answered requests may still own the
    // screen.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(nav()->topViewController(), root);
}

}  // namespace
