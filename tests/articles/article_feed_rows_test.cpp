// The recommended expert and the advertisement rows of the feeds: sizes and texts by screen width,
// the slides, follow and change against the sample server, opening an advertisement, and ignoring
// one, which removes only advertisement rows.

#include <gtest/gtest.h>

#include "articles/vk_article_expert_cell.h"
#include "common/acts_under_way.h"
#include "common/ad_browser.h"
#include "common/notification_names.h"
#include "common/vk_ad_small_image_table_view_cell.h"
#include "common/vk_ad_table_view_cell.h"
#include "platform/foundation/color.h"
#include "platform/ui/busy.h"
#include "service/answer_model.h"
#include "tests/articles/article_cells_fixture.h"
#include "tests/questions/emergency_fixture.h"

using platform::testing::Query;

namespace {

// Gives the fields of a recommended expert's row. `changes` go in last, so a test names only what
// it varies: {{"identities", "1"}} keeps the same expert and swaps the badge. The empty icon is
// deliberate data: the picture check further down expects no address to be asked for.
Fields expertRow(const std::string& personID, const Fields& changes = {}) {
    Fields row = {{"type", "artexpert"}, {"personID", personID}, {"name", "张教授"},
                  {"icon", ""},          {"identities", "2"},    {"textArticle", "小麦病虫害专家"},
                  {"contenKey", "96"},   {"bestReplay", "1175"}, {"confirm", "2380"}};
    for (const auto& [k, v] : changes) row[k] = v;
    return row;
}

// `kind` picks the cell: "VKAD" rows are shown by VKADTableViewCell and "VKAD2" rows by
// VKADSmallImageTableViewCell. `id` lands in articleID, the value an ignore later sends to the
// server as ID. As with the expert row, `changes` overwrite the defaults.
Fields adRow(const std::string& kind, const std::string& id, const Fields& changes = {}) {
    Fields row = {{"type", kind},
                  {"articleID", id},
                  {"personID", "12"},
                  {"textTitle", "嘧菌酯 25%悬浮剂"},
                  {"textArticle", "番茄早疫病、晚疫病预防治疗一次搞定"},
                  {"adress", "http://127.0.0.1:8080/pages/ad/90.html"},
                  {"photoStr", ""}};
    for (const auto& [k, v] : changes) row[k] = v;
    return row;
}

class FeedRowsTest : public ArticleListCellsTest {
  protected:
    // Counts stored rows of one entity whose `key` equals `value`. A fetch that fails reads as 0,
    // so callers that expect 1 fail in that case too, instead of passing on a broken fetch.
    size_t storedWith(const char* entity, const char* key, const std::string& value) {
        platform::FetchRequest request(entity);
        request.predicate = platform::Predicate::where(key, value);
        auto found = context_->executeFetchRequest(request);
        return found ? found->size() : 0;
    }
    // Leaves the slide finished, not just started. The slide tests show that a tap 0.1 in is
    // ignored and that the button works again at 0.1 + 0.21 = 0.31, so a shorter advance here
    // could leave later taps without effect.
    void openSlide(const std::shared_ptr<platform::Button>& more) {
        ui().tap(more);
        ui().advance(0.31);
    }
    // The advertisement of an answer list, its row's id `rowID`, in a cell of its own tagged as the
    // answer list tags its row 3.
    static std::shared_ptr<VKADSmallImageTableViewCell> answerListAdCell(int rowID) {
        // AdID and the row's ID are different numbers on purpose: the ignore has to send the row's
        // ID, for example 77, and not the 12 given here.
        auto reply = platform::Json::parse(
            R"({"AdID":12,"ShowType":1,"cover":"","link":"http://127.0.0.1:8080/pages/ad/89.html",)"
            R"("ProductName":"吡蚜酮 25%悬浮剂","abs":"小麦、玉米蚜虫专用，速效持久"})");
        reply["ID"] = rowID;
        auto cell = VKADSmallImageTableViewCell::create();
        // The cell is filled before it is tagged, because the tag is worked out from the type of
        // the row the cell holds. For an answer row 1003 becomes 3, which is the "row" value its
        // notifications carry.
        cell->setCellInfoWithAnsWerModel(AnswerModel::advertisementFromReply(reply));
        cell->setSelfTag(1003);
        return cell;
    }
};

}  // namespace

// --- the recommended expert ---

TEST_F(FeedRowsTest, ExpertRowSizesItsLabelsAndConstraintsByScreenWidth) {
    // Each line gives one screen width and the sizes expected there. At 390 the name's font is not
    // checked (0), while the other sizes still are.
    struct Case {
        double width;
        double name, fans, badges;  // font sizes; 0: the layout's
        double iconWidth, concernWidth, dizhuW, shangjiaW, nameToButtom;
    } cases[] = {
        {320, 13, 12, 10, 36, 28, 26, 26, 2},
        {375, 13, 11, 10, 36, 34, 26, 26, 2},
        {414, 14, 11, 11, 36, 36, 28, 28, 4},
        {390, 0, 11, 10, 40, 40, 28, 28, 2},
    };
    storeRow(0, expertRow("20045"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // One stored row serves all four widths. The rows are shown anew for each width and the
        // cell is looked up again after that, so the sizes read below belong to the current width.
        showRows(c.width);
        auto cell = cellAt<VKArticleExpertCell>(0);
        ASSERT_TRUE(cell);
        if (c.name) {
            EXPECT_EQ(cell->name()->font().pointSize(), c.name);
        }
        EXPECT_EQ(cell->leval()->font().pointSize(), 11);
        EXPECT_EQ(cell->zan()->font().pointSize(), 11);
        EXPECT_EQ(cell->fans()->font().pointSize(), c.fans);
        EXPECT_EQ(cell->identities()->font().pointSize(), c.badges);
        EXPECT_EQ(cell->expert()->font().pointSize(), c.badges);
        EXPECT_EQ(cell->iconWidth()->constant(), c.iconWidth);
        // The radius has to follow the width constraint: 36 gives 18 and 40 gives 20, so a square
        // picture stays a circle at each width.
        EXPECT_EQ(cell->icon()->cornerRadius(), c.iconWidth / 2);
        EXPECT_EQ(cell->concernWidth()->constant(), c.concernWidth);
        EXPECT_EQ(cell->dizhuW()->constant(), c.dizhuW);
        EXPECT_EQ(cell->shangjiaW()->constant(), c.shangjiaW);
        EXPECT_EQ(cell->nameToButtomDisTance()->constant(), c.nameToButtom);
    }
}

TEST_F(FeedRowsTest, ExpertRowShowsTheExpertItsFiguresAndBadge) {
    storeRow(0, expertRow("20045"));
    showRows();
    auto cell = cellAt<VKArticleExpertCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->name()->text(), "张教授");
    EXPECT_EQ(cell->personID(), "20045");
    // The three figures come from differently named fields: contenKey "96" feeds the level,
    // bestReplay "1175" the likes and confirm "2380" the fans. Swapping two of them would show up
    // here because the numbers differ.
    EXPECT_EQ(cell->leval()->text(), "96个水平");
    EXPECT_EQ(cell->zan()->text(), "1175个赞");
    EXPECT_EQ(cell->fans()->text(), "2380个粉丝");
    EXPECT_EQ(cell->expert()->text(), "专家");
    EXPECT_EQ(cell->expert()->backgroundColor(), platform::colorFromHex("#868CEB"));
    EXPECT_FALSE(cell->identities()->isHidden());
    EXPECT_EQ(cell->identities()->text(), "小麦病虫害专家");
    EXPECT_EQ(cell->identities()->backgroundColor(), platform::colorFromHex("#46BC62"));
    // No picture address: nothing is asked for.
    EXPECT_EQ(cell->icon()->imageURL(), "");
    EXPECT_TRUE(cell->dlebutton()->isHidden());
    // In row 0 the cell and its three buttons carry tags 200, 300, 400 and 500, so no two of them
    // share a tag.
    EXPECT_EQ(cell->tag(), 200);
    EXPECT_EQ(cell->concernButton()->tag(), 300);
    EXPECT_EQ(cell->moreButton()->tag(), 400);
    EXPECT_EQ(cell->dlebutton()->tag(), 500);
}

// One cell is filled three times, as a reused cell would be. Each fill must set everything the
// previous one changed, or the old expert's badge, hidden button or hidden identity name would
// stay on the new row.
TEST_F(FeedRowsTest, ExpertBadgeAndIdentityNameFollowEachFill) {
    storeRow(0, expertRow("1", {{"identities", "-1"}, {"textArticle", "站"}}));
    storeRow(1, expertRow("2", {{"identities", "1"}}));
    storeRow(2, expertRow("3", {{"identities", "0"}}));
    showRows();
    auto cell = cellAt<VKArticleExpertCell>(0);
    ASSERT_TRUE(cell);
    // "-1": no follow button, the layout's badge; a one-character identity name takes no room.
    EXPECT_TRUE(cell->concernButton()->isHidden());
    EXPECT_EQ(cell->expert()->text(), "地主");
    EXPECT_TRUE(cell->identities()->isHidden());
    EXPECT_EQ(cell->idWidth()->constant(), -26);

    // The first fill hid the follow button and the identity name, so this one proves that both are
    // brought back, not merely left alone.
    cell->setArticleCellInfoWithModel(host_->rows[1]);
    EXPECT_EQ(cell->expert()->text(), "商家");
    EXPECT_EQ(cell->expert()->backgroundColor(), platform::colorFromHex("#F34145"));
    EXPECT_FALSE(cell->concernButton()->isHidden());
    EXPECT_FALSE(cell->identities()->isHidden());

    // Coming from the 商家 badge, both the text and the colour have to be set again for "0"; a fill
    // that relied on the layout's values would still show the red badge.
    cell->setArticleCellInfoWithModel(host_->rows[2]);
    EXPECT_EQ(cell->expert()->text(), "地主");
    EXPECT_EQ(cell->expert()->backgroundColor(), platform::colorFromHex("#46BC62"));
}

TEST_F(FeedRowsTest, ExpertChangeButtonSlidesOutStaysOpenWhileTheListScrollsAndAsksForAnotherExpert) {
    storeRow(0, expertRow("20045"));
    showRows();
    // The recorder is created after the rows are shown and before the first tap, so it holds only
    // what the taps cause.
    PostedNotes posted{notification::kChangeArticleExpert};
    auto cell = cellAt<VKArticleExpertCell>(0);
    ASSERT_TRUE(cell);
    // The slide changes the button on its way out, so its bounds are kept from before and compared
    // afterwards: the finished slide must leave it at its full size.
    const platform::Rect bounds = cell->dlebutton()->bounds();

    ui().tap(cell->moreButton());
    ui().advance(0.1);
    ui().tap(cell->moreButton());  // within the slide: nothing
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    // 0.1 + 0.21 brings the clock to 0.31, past the end of the slide. Had the second tap been
    // taken, the button would have been closed or still be moving here.
    ui().advance(0.21);
    EXPECT_TRUE(cell->moreButton()->isEnabled());
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    EXPECT_EQ(cell->dlebutton()->bounds(), bounds);
    // Unlike the article menu, the change button does not close when the list scrolls.
    platform::NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    EXPECT_TRUE(posted.all.empty());

    ui().tap(Query::text("换一换"));
    // Hiding the button and posting the request for another expert both happen within the tap, so
    // no time is advanced before these checks.
    EXPECT_TRUE(cell->dlebutton()->isHidden());
    EXPECT_EQ(posted.all.size(), 1u);
}

TEST_F(FeedRowsTest, ExpertFollowWaitsWhileAFollowOfThePersonIsUnderWayFromAnotherRow) {
    // A follow of the expert sent from another row or screen (a question row's follow, the crop
    // picker's) is the person's: the expert row's button waits for it, and a tap sends none.
    manager().setUid(std::string("k-501"));
    // Takes the act straight from the shared register, keyed by kind and person, to stand for a
    // follow sent elsewhere. It is taken before the rows are shown, so the button must already
    // wait on its first fill.
    auto elsewhere = ActsUnderWay::shared().take(ItemAct::Kind::follow, "20045");
    ASSERT_TRUE(elsewhere);
    storeRow(0, expertRow("20045"));
    showRows();
    auto cell = cellAt<VKArticleExpertCell>(0);
    ASSERT_TRUE(cell);
    server().clearRequests();
    EXPECT_TRUE(platform::isBusy(*cell->concernButton()));
    ui().tap(cell->concernButton());
    // Calls the action directly as well as through the button, so the test also covers a guard
    // inside followHe() and not only a button that refuses taps.
    cell->followHe();
    ui().advance(1);
    EXPECT_TRUE(server().requestsTo("/ashx/sys/sys_concern.ashx", "add").empty());

    // Once it has ended the button is live and sends one follow, which ends with its answer.
    elsewhere->release();
    // The row is not filled again between the release and this check: the button has to learn from
    // the register itself that the act has ended.
    EXPECT_FALSE(platform::isBusy(*cell->concernButton()));
    PostedNotes posted{notification::kChangeArticleExpert};
    ui().tap(cell->concernButton());
    waitUntil([&] { return !posted.named(notification::kChangeArticleExpert).empty(); });
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_concern.ashx", "add").size(), 1u);
    // The row's own follow must give its place in the register back once answered; if it were
    // kept, follows of this person would go on waiting.
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::follow, "20045"));
}

TEST_F(FeedRowsTest, ExpertFollowNeedsALoginThenAnAcceptedFollowAsksOnceForAnotherExpert) {
    storeRow(0, expertRow("20045"));
    showRows();
    PostedNotes posted{notification::kChangeArticleExpert, notification::kJumpToUserInfo};
    auto cell = cellAt<VKArticleExpertCell>(0);
    ASSERT_TRUE(cell);
    server().clearRequests();

    // The change button is opened first, so the check below shows that tapping follow closes it
    // even when the follow itself stops for want of a login.
    openSlide(cell->moreButton());
    ui().tap(cell->concernButton());
    EXPECT_TRUE(cell->dlebutton()->isHidden());
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    // Without a login the tap ends at the 未登录 notice: no request leaves and no other expert is
    // asked for.
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_TRUE(posted.all.empty());

    manager().setUid(std::string("k-501"));
    ui().tap(cell->concernButton());
    waitUntil([&] { return !posted.named(notification::kChangeArticleExpert).empty(); });
    const auto follows = server().requestsTo("/ashx/sys/sys_concern.ashx", "add");
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0].param("ConcemedUserID"), "20045");
    // The first notification has already arrived; the extra second gives a repeated one time to
    // appear before the count is taken.
    ui().advance(1);
    EXPECT_EQ(posted.named(notification::kChangeArticleExpert).size(), 1u);

    // Only the avatar opens the expert's page.
    ui().tap(cell->name());
    ui().tap(cell->fans());
    EXPECT_TRUE(posted.named(notification::kJumpToUserInfo).empty());
    ui().tap(cell->icon());
    ASSERT_EQ(posted.named(notification::kJumpToUserInfo).size(), 1u);
    EXPECT_EQ(posted.named(notification::kJumpToUserInfo)[0].userInfo,
              (std::map<std::string, std::string>{{"personID", "20045"}}));
}

TEST_F(FeedRowsTest, AFollowTheServerRefusesAsksForNoOtherExpert) {
    // Replaces the sample answer to the follow with one whose code is "500". The server must be
    // pointed at the test's data folder before the tap, or the sample's own answer would be used.
    writeDataFile("ashx/sys/sys_concern.ashx/add.json", R"({"code":"500","datas":"","messge":"失败"})");
    server().setDataFolder(dataFolder());
    storeRow(0, expertRow("20045"));
    showRows();
    PostedNotes posted{notification::kChangeArticleExpert};
    manager().setUid(std::string("k-501"));
    auto cell = cellAt<VKArticleExpertCell>(0);
    server().clearRequests();
    ui().tap(cell->concernButton());
    // Earlier requests were cleared, so the one awaited is the follow. A notification that must
    // not come cannot be waited for, so a second is then allowed for the refusal to arrive and be
    // handled.
    ASSERT_TRUE(server().waitForRequests(1));
    ui().advance(1);
    EXPECT_TRUE(posted.all.empty());
}

// --- advertisements: what they show ---

TEST_F(FeedRowsTest, LargeAdvertisementTitleLosesItsSpacesAndKeepsSixteenCharactersTheSmallOneKeepsAll) {
    // Spaces go first and the cut comes after. In the last case 霜霉威盐酸盐 (6), 72.2% (5), 水剂 (2) and
    // 黄瓜霜 (3) make 16; cutting first would have spent places on spaces. The count is in
    // characters, not UTF-8 bytes, of which a Chinese character takes three.
    struct Case {
        const char* title;
        const char* large;
    } cases[] = {
        {"ab cd ef", "abcdef"},
        {"一二三四五六七八九十一二三四五六七八九十", "一二三四五六七八九十一二三四五六"},  // 20
        {"一二三四五六七八九十一二三四五六七", "一二三四五六七八九十一二三四五六"},        // 17
        {"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五六"},          // 16
        {"霜霉威 盐酸盐 72.2% 水剂 黄瓜霜霉病专用", "霜霉威盐酸盐72.2%水剂黄瓜霜"},
    };
    int order = 0;
    for (const Case& c : cases) {
        // Every title is stored twice, so title i is in row 2i as a large advertisement and in row
        // 2i + 1 as a small one. The loop below relies on this order.
        storeRow(order++, adRow("VKAD", "", {{"textTitle", c.title}}));
        storeRow(order++, adRow("VKAD2", "", {{"textTitle", c.title}}));
    }
    showRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].title);
        auto large = cellAt<VKADTableViewCell>(2 * i);
        ASSERT_TRUE(large);
        EXPECT_EQ(large->adTitle()->text(), cases[i].large);
        auto small = cellAt<VKADSmallImageTableViewCell>(2 * i + 1);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->adTitle()->text(), cases[i].title);
        EXPECT_EQ(small->adABS()->text(), "番茄早疫病、晚疫病预防治疗一次搞定");
    }
}

TEST_F(FeedRowsTest, LargeAdvertisementAsksForItsSizedPictureTheSmallOneForTheAddressAsSent) {
    const std::string cover = url("static/upload/ad/wheat-scab.jpg");
    storeRow(0, adRow("VKAD", "90", {{"photoStr", cover}}));
    storeRow(1, adRow("VKAD2", "91", {{"photoStr", cover}}));
    showRows();
    auto large = cellAt<VKADTableViewCell>(0);
    auto small = cellAt<VKADSmallImageTableViewCell>(1);
    ASSERT_TRUE(large && small);
    // Pictures arrive later than the rows, and until then both buttons show loading.png. Reading
    // the names earlier would compare the placeholder with the address.
    waitUntil([&] {
        return large->adButton()->currentImageName() != "loading.png" &&
               small->adButton()->currentImageName() != "loading.png";
    });
    // The button's image name is the address its picture was loaded from, so it shows exactly what
    // was asked for: the large cell adds its size suffix to the cover, the small one adds nothing.
    EXPECT_EQ(large->adButton()->currentImageName(), cover + "@1e_1c_702w_352h");
    EXPECT_EQ(small->adButton()->currentImageName(), cover);
    // The picture fills its button.
    EXPECT_EQ(large->adButton()->imageView()->frame().size, large->adButton()->bounds().size);
}

TEST_F(FeedRowsTest, AdvertisementFontsAndPictureWidthByScreenWidth) {
    // Title sizes are shared by both cells, while the abstract and the picture width belong to the
    // small one: at 320 they are 15, 13 and 80.
    struct Case {
        double width, title, abstract, pictureWidth;
    } cases[] = {{320, 15, 13, 80}, {375, 16, 14, 87}, {414, 17, 15, 90}};
    storeRow(0, adRow("VKAD", "90"));
    storeRow(1, adRow("VKAD2", "91"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        showRows(c.width);
        auto large = cellAt<VKADTableViewCell>(0);
        auto small = cellAt<VKADSmallImageTableViewCell>(1);
        ASSERT_TRUE(large && small);
        EXPECT_EQ(large->adTitle()->font().pointSize(), c.title);
        EXPECT_EQ(small->adTitle()->font().pointSize(), c.title);
        EXPECT_EQ(small->adABS()->font().pointSize(), c.abstract);
        EXPECT_EQ(small->imageWidth()->constant(), c.pictureWidth);
        // The constraint's constant alone would not prove that the layout has used it, so the
        // button's resulting width is checked too.
        EXPECT_EQ(small->adButton()->frame().width(), c.pictureWidth);
    }
}

// --- advertisements: tag, opening, the ignore button ---

TEST_F(FeedRowsTest, AnArticleAdvertisementInRowFourOpensWithRowFour) {
    // Four articles come first so that the advertisement is not in row 0, where a tag that was
    // never set could pass for the right one.
    for (int i = 0; i < 4; ++i) storeRow(i, article("arttext"));
    storeRow(4, adRow("VKAD2", "0090"));
    showRows();
    PostedNotes posted{notification::kJumpToAdView};
    auto cell = cellAt<VKADSmallImageTableViewCell>(4);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tag(), 4);
    ui().tap(cell->adButton());
    ASSERT_EQ(posted.all.size(), 1u);
    // The notification is built from the row's fields: textTitle becomes ProductName, textArticle
    // abs and adress link, while "row" is the cell's tag as text.
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"ProductName", "嘧菌酯 25%悬浮剂"},
                                                  {"abs", "番茄早疫病、晚疫病预防治疗一次搞定"},
                                                  {"link", "http://127.0.0.1:8080/pages/ad/90.html"},
                                                  {"row", "4"}}));
}

TEST_F(FeedRowsTest, TheTagComesFromTheRowsTypeAndARowlessCellPostsNothing) {
    showRows();
    PostedNotes posted{notification::kJumpToAdView, notification::kReload, notification::kDeleAdModel};
    auto cell = VKADTableViewCell::create();
    // Set by hand to a value that setSelfTag(1005) could not give, so that a tag left alone can be
    // told from one worked out.
    cell->setTag(7);
    cell->setSelfTag(1005);
    EXPECT_EQ(cell->tag(), 7) << "no row: the tag stays";
    cell->jumpToAd();
    cell->ignore();
    EXPECT_TRUE(posted.all.empty());

    auto answerAd = std::make_shared<AnswerModel>();
    answerAd->type = "VKAD";
    cell->setCellInfoWithAnsWerModel(answerAd);
    cell->setSelfTag(1005);
    // For an answer row 1000 is taken off, so 1005 gives 5. The question row below takes its
    // number as it is, and 5 stays 5: the row's type decides, not the size of the number.
    EXPECT_EQ(cell->tag(), 5);
    auto questionAd = context_->insertNewObject<ListModel>();
    cell->setCellInfoWithModel(questionAd);
    cell->setSelfTag(5);
    EXPECT_EQ(cell->tag(), 5);
    context_->deleteObject(questionAd);
}

TEST_F(FeedRowsTest, IgnoreButtonSlidesOutAndTheListsScrollOrANewTagHidesIt) {
    storeRow(0, adRow("VKAD", "90"));
    showRows();
    auto cell = cellAt<VKADTableViewCell>(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->ignoreButton()->isHidden());
    const platform::Rect bounds = cell->ignoreButton()->bounds();
    ui().tap(cell->moreButton());
    EXPECT_FALSE(cell->ignoreButton()->isHidden());
    ui().advance(0.1);
    ui().tap(cell->moreButton());  // within the slide: nothing
    ui().advance(0.21);
    EXPECT_FALSE(cell->ignoreButton()->isHidden());
    EXPECT_EQ(cell->ignoreButton()->bounds(), bounds);
    platform::NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
    EXPECT_TRUE(cell->ignoreButton()->isHidden());

    openSlide(cell->moreButton());
    // A new tag means the cell now serves another row, so a button opened for the previous row
    // must not remain over the new one.
    cell->setSelfTag(200);
    EXPECT_TRUE(cell->ignoreButton()->isHidden());
}

TEST_F(FeedRowsTest, IgnoringAnArticleAdvertisementDeletesOnlyAdvertisementRowsWithItsIdThenTellsTheServer) {
    // Both kinds of advertisement share id 90 with an article, and a further advertisement has id
    // 91. A delete by id alone would take the article, and one by type alone would take the 91.
    storeRow(0, adRow("VKAD", "90"));
    storeRow(1, adRow("VKAD2", "90"));
    storeRow(2, article("arttext", {{"articleID", "90"}}));  // an article that shares the id
    storeRow(3, adRow("VKAD", "91"));
    showRows();
    server().clearRequests();
    std::vector<size_t> removeRequestsAtReload;
    PostedNotes posted{notification::kReload, notification::kDeleAdModel};
    // The recorder keeps what was posted but not when, so this observer notes how many requests
    // the server had received at the moment of the reload.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        notification::kReload,
        [&](const platform::Notification&) { removeRequestsAtReload.push_back(server().requestCount()); });
    auto cell = cellAt<VKADTableViewCell>(0);
    ASSERT_TRUE(cell);
    openSlide(cell->moreButton());
    ui().tap(Query::text("不感兴趣"));

    // Of the three rows with id 90 only the article is left. With the advertisement 91 that makes
    // the two rows counted next.
    EXPECT_EQ(storedWith("ArticleModel", "articleID", "90"), 1u);
    EXPECT_EQ(host_->context->executeFetchRequest(platform::FetchRequest("ArticleModel"))->size(), 2u);
    ASSERT_EQ(posted.all.size(), 1u);
    EXPECT_EQ(posted.all[0].name, notification::kReload);
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"ProductName", "嘧菌酯 25%悬浮剂"},
                                                  {"abs", "番茄早疫病、晚疫病预防治疗一次搞定"},
                                                  {"link", "http://127.0.0.1:8080/pages/ad/90.html"},
                                                  {"row", "0"}}));
    EXPECT_EQ(removeRequestsAtReload, std::vector<size_t>{0u}) << "the row goes before the server is asked";
    ASSERT_TRUE(server().waitForRequests(1));
    const auto removes = server().requestsTo("/ashx/ad/ad_Send.ashx", "remove");
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].param("ID"), "90");
}

// The ignore waits for the server's answer: tapped again meanwhile (the row still shown by a list that
// has not reloaded yet) it sends nothing; answered, the button takes taps again.
TEST_F(FeedRowsTest, IgnoreTappedAgainWhileTheServerIsAskedSendsNothing) {
    storeRow(0, adRow("VKAD", "90"));
    showRows();
    server().clearRequests();
    auto cell = cellAt<VKADTableViewCell>(0);
    ASSERT_TRUE(cell);
    openSlide(cell->moreButton());
    // From here the server keeps its replies back, so the first ignore stays unanswered. Waiting
    // for held + 1 makes sure its request has arrived before the second tap.
    const size_t held = holdFromHere();
    ui().tap(cell->ignoreButton());
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(cell->ignoreButton());
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "remove").size(), 1u)
        << "a second tap while the first is out";
    server().holdReplies(false);
    // The end of the wait is seen on the button itself. The count is then taken once more, because
    // the second tap must have been dropped and not saved up until the answer.
    waitUntil([&] { return !platform::isBusy(*cell->ignoreButton()); });
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "remove").size(), 1u);
}

// An advertisement shown twice (two answer lists of one question, each its own cell): its ignore is
// the advertisement's, so while the first is out the other copy's 不感兴趣 waits and sends nothing.
TEST_F(FeedRowsTest, IgnoreOutFromOneCopyOfTheAdvertisementKeepsTheOtherCopyWaiting) {
    showRows();
    server().clearRequests();
    // The two cells are filled from separate models and have only the id 78 in common, so the wait
    // can pass from one to the other only by the advertisement's id.
    auto first = answerListAdCell(78);
    auto second = answerListAdCell(78);
    const size_t held = holdFromHere();
    first->ignore();
    ASSERT_TRUE(server().waitForHeld(held + 1));
    EXPECT_TRUE(platform::isBusy(*second->ignoreButton()));
    second->ignore();
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "remove").size(), 1u)
        << "the other copy sent it again";
    server().holdReplies(false);
    waitUntil([&] { return !platform::isBusy(*second->ignoreButton()); });
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "remove").size(), 1u);
}

TEST_F(FeedRowsTest, IgnoringAnAnswerListAdvertisementTellsItsHostAndTheServerAndTouchesNoStoredRow) {
    // A stored article advertisement is given the same id 77 as the answer list's one, so a delete
    // that ignored where the row came from would be noticed below.
    storeRow(0, adRow("VKAD", "77"));
    showRows();
    server().clearRequests();
    PostedNotes posted{notification::kReload, notification::kDeleAdModel};
    auto cell = answerListAdCell(77);
    cell->ignore();
    ASSERT_EQ(posted.all.size(), 1u);
    // An answer list's advertisement is not in the store, so its host is told to drop it through
    // kDeleAdModel; the kReload that follows a stored row's deletion must not be posted.
    EXPECT_EQ(posted.all[0].name, notification::kDeleAdModel);
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"ProductName", "吡蚜酮 25%悬浮剂"},
                                                  {"abs", "小麦、玉米蚜虫专用，速效持久"},
                                                  {"link", "http://127.0.0.1:8080/pages/ad/89.html"},
                                                  {"row", "3"}}));
    EXPECT_EQ(storedWith("ArticleModel", "articleID", "77"), 1u);
    ASSERT_TRUE(server().waitForRequests(1));
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "remove").at(0).param("ID"), "77");
}

// --- the rows on the ask-expert tab ---

namespace {

// Runs the same cells on the real tab with its navigation, so the tests can follow a tap through
// to the list redrawn or the page opened.
class FeedRowsOnTabTest : public EmergencyTest {
  protected:
    void switchToArticles() {
        platform::NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
        ui().runUntilIdle();
    }
    template <class T>
    std::shared_ptr<T> cellAt(size_t row) {
        // Scrolls to the row first, so its cell exists. The cast gives null when the row is shown
        // by another kind of cell, which makes the callers' ASSERT_TRUE a check of the kind as
        // well.
        return std::dynamic_pointer_cast<T>(ui().scrollToRow(tab_->tableView(), platform::IndexPath(0, row)));
    }
    // Counts by id whatever the row's type, so an advertisement and a question that share an id
    // count as 2 before the ignore and 1 after it.
    size_t storedQuestions(const std::string& id) {
        platform::FetchRequest request("ListModel");
        request.predicate = platform::Predicate::where("questionID", id);
        auto found = context_->executeFetchRequest(request);
        return found ? found->size() : 0;
    }
};

}  // namespace

TEST_F(FeedRowsOnTabTest, IgnoringAQuestionListAdvertisementKeepsTheQuestionThatSharesItsId) {
    useBundledData();
    // Dated a day after the question, the advertisement comes first in the list, which is why the
    // test finds it in row 0.
    auto ad = insertQuestion("88", "2026-03-02T08:00:00", "0", "VKAD2");
    ad->setText1(std::string("霜霉威盐酸盐 72.2%水剂"));
    ad->setName1(std::string("黄瓜霜霉病、疫病专用"));
    ad->setAdress1(std::string("http://127.0.0.1:8080/pages/ad/88.html"));
    insertQuestion("88", "2026-03-01T08:00:00");  // a question with the same id
    save();
    showTab();
    ASSERT_TRUE(showsText("霜霉威盐酸盐 72.2%水剂"));
    PostedNotes posted{notification::kReload};
    server().clearRequests();

    auto cell = cellAt<VKADSmallImageTableViewCell>(0);
    ASSERT_TRUE(cell);
    ui().tap(cell->moreButton());
    ui().advance(0.31);
    ui().tap(Query::text("不感兴趣"));

    EXPECT_EQ(storedQuestions("88"), 1u);
    EXPECT_FALSE(showsText("霜霉威盐酸盐 72.2%水剂"));
    // The count of 1 does not say which of the two rows survived; the texts on screen do.
    EXPECT_TRUE(showsText("问题88"));
    ASSERT_EQ(posted.all.size(), 1u);
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"ProductName", "霜霉威盐酸盐 72.2%水剂"},
                                                  {"abs", "黄瓜霜霉病、疫病专用"},
                                                  {"link", "http://127.0.0.1:8080/pages/ad/88.html"},
                                                  {"row", "0"}}));
    ASSERT_TRUE(server().waitForRequests(1));
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "remove").at(0).param("ID"), "88");
}

TEST_F(FeedRowsOnTabTest, AnAdvertisementPictureOpensOnlyAnAbsoluteWebAddress) {
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        {"javascript:alert(1)//xx", false},    {"/pages/ad/detail.html?id=88", false},
        {"ftp://example.com/ad.html", false},  {"yzt://open?page=wallet", false},
        {"https://example.com/ad?id=3", true}, {"HTTP://127.0.0.1:8080/pages/ad/88.html", true},
    };
    auto ad = insertArticle("88", "2026-03-01T08:00:00", "VKAD");
    ad->setTextArticle(std::string("黄瓜霜霉病专用"));
    save();
    showTab();
    switchToArticles();
    auto cell = cellAt<VKADTableViewCell>(0);
    ASSERT_TRUE(cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The address is changed on the stored object and the test neither saves nor fills the
        // cell again, so each tap has to use the address the row has at that moment.
        ad->setAdress(std::string(c.link));
        ui().tap(cell->adButton());
        // One controller is the tab alone; two means the browser was pushed on it.
        ASSERT_EQ(nav_->viewControllers().size(), c.opens ? 2u : 1u);
        if (!c.opens) continue;
        auto browser = std::dynamic_pointer_cast<AdBrowser>(top());
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->htmlString(), c.link);
        EXPECT_EQ(browser->dataObj()->value("ProductName", ""), "文章88");
        EXPECT_EQ(browser->dataObj()->value("row", ""), "0");
        // Goes back to the tab before the next link; otherwise the browser left open would put the
        // next count of controllers out by one.
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(FeedRowsOnTabTest, ChangingTheArticleExpertShowsTheServersNextRecommendation) {
    useBundledData();
    // The later date puts the expert in row 0, above the article, and the name 李老师 differs from
    // the sample server's 张教授, so the change can be seen on screen.
    auto expert = insertArticle("", "2026-03-02T08:00:00", "artexpert");
    expert->setName(std::string("李老师"));
    expert->setPersonID(std::string("7"));
    insertArticle("1208", "2026-03-01T08:00:00");
    save();
    showTab();
    switchToArticles();
    ASSERT_TRUE(showsText("李老师"));
    auto cell = cellAt<VKArticleExpertCell>(0);
    ASSERT_TRUE(cell);
    ui().tap(cell->moreButton());
    ui().advance(0.31);
    ui().tap(Query::text("换一换"));
    waitUntil([&] { return showsText("张教授"); });
    EXPECT_FALSE(showsText("李老师"));
    // One tap must lead to one request for a recommendation; a tab that answered the notification
    // twice would be caught here.
    EXPECT_EQ(requestsTo("/ashx/bbs/bbs_RecommendedExpert.ashx", "list"), 1u);
}
