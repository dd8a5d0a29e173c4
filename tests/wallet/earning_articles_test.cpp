// The earning articles on the sample server: what the list asks for and shows, the row cells of
// each kind, the crop menu and its delayed choice, replies of a choice already replaced, the menu and
// the list kept on one crop across appearances, the header's totals and traffic-owner application,
// and the screens it opens.

#include <gtest/gtest.h>

#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/image/image_loader.h"
#include "platform/net/http_client.h"
#include "platform/ui/busy.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/store_entities.h"
#include "service/wns_utils.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/vk_bring_money_heard_view.h"
#include "wallet/vk_bring_money_image_view_cell.h"
#include "wallet/vk_bring_money_text_view_cell.h"
#include "wallet/vk_bring_money_three_image_view_cell.h"
#include "wallet/vk_bring_money_two_image_view_cell.h"
#include "wallet/vk_bring_money_view_controller.h"

using namespace platform;
using platform::testing::Query;

namespace {

constexpr const char* kList = "ASHX/ad/ad_Material.ashx";
constexpr const char* kMaterial = "ashx/ad/ad_Material.ashx";
constexpr const char* kApply = "ashx/sys/sys_ApplyShare.ashx";

// A screen opened by class name, with the properties it was given.
struct Opened {
    std::vector<std::pair<std::string, Json>> screens;
};

class EarningArticlesTest : public WalletScreenTest {
  protected:
    void SetUp() override {
        WalletScreenTest::SetUp();
        for (const char* name : {"MainArticleDetailVC", "SelectCropVC"})
            ClassRegistry::registerClass(name, [opened = opened_, name](const Json& properties) {
                opened->screens.emplace_back(name, properties);
                return ViewControllerBase::create<ViewControllerBase>();
            });
    }

    // The followed crops of the home grid, as the store keeps them.
    void follow(const std::vector<std::pair<std::string, std::string>>& crops) {
        for (const auto& [id, name] : crops) {
            auto row = context_->insertNewObject<MainInterfaceListModel>();
            row->setCropId(id);
            row->setName(name);
        }
        ASSERT_TRUE(context_->save());
    }
    // The menu orders them by id as text: 番茄 3, 黄瓜 4, 小麦 41, 玉米 42.
    void followSampleCrops() { follow({{"41", "小麦"}, {"42", "玉米"}, {"3", "番茄"}, {"4", "黄瓜"}}); }
    // An earning article kept from an earlier visit.
    void storeArticle(const std::string& id, const std::string& crop, const std::string& title,
                      std::optional<std::string> type, const std::string& putDate = "2016-05-01 08:00:00") {
        auto row = context_->insertNewObject<BringMoneyArticleModel>();
        row->setArticleID(id);
        row->setArticleCropName(crop);
        row->setArticleTitle(title);
        row->setArticleType(std::move(type));
        row->setIsTop("0");
        row->setPutDate(putDate);
        row->setArticleReadCount("1");
        ASSERT_TRUE(context_->save());
    }

    // Where the sample covers are: the data's complete addresses point at the test's server.
    std::string cover() const { return baseUrl() + "/static/upload/ad/"; }
    std::shared_ptr<VKBringMoneyViewController> openList() {
        return open<VKBringMoneyViewController>("BringMoney");
    }

    // The articles the list shows, in order.
    std::vector<std::string> shownIDs(VKBringMoneyViewController& screen) {
        std::vector<std::string> ids;
        auto& table = *screen.tableView();
        if (screen.numberOfSectionsInTableView(table) == 0) return ids;
        for (const auto& object : screen.fetchedResultsController()->objectsInSection(0))
            ids.push_back(object->valueForKey("articleID").value_or(""));
        EXPECT_EQ(table.numberOfRowsInSection(0), ids.size());
        return ids;
    }
    std::shared_ptr<TableViewCell> cellAt(VKBringMoneyViewController& screen, size_t row) {
        return ui().scrollToRow(screen.tableView(), IndexPath{0, row});
    }
    // Taps the menu's title of row `row`.
    void chooseCrop(VKBringMoneyViewController& screen, int64_t row) {
        auto button = screen.navSliderMenu()->buttonAtRow(row);
        ASSERT_TRUE(button);
        screen.navSliderMenu()->sliderBtnSelectEvent(*button);
        ui().runUntilIdle();
    }
    std::vector<std::string> menuTitles(VKBringMoneyViewController& screen) {
        return screen.navSliderMenu()->styleModel()->menuTitles;
    }
    size_t listRequests() { return sent(kList, "listshare").size(); }
    void tapRules(VKBringMoneyViewController& screen) {
        ui().tap(screen.navigationItem()->rightBarButtonItem()->customView());
    }
    // Pops the screen on top and lets the list come back on screen.
    void goBack() {
        nav_->popViewControllerAnimated(false);
        settle();
    }

    std::shared_ptr<Opened> opened_ = std::make_shared<Opened>();
};

}  // namespace

TEST_F(EarningArticlesTest, TheFirstPageOfEveryCropReplacesTheStoredArticlesPinnedFirstThenNewest) {
    storeArticle("500", "9", "上次留下的文章", "BringMoneyText");
    auto screen = openList();
    EXPECT_EQ(screen->title(), "招财进宝");
    auto asked = sent(kList, "listshare");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(asked[0].param("pagsize"), "20");
    EXPECT_EQ(asked[0].param("CropID"), "0");
    EXPECT_EQ(asked[0].param("pagIndex"), "1");
    EXPECT_EQ(asked[0].param("key"), kKey);

    // Only the page is stored; pinned articles first, then the newest `putDate` (a date without a
    // time sorts as the text it is).
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"601", "606", "602", "603", "604", "607", "605"}));
    auto stored = context_->executeFetchRequest(FetchRequest(BringMoneyArticleModel::kEntityName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 7u);
    EXPECT_EQ(screen->cropID(), "0");
    // Once on screen the table reaches the bottom of the view again.
    EXPECT_EQ(screen->disTansToButtom()->constant(), 0);
    EXPECT_EQ(screen->tableView()->frame().maxY(), screen->view()->bounds().height());
}

TEST_F(EarningArticlesTest, EachRowShowsInTheCellOfItsOwnKind) {
    auto screen = openList();
    ASSERT_EQ(shownIDs(*screen).size(), 7u);
    // 601 two covers, 606 one, 602 one, 603 three, 604 four (shown with three), 607 and 605 none.
    EXPECT_TRUE(std::dynamic_pointer_cast<VKBringMoneyTwoImageViewCell>(cellAt(*screen, 0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VKBringMoneyImageViewCell>(cellAt(*screen, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VKBringMoneyImageViewCell>(cellAt(*screen, 2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VKBringMoneyThreeImageViewCell>(cellAt(*screen, 3)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VKBringMoneyThreeImageViewCell>(cellAt(*screen, 4)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VKbringMoneyTextViewCell>(cellAt(*screen, 5)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VKbringMoneyTextViewCell>(cellAt(*screen, 6)));
    for (size_t r = 0; r < 7; ++r)
        EXPECT_EQ(cellAt(*screen, r)->selectionStyle(), TableViewCellSelectionStyle::None) << r;
}

TEST_F(EarningArticlesTest, StoredRowsWithNoKnownKindShowAsTextRowsWhenThePageIsRefused) {
    storeArticle("701", "2", "没有类型的文章", std::nullopt, "2016-05-03 10:00:00");
    storeArticle("702", "2", "类型不认识的文章", "bringMoneyFour", "2016-05-02 10:00:00");
    storeArticle("703", "3", "一张图的文章", "bringMoneyOne", "2016-05-01 10:00:00");
    server().setReply(kList, "listshare", R"({"code":500,"message":"服务器忙"})");
    auto screen = openList();
    // The refused page leaves the stored rows, which show for the crop asked for.
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"701", "702", "703"}));
    auto none = std::dynamic_pointer_cast<VKbringMoneyTextViewCell>(cellAt(*screen, 0));
    auto unknown = std::dynamic_pointer_cast<VKbringMoneyTextViewCell>(cellAt(*screen, 1));
    ASSERT_TRUE(none && unknown);
    EXPECT_EQ(none->articleTitle()->text(), "没有类型的文章");
    EXPECT_EQ(unknown->articleTitle()->text(), "类型不认识的文章");
    EXPECT_TRUE(std::dynamic_pointer_cast<VKBringMoneyImageViewCell>(cellAt(*screen, 2)));
}

TEST_F(EarningArticlesTest, RowsShowTheirTitleAbstractPicturesAndCounts) {
    auto screen = openList();
    auto two = std::dynamic_pointer_cast<VKBringMoneyTwoImageViewCell>(cellAt(*screen, 0));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->articleTitle()->text(), "番茄晚疫病的识别与防治");
    auto title = two->articleTitle()->attributedText();
    ASSERT_TRUE(title && title->attributesAt(0).paragraphStyle);
    EXPECT_EQ(title->attributesAt(0).paragraphStyle->lineSpacing, 5);
    // Two- and three-picture rows ask for 400 x 300 with the placeholder "loading.png".
    EXPECT_EQ(two->firstImageView()->imageURL(), cover() + "tomato-blight-1.jpg@1e_1c_400w_300h");
    EXPECT_EQ(two->secondImageView()->imageURL(), cover() + "tomato-blight-2.jpg@1e_1c_400w_300h");
    EXPECT_TRUE(two->firstImageView()->clipsToBounds());
    EXPECT_EQ(two->takeCount()->text(), "转发人数  36");
    EXPECT_EQ(two->readCound()->text(), "总阅读量  1520");
    EXPECT_EQ(two->myReadCount()->text(), "我的阅读量  48");
    auto opts = ImageLoader::shared().lastOptions(two->firstImageView()->imageURL());
    ASSERT_TRUE(opts);
    EXPECT_TRUE(opts->retryFailed);
    EXPECT_TRUE(opts->lowPriority);

    // The one-picture row loads its cover unchanged; its abstract, without the line break, is cut.
    auto one = std::dynamic_pointer_cast<VKBringMoneyImageViewCell>(cellAt(*screen, 2));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->articleImageVIew()->imageURL(), cover() + "cucumber-mildew.jpg");
    EXPECT_EQ(one->articleImageVIew()->contentMode(), ContentMode::ScaleAspectFill);
    EXPECT_EQ(one->articleABS()->text(), "叶背出现灰黑色霉层就是霜霉病，发病初期选用烯酰吗啉 ······");
    EXPECT_EQ(one->takeArticleCount()->text(), "转发人数  21");

    auto three = std::dynamic_pointer_cast<VKBringMoneyThreeImageViewCell>(cellAt(*screen, 4));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->thirdImageView()->imageURL(), cover() + "tomato-blight-2.jpg@1e_1c_400w_300h");

    // A count of 0 still shows its words and the green 0; the text row shows its whole abstract.
    auto text = std::dynamic_pointer_cast<VKbringMoneyTextViewCell>(cellAt(*screen, 5));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->takeCount()->text(), "转发人数  0");
    EXPECT_EQ(text->myReadCount()->text(), "我的阅读量  0");
    EXPECT_EQ(text->articleABS()->text(), "果实顶部黑褐色凹陷，多因土壤干湿不匀影响钙吸收，叶面补钙要早。");
    auto zero = text->takeCount()->attributedText();
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->attributesAt(6).foregroundColor, WnsUtils::colorWithHexString("#46BC62"));
}

TEST_F(EarningArticlesTest, CountTextsAreGreyWordsAndAGreenValue) {
    const struct {
        const char* text;
        size_t location, length;
    } cases[] = {{"转发人数  36", 6, 2}, {"总阅读量  1520", 6, 4}, {"我的阅读量  48", 7, 2}};
    VKbringMoneyTextViewCell cell;
    const Color green = WnsUtils::colorWithHexString("#46BC62");
    const Color grey = WnsUtils::colorWithHexString("#666666");
    for (const auto& c : cases) {
        auto text = cell.attributeWithString_BegainLocation_AndLenth(c.text, c.location, c.length);
        EXPECT_EQ(text.string(), c.text);
        for (size_t i = 0; i < text.length(); ++i) {
            const auto colour = text.attributesAt(i).foregroundColor;
            if (i < c.location - 1)
                EXPECT_EQ(colour, grey) << c.text << " " << i;
            else if (i >= c.location)
                EXPECT_EQ(colour, green) << c.text << " " << i;
            else
                EXPECT_FALSE(colour) << c.text << " keeps the label's colour at " << i;
        }
    }
}

TEST_F(EarningArticlesTest, TheOnePictureAbstractIsCutFromTwentySixCharacters) {
    const std::string five = "玉米大斑病";
    const std::string twentyFive = five + five + five + five + five;
    EXPECT_EQ(VKBringMoneyImageViewCell::shownAbstract(twentyFive), twentyFive);
    EXPECT_EQ(VKBringMoneyImageViewCell::shownAbstract(twentyFive + "防"), twentyFive + " ······");
    EXPECT_EQ(VKBringMoneyImageViewCell::shownAbstract(""), "");

    // Spaces and line breaks go before the count; an abstract of nothing else shows empty.
    auto row = context_->insertNewObject<BringMoneyArticleModel>();
    row->setArticleABS(" 玉米 大斑病\n玉米大斑病\r\n玉米大斑病 玉米大斑病玉米大斑病 ");
    row->setPhotoStr(cover() + "corn-aphid-3.jpg");
    VKBringMoneyImageViewCell cell;
    cell.setCellInfo(row);
    EXPECT_EQ(cell.articleABS()->text(), twentyFive);
    row->setArticleABS(" \n \r\n ");
    cell.setCellInfo(row);
    EXPECT_EQ(cell.articleABS()->text(), "");
}

TEST_F(EarningArticlesTest, TheMenuListsTheFollowedCropsByTheirIdsAsText) {
    follow({{"12", "辣椒"}, {"41", "小麦"}, {"3", "番茄"}});
    auto screen = openList();
    EXPECT_EQ(menuTitles(*screen), (std::vector<std::string>{"全部", "辣椒", "番茄", "小麦"}));
    EXPECT_EQ(screen->menuCount(), 4);
    EXPECT_EQ(screen->navSliderMenu()->curSelectRow(), 0);
    EXPECT_EQ(screen->navSliderMenu()->frame().size, Size(375 - 50, 50));
    EXPECT_EQ(screen->navSliderMenu()->styleModel()->menuWidth, 75);
    auto selected = screen->navSliderMenu()->buttonAtRow(0);
    EXPECT_EQ(selected->titleColorForState(ControlStateSelected), WnsUtils::colorWithHexString("#46BC62"));
    EXPECT_EQ(selected->titleLabel()->font().pointSize(), 18);
    // The section header holds the menu and the add button.
    EXPECT_EQ(screen->tableView_heightForHeaderInSection(*screen->tableView(), 0), 50);
    ASSERT_TRUE(screen->addButton());
    EXPECT_EQ(screen->addButton()->frame(), Rect(325, 0, 50, 50));
}

TEST_F(EarningArticlesTest, WithoutFollowedCropsTheMenuHasOnlyAll) {
    server().setReply("/api/pub/user/userfav.ashx", "ufavcrop", R"({"code":200,"datas":[]})");
    auto screen = openList();
    EXPECT_EQ(menuTitles(*screen), std::vector<std::string>{"全部"});
    EXPECT_EQ(screen->menuCount(), 1);
}

// The bar reads the home grid, which every change of sign-in deletes (here: the key was refused
// and the same account signed in again). Opened before the home screen, it asks for the sign-in's
// followed crops itself; what does not come as a list leaves "全部" alone.
TEST_F(EarningArticlesTest, ASignInWhoseFollowedCropsAreNotStoredYetGetsThemHere) {
    const std::vector<std::string> all{"全部"};
    const struct {
        const char* what;
        std::optional<std::string> key;
        const char* reply;  // none: the bundled list of 小麦, 玉米, 番茄, 黄瓜
        std::vector<std::string> titles;
    } cases[] = {
        {"the list comes", "key-again", nullptr, {"全部", "番茄", "黄瓜", "小麦", "玉米"}},
        {"refused", "key-again", R"({"code":-100,"datas":[]})", all},
        {"no list", "key-again", R"({"code":200,"datas":"none"})", all},
        {"signed out", std::nullopt, nullptr, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        manager().setUid(std::string(kKey));
        manager().saveUid();
        followSampleCrops();
        manager().setUid(c.key);
        manager().saveUid();
        server().clearReplies();
        if (c.reply) server().setReply("/api/pub/user/userfav.ashx", "ufavcrop", c.reply);
        const size_t asked = sent("/api/pub/user/userfav.ashx", "ufavcrop").size();
        auto screen = openList();
        EXPECT_EQ(menuTitles(*screen), c.titles);
        const auto requests = sent("/api/pub/user/userfav.ashx", "ufavcrop");
        ASSERT_EQ(requests.size(), asked + (c.key ? 1 : 0));
        if (c.key) {
            EXPECT_EQ(requests.back().param("key"), c.key);
        }
        // Gone before the next case's changes of sign-in, which an open list would answer itself.
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The list and the header are the sign-in's. A sign-in that ends while the screen is open (the key
// check refused it, another account signed in, a sign-out) takes its rows, its read counts, its totals
// and its application state off the screen at once, and the screen asks for the list and the header
// of whoever is signed in now, on "全部", under the key now; a crop choice of the ended sign-in still
// waiting for its delay asks for nothing.
TEST_F(EarningArticlesTest, AChangeOfSignInShowsNothingOfTheEndedSignInAndLoadsTheNext) {
    const struct {
        const char* what;
        std::optional<std::string> key;
    } cases[] = {
        {"another account signs in", "key-of-b"},
        {"signed out", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearReplies();
        manager().setUid(std::string(kKey));
        manager().saveUid();
        followSampleCrops();
        auto screen = openList();
        auto header = screen->heardView();
        ASSERT_TRUE(header);
        ASSERT_EQ(shownIDs(*screen).size(), 7u);
        ASSERT_EQ(header->readCount()->currentTitle(), "3580");
        server().setReply(kMaterial, "applystatus", R"({"code":200,"datas":1})");
        chooseCrop(*screen, 4);  // 玉米, still waiting for its delay at the change

        // The next viewer's list, totals and state, held while the screen is checked.
        server().setReply(kList, "listshare",
                          R"({"code":200,"datas":{"ds":[{"ID":901,"CropID":3,"title":"乙的文章","abs":"",)"
                          R"("ShareCount":1,"ReadCount":2,"MyReadCount":0,"TopFlag":0,)"
                          R"("PutDate":"2016-05-12T08:00:00","cover":""}]}})");
        server().setReply(kMaterial, "sharetj",
                          R"({"code":200,"datas":[{"wz":1,"yuedu":2,"shouru":"0.30"}]})");
        server().setReply(kMaterial, "applystatus", R"({"code":200,"datas":0})");
        server().holdReplies(true);
        const size_t held = server().heldCount();
        const size_t pages = listRequests();
        const size_t totals = sent(kMaterial, "sharetj").size();
        manager().setUid(c.key);
        manager().saveUid();
        ui().runUntilIdle();
        EXPECT_TRUE(shownIDs(*screen).empty());
        EXPECT_EQ(header->aricleCount()->currentTitle(), "--");
        EXPECT_EQ(header->readCount()->currentTitle(), "--");
        EXPECT_EQ(header->moneyCount()->currentTitle(), "--");
        EXPECT_EQ(header->requestToBoss()->currentTitle(), "申请流量主");
        EXPECT_EQ(screen->cropID(), "0");
        EXPECT_EQ(screen->navSliderMenu()->curSelectRow(), 0);
        // The list, the totals and the state reach the server (beside what else the change asks).
        ASSERT_TRUE(server().waitForHeld(held + 3));
        waitUntil([&] { return listRequests() > pages && sent(kMaterial, "sharetj").size() > totals; });
        ASSERT_EQ(listRequests(), pages + 1);
        EXPECT_EQ(lastParam(kList, "listshare", "CropID"), "0");
        EXPECT_EQ(lastParam(kList, "listshare", "key"), c.key);
        EXPECT_EQ(lastParam(kMaterial, "sharetj", "key"), c.key);
        server().holdReplies(false);
        ui().advance(1);
        settle();
        EXPECT_EQ(listRequests(), pages + 1) << "the ended sign-in's choice asked for nothing";
        EXPECT_EQ(shownIDs(*screen), std::vector<std::string>{"901"});
        EXPECT_EQ(header->readCount()->currentTitle(), "2");
        EXPECT_EQ(header->requestToBoss()->currentTitle(), "正在审核中");
        nav_->popToRootViewControllerAnimated(false);
        ui().advance(1);
    }
}

TEST_F(EarningArticlesTest, ChoosingACropShowsItsStoredRowsAfterADelayThenItsOwnPage) {
    followSampleCrops();
    auto screen = openList();
    const size_t before = listRequests();
    chooseCrop(*screen, 4);  // 玉米, crop 42
    ui().advance(0.25);
    EXPECT_EQ(listRequests(), before);
    EXPECT_EQ(shownIDs(*screen).size(), 7u);

    server().holdReplies(true);
    const size_t held = server().heldCount();
    ui().advance(0.1);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // At once the stored rows of crop 42 (from the page of every crop), then the request for its page.
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"603", "605"}));
    EXPECT_EQ(lastParam(kList, "listshare", "CropID"), "42");
    EXPECT_EQ(lastParam(kList, "listshare", "pagIndex"), "1");
    server().holdReplies(false);
    settle();
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"608", "603", "605"}));
    EXPECT_EQ(screen->cropID(), "42");

    // The title already selected, tapped again, loads its crop again.
    chooseCrop(*screen, 4);
    ui().advance(1);
    settle();
    EXPECT_EQ(listRequests(), before + 2);
    EXPECT_EQ(lastParam(kList, "listshare", "CropID"), "42");
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"608", "603", "605"}));
}

TEST_F(EarningArticlesTest, AReplyForACropAlreadyReplacedIsDropped) {
    followSampleCrops();
    auto screen = openList();
    server().holdReplies(true);
    const size_t held = server().heldCount();
    chooseCrop(*screen, 4);  // 玉米
    ui().advance(0.3);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    chooseCrop(*screen, 3);  // 小麦
    ui().advance(0.3);
    ASSERT_TRUE(server().waitForHeld(held + 2));
    EXPECT_EQ(lastParam(kList, "listshare", "CropID"), "41");

    // 小麦's page arrives first, 玉米's after it.
    server().release(held + 1);
    waitUntil([&] { return manager().requestsInFlight() == 1; });
    ui().runUntilIdle();
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"606", "604"}));
    server().release(held);
    server().holdReplies(false);
    settle();
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"606", "604"}));
    EXPECT_EQ(screen->cropID(), "41");
    EXPECT_EQ(screen->navSliderMenu()->curSelectRow(), 3);
}

TEST_F(EarningArticlesTest, AChoiceReplacedWithinTheDelayAsksForNothing) {
    followSampleCrops();
    auto screen = openList();
    const size_t before = listRequests();
    chooseCrop(*screen, 4);  // 玉米
    ui().advance(0.1);
    chooseCrop(*screen, 1);  // 番茄
    ui().advance(0.3);
    settle();
    ASSERT_EQ(listRequests(), before + 1);
    EXPECT_EQ(lastParam(kList, "listshare", "CropID"), "3");
    EXPECT_EQ(screen->cropID(), "3");
}

TEST_F(EarningArticlesTest, TheFirstPageArrivingAfterAChoiceLeavesTheChosenCrop) {
    followSampleCrops();
    server().holdReplies(true);
    root_ = ViewControllerBase::create<ViewControllerBase>();
    nav_ = ViewControllerBase::create<NavigationController>(root_);
    launch(nav_);
    auto screen = std::dynamic_pointer_cast<VKBringMoneyViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("BringMoney"));
    ASSERT_TRUE(screen);
    nav_->pushViewController(screen, false);
    ui().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(3));  // the page of every crop, the totals, the state
    // Before the first page there is no section: neither menu nor rows.
    EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), 0u);
    chooseCrop(*screen, 2);  // 黄瓜
    ui().advance(0.3);
    ASSERT_TRUE(server().waitForHeld(4));
    auto pages = sent(kList, "listshare");
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_TRUE(pages[1].heldIndex);
    EXPECT_EQ(pages[1].param("CropID"), "4");
    for (size_t i = 0; i < 4; ++i)
        if (i != *pages[1].heldIndex) server().release(i);
    waitUntil([&] { return manager().requestsInFlight() == 1; });
    ui().runUntilIdle();
    EXPECT_EQ(screen->cropID(), "4");
    EXPECT_EQ(screen->navSliderMenu()->curSelectRow(), 2);
    server().holdReplies(false);
    settle();
    EXPECT_EQ(screen->cropID(), "4");
    EXPECT_EQ(shownIDs(*screen), std::vector<std::string>{"602"});
}

TEST_F(EarningArticlesTest, AChoiceFarDownTheListGoesBackToTheFirstRowAtOnce) {
    followSampleCrops();
    auto screen = openList();
    auto& table = *screen->tableView();
    ASSERT_GT(table.contentSize().height - table.frame().height(), 400);
    // Near the top the list stays where it is.
    table.setContentOffset(Point(0, 185));
    chooseCrop(*screen, 1);
    EXPECT_EQ(table.contentOffset().y, 185);
    ui().advance(0.3);
    settle();
    chooseCrop(*screen, 0);
    ui().advance(0.3);
    settle();
    ASSERT_EQ(shownIDs(*screen).size(), 7u);
    // Far down, the first row comes back into view before the choice takes effect.
    table.setContentOffset(Point(0, 400));
    const Rect firstRow = table.rectForRowAtIndexPath(IndexPath{0, 0});
    ASSERT_LT(firstRow.minY(), 400);
    chooseCrop(*screen, 2);
    EXPECT_EQ(table.contentOffset().y, firstRow.minY());
    EXPECT_EQ(shownIDs(*screen).size(), 7u);
}

TEST_F(EarningArticlesTest, EachAppearanceKeepsTheMenuAndTheListOnTheSameCrop) {
    followSampleCrops();
    auto screen = openList();
    chooseCrop(*screen, 1);  // 番茄
    ui().advance(0.3);
    settle();
    ASSERT_EQ(screen->cropID(), "3");
    tapRules(*screen);
    settle();
    ASSERT_NE(top(), screen);
    goBack();
    EXPECT_EQ(screen->navSliderMenu()->curSelectRow(), 1);
    EXPECT_EQ(screen->cropID(), "3");
    EXPECT_EQ(shownIDs(*screen), (std::vector<std::string>{"601", "607"}));

    // 番茄 is no longer followed when the user comes back from the crop picker: both go back to
    // "全部", and the page of every crop is asked for.
    ui().tap(screen->addButton());
    settle();
    for (const auto& crop : screen->coverCropList())
        if (crop->cropId() == "3") context_->deleteObject(crop);
    ASSERT_TRUE(context_->save());
    const size_t before = listRequests();
    goBack();
    EXPECT_EQ(menuTitles(*screen), (std::vector<std::string>{"全部", "黄瓜", "小麦", "玉米"}));
    EXPECT_EQ(screen->navSliderMenu()->curSelectRow(), 0);
    EXPECT_EQ(screen->cropID(), "0");
    ASSERT_EQ(listRequests(), before + 1);
    EXPECT_EQ(lastParam(kList, "listshare", "CropID"), "0");
    EXPECT_EQ(shownIDs(*screen).size(), 7u);
}

TEST_F(EarningArticlesTest, RulesAddAndARowOpenTheirScreens) {
    auto screen = openList();
    auto rules =
        std::dynamic_pointer_cast<Button>(screen->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(rules);
    // The bar places the button; its size is its own.
    EXPECT_EQ(rules->frame().size, Size(40, 30));
    EXPECT_EQ(rules->titleLabel()->font().pointSize(), 18);
    EXPECT_EQ(rules->titleColorForState(ControlStateNormal), Color::white());
    ui().tap(rules);
    settle();
    EXPECT_EQ(top()->storyboardIdentifier(), "guize");
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    goBack();

    ui().tap(screen->addButton());
    settle();
    ASSERT_EQ(opened_->screens.size(), 1u);
    EXPECT_EQ(opened_->screens[0].first, "SelectCropVC");
    EXPECT_TRUE(opened_->screens[0].second.empty());
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    goBack();

    ui().selectRow(screen->tableView(), IndexPath{0, 2});
    settle();
    ASSERT_EQ(opened_->screens.size(), 2u);
    EXPECT_EQ(opened_->screens[1].first, "MainArticleDetailVC");
    EXPECT_EQ(opened_->screens[1].second, (Json{{"articleId", "602"},
                                                {"articleTitle", "黄瓜霜霉病用药指南"},
                                                {"createDate", "2016-05-10 17:40:00"},
                                                {"readCount", "986"}}));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
}

TEST_F(EarningArticlesTest, TheHeaderShowsTheTotalsAndTheApplicationStateOfEachAppearance) {
    auto screen = openList();
    auto header = screen->heardView();
    ASSERT_TRUE(header);
    EXPECT_EQ(screen->tableView()->tableHeaderView(), header);
    EXPECT_EQ(lastParam(kMaterial, "sharetj", "key"), kKey);
    EXPECT_EQ(lastParam(kMaterial, "applystatus", "key"), kKey);
    EXPECT_EQ(header->aricleCount()->currentTitle(), "12");
    EXPECT_EQ(header->readCount()->currentTitle(), "3580");
    EXPECT_EQ(header->moneyCount()->currentTitle(), "45.60");
    EXPECT_EQ(header->requestToBoss()->currentTitle(), "申请流量主");
    EXPECT_TRUE(header->requestToBoss()->isEnabled());
    EXPECT_EQ(header->requestToBoss()->cornerRadius(), 5);

    // The next appearance asks again: in review, and new totals.
    server().setReply(kMaterial, "applystatus", R"({"code":200,"datas":0})");
    server().setReply(kMaterial, "sharetj",
                      R"({"code":200,"datas":[{"wz":13,"yuedu":3702,"shouru":"47.10"}]})");
    tapRules(*screen);
    settle();
    goBack();
    EXPECT_EQ(header->aricleCount()->currentTitle(), "13");
    EXPECT_EQ(header->moneyCount()->currentTitle(), "47.10");
    EXPECT_EQ(header->requestToBoss()->currentTitle(), "正在审核中");
    EXPECT_FALSE(header->requestToBoss()->isEnabled());

    // Failed requests leave the header as it was.
    server().setReply(kMaterial, "applystatus", {500, "{}"});
    server().setReply(kMaterial, "sharetj", {500, "{}"});
    tapRules(*screen);
    settle();
    goBack();
    EXPECT_EQ(header->aricleCount()->currentTitle(), "13");
    EXPECT_EQ(header->requestToBoss()->currentTitle(), "正在审核中");
}

TEST_F(EarningArticlesTest, ARefusalLeavesTheHeaderAsItWasAndOnlyARealStateSetsTheButton) {
    auto screen = openList();
    auto header = screen->heardView();
    ASSERT_TRUE(header);
    auto shown = [&] {
        return header->aricleCount()->currentTitle() + "|" + header->readCount()->currentTitle() + "|" +
               header->moneyCount()->currentTitle() + "|" + header->requestToBoss()->currentTitle();
    };
    auto reappear = [&] {
        tapRules(*screen);
        settle();
        goBack();
    };
    const std::string first = "12|3580|45.60|申请流量主";
    ASSERT_EQ(shown(), first);

    // Refusals, and a passing reply that writes no state: nothing changes, nothing reads "(null)".
    const struct {
        const char* sharetj;
        const char* applystatus;
    } unchanged[] = {
        {R"({"code":"-1","message":"未登录"})", R"({"code":"-1","message":"未登录"})"},
        {R"({"code":"500","datas":[]})", R"({"code":"500","datas":"2"})"},
        {"服务器忙", R"({"code":200})"},
        {"服务器忙", R"({"code":200,"datas":null})"},
        {"服务器忙", R"({"code":200,"datas":{"state":1}})"},
    };
    for (const auto& c : unchanged) {
        server().setReply(kMaterial, "sharetj", c.sharetj);
        server().setReply(kMaterial, "applystatus", c.applystatus);
        reappear();
        EXPECT_EQ(shown(), first) << c.sharetj << " " << c.applystatus;
        EXPECT_TRUE(header->requestToBoss()->isEnabled());
    }

    // A passing reply without statistics read none: the totals last read stay, never 0, and the
    // failure is said; a state the server wrote sets the button.
    server().setReply(kMaterial, "sharetj", R"({"code":200,"datas":[]})");
    server().setReply(kMaterial, "applystatus", R"({"code":"200","datas":"2"})");
    reappear();
    EXPECT_EQ(shown(), "12|3580|45.60|未通过申请");
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    // A figure the record leaves out (or sends as null) is not known.
    server().setReply(kMaterial, "sharetj", R"({"code":200,"datas":[{"wz":3,"yuedu":null}]})");
    server().setReply(kMaterial, "applystatus", R"({"code":200,"datas":1})");
    reappear();
    EXPECT_EQ(shown(), "3|--|--|已成为流量主");
    EXPECT_FALSE(header->requestToBoss()->isEnabled());
}

TEST_F(EarningArticlesTest, LongTotalsReadWholeEachInItsOwnThirdOnASmallPhone) {
    Screen::setSize({320, 568});
    VKBringMoneyHeardView::registerNib();
    auto header =
        std::dynamic_pointer_cast<VKBringMoneyHeardView>(Nib::instantiate(VKBringMoneyHeardView::kNibName));
    ASSERT_TRUE(header);
    header->setCountsWithDic(Json{{"wz", 123456}, {"yuedu", 12345678}, {"shouru", "123456.78"}});
    double lastRight = 0, lastTextRight = -100;
    for (const auto& count : {header->aricleCount(), header->readCount(), header->moneyCount()}) {
        SCOPED_TRACE(count->currentTitle());
        count->layoutIfNeeded();
        const auto title = count->titleLabel();
        const auto layout = title->textLayout();
        EXPECT_FALSE(layout.truncated) << "every digit shows";
        const Rect shown = title->convertRectTo(title->bounds(), header.get());
        EXPECT_GE(shown.minX() + 1e-6, lastRight) << "not into the total before it";
        EXPECT_LE(shown.maxX(), count->frame().maxX() + 1e-6);
        lastRight = count->frame().maxX();
        // The digits drawn keep clear of the digits of the total before them.
        ASSERT_EQ(layout.lines.size(), 1u);
        const double textLeft = shown.minX() + layout.lines[0].rect.minX();
        EXPECT_GE(textLeft - lastTextRight, 10) << "apart from the total before it";
        lastTextRight = textLeft + layout.lines[0].rect.width();
    }
    Screen::setSize({375, 667});
}

TEST_F(EarningArticlesTest, TheApplicationStatesOfTheButton) {
    auto screen = openList();
    auto& header = *screen->heardView();
    const struct {
        const char* state;
        const char* title;
        bool enabled;
    } cases[] = {{"-1", "申请流量主", true},
                 {"0", "正在审核中", false},
                 {"1", "已成为流量主", false},
                 {"2", "未通过申请", true},
                 {"(null)", "未通过申请", true}};
    for (const auto& c : cases) {
        header.setBossStateWithStr(c.state);
        EXPECT_EQ(header.requestToBoss()->currentTitle(), c.title) << c.state;
        EXPECT_EQ(header.requestToBoss()->isEnabled(), c.enabled) << c.state;
    }
}

TEST_F(EarningArticlesTest, ApplyingSendsTheKeyAndAYesShowsInReview) {
    auto screen = openList();
    auto header = screen->heardView();
    header->setBossStateWithStr("2");
    server().setReply(kApply, "apply", R"({"code":"500","message":"申请失败"})");
    ui().tap(header->requestToBoss());
    settle();
    EXPECT_EQ(header->requestToBoss()->currentTitle(), "未通过申请");

    server().setReply(kApply, "apply", R"({"code":200,"message":"申请已提交，请等待审核"})");
    ui().tap(header->requestToBoss());
    settle();
    auto applied = sent(kApply, "apply");
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].method, "POST");
    EXPECT_EQ(applied[1].param("key"), kKey);
    EXPECT_EQ(header->requestToBoss()->currentTitle(), "正在审核");
    // Under review, as when the server says so: the button is off, so no second application goes.
    EXPECT_FALSE(header->requestToBoss()->isEnabled());
}

TEST_F(EarningArticlesTest, AnApplicationThatFailsIsSaidAndTheButtonCanBeTappedAgain) {
    const struct {
        const char* what;
        sampleserver::Reply reply;
        bool offline;
        const char* said;
    } cases[] = {
        {"refused with a message",
         {200, R"({"code":"-1","message":"分享文章不足10篇"})"},
         false,
         "分享文章不足10篇"},
        {"refused without one", {200, R"({"code":"500"})"}, false, "申请失败"},
        {"HTTP 500", {500, R"({"code":200})"}, false, "网络失去连接"},
        {"offline", {200, R"({"code":200})"}, true, "网络异常！"},
    };
    auto screen = openList();
    auto header = screen->heardView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        header->setBossStateWithStr("-1");
        server().setReply(kApply, "apply", c.reply);
        setOffline(c.offline);
        ui().tap(header->requestToBoss());
        settle();
        setOffline(false);
        EXPECT_EQ(toastIcon(c.said), "error.png");
        EXPECT_EQ(header->requestToBoss()->currentTitle(), "申请流量主");
        EXPECT_FALSE(isBusy(*header->requestToBoss())) << "the button can be tapped again";
        ui().advance(2);
    }
}

TEST_F(EarningArticlesTest, CountTapsPostTheirKey) {
    auto screen = openList();
    auto header = screen->heardView();
    std::vector<std::string> keys;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::kVKBringMoney, [&](const Notification& note) { keys.push_back(note.text("key")); });
    ui().tap(header->aricleCount());
    ui().tap(header->readCount());
    ui().tap(header->moneyCount());
    EXPECT_EQ(keys, (std::vector<std::string>{"articleCount", "moneyCount"}));
    // The list hears it and stays where it is.
    EXPECT_EQ(top(), screen);
}
