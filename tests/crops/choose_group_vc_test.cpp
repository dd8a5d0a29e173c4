// The circle chooser against the sample server: the three lists of each appearance, choosing a
// circle for the compose screen, and adding a circle to the common circles.

#include "crops/choose_group_vc.h"

#include "common/failure_hint.h"
#include "crops/circle_scenes.h"
#include "crops/select_group_cell.h"
#include "crops_fixture.h"
#include "platform/net/http_client.h"
#include "platform/ui/storyboard.h"

using namespace platform;
using platform::testing::Query;

namespace {

// SetUp registers this screen as the scene askQ, so a test knows the compose screen was pushed
// when the top controller's class name reads ComposeStub.
class Compose : public ViewControllerBase {
  public:
    std::string className() const override { return "ComposeStub"; }
};

// Returns the text of a JSON array, ready to be spliced into a raw reply. circles(2, 12) gives the
// ids 2 to 13, and id 2 carries the name 作物2, the picture c2.png and the count 20, so the expected
// texts in the tests can be read straight off the id.
std::string circles(int from, int count) {
    Json list = Json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back({{"ID", i},
                        {"Name", "作物" + std::to_string(i)},
                        {"path", "c" + std::to_string(i) + ".png"},
                        {"iCount", i * 10}});
    return list.dump();
}

class ChooseGroupVCTest : public CropsScreenTest {
  protected:
    void SetUp() override {
        CropsScreenTest::SetUp();
        registerCircleScenes();
        Storyboard::registerScene("Emergency", "askQ", [] { return ViewControllerBase::create<Compose>(); });
        // The common circles 1, 2 and 3 sit one level deeper, under datas.ds; the classes and the
        // circles of a class are arrays directly in datas.
        writeDataFile("ashx/bbs_UserCrop.ashx/list.json",
                      R"({"code":"200","datas":{"ds":)" + circles(1, 3) + "}}");
        // None of these classes has the id 1, so a request with clid 1 cannot have taken it from
        // this list.
        writeDataFile(
            "ashx/bbs_Class.ashx/list.json",
            R"({"code":"200","datas":[{"ID":7,"Name":"粮食作物"},{"ID":8,"Name":"蔬菜"},{"ID":9,"Name":"果树"}]})");
        // Ids 2 to 13: twelve circles, two more than the list keeps. Row r is circle r + 2, and
        // rows 0 and 1 repeat the common circles 2 and 3.
        writeDataFile("ashx/bbs_Crop.ashx/list@clid=1.json",
                      R"({"code":"200","datas":)" + circles(2, 12) + "}");
        // Two circles for the second segment. The size differs from the ten rows of class 1, so a
        // test can wait for it.
        writeDataFile("ashx/bbs_Crop.ashx/list@clid=8.json",
                      R"({"code":"200","datas":)" + circles(40, 2) + "}");
        writeDataFile("ashx/bbs_UserCrop.ashx/add.json", R"({"code":200,"messge":"添加成功"})");
    }
    void signIn() {
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setUid(std::string("k1"));
        manager->saveUid();
    }
    // Launches the chooser and waits for titles, rows and an idle request manager; the last
    // condition also covers the common circles, which the first two do not look at. A test whose
    // lists stay empty must launch by itself, since this wait would not end.
    std::shared_ptr<ChooseGroupVC> open() {
        vc_ = ViewControllerBase::create<ChooseGroupVC>();
        launch(vc_);
        waitUntil([&] { return !vc_->titleArr().empty() && !vc_->groupList().empty() && settled(); });
        ui().runUntilIdle();
        return vc_;
    }
    static bool settled() { return RequestManager::shareWithMessagesManager()->requestsInFlight() == 0; }
    // The button of row r carries the tag kAddButtonTag + r, so the row number alone finds it.
    std::shared_ptr<View> addButton(size_t row) {
        return vc_->listTableView()->viewWithTag(ChooseGroupVC::kAddButtonTag + static_cast<int>(row));
    }
    // Counts the add requests that reached the server, so an unchanged number proves a tap was
    // refused before anything was sent.
    size_t adds() { return server().requestsTo("/ashx/bbs_UserCrop.ashx", "add").size(); }

    std::shared_ptr<ChooseGroupVC> vc_;
};

TEST_F(ChooseGroupVCTest, EachAppearanceAsksForTheCommonCirclesTheClassesAndClassOne) {
    signIn();
    open();
    EXPECT_EQ(vc_->title(), "选择作物");
    auto common = server().requestsTo("/ashx/bbs_UserCrop.ashx", "list");
    auto classes = server().requestsTo("/ashx/bbs_Class.ashx", "list");
    auto circlesOfClass = server().requestsTo("/ashx/bbs_Crop.ashx", "list");
    // Exactly one request each: the first appearance must not load a list twice.
    ASSERT_EQ(common.size(), 1u);
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_EQ(circlesOfClass.size(), 1u);
    EXPECT_EQ(common[0].param("key"), "k1");
    EXPECT_EQ(classes[0].param("key"), "k1");
    // Class "1" whatever the first class's id is.
    EXPECT_EQ(circlesOfClass[0].param("clid"), "1");
    EXPECT_EQ(vc_->dataSouce().size(), 3u);
    EXPECT_EQ(vc_->classIdArr(), (std::vector<std::string>{"7", "8", "9"}));
    // At most ten circles of a class.
    EXPECT_EQ(vc_->groupList().size(), 10u);
    // The first row is circle 2, whose iCount is 2 * 10 = 20.
    EXPECT_TRUE(ui().exists(Query::text("成员20人").within(vc_->listTableView())));
    // Circle 1 is missing from the class list, which starts at 2, so this name can only come from
    // the common circles.
    EXPECT_TRUE(ui().exists(Query::text("作物1").within(vc_->groupCollectionView())));
    EXPECT_EQ(vc_->segmentControl()->numberOfSegments(), 3);
    EXPECT_EQ(vc_->segmentControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(vc_->segmentControl()->segmentLabel(0)->backgroundColor(), colorFromHex("#46bc62"));
    EXPECT_EQ(vc_->groupCollectionView()->height(), 249);

    // Another class asks for its own id and moves the arrow.
    vc_->segmentControl()->setSelectedSegmentIndex(1);
    // Setting the index is followed by the event a finger's choice would send; the screen's load
    // hangs on the event.
    vc_->segmentControl()->sendActionsForControlEvents(ControlEvent::ValueChanged);
    waitUntil([&] { return vc_->groupList().size() == 2; });
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Crop.ashx", "list").back().param("clid"), "8");
    EXPECT_EQ(vc_->selectIndex(), 1);

    // Signed out the lists go without a key.
    RequestManager::shareWithMessagesManager()->setUid(std::nullopt);
    RequestManager::shareWithMessagesManager()->saveUid();
    // Called by hand to stand for a second appearance. It must ask for the lists again, hence the
    // wait for a second class request, and go back to the first segment, from index 1 to 0.
    vc_->viewWillAppear(false);
    waitUntil([&] { return server().requestsTo("/ashx/bbs_Class.ashx", "list").size() == 2 && settled(); });
    EXPECT_FALSE(server().requestsTo("/ashx/bbs_UserCrop.ashx", "list").back().param("key"));
    EXPECT_EQ(vc_->selectIndex(), 0);
}

TEST_F(ChooseGroupVCTest, ThreeListsFailingSayItOnceAndATapLoadsThemAgain) {
    // Holds for every request until it is reset with nullopt, so all three lists fail, not just
    // the first to arrive.
    server().setEveryReply(sampleserver::Reply{500, "down"});
    vc_ = ViewControllerBase::create<ChooseGroupVC>();
    launch(vc_);
    // The lists stay empty here, so only the end of the requests can be waited for.
    waitUntil(settled);
    ui().runUntilIdle();
    EXPECT_EQ(ui().findAll(Query::text("网络失去连接")).size(), 2u) << "one toast and the word";
    ASSERT_TRUE(failureHintIn(*vc_->view()));
    // The server must answer normally again before the tap, or the retry would fail as well.
    server().setEveryReply(std::nullopt);
    ui().advance(1);
    ui().tap(Query::text("点击重试"));
    waitUntil([&] { return !vc_->titleArr().empty() && !vc_->groupList().empty() && settled(); });
    ui().runUntilIdle();
    EXPECT_FALSE(failureHintIn(*vc_->view()));
}

TEST_F(ChooseGroupVCTest, EntriesThatAreNoObjectsMakeNoTileSegmentOrRowAndAMissingCountShowsNone) {
    // Among each list's circles and classes: null, a number, a text and a list.
    writeDataFile(
        "ashx/bbs_UserCrop.ashx/list.json",
        R"({"code":"200","datas":{"ds":[null,5,"番茄",[1],{"ID":1,"Name":"番茄","path":"t.png"}]}})");
    // Six entries with two objects. [8] is a list and must not count as a class with the id 8.
    // Class 9 has no name but keeps its place with an empty title, so that titleArr and classIdArr
    // still match index by index.
    writeDataFile("ashx/bbs_Class.ashx/list.json",
                  R"({"code":"200","datas":[null,{"ID":7,"Name":"粮食作物"},3,"蔬菜",[8],{"ID":9}]})");
    // Nine entries with five objects, the circles 2 to 6. Their counts are missing, null, 35, an
    // object and a list, so circle 4 alone may show a member count.
    writeDataFile(
        "ashx/bbs_Crop.ashx/list@clid=1.json",
        R"({"code":"200","datas":[7,{"ID":2,"Name":"黄瓜","path":"c.png"},null,"x",[],)"
        R"({"ID":3,"Name":"玉米","path":"m.png","iCount":null},{"ID":4,"Name":"小麦","path":"w.png","iCount":35},)"
        R"({"ID":5,"Name":"水稻","iCount":{"n":1}},{"ID":6,"Name":"大豆","iCount":[2]}]})");
    open();
    EXPECT_EQ(vc_->dataSouce().size(), 1u);
    EXPECT_EQ(vc_->groupCollectionView()->numberOfItemsInSection(0), 1u);
    EXPECT_EQ(vc_->classIdArr(), (std::vector<std::string>{"7", "9"}));
    EXPECT_EQ(vc_->titleArr(), (std::vector<std::string>{"粮食作物", ""}))
        << "a class without a name has none";
    EXPECT_EQ(vc_->segmentControl()->numberOfSegments(), 2);
    ASSERT_EQ(vc_->groupList().size(), 5u);
    EXPECT_EQ(vc_->listTableView()->numberOfRowsInSection(0), 5u);
    EXPECT_TRUE(ui().exists(Query::text("成员35人").within(vc_->listTableView())));
    // Searches every text on the screen for traces of a value printed without a check: the words
    // for null, the label 成员人 with its number left out, and the opening brackets that the counts
    // of circles 5 and 6 would bring along.
    for (const std::string& text : ui().texts())
        for (const char* placeholder : {"(null)", "<null>", "成员人", "{", "[", "(\n"})
            EXPECT_EQ(text.find(placeholder), std::string::npos) << text;
}

TEST_F(ChooseGroupVCTest, CommonCirclesShowAtMostFifteen) {
    // Three more than the grid takes; both the stored list and the number of tiles must stop at
    // fifteen.
    writeDataFile("ashx/bbs_UserCrop.ashx/list.json",
                  R"({"code":"200","datas":{"ds":)" + circles(1, 18) + "}}");
    open();
    EXPECT_EQ(vc_->dataSouce().size(), 15u);
    EXPECT_EQ(vc_->groupCollectionView()->numberOfItemsInSection(0), 15u);
}

TEST_F(ChooseGroupVCTest, ChoosingACircleHandsItsIdToTheComposeScreenOrAsksForALogin) {
    open();
    // Row 1 of the class list, which starts at circle 2, is circle 3.
    ui().selectRow(vc_->listTableView(), IndexPath(0, 1));
    ui().runUntilIdle();
    // The id is handed over even though the user is signed out and gets the login page instead of
    // the compose screen.
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->cropID(), "3");
    EXPECT_EQ(nav()->topViewController()->title(), "登录");
    nav()->popToRootViewControllerAnimated(false);

    signIn();
    // Item 2 of the grid 1, 2, 3 is circle 3 again, this time chosen from the common circles.
    ui().selectItem(vc_->groupCollectionView(), IndexPath(0, 2));
    ui().runUntilIdle();
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->cropID(), "3");
    EXPECT_EQ(nav()->topViewController()->className(), "ComposeStub");
}

TEST_F(ChooseGroupVCTest, AddingACircleAlreadyShownSendsNothing) {
    signIn();
    open();
    // Row 0 is circle 2, which the grid shows.
    ui().tap(addButton(0));
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("专区已经添加")));
    EXPECT_EQ(adds(), 0u);
}

TEST_F(ChooseGroupVCTest, AnAddedCircleTakesTheFirstTile) {
    signIn();
    open();
    ui().tap(addButton(3));  // circle 5
    // The grid grows from three to four once the reply is in; circle 5 was not among 1, 2 and 3.
    waitUntil([&] { return vc_->dataSouce().size() == 4; });
    ui().runUntilIdle();
    auto posted = server().requestsTo("/ashx/bbs_UserCrop.ashx", "add");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].param("key"), "k1");
    // The body holds the id and the name alone; the key travels as a request parameter. The
    // picture is not sent, yet the new tile has it, taken from the row.
    EXPECT_EQ(posted[0].form, (Parameters{{"ID", "5"}, {"Name", "作物5"}}));
    EXPECT_EQ(vc_->dataSouce()[0]->cropId, "5");
    EXPECT_EQ(vc_->dataSouce()[0]->path, "c5.png");
    // Now shown, it is refused a second time without a request.
    ui().tap(addButton(3));
    ui().runUntilIdle();
    EXPECT_EQ(adds(), 1u);
}

TEST_F(ChooseGroupVCTest, AFullGridPushesItsFifteenthOutAndThatCircleCanBeAddedAgain) {
    writeDataFile("ashx/bbs_UserCrop.ashx/list.json",
                  R"({"code":"200","datas":{"ds":)" + circles(1, 15) + "}}");
    // Row 0 is circle 15, the last tile of the full grid, and row 1 is circle 16, which is new.
    writeDataFile("ashx/bbs_Crop.ashx/list@clid=1.json", R"({"code":"200","datas":)" + circles(15, 2) + "}");
    signIn();
    open();
    ui().tap(addButton(1));  // circle 16 pushes circle 15 out of view
    // The list itself grows past fifteen: circle 16 goes to index 0 and circle 15 moves from index
    // 14 to 15, just behind the last tile.
    waitUntil([&] { return vc_->dataSouce().size() == 16; });
    ui().runUntilIdle();
    ui().tap(addButton(0));  // circle 15
    // A second request shows that the check for circles already added looks at the fifteen tiles
    // shown and not at the whole list, which still holds circle 15.
    waitUntil([&] { return adds() == 2 && settled(); });
}

TEST_F(ChooseGroupVCTest, AddReplies) {
    struct Case {
        sampleserver::Reply reply;
        const char* expect;  // a toast text, or the title of the pushed page
    };
    // The first reply succeeds as HTTP but carries the code -100, which leads to the login page;
    // the second fails as HTTP and gives a toast.
    const Case cases[] = {
        {{200, R"({"code":-100})"}, "登录"},
        {{500, "oops"}, "网络故障"},
    };
    signIn();
    open();
    for (const auto& c : cases) {
        server().setNextReply("/ashx/bbs_UserCrop.ashx", "add", c.reply);
        // Taken before the tap, so that the wait below ends with this case's own request and not
        // with an earlier one.
        const size_t before = adds();
        ui().tap(addButton(2));
        waitUntil([&] { return adds() == before + 1 && settled(); });
        ui().runUntilIdle();
        const bool shown =
            ui().exists(Query::text(c.expect)) || nav()->topViewController()->title() == c.expect;
        EXPECT_TRUE(shown) << c.expect;
        // A refused add leaves the grid as it was, so circle 4 in row 2 is still free for the next
        // case.
        EXPECT_EQ(vc_->dataSouce().size(), 3u);
        // Takes the login page away again, so that the next tap reaches the chooser.
        nav()->popToRootViewControllerAnimated(false);
        ui().advance(1);
    }
}

}  // namespace

namespace {

TEST_F(ChooseGroupVCTest, ALongPressOnATileLaysItsPictureOverItAndTheDragHandlersReorder) {
    open();
    auto grid = vc_->groupCollectionView();
    // The screen attaches no gesture itself; this one calls it as a reordering layout would.
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget(vc_, [](ChooseGroupVC& vc, GestureRecognizer& gesture) { vc.longPress(gesture); });
    grid->addGestureRecognizer(press);
    auto tile = grid->cellForItemAtIndexPath(IndexPath(0, 1));
    ASSERT_TRUE(tile);
    Touch touch;
    // The middle of the tile in window coordinates, which is what a nullptr target asks for.
    touch.windowLocation = tile->convertPointTo(Point(tile->bounds().midX(), tile->bounds().midY()), nullptr);
    touch.previousLocation = touch.windowLocation;
    touch.view = tile;
    touch.timestamp = loop().now();
    press->touchesBegan(touch);
    EXPECT_FALSE(vc_->dragSnapshot());
    // Just past the minimum duration. Before this the press has only begun, so no snapshot may
    // exist yet.
    advance(press->minimumPressDuration() + 0.01);
    ASSERT_TRUE(vc_->dragSnapshot()) << "the press began a drag";
    EXPECT_TRUE(tile->isHidden());
    EXPECT_EQ(vc_->dragSnapshot()->superview(), grid);
    EXPECT_EQ(vc_->dragSnapshot()->frame(), tile->frame());
    auto picture = std::dynamic_pointer_cast<ImageView>(vc_->dragSnapshot());
    ASSERT_TRUE(picture && picture->image());
    // The picture is as wide as the tile, so it covers the hidden tile without being scaled.
    EXPECT_EQ(picture->image()->width(), tile->frame().width());
    press->touchesEnded(touch);
    EXPECT_TRUE(tile->isHidden()) << "moves and the end change nothing by themselves";

    EXPECT_DOUBLE_EQ(vc_->reorderingItemAlpha(*grid), 0.3);
    EXPECT_TRUE(vc_->collectionView_canMoveItemAtIndexPath(*grid, IndexPath(0, 2)));
    EXPECT_TRUE(
        vc_->collectionView_itemAtIndexPath_canMoveToIndexPath(*grid, IndexPath(0, 2), IndexPath(0, 0)));
    // Circles 1, 2, 3: the third moves to the front, then the front one to the end.
    vc_->collectionView_itemAtIndexPath_willMoveToIndexPath(*grid, IndexPath(0, 2), IndexPath(0, 0));
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& circle : vc_->dataSouce()) out.push_back(circle->cropId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"3", "1", "2"}));
    vc_->collectionView_itemAtIndexPath_willMoveToIndexPath(*grid, IndexPath(0, 0), IndexPath(0, 2));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3"}));
    // Index 7 lies beyond the three circles. The call must leave the order alone and not insert
    // out of range.
    vc_->collectionView_itemAtIndexPath_willMoveToIndexPath(*grid, IndexPath(0, 0), IndexPath(0, 7));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3"})) << "a place past the grid moves nothing";

    // The end of the drag reloads the grid in the new order.
    vc_->collectionView_itemAtIndexPath_willMoveToIndexPath(*grid, IndexPath(0, 1), IndexPath(0, 0));
    vc_->collectionView_layout_didEndDraggingItemAtIndexPath(*grid, IndexPath(0, 0));
    ui().runUntilIdle();
    EXPECT_EQ(ids(), (std::vector<std::string>{"2", "1", "3"}));
    const auto& shown = vc_->cropIdArr();
    ASSERT_GE(shown.size(), 3u);
    // Compares the last three ids, those the reload added; cropIdArr may hold ids from earlier
    // showings before them. The size check above keeps end() - 3 inside the list.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
              (std::vector<std::string>{"2", "1", "3"}));
}

}  // namespace
