// What the user did on the article screen stays through every later filling of its rows: a thanks
// (with the like it implies), a follow of the author and a comment's like are written into the
// screen's records, so a reload shows them and the next tap does what the row shows.

#include <gtest/gtest.h>

#include "articles/vk_article_anser_table_view_cell.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "articles/vk_article_person_table_view_cell.h"
#include "platform/store/fetch_request.h"
#include "service/store_entities.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::IndexPath;
using platform::testing::Query;

class ArticleActsKeptTest : public ArticleInfoTest {
  protected:
    template <class Cell>
    std::shared_ptr<Cell> row(const IndexPath& p) {
        return std::dynamic_pointer_cast<Cell>(ui().scrollToRow(screen_->tableView(), p));
    }
    std::shared_ptr<VKArticleInfoTableViewCell> body() { return row<VKArticleInfoTableViewCell>({0, 1}); }
    // Every row filled again from the screen's records, as the advertisement's arrival, a comment
    // sent or a collect fill them.
    void fillAgain() {
        screen_->tableView()->reloadData();
        ui().runUntilIdle();
    }
    std::string storedMark(const char* key) {
        platform::FetchRequest request(ArticleModel::kEntityName);
        request.predicate = platform::Predicate::where(ArticleModel::Key::articleID, "1208");
        auto rows = context_->executeFetchRequest(request);
        return rows && !rows->empty() ? (*rows)[0]->valueForKey(key).value_or("") : "";
    }
};

TEST_F(ArticleActsKeptTest, AThanksStaysThroughEveryFillAndASecondTapSendsNothing) {
    signIn();
    ASSERT_TRUE(open("1208"));
    const size_t thankers = body()->thanksPersonArr().size();
    body()->thanksToperson();
    ui().runUntilIdle();
    settle();
    ASSERT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u);
    ASSERT_EQ(server().requestsTo(kZanRoute, "zandt").size(), 1u);

    // The bottom bar's collect fills the rows again, and so does any reload.
    screen_->actionWithFootViewAction("like");
    settle();
    ASSERT_TRUE(screen_->collection());
    fillAgain();
    auto cell = body();
    EXPECT_TRUE(cell->isThanks());
    EXPECT_EQ(cell->thanksButton()->currentImageName(), "已感谢文章");
    ASSERT_EQ(cell->thanksPersonArr().size(), thankers + 1) << "the user stays among the thankers";
    EXPECT_EQ(platform::shownText(cell->thanksPersonArr().back(), "ID"), "30112");
    EXPECT_EQ(platform::shownText(screen_->articleInfoDic(), "iszancai"), "1") << "the implied like";
    EXPECT_EQ(storedMark(ArticleModel::Key::isZanCai), "1");

    cell->thanksToperson();
    ui().runUntilIdle();
    settle();
    EXPECT_TRUE(ui().exists(Query::text("已感谢过大咖")));
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u) << "no second thanks";
    EXPECT_EQ(server().requestsTo(kZanRoute, "zandt").size(), 1u) << "no like that would take the first away";
}

TEST_F(ArticleActsKeptTest, TheAuthorsFollowStaysThroughEveryFill) {
    signIn();
    ASSERT_TRUE(open("1208"));
    server().setReply("/ashx/sys/sys_concern.ashx", "add", R"({"code":200})");
    ui().tap(row<VKArticlePersonTableViewCell>({0, 0})->concernButton());
    settle();
    screen_->actionWithFootViewAction("like");
    settle();
    fillAgain();
    auto author = row<VKArticlePersonTableViewCell>({0, 0});
    EXPECT_TRUE(author->isCover());
    EXPECT_EQ(author->concernButton()->currentImageName(), "已关注.png");
    EXPECT_EQ(storedMark(ArticleModel::Key::isConcemed), "1");
    // The next tap does what the row shows: it unfollows.
    server().setReply("/ashx/sys/sys_concern.ashx", "delete", R"({"code":200})");
    ui().tap(author->concernButton());
    settle();
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_concern.ashx", "delete").size(), 1u);
    fillAgain();
    EXPECT_EQ(row<VKArticlePersonTableViewCell>({0, 0})->concernButton()->currentImageName(), "关注.png");
}

TEST_F(ArticleActsKeptTest, ACommentsLikeStaysThroughEveryFillAndTheNextTapUnlikes) {
    signIn();
    ASSERT_TRUE(open("1208"));
    server().setReply(kZanRoute, "zanwzpl", R"({"code":200})");
    ui().tap(row<VKArticleAnserTableViewCell>({1, 0})->zanButton());
    settle();
    fillAgain();
    // Off screen and back: the row is filled from its record again.
    ui().scrollToRow(screen_->tableView(), IndexPath(0, 0));
    auto cell = row<VKArticleAnserTableViewCell>({1, 0});
    EXPECT_EQ(cell->zanCountLabel()->text(), "13");
    EXPECT_EQ(cell->zanButton()->currentImageName(), "赞文章.png");
    EXPECT_EQ(platform::shownText(screen_->dataSource()[0], "iszancai"), "1");

    ui().tap(cell->zanButton());
    settle();
    EXPECT_EQ(server().requestsTo(kZanRoute, "zanwzpl").size(), 2u);
    fillAgain();
    cell = row<VKArticleAnserTableViewCell>({1, 0});
    EXPECT_EQ(cell->zanCountLabel()->text(), "12");
    EXPECT_EQ(cell->zanButton()->currentImageName(), "未赞文章.png");
    // The other comments keep their own likes.
    EXPECT_EQ(row<VKArticleAnserTableViewCell>({1, 1})->zanCountLabel()->text(), "7");
}

}  // namespace

namespace {

// A collect answered after the user left the article screen still reaches the stored rows: the list
// shows 收藏d and the next tap takes it back instead of sending the same collect again.
TEST_F(ArticleActsKeptTest, ACollectAnsweredAfterTheScreenWentReachesTheStoredRows) {
    signIn();
    ASSERT_TRUE(open("1208"));
    ASSERT_NE(storedMark(ArticleModel::Key::isAnswer), "1");
    server().clearRequests();
    server().holdReplies(true);
    const size_t held = server().heldCount();
    screen_->actionWithFootViewAction("like");
    ASSERT_TRUE(server().waitForHeld(held + 1));
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    std::weak_ptr<VKArticleInfoViewController> gone = screen_;
    screen_.reset();
    ASSERT_TRUE(gone.expired()) << "the screen is still alive";
    server().holdReplies(false);
    server().release(held);
    settle();
    ASSERT_EQ(server().requestsTo(kFavoritesRoute, "add").size(), 1u);
    EXPECT_EQ(storedMark(ArticleModel::Key::isAnswer), "1");
}

}  // namespace

namespace {

// An article opened while its list refreshed, and the page that came holds it no more: a collect still
// reaches the row the screen shows, so the collectors line counts the user.
TEST_F(ArticleActsKeptTest, ACollectReachesTheCollectorsLineOfAnArticleNoPageHoldsAnyMore) {
    signIn();
    ASSERT_TRUE(open("1208"));
    ASSERT_EQ(body()->likeLabel()->text().find("等3人"), std::string::npos);
    // The list's first page, without the article.
    manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, nullptr);
    server().clearRequests();
    screen_->actionWithFootViewAction("like");
    settle();
    ASSERT_EQ(server().requestsTo(kFavoritesRoute, "add").size(), 1u);
    fillAgain();
    EXPECT_NE(body()->likeLabel()->text().find("等3人收藏了此文章"), std::string::npos)
        << body()->likeLabel()->text();
}

}  // namespace
