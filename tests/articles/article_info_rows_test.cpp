// The rows of the article info screen: the body row's avatars, thanks (with the like it implies),
// own-article delete and panel; the comment row's badges, address, like and delete; the author row.

#include <gtest/gtest.h>

#include "articles/vk_article_anser_table_view_cell.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "articles/vk_article_person_table_view_cell.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/screen.h"
#include "tests/articles/article_info_fixture.h"
#include "tests/support/scoped_offline.h"

namespace {

// A reply whose connection closes after its head, before the body it promised.
sampleserver::Reply cutAfterHead(std::string body) {
    sampleserver::Reply reply;
    reply.body = std::move(body);
    reply.hangUp = true;
    return reply;
}

using platform::IndexPath;
using platform::Json;
using platform::testing::Query;

// The entries share one picture and differ in ID, which counts up from 40000, so thankers(31) ends
// with 40030. With n of 0 the result is an empty array, not null.
Json thankers(size_t n) {
    Json list = Json::array();
    for (size_t i = 0; i < n; ++i)
        list.push_back(Json{{"HeadImage", "upload/head/grower-li.jpg"}, {"ID", 40000 + static_cast<int>(i)}});
    return list;
}

// Rows are reached in two ways. bodyCell and commentCell scroll a row of an opened screen into
// view, so they need open() first; lonelyBody builds a body cell outside any table, for checks
// that need no server.
class ArticleRowsTest : public ArticleInfoTest {
  protected:
    // Section 0 holds the author in row 0 and the body in row 1. The cast gives null when the row
    // at that path is another kind of cell, so a test asserts on the result before it goes deep
    // into the cell.
    std::shared_ptr<VKArticleInfoTableViewCell> bodyCell() {
        return std::dynamic_pointer_cast<VKArticleInfoTableViewCell>(
            ui().scrollToRow(screen_->tableView(), IndexPath(0, 1)));
    }
    // Section 1 holds the comments, and `row` counts from 0 there. The call scrolls the table, so
    // a cell fetched earlier may no longer be on screen afterwards.
    std::shared_ptr<VKArticleAnserTableViewCell> commentCell(size_t row) {
        return std::dynamic_pointer_cast<VKArticleAnserTableViewCell>(
            ui().scrollToRow(screen_->tableView(), IndexPath(1, row)));
    }
    // The body cell scrolled so that its 感谢 button is on screen, for a finger's tap.
    std::shared_ptr<VKArticleInfoTableViewCell> bodyCellShowingThanks() {
        auto cell = bodyCell();
        if (!cell) return nullptr;
        // The button's bounds are converted to the table's coordinates because the content offset
        // is measured in them; the button's own frame is relative to its parent view and would
        // give a wrong scroll position.
        const auto table = screen_->tableView();
        const platform::Rect button =
            cell->thanksButton()->convertRectTo(cell->thanksButton()->bounds(), table);
        // The button lands 100 points below the table's top edge: with minY 640 the offset becomes
        // 540. A button nearer the top, say at minY 60, would give -40, and the max keeps the
        // offset at 0.
        table->setContentOffset(platform::Point(0, std::max(0.0, button.minY() - 100)));
        // The scroll has to take effect before the caller taps, since a tap aims at where the
        // button stands on the screen.
        ui().runUntilIdle();
        return cell;
    }
    // A body cell on its own at a screen width, filled with `article`.
    std::shared_ptr<VKArticleInfoTableViewCell> lonelyBody(double width, const Json& article) {
        // The size is set before the cell is created and filled. The cell stands in no table that
        // could give it a width, so a size set later would come too late for what filling works
        // out.
        platform::Screen::setSize({width, 667});
        auto cell = VKArticleInfoTableViewCell::create();
        cell->setCellInfo(article);
        return cell;
    }
};

// --- the thankers' avatars ---

struct AreaCase {
    // `thankers` is the input; the other fields are the expected constraint constants of the
    // avatar area and the number of avatars in it.
    size_t thankers;
    double width, height;
    size_t avatars;
};

class ThanksArea : public ArticleRowsTest, public ::testing::WithParamInterface<AreaCase> {};

// Up to ten avatars stand in a row, 34 points apart: 9 give 306 and 10 give 340, where the width
// stops growing. One row is 58 high and a further row adds 43, so 11 thankers need 101 and 30 need
// 144. No thankers keep the height of one row at width 0.
TEST_P(ThanksArea, At375TheAreaFollowsTheNumberOfThankers) {
    const AreaCase c = GetParam();
    auto cell = lonelyBody(375, Json{{"ThankUser", thankers(c.thankers)}});
    EXPECT_EQ(cell->thanksButtonsViewWidth()->constant(), c.width);
    EXPECT_EQ(cell->thanksButtonsViewHeight()->constant(), c.height);
    size_t avatars = 0;
    // Avatars are told from other subviews by their tag, which starts at kAvatarTagBase. Counting
    // all subviews would also take in views such as the load-more button.
    for (const auto& v : cell->thanksButtonsView()->subviews())
        if (v->tag() >= VKArticleInfoTableViewCell::kAvatarTagBase) ++avatars;
    EXPECT_EQ(avatars, c.avatars);
}

// The counts stand on both sides of the two limits: 10 to 11 opens a second row, and 30 to 31
// stops the avatars at 30. The height for 31 is 172, which is 28 more than the 144 of three rows
// and makes room for the load-more button.
INSTANTIATE_TEST_SUITE_P(Counts, ThanksArea,
                         ::testing::Values(AreaCase{0, 0, 58, 0}, AreaCase{9, 306, 58, 9},
                                           AreaCase{10, 340, 58, 10}, AreaCase{11, 340, 101, 11},
                                           AreaCase{30, 340, 144, 30}, AreaCase{31, 340, 172, 30}));

// Thirty-one is the smallest count that goes over the first 30 avatars, so loading more has
// exactly one avatar to add, the first of a fourth row.
TEST_F(ArticleRowsTest, ThirtyOneThankersShowLoadMoreAndLoadingMoreShowsTheLast) {
    auto cell = lonelyBody(375, Json{{"ThankUser", thankers(31)}});
    ASSERT_TRUE(cell->moreThanksButton());
    EXPECT_FALSE(cell->moreThanksButton()->isHidden());
    // The button is centred across the full area: 170 is half of the 340 width.
    EXPECT_EQ(cell->moreThanksButton()->center(), platform::Point(170, 150.5));
    EXPECT_EQ(cell->moreThanksButton()->currentTitle(), "点击加载更多");
    cell->loadMoreThanksButtons();
    EXPECT_TRUE(cell->moreThanksButton()->isHidden());
    // With the button hidden, the area has the plain height of four rows: 144 for three and 43 for
    // the fourth, 187 in all.
    EXPECT_EQ(cell->thanksButtonsViewHeight()->constant(), 187);
    // Tags follow the thanker's index from 0, so the 31st avatar carries the base plus 30.
    auto last = cell->thanksButtonsView()->viewWithTag(VKArticleInfoTableViewCell::kAvatarTagBase + 30);
    ASSERT_TRUE(last);
    // Index 30 at ten to a row is row 3, column 0, hence x 0. Its y is 15 + 3 × 43 = 144, and an
    // avatar measures 28 by 28.
    EXPECT_EQ(last->frame(), platform::Rect(0, 144, 28, 28));
}

TEST_F(ArticleRowsTest, FillingReadsTimeReadCountAndPanelTitles) {
    // An isanswer of "-1" marks the viewer's own article, which turns the two buttons below the
    // text into edit and delete. IsThank gets a value that is neither yes nor no, and there are no
    // contents, to show that filling copes with both.
    auto cell = lonelyBody(375, Json{{"title", "标题"},
                                     {"CreateDate", "2016-05-03T08:09:10"},
                                     {"readcount", 2310},
                                     {"isanswer", "-1"},
                                     {"IsThank", "7"}});
    // The T between date and time is replaced by two spaces.
    EXPECT_EQ(cell->articleCreatTime()->text(), "2016-05-03  08:09:10");
    EXPECT_EQ(lonelyBody(375, Json{{"CreateDate", "2016-05-03T08:09:10.357"}})->articleCreatTime()->text(),
              "2016-05-03  08:09:10")
        << "the fraction of a second is not shown";
    EXPECT_EQ(cell->articleReadCount()->text(), "阅读 2310");
    EXPECT_EQ(cell->zanArticleButton()->currentTitle(), "编辑");
    EXPECT_EQ(cell->takeThisArticleButton()->currentTitle(), "删除");
    EXPECT_FALSE(cell->isThanks()) << "an unknown IsThank leaves the flag";
    EXPECT_EQ(cell->articleInfo()->text(), "") << "no contents, an empty body";
}

// --- thanks ---

TEST_F(ArticleRowsTest, AThankIsSentAndTheImpliedLikeFollowsOnlyAfterItsYes) {
    signIn();
    ASSERT_TRUE(open("1208"));
    auto cell = bodyCell();
    ASSERT_TRUE(cell);
    // The count is taken from the opened article, so the test does not depend on how many thankers
    // the sample server's record holds.
    const size_t before = cell->thanksPersonArr().size();
    // Holding starts after the article has opened. The thank is then the one request waiting, and
    // the checks below look at the row while its answer is still out.
    server().holdReplies(true);
    cell->thanksToperson();
    ui().runUntilIdle();
    waitUntil([&] { return server().waitingCount() == 1; });
    EXPECT_TRUE(server().requestsTo(kZanRoute, "zandt").empty()) << "no like before the thank's answer";
    EXPECT_EQ(cell->thanksPersonArr().size(), before) << "nothing shows before the server said yes";
    EXPECT_FALSE(cell->isThanks());
    server().holdReplies(false);
    settle();

    const auto thanks = server().requestsTo(kCommentRoute, "add");
    ASSERT_EQ(thanks.size(), 1u);
    // The thank goes through the comment route: CommentID carries the article's id, and the flag
    // with the fixed content sets it apart from a written comment.
    EXPECT_EQ(thanks[0].form,
              (platform::Parameters{{"Content", "thanks"}, {"CommentID", "1208"}, {"CommentFlag", "203"}}));
    const auto likes = server().requestsTo(kZanRoute, "zandt");
    ASSERT_EQ(likes.size(), 1u);
    // ZanID is the article, while UserID is 20031, the same id that the author row sends when its
    // author is followed.
    EXPECT_EQ(likes[0].form,
              (platform::Parameters{{"UserID", "20031"}, {"ZanID", "1208"}, {"flag", "1"}, {"type", "4"}}));
    EXPECT_TRUE(cell->isThanks());
    // The doer's own picture is appended at the end of the list, so back() is the new entry.
    ASSERT_EQ(cell->thanksPersonArr().size(), before + 1);
    EXPECT_EQ(platform::storedText(cell->thanksPersonArr().back(), "HeadImage"), "upload/head/grower-li.jpg");
    EXPECT_EQ(cell->thanksButton()->currentImageName(), "已感谢文章");

    // isThanks is set by now, so a further call answers with a message on the screen.
    cell->thanksToperson();
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("已感谢过大咖")));
}

TEST_F(ArticleRowsTest, AThankTakenAfterItsDoerSignedOutSendsNoLike) {
    // The thanks is slow; the key check signs its doer out; then the server takes it. The like it
    // implies would go out for nobody: it goes out only under its doer's sign-in, so not at all, and
    // no mark of it is stored.
    signIn();
    ASSERT_TRUE(open("1208"));
    auto cell = bodyCell();
    ASSERT_TRUE(cell);
    // The mark, the button's picture and the list of thankers are each checked against their state
    // before the thank, since a late answer could change any of them.
    const size_t thankersBefore = cell->thanksPersonArr().size();
    server().holdReplies(true);
    cell->thanksToperson();
    ui().runUntilIdle();
    waitUntil([&] { return server().waitingCount() == 1; });
    // Clearing the uid while the reply is held puts the sign-out between the request and its
    // answer. Done earlier, the thank would be refused as not signed in; done later, the like
    // would already be out.
    manager().setUid(std::nullopt);
    server().holdReplies(false);
    settle();
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u);
    EXPECT_TRUE(server().requestsTo(kZanRoute, "zandt").empty()) << "no like without its doer's sign-in";
    // With nothing in flight, the missing like is not merely late: no request is left that could
    // still arrive after the check.
    EXPECT_EQ(manager().requestsInFlight(), 0u);
    // Nor is the thanks itself marked on the signed-out viewer's screen: the mark is its doer's.
    EXPECT_FALSE(cell->isThanks());
    EXPECT_EQ(cell->thanksButton()->currentImageName(), "感谢文章");
    EXPECT_EQ(cell->thanksPersonArr().size(), thankersBefore) << "no picture of the doer among the thankers";
    EXPECT_FALSE(platform::isBusy(*cell->thanksButton()));
}

// 感谢 tapped again while the thanks, or the like it sends, is out sends nothing: the button is busy
// until the act's last request has ended. Otherwise two thanks taken send two likes, which toggle the
// like off on the server while the screen shows it liked.
TEST_F(ArticleRowsTest, ThanksTappedAgainWhileItsThanksOrItsLikeIsOutSendsNothing) {
    signIn();
    ASSERT_TRUE(open("1208"));
    auto cell = bodyCell();
    ASSERT_TRUE(cell);
    // A tap needs the button on screen, unlike the direct calls of thanksToperson in other tests,
    // so the cell is fetched again with its button scrolled into view.
    cell = bodyCellShowingThanks();
    // `held` is how many replies were held before the tap. The thank is therefore the reply at
    // index `held`, and the total reaches held + 1 with the thank and held + 2 with its like.
    const size_t held = holdFromHere();
    ui().tap(cell->thanksButton());
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(cell->thanksButton());
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u) << "a second tap while the thanks is out";

    // This answers the thank alone. Holding stays on, so the like that follows is caught and the
    // time between the two requests can be tested.
    server().release(held);
    // The thanks is taken; the like it implies goes out and is held.
    waitUntil([&] { return server().heldCount() >= held + 2; });
    ASSERT_EQ(server().requestsTo(kZanRoute, "zandt").size(), 1u);
    ui().tap(cell->thanksButton());
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u) << "a second tap while its like is out";
    EXPECT_TRUE(platform::isBusy(*cell->thanksButton()));

    // Ending the hold lets the like's answer through, and with it the last request of the act,
    // after which the button must be free again.
    server().holdReplies(false);
    settle();
    EXPECT_FALSE(platform::isBusy(*cell->thanksButton()));
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u);
    EXPECT_EQ(server().requestsTo(kZanRoute, "zandt").size(), 1u);
    EXPECT_TRUE(cell->isThanks());
    ui().tap(cell->thanksButton());
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("已感谢过大咖")))
        << "the act ended: the next tap does what the row shows";
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u);
}

// A thanks the server refused was not given, as one that failed was not: the screen says so alike,
// marks nothing and sends no like.
TEST_F(ArticleRowsTest, ARefusedThankIsSaidAsAFailedOneIs) {
    // The three replies cover a refusal with its code as text and a message, one with its code as
    // a number and no message, and an HTTP error. The server's own message is not what the screen
    // shows.
    for (const sampleserver::Reply& reply :
         {sampleserver::Reply{200, R"({"code":"-100","message":"已感谢过"})"},
          sampleserver::Reply{200, R"({"code":-1})"}, sampleserver::Reply{502, ""}}) {
        SCOPED_TRACE(reply.body);
        signIn();
        ASSERT_TRUE(open("1208"));
        auto cell = bodyCellShowingThanks();
        ASSERT_TRUE(cell);
        // The log starts afresh after the opening, so the check that no like was sent looks at
        // this round alone.
        server().clearRequests();
        server().setReply(kCommentRoute, "add", reply);
        ui().tap(cell->thanksButton());
        settle();
        EXPECT_TRUE(ui().exists(Query::text("感谢失败，请稍后再试")));
        EXPECT_FALSE(cell->isThanks());
        EXPECT_EQ(cell->thanksButton()->currentImageName(), "感谢文章");
        EXPECT_TRUE(server().requestsTo(kZanRoute, "zandt").empty());
        EXPECT_FALSE(platform::isBusy(*cell->thanksButton()));
        // The time lets the message disappear. The rounds expect the same text, and one left over
        // from the round before would satisfy the next check without a new message.
        ui().advance(5);
    }
}

TEST_F(ArticleRowsTest, AFailedThankChangesNothingAndSendsNoLike) {
    signIn();
    ASSERT_TRUE(open("1208"));
    auto cell = bodyCell();
    ASSERT_TRUE(cell);
    const size_t before = cell->thanksPersonArr().size();
    // The failing reply is set after the article has opened, so it meets the thank and leaves the
    // opening untouched.
    server().setReply(kCommentRoute, "add", sampleserver::Reply{502, ""});
    cell->thanksToperson();
    ui().runUntilIdle();
    settle();
    EXPECT_TRUE(ui().exists(Query::text("感谢失败，请稍后再试")));
    EXPECT_EQ(cell->thanksPersonArr().size(), before);
    EXPECT_FALSE(cell->isThanks());
    EXPECT_EQ(cell->thanksButton()->currentImageName(), "感谢文章");
    EXPECT_TRUE(server().requestsTo(kZanRoute, "zandt").empty());
}

TEST_F(ArticleRowsTest, AThankOfALikedArticleSendsNoLike) {
    signIn();
    // An iszancai of "1" says that the viewer already likes the article. The server toggles likes,
    // so sending one along with this thank would take the existing like back.
    server().setReply(
        kNewsRoute, "show",
        R"({"code":200,"datas":{"ID":1208,"title":"t","iszancai":"1","IsThank":"0","user":{"ID":20031}}})");
    ASSERT_TRUE(open("1208"));
    bodyCell()->thanksToperson();
    ui().runUntilIdle();
    settle();
    EXPECT_EQ(server().requestsTo(kCommentRoute, "add").size(), 1u);
    EXPECT_TRUE(server().requestsTo(kZanRoute, "zandt").empty());
}

TEST_F(ArticleRowsTest, ThanksRefusals) {
    // The article is opened without a sign-in first, so the first refusal is about the missing
    // account. The second needs an account, or the first would hide it.
    ASSERT_TRUE(open("1208"));
    bodyCell()->thanksToperson();
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    signIn();
    // An iszancai of "-1" is enough for the row to take the article as the viewer's own; this
    // record carries neither isanswer nor a user.
    server().setReply(kNewsRoute, "show",
                      R"({"code":200,"datas":{"ID":1208,"iszancai":"-1","IsThank":"0"}})");
    // Loading again refills the open screen with the new record, so the body cell is fetched anew
    // below and no second screen is pushed.
    screen_->loadArticleInfo();
    settle();
    bodyCell()->thanksToperson();
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("不能感谢自己哦")));
    // One check at the end covers both refusals: neither may reach the server.
    EXPECT_TRUE(server().requestsTo(kCommentRoute, "add").empty());
}

// --- own article ---

TEST_F(ArticleRowsTest, DeletingTheOwnArticleDropsItsRowsAndLeaves) {
    // The signed-in id equals the user ID in the record below, so the viewer is the author, and
    // the record's isanswer of "-1" gives the second button its delete title.
    signIn("20031");
    server().setReply(
        kNewsRoute, "show",
        R"({"code":200,"datas":{"ID":1208,"title":"我的文章","isanswer":"-1","iszancai":"-1","user":{"ID":20031,"IsConcemed":"-1"}}})");
    ASSERT_TRUE(open("1208"));
    ASSERT_TRUE(manager().articleModel());
    auto cell = bodyCell();
    EXPECT_EQ(cell->takeThisArticleButton()->currentTitle(), "删除");
    // On an own article this opens a confirmation first; the delete request goes out after its
    // action is pressed.
    cell->takeThisArticle();
    ui().pressAlertAction("残忍删除");
    settle();
    EXPECT_EQ(server().requestsTo(kNewsRoute, "mydel").size(), 1u);
    EXPECT_EQ(server().requestsTo(kNewsRoute, "mydel")[0].param("ID"), "1208");
    EXPECT_FALSE(onTop()) << "the deleted article's screen leaves";
}

// --- comments ---

TEST_F(ArticleRowsTest, ACommentsLikeCountShowsEveryDigitBesideItsButton) {
    // Three widths times three counts give nine layouts. The five-digit count on the 320 screen is
    // the tightest, where a label of fixed width would cut digits off.
    for (double width : {320.0, 375.0, 414.0})
        for (const char* zan : {"7", "123", "12345"}) {
            SCOPED_TRACE(std::to_string(width) + " " + zan);
            platform::Screen::setSize({width, 667});
            auto cell = VKArticleAnserTableViewCell::create();
            cell->setCellInfo(Json{{"ID", 5521},
                                   {"zan", zan},
                                   {"iszancai", "0"},
                                   {"NickName", "种菜的老李"},
                                   {"Content", "去年就是没及时打药"}});
            // The cell belongs to no table, so it is given a frame and laid out by hand; without
            // both steps the frames read below would not be those of this width.
            cell->setFrame(platform::Rect(0, 0, width, 120));
            cell->layoutIfNeeded();
            const auto count = cell->zanCountLabel();
            EXPECT_EQ(count->text(), zan);
            EXPECT_FALSE(count->textLayout().truncated);
            EXPECT_GE(count->frame().minX(), cell->zanButton()->frame().maxX()) << "right of the like button";
        }
}

// A moderator's comment row on any width, with an ordinary long nickname and a two-character identity
// name: the run of name, identity badge, identity name and 删除 (管理) ends before the like button, 管理
// stays whole and a finger on it reaches it, not the like button.
TEST_F(ArticleRowsTest, ACommentsRunOfNamesEndsBeforeTheLikeButtonAndKeeps管理Whole) {
    // The right to delete is what makes the delete button visible. Without it the row has no
    // button whose place could be checked.
    signIn("30112", /*deleteRight=*/true);
    const struct {
        const char* what;
        const char* name;
        const char* identityName;
    } cases[] = {
        {"an ordinary name and an identity name", "伊犁种菜的马大姐", "专家"},
        {"a long name and an identity name", "新疆伊犁种菜的马大姐和她的合作社", "专家"},
        {"a long name alone", "新疆伊犁种菜的马大姐和她的合作社", "小麦病虫害专家"},
    };
    for (double width : {320.0, 375.0, 414.0})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(width) + " " + c.what);
            platform::Screen::setSize({width, 667});
            auto cell = VKArticleAnserTableViewCell::create();
            cell->setCellInfo(Json{{"ID", 5521},
                                   {"zan", "12"},
                                   {"iszancai", "0"},
                                   {"user", Json{{"NickName", c.name},
                                                 {"identities", "2"},
                                                 {"identitiesName", c.identityName},
                                                 {"Province", "新疆"},
                                                 {"City", "伊犁"}}},
                                   {"Content", "去年就是没及时打药"}});
            cell->setFrame(platform::Rect(0, 0, width, 120));
            cell->layoutIfNeeded();
            const auto manage = cell->managerButton()->frame();
            const auto like = cell->zanButton()->frame();
            ASSERT_FALSE(cell->managerButton()->isHidden());
            EXPECT_DOUBLE_EQ(manage.width(), 30) << "管理 whole";
            EXPECT_LE(manage.maxX(), like.minX()) << "管理 ends before the like button";
            // A long name gives way to the views after it, but not without limit: it keeps at
            // least kLeastNameWidth, so the nickname does not vanish to make room.
            EXPECT_GE(cell->personNameLabel()->frame().width(), person_line::kLeastNameWidth);
            // The button's frame is in the content view's coordinates while hitTest expects the
            // cell's, so the point is converted first.
            const auto centre = cell->contentView()->convertPointTo(
                platform::Point(manage.midX(), manage.midY()), cell.get());
            // Frames that do not overlap are not enough: another view could still lie over the
            // button or take its touches. The hit test shows which view a finger at the centre
            // reaches.
            EXPECT_EQ(cell->hitTest(centre), cell->managerButton());
        }
}

TEST_F(ArticleRowsTest, ACommentLikeMovesTheCountOnlyWithTheServersYes) {
    signIn();
    ASSERT_TRUE(open("1208"));
    auto cell = commentCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->zanCountLabel()->text(), "12");
    // The status is HTTP 200, yet the code in the body refuses. A like counts as taken by that
    // code, not by the arrival of a reply.
    server().setReply(kZanRoute, "zanwzpl", R"({"code":"-1"})");
    ui().tap(cell->zanButton());
    settle();
    EXPECT_EQ(cell->zanCountLabel()->text(), "12");
    EXPECT_TRUE(ui().exists(Query::text("操作失败，请稍后再试")));

    server().setReply(kZanRoute, "zanwzpl", R"({"code":200})");
    ui().tap(cell->zanButton());
    settle();
    EXPECT_EQ(cell->zanCountLabel()->text(), "13");
    EXPECT_EQ(cell->zanButton()->currentImageName(), "赞文章.png");
    // A second tap on the liked comment takes the like back, so the count goes 12, 13, 12 and the
    // picture changes with it.
    ui().tap(cell->zanButton());
    settle();
    EXPECT_EQ(cell->zanCountLabel()->text(), "12");
    EXPECT_EQ(cell->zanButton()->currentImageName(), "未赞文章.png");
    // Three likes have gone out by now, the refused one included. back() is the last, which takes
    // the like back and therefore carries flag "2".
    const auto sent = server().requestsTo(kZanRoute, "zanwzpl").back();
    EXPECT_EQ(sent.form, (platform::Parameters{{"UserID", "30112"}, {"ZanID", "5521"}, {"flag", "2"}}));
}

// The server toggles a comment's like and says what it left: the row shows that, with its count moved
// only when the mark moves, even where the row showed the opposite (the account liked or unliked the
// comment on another phone). An answer that says neither is read as the turn of what the row showed.
TEST_F(ArticleRowsTest, ACommentLikeShowsWhatTheServerSaysItLeft) {
    // Traced through the cases, comment 0 goes from 12 to 12, 13 and 12, and comment 1 from 7 to
    // 7, 6 and 7. Each case starts from what an earlier one left, so changing their order or
    // leaving one out changes the expected counts after it.
    signIn();
    ASSERT_TRUE(open("1208"));
    // Comment 0 shows 12 not liked, comment 1 shows 7 liked; the cases run in order on one screen.
    const struct {
        const char* name;
        size_t row;
        const char* reply;
        const char* image;
        const char* count;
    } cases[] = {
        {"shown not liked, the server took a like back", 0, R"({"code":200,"message":"取消点赞成功"})",
         "未赞文章.png", "12"},
        {"shown liked, the server liked it", 1, R"({"code":200,"message":"点赞成功"})", "赞文章.png", "7"},
        {"shown not liked, liked", 0, R"({"code":200,"message":"点赞成功"})", "赞文章.png", "13"},
        {"shown liked, the record's own flag says off", 0,
         R"({"code":"200","datas":{"ID":5521,"iszancai":"0"}})", "未赞文章.png", "12"},
        {"shown liked, taken back", 1, R"({"code":200,"message":"取消点赞成功"})", "未赞文章.png", "6"},
        {"shown not liked, an answer that says neither", 1, R"({"code":200,"messge":"操作成功"})",
         "赞文章.png", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kZanRoute, "zanwzpl", c.reply);
        ui().tap(commentCell(c.row)->zanButton());
        settle();
        // The cell is fetched again after the answer, so the checks read the row that the table
        // shows now.
        const auto cell = commentCell(c.row);
        EXPECT_EQ(cell->zanButton()->currentImageName(), c.image);
        EXPECT_EQ(cell->zanCountLabel()->text(), c.count);
    }
}

// A like whose answer never came may have been taken by the server: it is said as not known, the
// mark and count stay, and the comments' next load shows what the server has. One that never left
// (offline) is said as the network's state.
TEST_F(ArticleRowsTest, ACommentLikeWithoutAnAnswerIsSaidNotKnownAndTheNextLoadReadsTheMark) {
    signIn();
    const struct {
        const char* name;
        // An empty optional stands for the offline case, where no reply is set because the request
        // does not reach the server.
        std::optional<sampleserver::Reply> reply;
        const char* toast;
    } cases[] = {
        {"HTTP 500", sampleserver::Reply{500, ""}, "未收到回应，点赞结果暂未确认"},
        {"the connection cut", cutAfterHead(R"({"code":200})"), "未收到回应，点赞结果暂未确认"},
        {"offline", std::nullopt, "网络异常！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies set in the round before are dropped, so the article opens with the server's
        // usual data.
        server().clearReplies();
        ASSERT_TRUE(open("1208"));
        if (c.reply) server().setReply(kZanRoute, "zanwzpl", *c.reply);
        {
            // The connection is away only inside this block. The optional takes effect when
            // emplaced and ends with the block, so settling and later rounds run online again; the
            // message is therefore awaited before the block closes.
            std::optional<testsupport::ScopedOffline> offline;
            if (!c.reply) offline.emplace();
            ui().tap(commentCell(0)->zanButton());
            EXPECT_TRUE(runUntil([&] { return ui().exists(Query::text(c.toast)); }));
        }
        settle();
        EXPECT_EQ(commentCell(0)->zanButton()->currentImageName(), "未赞文章.png");
        EXPECT_EQ(commentCell(0)->zanCountLabel()->text(), "12");
        EXPECT_FALSE(platform::isBusy(*commentCell(0)->zanButton()));
        // The first two rounds expect the same message, so the old one has to go before the next
        // round looks for it.
        ui().advance(3);
    }
    // The server had taken it: the article's next opening reads the comment liked.
    server().setReply(
        kCommentRoute, "list",
        R"({"code":"200","datas":[{"ID":5521,"zan":13,"iszancai":"1","Content":"去年就是没及时打药",)"
        R"("CommentDate":"2016-05-12T09:00:00","user":{"ID":30113,"NickName":"老王"}}]})");
    ASSERT_TRUE(open("1208"));
    EXPECT_EQ(commentCell(0)->zanButton()->currentImageName(), "赞文章.png");
    EXPECT_EQ(commentCell(0)->zanCountLabel()->text(), "13");
}

TEST_F(ArticleRowsTest, AModeratorDeletesACommentAndTheScreenDropsItsRow) {
    signIn("30112", /*deleteRight=*/true);
    ASSERT_TRUE(open("1208"));
    auto cell = commentCell(1);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->managerButton()->isHidden());
    // The log is set up before the tap, since a notification posted earlier would not be counted.
    PostedLog deleted({notification::kDeleteArticleAnswer});
    ui().tap(cell->managerButton());
    ui().pressAlertAction("删除");
    settle();
    const auto sent = server().requestsTo(kCommentRoute, "delete");
    ASSERT_EQ(sent.size(), 1u);
    // ID names the comment and CommentID the article it belongs to. The notification below carries
    // the same pair as commentID and articleID.
    EXPECT_EQ(sent[0].param("ID"), "5519");
    EXPECT_EQ(sent[0].param("CommentID"), "1208");
    EXPECT_EQ(sent[0].param("CommentFlag"), "20");
    EXPECT_EQ(deleted.count, 1);
    EXPECT_EQ(deleted.last["commentID"], "5519");
    EXPECT_EQ(deleted.last["articleID"], "1208");
    EXPECT_EQ(screen_->dataSource().size(), 2u);
}

// A comment's delete is the comment's act under way: its 删除 waits until the first is answered, so no
// second confirmation opens and no second delete goes for a comment that is gone by then.
TEST_F(ArticleRowsTest, ACommentsDeleteOutKeepsItsDeleteWaitingAndSendsNoSecond) {
    signIn("30112", /*deleteRight=*/true);
    ASSERT_TRUE(open("1208"));
    auto cell = commentCell(1);
    ASSERT_TRUE(cell);
    server().clearRequests();
    server().holdReplies(true);
    // The count is taken before the delete goes out, so the delete is the reply at index `held`
    // and can be released by that number.
    const size_t held = server().heldCount();
    ui().tap(cell->managerButton());
    ui().pressAlertAction("删除");
    ASSERT_TRUE(server().waitForHeld(held + 1));
    EXPECT_TRUE(platform::isBusy(*cell->managerButton()));
    ui().tap(cell->managerButton());
    ui().runUntilIdle();
    // The confirmation's title is looked for, because a second tap that got through would first
    // show there, before any request.
    EXPECT_FALSE(ui().exists(Query::text("删除文章"))) << "a second confirmation while the delete is out";
    server().holdReplies(false);
    server().release(held);
    settle();
    EXPECT_EQ(server().requestsTo(kCommentRoute, "delete").size(), 1u);
    ASSERT_EQ(screen_->dataSource().size(), 2u);
    // After the row is gone, the button of a remaining comment must be free: the wait belongs to
    // the deleted comment and must not pass to another row.
    EXPECT_FALSE(platform::isBusy(*commentCell(0)->managerButton()));
}

TEST_F(ArticleRowsTest, WithoutTheRightThereIsNoDeleteButton) {
    signIn("30112", false);
    ASSERT_TRUE(open("1208"));
    EXPECT_TRUE(commentCell(0)->managerButton()->isHidden());
}

struct AddressCase {
    const char* province;
    const char* city;
    const char* shown;
};

// addressText is a static function of two strings, so these cases need neither the screen nor the
// server.
class CommentAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CommentAddress, ProvinceAndCityAreShortened) {
    EXPECT_EQ(VKArticlePersonTableViewCell::addressText(GetParam().province, GetParam().city),
              GetParam().shown);
}

// Long names of regions are cut to their short form and joined to the city by a space. That space
// stays when one side is missing, as in "西藏 " and " 寿光市", and a city equal to its province is
// shown once. With both empty a general name stands in.
INSTANTIATE_TEST_SUITE_P(Table, CommentAddress,
                         ::testing::Values(AddressCase{"广西壮族自治区", "南宁市", "广西 南宁市"},
                                           AddressCase{"新疆维吾尔自治区", "乌鲁木齐市", "新疆 乌鲁木齐市"},
                                           AddressCase{"北京市", "北京市", "北京市 "},
                                           AddressCase{"", "", "岚禾网友"},
                                           AddressCase{"西藏自治区", "", "西藏 "},
                                           AddressCase{"香港", "", "岚禾网友"},
                                           AddressCase{"", "寿光市", " 寿光市"}));

TEST_F(ArticleRowsTest, CommentBadgesAndAddress) {
    ASSERT_TRUE(open("1208"));
    // Comment 1 is by a merchant and comment 2 by a professor. The professor's row shows that the
    // badge and the identity name are separate texts: one reads 教授, the other 专家.
    auto merchant = commentCell(1);
    ASSERT_TRUE(merchant);
    EXPECT_EQ(merchant->personIdentities()->text(), "商家");
    EXPECT_FALSE(merchant->personIdentityName()->isHidden());
    EXPECT_EQ(merchant->personIdentityName()->text(), "商家");
    EXPECT_EQ(merchant->personAdressLabel()->text(), "广西 南宁市");
    auto professor = commentCell(2);
    EXPECT_EQ(professor->personIdentities()->text(), "教授");
    EXPECT_EQ(professor->personIdentityName()->text(), "专家");
    EXPECT_EQ(professor->answerLabel()->text(), "谢谢王工分享");
}

// --- the author row ---

TEST_F(ArticleRowsTest, TheAuthorRowFollowsOnlyWithTheServersYes) {
    signIn();
    ASSERT_TRUE(open("1208"));
    auto author = std::dynamic_pointer_cast<VKArticlePersonTableViewCell>(
        ui().scrollToRow(screen_->tableView(), IndexPath(0, 0)));
    ASSERT_TRUE(author);
    EXPECT_EQ(author->userNameLabel()->text(), "植保站王工");
    EXPECT_EQ(author->identities()->text(), "专家");
    EXPECT_EQ(author->adressLabel()->text(), "山东省 寿光市");
    // The refusal comes first, so the row is still not followed when the second tap is answered
    // with a yes. In the other order the refused tap would test an unfollow.
    server().setReply("/ashx/sys/sys_concern.ashx", "add", R"({"code":"-1"})");
    ui().tap(author->concernButton());
    settle();
    EXPECT_FALSE(author->isCover());
    server().setReply("/ashx/sys/sys_concern.ashx", "add", R"({"code":200})");
    ui().tap(author->concernButton());
    settle();
    EXPECT_TRUE(author->isCover());
    EXPECT_EQ(author->concernButton()->currentImageName(), "已关注.png");
    // Two follow requests were sent, and back() is the accepted one. It carries the author's id
    // alone.
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_concern.ashx", "add").back().form,
              (platform::Parameters{{"ConcemedUserID", "20031"}}));
}

TEST_F(ArticleRowsTest, AnUnknownIdentityHidesTheAuthorsBadge) {
    platform::Screen::setSize({375, 667});
    auto cell = VKArticlePersonTableViewCell::create();
    // The identity 7 has no badge, and an IsConcemed of "-1" takes the follow button away. The
    // record has no province or city, unlike the comment address, which falls back to a general
    // name.
    cell->setCellInfo(Json{{"ID", 1}, {"identities", 7}, {"IsConcemed", "-1"}});
    EXPECT_TRUE(cell->identities()->isHidden());
    // Hiding the badge does not close its gap, so the width constraint changes too: its constant
    // becomes -33, not 0.
    EXPECT_EQ(cell->identitiesWidth()->constant(), -33);
    EXPECT_TRUE(cell->concernButton()->isHidden());
    EXPECT_EQ(cell->adressLabel()->text(), "") << "no province, no address line";
}

}  // namespace
