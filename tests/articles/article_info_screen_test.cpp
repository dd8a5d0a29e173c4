// The article info screen against the sample server: what appearing asks for and in which order,
// the error path of a reply that holds no article, the stored row of an article opened by id, the
// collect toggle, share and the notifications of its rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "articles/vk_article_foot_view.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "articles/vk_article_person_table_view_cell.h"
#include "common/feed_ad_cell.h"
#include "common/notification_names.h"
#include "platform/store/fetch_request.h"
#include "platform/wechat/chat_app.h"
#include "service/answer_model.h"
#include "service/store_entities.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::testing::Query;

// A fetch that fails counts as 0, the same as no rows. A check for exactly one row therefore also
// shows that the fetch worked, while a check for 0 would not.
size_t storedRows(platform::ManagedObjectContext& context, const std::string& articleID) {
    platform::FetchRequest request("ArticleModel");
    request.predicate = platform::Predicate::where("articleID", articleID);
    auto found = context.executeFetchRequest(request);
    return found ? found->size() : 0;
}

TEST_F(ArticleInfoTest, AppearingAsksForTheArticleThenTheCommentsThenTheCardAdvertisement) {
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    // Opening sends other requests too, such as readtimes. Only the three actions whose order
    // matters are collected, and a request without an action counts as an empty text.
    std::vector<std::string> order;
    for (const auto& r : server().requests()) {
        const std::string action = r.param("action").value_or("");
        if (action == "show" || action == "list" || action == "cardad") order.push_back(action);
    }
    // The article and the comments are asked for together; the advertisement only after the
    // comments came. The article's request may still reach the server after it: only the comments
    // are waited for.
    ASSERT_EQ(order.size(), 3u);
    // The set shows that each of the three came, given the size of 3 checked above, without fixing
    // where the article's request stands.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
              (std::set<std::string>{"show", "list", "cardad"}));
    // Both searches find their entry when the set matched, so this compares two positions in the
    // arrival order: "list", "show", "cardad" passes, "cardad", "list", "show" does not.
    EXPECT_LT(std::find(order.begin(), order.end(), "list"), std::find(order.begin(), order.end(), "cardad"));
    const auto lists = server().requestsTo(kCommentRoute, "list");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].param("CommentFlag"), "201");
    EXPECT_EQ(lists[0].param("CommentID"), "1208");
    EXPECT_EQ(lists[0].param("ID"), "0");
    EXPECT_EQ(server().requestsTo(kNewsRoute, "readtimes").size(), 1u);

    EXPECT_EQ(screen->dataSource().size(), 3u);
    EXPECT_TRUE(ui().exists(Query::text("番茄晚疫病：连阴天后三天内必须用药")));
    EXPECT_TRUE(ui().exists(Query::text("植保站王工")));
    // The comments' header is looked for after scrolling to the first comment, since a long
    // article can keep that section off the screen.
    ui().scrollToRow(screen->tableView(), platform::IndexPath(1, 0));
    EXPECT_TRUE(ui().exists(Query::text("热门评论（ 3 ）")));
}

TEST_F(ArticleInfoTest, CommentEntriesThatAreNoObjectsAreNeitherShownNorCounted) {
    // Of the five entries, null, a number, a text and an empty array are no objects, and they
    // stand before and after the one real comment. The row and the count must come from that one
    // alone, giving 1 and not 5.
    server().setReply(
        kCommentRoute, "list",
        R"({"code":200,"datas":[null,5,{"ID":5521,"Content":"去年就是没及时打药，一棚番茄全毁了。",)"
        R"("CommentDate":"2016-05-12T10:02:33","zan":12,"iszancai":"0","user":{"ID":30112,)"
        R"("NickName":"种菜的老李","identities":0}},"谢谢",[]]})");
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->dataSource().size(), 1u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 1u);
    ui().scrollToRow(screen->tableView(), platform::IndexPath(1, 0));
    EXPECT_TRUE(ui().exists(Query::text("热门评论（ 1 ）")));
    EXPECT_TRUE(ui().exists(Query::text("去年就是没及时打药，一棚番茄全毁了。")));
}

TEST_F(ArticleInfoTest, CommentsShowBeforeTheAdvertisementArrives) {
    // Holding starts before the screen opens, so its first requests are caught. The last argument
    // of open() is false because waiting for quiet would not end while replies are held.
    server().holdReplies(true);
    auto screen = open("1208", 375, false);
    ASSERT_TRUE(screen);
    // The read, the article and the comments are out; the advertisement is asked for only once the
    // comments have come.
    waitUntil([&] { return server().waitingCount() == 3; });
    EXPECT_TRUE(server().requestsTo(kAdRoute, "cardad").empty());
    server().releaseAll();
    // The three waiting replies are let go and holding starts again at once. The advertisement,
    // asked for after the comments are read, is then held, and the screen can be checked without
    // it.
    server().holdReplies(true);
    // The wait ends when the article and comments are in and the advertisement's request has
    // reached the server. Without the last condition, the empty advertisement list below could
    // merely mean that it was not yet asked for.
    waitUntil([&] {
        return screen->articleLoaded() && !screen->dataSource().empty() &&
               !server().requestsTo(kAdRoute, "cardad").empty();
    });
    EXPECT_TRUE(screen->adArr().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 3u);
    server().holdReplies(false);
    settle();
    // The same list fills once the held reply is let go, so it was empty above because of the wait
    // and not because there was nothing to show.
    ASSERT_EQ(screen->adArr().size(), 1u);
}

struct BadArticle {
    const char* name;
    std::string reply;
};

class ArticleInfoBadReply : public ArticleInfoTest, public ::testing::WithParamInterface<BadArticle> {};

TEST_P(ArticleInfoBadReply, ShowsDataErrorAndPopsAfterOneSecond) {
    // The reply is set before opening, because appearing is what asks for the article.
    server().setReply(kNewsRoute, "show", GetParam().reply);
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ui().exists(Query::text("数据错误！")));
    EXPECT_FALSE(screen->articleLoaded());
    EXPECT_FALSE(screen->shareButton()->isEnabled());
    EXPECT_TRUE(platform::ProgressOverlay::overlaysFor(screen->view()).size() <= 1)
        << "the waiting indicator is gone";
    // The two steps stand on either side of one second: at 0.99 the screen is still there, and at
    // 1.01 it has left for the screen below it.
    ui().advance(0.99);
    EXPECT_TRUE(onTop());
    ui().advance(0.02);
    EXPECT_FALSE(onTop());
    EXPECT_EQ(nav_->topViewController(), root_);
}

// These replies are readable JSON objects, but none gives an article: datas is missing, a text or
// an array, or the code refuses although a record comes with it. The last one shows that the code
// is judged before the record is used.
INSTANTIATE_TEST_SUITE_P(Replies, ArticleInfoBadReply,
                         ::testing::Values(BadArticle{"NoDatas", R"({"code":200})"},
                                           BadArticle{"TextDatas", R"({"code":200,"datas":"文章不存在"})"},
                                           BadArticle{"ArrayDatas", R"({"code":200,"datas":[{"ID":1208}]})"},
                                           BadArticle{"RefusedWithARecord",
                                                      R"({"code":"-1","datas":{"ID":1208,"title":"旧"}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailedArticle {
    const char* name;
    // A whole reply is kept, not just its body, because one of the cases differs by its HTTP
    // status.
    sampleserver::Reply reply;
};

class ArticleInfoFailedReply : public ArticleInfoTest, public ::testing::WithParamInterface<FailedArticle> {};

// No reply to read: an HTTP error, or a body that is no JSON object.
TEST_P(ArticleInfoFailedReply, SaysSoAndPopsAfterOneSecond) {
    server().setReply(kNewsRoute, "show", GetParam().reply);
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ui().exists(Query::text("网络失去连接")));
    ui().advance(0.99);
    EXPECT_TRUE(onTop());
    ui().advance(0.02);
    EXPECT_FALSE(onTop());
}

// A byte of 0xff cannot occur in UTF-8, so the third body is no valid JSON although its braces and
// quotes match. It is answered like the HTML page and the HTTP error, with the network message and
// not the data error.
INSTANTIATE_TEST_SUITE_P(
    Replies, ArticleInfoFailedReply,
    ::testing::Values(FailedArticle{"Http502", sampleserver::Reply{502, ""}},
                      FailedArticle{"NotJson", sampleserver::Reply{200, "<html>服务器忙</html>"}},
                      FailedArticle{"InvalidUtf8",
                                    sampleserver::Reply{200, "{\"code\":200,\"datas\":{\"ID\":\"\xff\"}}"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArticleInfoTest, AnArticleOpenedByIdIsStoredOnceAndBecomesTheHandedOverRow) {
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    // No row was handed over before opening, so the screen itself stores one from the article it
    // loaded and passes it to the manager.
    EXPECT_EQ(storedRows(*context_, "1208"), 1u);
    ASSERT_TRUE(manager().articleModel());
    EXPECT_EQ(manager().articleModel()->articleID(), "1208");
    // Appearing again: the ids match, nothing more is stored.
    auto other = platform::ViewControllerBase::create<platform::ViewControllerBase>();
    // Pushing a plain screen and popping it makes the article screen appear a second time, which
    // asks for the article again. The second "show" proves that the reload took place, so the
    // count of one row is not just the result of nothing having run.
    nav_->pushViewController(other, false);
    ui().runUntilIdle();
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    settle();
    EXPECT_EQ(server().requestsTo(kNewsRoute, "show").size(), 2u);
    EXPECT_EQ(storedRows(*context_, "1208"), 1u);
}

TEST_F(ArticleInfoTest, ShareWaitsForTheArticleAndIsBuiltFromIt) {
    // The chat app keeps its sent requests in shared state. Resetting it first means that the wait
    // below ends on this test's request and not on an older one.
    platform::ChatApp::reset();
    platform::ChatApp::registerApp("wx-test", "耘知堂");
    signIn("30112");
    // A row of another screen is handed over; the share must not use it.
    auto foreign = context_->insertNewObject<ArticleModel>();
    foreign->setArticleID(std::string("9999"));
    foreign->setTextTitle(std::string("别的文章"));
    // The foreign row is handed over before the screen opens and stays there while the article
    // loads, which is when a share built from the manager's row would take the title "别的文章".
    manager().setArticleModel(foreign);

    server().holdReplies(true);
    auto screen = open("1208", 375, false);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->shareButton()->isEnabled());
    // The handler is called directly because the button is disabled and a tap would not test it.
    // The handler has to refuse by itself while there is no article.
    screen->shareClickEvent();
    EXPECT_FALSE(screen->share()) << "no sheet before the article has arrived";
    server().holdReplies(false);
    settle();
    ASSERT_TRUE(screen->shareButton()->isEnabled());

    ui().tap(screen->shareButton());
    ASSERT_TRUE(screen->share());
    ui().tap(Query::text("朋友圈"));
    waitUntil([] { return !platform::ChatApp::sentRequests().empty(); });
    // get_if gives null when the last request is of another kind, and the assertion below then
    // stops the test before it is read.
    const auto* sent =
        std::get_if<platform::ChatSendMessageRequest>(&platform::ChatApp::sentRequests().back());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->scene, platform::ChatScene::Timeline);
    EXPECT_EQ(sent->message.title, "番茄晚疫病：连阴天后三天内必须用药");
    // The address carries the id of the loaded article and the signed-in account as passUser, not
    // the id 9999 of the foreign row.
    EXPECT_EQ(sent->message.webpageUrl, platform::Settings::shared().sharePageHost() +
                                            "/pages/share/user-article.html?id=1208&passUser=30112");
}

TEST_F(ArticleInfoTest, PageAddressesAreEncoded) {
    // A fixed host makes the expected addresses complete literals that do not depend on the
    // configured one.
    platform::Settings::shared().set(platform::Settings::kSharePageHost, "http://share.example");
    // Ids go into the query encoded: & becomes %26, = becomes %3D and a space %20. Left as it is,
    // "12&x=1" would end the id at 12 and add a parameter x.
    EXPECT_EQ(VKArticleInfoViewController::sharePageAddress("12&x=1", "u 1"),
              "http://share.example/pages/share/user-article.html?id=12%26x%3D1&passUser=u%201");
    EXPECT_EQ(VKArticleInfoViewController::userPageAddress("7&evil=1"),
              "http://share.example/v1/pages/user/other-person-msg.html?userId=7%26evil%3D1");
}

TEST_F(ArticleInfoTest, CollectChangesTheScreenOnlyWithTheServersYes) {
    signIn();
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->collection());
    // The refused attempt comes first, so the unchanged flag and title are checked on an article
    // that was not collected before.
    server().setReply(kFavoritesRoute, "add", R"({"code":"-100","message":"收藏失败"})");
    screen->actionWithFootViewAction("like");
    settle();
    EXPECT_FALSE(screen->collection());
    EXPECT_EQ(screen->footView()->likeArticleButton()->currentTitle(), " 收藏");
    EXPECT_TRUE(ui().exists(Query::text("收藏失败，请稍后再试")));
    ASSERT_EQ(server().requestsTo(kFavoritesRoute, "add").size(), 1u);

    server().setReply(kFavoritesRoute, "add", R"({"code":200})");
    // The log starts after the refused attempt, so its count of 1 belongs to the accepted one.
    PostedLog likeNames({notification::kSetLikeNames});
    screen->actionWithFootViewAction("like");
    settle();
    EXPECT_TRUE(screen->collection());
    EXPECT_EQ(screen->footView()->likeArticleButton()->currentTitle(), " 已收藏");
    EXPECT_EQ(likeNames.count, 1);
    // Two requests have gone out by now; back() is the accepted one. FavoriteUrl is a path without
    // a host, unlike the address used for sharing.
    const auto add = server().requestsTo(kFavoritesRoute, "add").back();
    EXPECT_EQ(add.form, (platform::Parameters{{"Name", "番茄晚疫病：连阴天后三天内必须用药"},
                                              {"FavoriteUrl", "/pages/user/user-article.html?id=1208"},
                                              {"FavoriteID", "1208"},
                                              {"FavoriteFlag", "201"}}));
    ASSERT_TRUE(manager().articleModel());
    // The handed-over row is marked along with the screen, so whoever reads that row next finds
    // the article collected.
    EXPECT_EQ(manager().articleModel()->isAnswer(), "1");
}

TEST_F(ArticleInfoTest, CollectWithoutSignInSendsNothing) {
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    // The method is called directly, without the foot view, so the sign-in check is shown to be
    // its own.
    screen->liakeThisArticke();
    settle();
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    EXPECT_TRUE(server().requestsTo(kFavoritesRoute, "add").empty());
}

TEST_F(ArticleInfoTest, RowNotificationsActOnlyWhileTheScreenIsOnTop) {
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    auto& center = platform::NotificationCenter::defaultCenter();
    auto cover = platform::ViewControllerBase::create<platform::ViewControllerBase>();
    nav_->pushViewController(cover, false);
    ui().runUntilIdle();
    // The article screen still exists under the cover and may receive the notification, but
    // opening a page from there would put it over a screen that did not ask for it.
    center.post(notification::kJumpToLookThisPerson, {{"personID", "20031"}});
    EXPECT_EQ(nav_->topViewController(), cover);
    EXPECT_EQ(screen->dataSource().size(), 3u);

    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    settle();

    center.post(notification::kJumpToAdView, {{"link", "http://a.b"}});
    EXPECT_EQ(nav_->topViewController(), screen) << "a link of 10 characters opens nothing";
    // This is the same notification as before, now with the screen on top again. That it opens a
    // page shows that the cover was the reason nothing happened earlier.
    center.post(notification::kJumpToLookThisPerson, {{"personID", "20031"}});
    ASSERT_NE(nav_->topViewController(), screen);
    EXPECT_EQ(nav_->topViewController()->className(), "JumpViewController");
}

TEST_F(ArticleInfoTest, AnIgnoredAdvertisementLeavesTheList) {
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->adArr().size(), 1u);
    // The advertisement is row 2 of section 0, after the author and the body. The notification
    // below names that row as text.
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3u);
    auto ad = std::dynamic_pointer_cast<FeedADCell>(
        ui().scrollToRow(screen->tableView(), platform::IndexPath(0, 2)));
    ASSERT_TRUE(ad);
    EXPECT_NE(ad->adTitle()->text().find("嘧菌酯"), std::string::npos);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(notification::kDeleAdModel, {{"row", "2"}});
    EXPECT_TRUE(screen->adArr().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2u);
    // The list shows what is left at once, not an empty screen until it is dragged.
    auto table = screen->tableView();
    // The list was scrolled to the advertisement, and removing it makes the content shorter. An
    // offset kept from before could lie past the new end and show an empty area, so it has to be
    // within the new maximum.
    EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y);
    EXPECT_FALSE(table->visibleCells().empty());
    // No advertisement row left: a second one changes nothing.
    center.post(notification::kDeleAdModel, {{"row", "2"}});
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2u);
}

// A comment's delete reaches the comment by its id on every screen of its article, wherever the
// screen stands, and nothing else: not the row at the same place of another article's screen.
TEST_F(ArticleInfoTest, ACommentDeletedReachesItsCommentByIdOnItsArticlesScreen) {
    auto screen = open("1208");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->dataSource().size(), 3u);
    // The id is read from the list, so the cases do not depend on which comment the server puts
    // first.
    const std::string first = platform::storedText(screen->dataSource()[0], "ID");
    auto& center = platform::NotificationCenter::defaultCenter();
    struct Case {
        const char* what;
        std::string articleID, commentID;
        size_t left;
    };
    // The cases run in order on one list, and `left` is what remains after each: three that match
    // nothing keep 3, then 5519 leaves 2 and the first comment leaves 1.
    const Case cases[] = {
        {"another article's comment", "1300", first, 3},
        {"a comment the list does not hold", "1208", "77777", 3},
        {"no comment id", "1208", "", 3},
        {"its own comment, under another screen", "1208", "5519", 2},
        {"the first comment", "1208", first, 1},
    };
    // A cover is put on top because a delete, unlike the notifications that open pages, must also
    // reach a screen that is not in front.
    auto cover = platform::ViewControllerBase::create<platform::ViewControllerBase>();
    nav_->pushViewController(cover, false);
    ui().runUntilIdle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        center.post(notification::kDeleteArticleAnswer,
                    {{"articleID", c.articleID}, {"commentID", c.commentID}});
        // The list and the table are compared right after the post, with no run of the event loop
        // between them, so both must have changed by the time post returns.
        EXPECT_EQ(screen->dataSource().size(), c.left);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), c.left);
    }
    EXPECT_EQ(nav_->topViewController(), cover);
}

// Deleting one's own article X closes X's screens, not the screen on top: article Y opened over X
// (from the author's page) stays, and X leaves the stack under it.
TEST_F(ArticleInfoTest, AnArticleDeletedClosesItsOwnScreenWhereverItStands) {
    auto x = open("1208");
    ASSERT_TRUE(x);
    // The manager's article id is set before the second screen is made, so y opens article 1300
    // while x keeps 1208.
    manager().setArticleID(std::string("1300"));
    auto y = std::dynamic_pointer_cast<VKArticleInfoViewController>(
        platform::Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("articleInfo"));
    ASSERT_TRUE(y);
    nav_->pushViewController(y, false);
    ui().runUntilIdle();
    settle();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The stack is root, x, y. Taking x out leaves root and y, so the size is 2 and the top does
    // not change; a plain pop would have removed y instead.
    center.post(notification::kPopToSuperViewController, {{"articleID", "1208"}});
    ui().runUntilIdle();
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(nav_->topViewController(), y);
    EXPECT_EQ(nav_->viewControllers()[0], root_);

    // The second post names y's own article. With y on top, leaving it brings back the root.
    center.post(notification::kPopToSuperViewController, {{"articleID", "1300"}});
    ui().runUntilIdle();
    EXPECT_EQ(nav_->topViewController(), root_);
}

}  // namespace
