// What an article row does when touched: the sliding menu, collect and uncollect, like, the own
// article's delete, the moderator's remove and delete, against the sample server and the store.

#include <gtest/gtest.h>

#include "articles/vk_article_image_cell.h"
#include "articles/vk_article_text_cell.h"
#include "common/notification_names.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "service/store_entities.h"
#include "service/user.h"
#include "tests/articles/article_cells_fixture.h"
#include "tests/support/scoped_offline.h"

namespace {

// Drives article rows by taps under a clock the tests move by hand, then reads the outcome from
// the cell, the toasts, the requests the sample server took, the notifications posted and the rows
// in the store. Rows are stored first and shown after, and a cell is then picked from the shown
// list. The effects of a request arrive with its reply, so checks on them first wait for a sign
// such as a reload note or an item no longer busy. Where an act must be caught halfway, replies
// are held at the server and released later. The helpers set who is signed in and read the store
// back by article id.
class ArticleActionsTest : public ArticleListCellsTest {
  protected:
    // Looks the alert up on the screen at the moment of the call, so it has to follow the tap that
    // opens it. Callers assert on the result before pressing a button.
    std::shared_ptr<platform::AlertView> shownAlert() {
        using platform::testing::Query;
        return ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"));
    }
    // Writes the moderator flag both ways, so a call with false also takes back a right given
    // earlier in the same test.
    void signIn(bool moderator) {
        manager().setUid(std::string("k-501"));
        // Collecting appends this name to an article's likeNames, which is how the collect test
        // gets from "a" to "a,老张".
        User::shareUserInfo()->setName(std::string("老张"));
        User::shareUserInfo()->setArticleDelete(std::string(moderator ? "1" : "0"));
    }
    // Counts rows and not articles: an id stored twice counts as two. A fetch without a result
    // also gives 0, so tests that expect 0 for a deleted article also expect 1 for a neighbour,
    // which shows that the store still answers.
    size_t storedArticles(const std::string& id) {
        platform::FetchRequest request("ArticleModel");
        request.predicate = platform::Predicate::where("articleID", id);
        auto found = context_->executeFetchRequest(request);
        return found ? found->size() : 0;
    }
    // Fetches anew on each call, so it shows what an act left in the store and not the model a
    // cell was filled with. With several rows of one id it gives the first found. It is null when
    // there is none, and tests use the result directly, so ask for ids known to be stored.
    std::shared_ptr<ArticleModel> stored(const std::string& id) {
        platform::FetchRequest request("ArticleModel");
        request.predicate = platform::Predicate::where("articleID", id);
        auto found = context_->executeFetchRequest(request);
        return found && !found->empty() ? std::dynamic_pointer_cast<ArticleModel>(found->front()) : nullptr;
    }
    // Menu items are told apart by tag, not by title, because the titles change with the state:
    // 100 is collect or uncollect, 101 posts kTakeThisArt and 103 is like or unlike.
    std::shared_ptr<platform::Button> item(const std::shared_ptr<VKArticleListCell>& cell, int tag) {
        return std::dynamic_pointer_cast<platform::Button>(cell->moreButtonsView()->viewWithTag(tag));
    }
};

// The slide must still be running at 0.1 s and be over at 0.4 s. The second tap falls at 0.1 s and
// is dropped; the third comes after the button is enabled again, so it counts as a new tap and
// closes the menu.
TEST_F(ArticleActionsTest, TwoTapsWithinTheSlideLeaveTheMenuOpenAndAThirdClosesIt) {
    storeRow(0, article("arttext"));
    showRows();
    auto cell = cellAt<VKArticleTextCell>(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->moreButtonsView()->isHidden());
    ui().tap(cell->moreButtons());
    // The menu is visible from the very start of the slide, so a check straight after a tap tells
    // whether it is opening. Other tests rely on this.
    EXPECT_FALSE(cell->moreButtonsView()->isHidden());
    EXPECT_FALSE(cell->moreButtons()->isEnabled());
    ui().advance(0.1);
    ui().tap(cell->moreButtons());
    EXPECT_FALSE(cell->moreButtonsView()->isHidden()) << "a tap during the slide is ignored";
    ui().advance(0.3);
    EXPECT_TRUE(cell->moreButtons()->isEnabled());
    // The width is read again after closing: a slide that left the view narrowed would make the
    // next opening start from the wrong size.
    EXPECT_EQ(cell->moreButtonsView()->bounds().width(), 210);
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    EXPECT_TRUE(cell->moreButtonsView()->isHidden());
    EXPECT_EQ(cell->moreButtonsView()->bounds().width(), 210) << "full size again for the next opening";
    // The list's scrolling closes an open menu at once.
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    // The clock is not moved after this post, so a menu that slid shut instead of vanishing would
    // fail the next check.
    platform::NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
    EXPECT_TRUE(cell->moreButtonsView()->isHidden());
}

TEST_F(ArticleActionsTest, APendingRowRefusesItsMenu) {
    // The own-delete test stores a row with isConcemed "-1" alone and its menu opens. Adding
    // frompersonID "1" is what makes this row count as still being sent.
    storeRow(0, article("arttext", {{"frompersonID", "1"}, {"isConcemed", "-1"}}));
    showRows();
    auto cell = cellAt<VKArticleTextCell>(0);
    ui().tap(cell->moreButtons());
    // No wait is needed: an opening menu would already be visible here, as the slide shows it from
    // its first moment.
    EXPECT_TRUE(cell->moreButtonsView()->isHidden());
    EXPECT_TRUE(ui().exists(platform::testing::Query::text("文章正在上传，请稍后！")));
}

// The toast a row still being sent says is that row's: once the row is sent, its fill hides that
// toast by its handle, wherever it shows (too big for the row, it shows on the window), and the fill
// of another row leaves it for its time.
TEST_F(ArticleActionsTest, TheToastOfARowBeingSentGoesWhenThatRowIsFilledSent) {
    using platform::testing::Query;
    storeRow(0, article("artimage", {{"frompersonID", "1"}, {"isConcemed", "-1"}}));
    storeRow(1, article("artimage", {{"photoStr", "upload/news/a.jpg"}}));
    showRows();
    auto cell = cellAt<VKArticleImageCell>(0);
    ASSERT_TRUE(cell);
    // Keeps the model object itself, because the steps below change this very row from pending to
    // sent and fill the cell with it again.
    const auto pending = host_->rows[0];
    ui().tap(cell->moreButtons());
    ASSERT_TRUE(ui().exists(Query::text("文章正在上传，请稍后！")));

    // The cell passes through another row before it returns to the pending one. The link between
    // toast and row has to outlive that, or the last fill would have nothing to hide. The clock
    // stands still throughout, so the toast cannot simply run out of time.
    cell->setArticleCellInfoWithModel(host_->rows[1]);
    EXPECT_TRUE(ui().exists(Query::text("文章正在上传，请稍后！"))) << "another row's fill leaves it";
    cell->setArticleCellInfoWithModel(pending);
    EXPECT_TRUE(ui().exists(Query::text("文章正在上传，请稍后！"))) << "the row is still being sent";

    // The server took it: the same row, with its id now.
    pending->setFrompersonID(std::nullopt);
    // The pending mark is cleared before the refill, and that is the change the fill acts on;
    // filling with the same object a moment earlier left the toast alone.
    pending->setArticleID(std::string("0901"));
    pending->setPhotoStr(std::string("upload/news/b.jpg"));
    cell->setArticleCellInfoWithModel(pending);
    EXPECT_FALSE(ui().exists(Query::text("文章正在上传，请稍后！")));
}

TEST_F(ArticleActionsTest, CollectSendsTheFavouriteAddsTheUserAndReloadsThenUncollectSendsDelfav) {
    signIn(false);
    // Order 7 gives the row the id "0007". The name "a" is there beforehand so that the test sees
    // the user appended to an existing list, and later removed without taking "a" along.
    storeRow(7, article("arttext", {{"likeNames", "a"}, {"textTitle", "玉米蚜虫防治"}}));
    showRows();
    PostedNotes posted{notification::kReload};
    server().clearRequests();
    auto cell = cellAt<VKArticleTextCell>(0);
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    ui().tap(item(cell, 100));
    // Choosing an item hides the menu at once; no slide has to be waited out.
    EXPECT_TRUE(cell->moreButtonsView()->isHidden());
    // Waits for the reload note and not for the request, since the title and the stored row change
    // with the reply. The checks that follow do not wait again, so both must be in place by the
    // time the note is seen.
    waitUntil([&] { return !posted.all.empty(); });
    const auto adds = server().requestsTo("/ashx/sys/sys_Favorites.ashx", "add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].param("Name"), "玉米蚜虫防治");
    EXPECT_EQ(adds[0].param("FavoriteUrl"), "/pages/user/user-article.html?id=0007");
    EXPECT_EQ(adds[0].param("FavoriteID"), "0007");
    EXPECT_EQ(adds[0].param("FavoriteFlag"), "201");
    EXPECT_EQ(posted.all.size(), 1u);
    // A collect reloads without naming a row, unlike the deletes, whose note carries a "row"
    // entry.
    EXPECT_TRUE(posted.all[0].userInfo.empty());
    EXPECT_EQ(item(cell, 100)->titleForState(platform::ControlStateNormal), "已收藏");
    EXPECT_EQ(stored("0007")->likeNames(), "a,老张");
    EXPECT_EQ(stored("0007")->isAnswer(), "1");

    // The row now counts as collected: the same item uncollects.
    cell->setArticleCellInfoWithModel(stored("0007"));
    // What the item sends depends on the model the cell was last filled with. The stored row now
    // has isAnswer "1", so the tap sends delfav where it sent add before.
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    ui().tap(item(cell, 100));
    // The collected notes add up over the test, so the second act is finished at two and not at
    // one.
    waitUntil([&] { return posted.all.size() == 2; });
    const auto removes = server().requestsTo("/ashx/sys/sys_Favorites.ashx", "delfav");
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].param("ID"), "0007");
    EXPECT_EQ(stored("0007")->likeNames(), "a");
    EXPECT_EQ(item(cell, 100)->titleForState(platform::ControlStateNormal), "收藏");
}

TEST_F(ArticleActionsTest, CollectWithoutALoginKeySaysSoAndSendsNothing) {
    // signIn is left out on purpose: the tap has to meet a user without a uid.
    storeRow(0, article("arttext"));
    showRows();
    server().clearRequests();
    auto cell = cellAt<VKArticleTextCell>(0);
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    ui().tap(item(cell, 100));
    EXPECT_TRUE(cell->moreButtonsView()->isHidden());
    EXPECT_TRUE(ui().exists(platform::testing::Query::text("未登录")));
    // Gives a request that leaves late the time to turn up; straight after the tap the list could
    // be empty for the wrong reason.
    ui().advance(0.5);
    EXPECT_TRUE(server().requestsTo("/ashx/sys/sys_Favorites.ashx", "add").empty());
}

// The same taps run against an accepting and a refusing reply. The store and the reload note may
// change only on the accepting one, so the row must not be dropped ahead of the answer.
TEST_F(ArticleActionsTest, ModeratorRemoveDropsTheRowsAndReloadsOnlyWhenTheServerTookIt) {
    struct Case {
        bool serverTakesIt;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverTakesIt);
        signIn(true);
        for (int i = 0; i < 4; ++i) storeRow(i, article("arttext"));
        server().setReply("/ashx/news/sys_FriendNews.ashx", "delete",
                          c.serverTakesIt ? R"({"code":200,"datas":"","messge":"操作成功"})"
                                          : R"({"code":500,"datas":"","messge":"失败"})");
        showRows();
        PostedNotes posted{notification::kReload};
        server().clearRequests();
        auto cell = cellAt<VKArticleTextCell>(3);
        // For a moderator this button leads to the remove-or-delete alert, so it has to be visible
        // before the tap means anything.
        ASSERT_FALSE(cell->concernButton()->isHidden());
        ui().tap(cell->concernButton());
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "删除文章");
        EXPECT_EQ(alert->message(), "移除或者删除");
        alert->pressButtonWithTitle("移除");
        // The refused case posts no note that could be waited for. The test therefore waits for
        // the request, then for its answer, and only then can the absence of a reload mean
        // something.
        waitUntil(
            [&] { return server().requestsTo("/ashx/news/sys_FriendNews.ashx", "delete").size() == 1; });
        // The reply handled, not only the request received.
        waitUntil(allRequestsAnswered);
        ui().advance(0.1);
        const auto sent = server().requestsTo("/ashx/news/sys_FriendNews.ashx", "delete");
        EXPECT_EQ(sent[0].param("ID"), "0003");
        if (c.serverTakesIt) {
            waitUntil([&] { return !posted.all.empty(); });
            ASSERT_EQ(posted.all.size(), 1u);
            // The note's row is 200 plus the row's index in the list: index 3 gives "203", and in
            // the deletetrue test index 1 gives "201".
            EXPECT_EQ(posted.all[0].userInfo, (std::map<std::string, std::string>{{"row", "203"}}));
            EXPECT_EQ(storedArticles("0003"), 0u);
        } else {
            EXPECT_TRUE(ui().exists(platform::testing::Query::text("操作失败，请稍后重试")));
            EXPECT_TRUE(posted.all.empty());
            EXPECT_EQ(storedArticles("0003"), 1u);
        }
        EXPECT_EQ(storedArticles("0002"), 1u);
        ui().advance(2);
        // The next pass stores 0000 to 0003 again. Rows left over from this one would be counted
        // together with them, so they are deleted and the deletion is saved first.
        for (const auto& row : host_->rows) context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
    }
}

TEST_F(ArticleActionsTest, OwnDeleteAsksThenSendsAndKeepsTheRowWhenRefused) {
    signIn(false);
    // isConcemed "-1" marks the article as the user's own, which brings up the userManagerView
    // with its delete button in the open menu.
    storeRow(0, article("artimage", {{"isConcemed", "-1"}, {"photoStr", url("static/upload/news/a.jpg")}}));
    server().setReply("/ashx/news/sys_FriendNews.ashx", "mydel",
                      R"({"code":500,"datas":"","messge":"失败"})");
    showRows();
    PostedNotes posted{notification::kReload};
    auto cell = cellAt<VKArticleImageCell>(0);
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    ASSERT_TRUE(cell->userManagerView());
    ui().tap(platform::testing::Query::text("删除"));
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "是否删除");
    EXPECT_EQ(alert->message(), "将会永久删除此篇文章");
    alert->pressButtonWithTitle("确认");
    waitUntil([&] { return server().requestsTo("/ashx/news/sys_FriendNews.ashx", "mydel").size() == 1; });
    waitUntil(allRequestsAnswered);
    // Half a second more for a reload that comes after the answer, before the test concludes that
    // there was none.
    ui().advance(0.5);
    EXPECT_TRUE(posted.all.empty());
    EXPECT_EQ(storedArticles("0000"), 1u);
}

TEST_F(ArticleActionsTest, EditOfAConfirmedArticleIsRefusedWithTheVariantsText) {
    // The two rows differ in confirm alone: "100" is refused with a toast, "0" goes through to the
    // editor note.
    storeRow(0, article("arttext", {{"isConcemed", "-1"}, {"confirm", "100"}}));
    storeRow(1, article("arttext", {{"isConcemed", "-1"}, {"confirm", "0"}}));
    showRows();
    PostedNotes posted{notification::kJumpToEditArticle};
    auto cell = cellAt<VKArticleTextCell>(0);
    cell->editThisArticle();
    EXPECT_TRUE(ui().exists(platform::testing::Query::text("文章已经过系统编辑，无需继续编辑！")));
    EXPECT_TRUE(posted.all.empty());
    cell = cellAt<VKArticleTextCell>(1);
    cell->editThisArticle();
    EXPECT_EQ(posted.all.size(), 1u);
    // The id of the article to edit is left in the manager, where it can be read once the note
    // arrives.
    EXPECT_EQ(manager().articleID(), "0001");
}

// One request likes and unlikes: the server toggles, and its answer says what it left. The row's title,
// its stored mark and its count follow that answer, not the opposite of what the row showed: when the
// same account liked the article on another phone, the row still shows 赞 and the tap takes the like
// back. Only an answer that says neither is read as the turn of what the row showed.
TEST_F(ArticleActionsTest, ALikeShowsWhatTheServerSaysItLeft) {
    signIn(false);
    // The rows start with a count of 12, and it moves by the change in the stored mark. From "0"
    // to "1" gives 13, from "1" to "0" gives 11, and a mark that ends where it began leaves 12,
    // whatever the server toggled. The success code comes as the number 200 and as the string
    // "200", and both have to be accepted.
    struct Case {
        const char* name;
        const char* likedBefore;
        const char* reply;
        const char* title;
        const char* stored;
        const char* count;
    } cases[] = {
        {"liked", "0", R"({"code":200,"message":"点赞成功"})", "已赞", "1", "13"},
        {"unliked", "1", R"({"code":200,"message":"取消点赞成功"})", "赞", "0", "11"},
        {"liked elsewhere, taken back", "0", R"({"code":200,"message":"取消点赞成功"})", "赞", "0", "12"},
        {"unliked elsewhere, liked", "1", R"({"code":200,"message":"点赞成功"})", "已赞", "1", "12"},
        {"the record's own flag", "0", R"({"code":"200","datas":{"ID":"0004","iszancai":"0"}})", "赞", "0",
         "12"},
        {"says neither", "1", R"({"code":200,"messge":"操作成功"})", "赞", "0", "11"},
    };
    int order = 0;
    // One row for each case, so no count or mark carries over from one case to the next, and the
    // case index is also the row's index and its id.
    for (const auto& c : cases) storeRow(order++, article("arttext", {{"isZanCai", c.likedBefore}}));
    showRows();
    PostedNotes posted{notification::kReload};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        server().clearRequests();
        server().setReply("/ashx/sys/sys_zan2cai.ashx", "zandt", cases[i].reply);
        auto cell = cellAt<VKArticleTextCell>(i);
        ui().tap(cell->moreButtons());
        ui().advance(0.31);
        ui().tap(item(cell, 103));
        EXPECT_TRUE(cell->moreButtonsView()->isHidden());
        // Each finished act adds one reload note to the same list, so case i is done when i + 1
        // have come.
        waitUntil([&] { return posted.all.size() == i + 1; });
        const auto sent = server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "zandt");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(item(cell, 103)->titleForState(platform::ControlStateNormal), cases[i].title);
        char id[8];
        // Builds the id storeRow gave the row: index 4 becomes "0004", the same id the reply of
        // that case carries in its record.
        std::snprintf(id, sizeof id, "%04zu", i);
        EXPECT_EQ(stored(id)->isZanCai(), cases[i].stored);
        EXPECT_EQ(stored(id)->replayCount(), cases[i].count);
    }
}

// 赞 or 收藏 from the menu, tapped again while the first is out, sends nothing: the server toggles a
// like, so a second one would undo it there while the row shows it done.
TEST_F(ArticleActionsTest, ALikeOrCollectTappedAgainWhileItIsOutSendsNothing) {
    signIn(false);
    const struct {
        const char* name;
        int tag;
        const char* route;
        const char* action;
    } cases[] = {{"like", 103, "/ashx/sys/sys_zan2cai.ashx", "zandt"},
                 {"collect", 100, "/ashx/sys/sys_Favorites.ashx", "add"}};
    // Both marks start at "0", so the first tap on either item is a like or an add; with isAnswer
    // "1" the collect item would send delfav.
    storeRow(0, article("arttext", {{"isZanCai", "0"}, {"isAnswer", "0"}}));
    showRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        auto cell = cellAt<VKArticleTextCell>(0);
        // An item tap closes the menu, so it has to be opened again before the second tap. The
        // guard matters because a tap on the button of an open menu would close it.
        const auto openMenu = [&] {
            if (!cell->moreButtonsView()->isHidden()) return;
            ui().tap(cell->moreButtons());
            ui().advance(0.31);
        };
        // Takes the number of replies already held as the base. Waiting for one more than that
        // proves that this tap's request reached the server and is still unanswered.
        const size_t held = holdFromHere();
        openMenu();
        ui().tap(item(cell, c.tag));
        ASSERT_TRUE(server().waitForHeld(held + 1));
        ui().advance(0.31);
        openMenu();
        ui().tap(item(cell, c.tag));
        // Lets a wrongly sent second request get out before the count; without this the check
        // could pass too early.
        ui().runUntilIdle();
        EXPECT_EQ(server().requestsTo(c.route, c.action).size(), 1u) << "a second tap while the first is out";
        server().holdReplies(false);
        waitUntil([&] { return !platform::isBusy(*item(cell, c.tag)); });
        // Counted once more after the release, to catch a second tap that was kept back and sent
        // when the first act ended.
        EXPECT_EQ(server().requestsTo(c.route, c.action).size(), 1u);
        ui().advance(3);
    }
}

TEST_F(ArticleActionsTest, ACollectOrLikeThatFailsSaysWhyAndChangesNothing) {
    using platform::testing::Query;
    // A status of 200 with code "500" is an answer that refuses, while status 500 counts as no
    // answer, which is why like has a different text for each. A reason given in the reply is
    // shown in place of a general text. Cases without a reply leave route and action empty, as
    // these are read only when a reply is set.
    const struct {
        const char* name;
        int tag;
        bool offline;
        const char* route;
        const char* action;
        std::optional<sampleserver::Reply> reply;
        const char* toast;
    } cases[] = {
        {"collect offline", 100, true, "", "", std::nullopt, "网络异常！"},
        {"like offline", 103, true, "", "", std::nullopt, "网络异常！"},
        {"collect, HTTP 500", 100, false, "/ashx/sys/sys_Favorites.ashx", "add", sampleserver::Reply{500, ""},
         "网络失去连接"},
        {"like refused", 103, false, "/ashx/sys/sys_zan2cai.ashx", "zandt",
         sampleserver::Reply{200, R"({"code":"500"})"}, "点赞失败"},
        // The server toggles: a like that went out and got no answer may have been taken.
        {"like, HTTP 500", 103, false, "/ashx/sys/sys_zan2cai.ashx", "zandt", sampleserver::Reply{500, ""},
         "未收到回应，点赞结果暂未确认"},
        {"collect refused with a reason", 100, false, "/ashx/sys/sys_Favorites.ashx", "add",
         sampleserver::Reply{200, R"({"code":"500","message":"已经收藏过了"})"}, "已经收藏过了"},
    };
    signIn(false);
    storeRow(7, article("arttext"));
    showRows();
    PostedNotes posted{notification::kReload};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the reply set by the previous case, which would otherwise still answer this one.
        server().clearReplies();
        if (c.reply) server().setReply(c.route, c.action, *c.reply);
        auto cell = cellAt<VKArticleTextCell>(0);
        const std::string before =
            item(cell, c.tag)->titleForState(platform::ControlStateNormal).value_or("");
        ui().tap(cell->moreButtons());
        ui().advance(0.31);
        {
            // Offline lasts exactly for this block. The wait for the toast sits inside it, so that
            // the connection cannot return before the failure has been shown.
            std::optional<testsupport::ScopedOffline> offline;
            if (c.offline) offline.emplace();
            ui().tap(item(cell, c.tag));
            EXPECT_TRUE(runUntil([&] { return ui().exists(Query::text(c.toast)); }));
        }
        EXPECT_EQ(item(cell, c.tag)->titleForState(platform::ControlStateNormal).value_or(""), before);
        EXPECT_TRUE(posted.all.empty()) << "the store keeps the row as it was";
        // The toast must be gone before the next case. Both offline cases expect the same text,
        // and one left on the screen would satisfy the second before its own tap had done
        // anything.
        ui().advance(2);
    }
}

TEST_F(ArticleActionsTest, ModeratorDeleteSendsTheTrueDeleteAndReprintAndAvatarPostTheirNotes) {
    signIn(true);
    storeRow(0, article("arttext"));
    storeRow(1, article("arttext"));
    showRows();
    // One collector listens for three kinds of note, so the checks pick them out by name.
    PostedNotes posted{notification::kReload, notification::kTakeThisArt, notification::kJumpToUserInfo};
    server().clearRequests();
    auto cell = cellAt<VKArticleTextCell>(1);
    ui().tap(cell->icon());
    ASSERT_EQ(posted.named(notification::kJumpToUserInfo).size(), 1u);
    EXPECT_EQ(posted.named(notification::kJumpToUserInfo)[0].userInfo.at("personID"), "10002");
    ui().tap(cell->moreButtons());
    ui().advance(0.31);
    ui().tap(item(cell, 101));
    EXPECT_EQ(posted.named(notification::kTakeThisArt).size(), 1u);
    // The article to reprint is handed over through the manager as the very object the list holds,
    // not as a copy.
    EXPECT_EQ(manager().articleModel(), host_->rows[1]);
    EXPECT_TRUE(cell->moreButtonsView()->isHidden());

    ui().tap(cell->concernButton());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    // The same alert offers both acts: 移除 sends delete and 删除 sends deletetrue. Either one drops
    // the stored row after a success.
    alert->pressButtonWithTitle("删除");
    waitUntil([&] { return !posted.named(notification::kReload).empty(); });
    const auto sent = server().requestsTo("/ashx/news/sys_FriendNews.ashx", "deletetrue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("ID"), "0001");
    EXPECT_EQ(posted.named(notification::kReload)[0].userInfo.at("row"), "201");
    EXPECT_EQ(storedArticles("0001"), 0u);
    EXPECT_EQ(storedArticles("0000"), 1u);
}

}  // namespace

namespace {

// A like or collect under way is its article's, not its cell's: the same article shown twice, or the
// cell reused for another article and back, keeps every menu item of that act busy until it ends, and
// a tap on one sends nothing.
TEST_F(ArticleActionsTest, ALikeOrCollectUnderWayKeepsEveryCopyOfItsArticleBusy) {
    signIn(false);
    const struct {
        const char* name;
        int tag;
        const char* route;
        const char* action;
        // The act is called on the second cell directly, past its button. The refusal thus has to
        // sit in the method itself; a button that ignores taps while busy would not be enough.
        void (VKArticleListCell::*act)();
    } cases[] = {{"like", 103, "/ashx/sys/sys_zan2cai.ashx", "zandt", &VKArticleListCell::zanArticle},
                 {"collect", 100, "/ashx/sys/sys_Favorites.ashx", "add", &VKArticleListCell::likeArticle}};
    // The article twice in the feed, and another one.
    storeRow(0, article("arttext", {{"articleID", "0007"}}));
    // Gives the second copy the same id with a time of its own, so the feed holds two separate
    // rows for one article.
    storeRow(1, article("arttext", {{"articleID", "0007"}, {"timeText", "2016-05-13T09:00:00"}}));
    storeRow(2, article("arttext", {{"articleID", "0009"}}));
    showRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        auto first = cellAt<VKArticleTextCell>(0);
        // Holding starts before the tap, so the reply cannot slip through and end the act before
        // the busy state is looked at.
        const size_t held = holdFromHere();
        ui().tap(first->moreButtons());
        ui().advance(0.31);
        ui().tap(item(first, c.tag));
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // The second copy's item is busy, and a tap on it sends nothing.
        auto second = cellAt<VKArticleTextCell>(1);
        EXPECT_TRUE(platform::isBusy(*item(second, c.tag)));
        ((*second).*c.act)();
        // The first cell shows another article: its item is free; shown the article again, busy.
        first->setArticleCellInfoWithModel(host_->rows[2]);
        EXPECT_FALSE(platform::isBusy(*item(first, c.tag)));
        // Filled with the other copy and not with the row that was tapped: the busy state has to
        // be found by article id, as the model object is a different one.
        first->setArticleCellInfoWithModel(host_->rows[1]);
        EXPECT_TRUE(platform::isBusy(*item(first, c.tag)));
        ui().runUntilIdle();
        EXPECT_EQ(server().requestsTo(c.route, c.action).size(), 1u) << "a second act from another copy";
        server().holdReplies(false);
        waitUntil([&] { return !platform::isBusy(*item(first, c.tag)); });
        // The second cell is not waited for separately: the end of the act has to free each copy
        // together.
        EXPECT_FALSE(platform::isBusy(*item(second, c.tag)));
        EXPECT_EQ(server().requestsTo(c.route, c.action).size(), 1u);
        ui().advance(3);
    }
}

// A delete answered after the cell was filled with another article drops the rows of the article
// taken at the tap, every copy of it, and nothing else.
TEST_F(ArticleActionsTest, ADeleteAnsweredAfterTheCellShowsAnotherArticleDropsTheTappedOne) {
    // A null button means the moderator's way, where concernButton opens the alert directly;
    // otherwise the delete button is reached through the menu.
    const struct {
        const char* name;
        bool moderator;
        const char* button;
        const char* confirm;
        const char* action;
    } cases[] = {{"own delete", false, "删除", "确认", "mydel"},
                 {"moderator's remove", true, nullptr, "移除", "delete"},
                 {"moderator's delete", true, nullptr, "删除", "deletetrue"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.moderator);
        // Each pass leaves 0200 in the store and the next one stores it again, so the count of 1
        // at the end depends on this call, made without an id, clearing the earlier rows.
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, nullptr);
        storeRow(0, article("arttext", {{"articleID", "0100"}, {"isConcemed", c.moderator ? "0" : "-1"}}));
        storeRow(1, article("arttext", {{"articleID", "0200"}, {"personID", "10003"}}));
        showRows();
        auto cell = cellAt<VKArticleTextCell>(0);
        const size_t held = holdFromHere();
        if (c.button) {
            ui().tap(cell->moreButtons());
            ui().advance(0.31);
            ui().tap(platform::testing::Query::text(c.button));
        } else {
            ui().tap(cell->concernButton());
        }
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        alert->pressButtonWithTitle(c.confirm);
        // The request has left with the tapped article's id, and its answer is held. Refilling the
        // cell any earlier would test the tap and not the late answer.
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // Laid out again meanwhile: the cell shows the other article.
        cell->setArticleCellInfoWithModel(stored("0200"));
        server().holdReplies(false);
        // Had the answer dropped the article shown now, 0100 would stay and this wait would fail.
        // The count of 0200 below covers the case of both being dropped.
        waitUntil([&] { return storedArticles("0100") == 0; });
        waitUntil(allRequestsAnswered);
        EXPECT_EQ(server().requestsTo("/ashx/news/sys_FriendNews.ashx", c.action).size(), 1u);
        server().clearRequests();
        EXPECT_EQ(storedArticles("0200"), 1u) << "the article the cell showed at the answer stays";
        ui().advance(3);
    }
}

}  // namespace
