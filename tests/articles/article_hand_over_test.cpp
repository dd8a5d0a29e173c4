// An article screen keeps the article it was opened for: another article screen opened over it (an
// article of the author's page) changes the shared article slots, and every load and act of the
// first screen once it is back in front is still for its own article. A reprint screen keeps the
// article it was opened for when a page of one article changes the shared row.

#include <gtest/gtest.h>

#include <functional>

#include "articles/article_editor_scenes.h"
#include "articles/reprinted_articl_vc.h"
#include "articles/vk_article_anser_table_view_cell.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "common/notification_names.h"
#include "common/vk_super_text_view.h"
#include "platform/ui/class_registry.h"
#include "service/store_entities.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::IndexPath;

constexpr const char* kCardRoute = "/ashx/bbs_Card.ashx";
constexpr const char* kOwnArticle =
    R"({"code":200,"datas":{"ID":1208,"title":"番茄晚疫病：连阴天后三天内必须用药","isanswer":"0",)"
    R"("iszancai":"-1","user":{"ID":30112,"IsConcemed":"-1"}}})";

class ArticleHandOverTest : public ArticleInfoTest {
  protected:
    void SetUp() override {
        ArticleInfoTest::SetUp();
        registerArticleEditorScenes();
    }
    // Article 1208 on screen; article 1205 opened over it, as the author's page opens one, and left.
    void openOneOverAnother() {
        ASSERT_TRUE(open("1208"));
        manager().setArticleID(std::string("1205"));
        manager().setArticleModel(nullptr);
        auto over =
            platform::Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("articleInfo");
        nav_->pushViewController(over, false);
        settle();
        ASSERT_EQ(manager().articleID(), "1205");
        server().clearRequests();
        nav_->popViewControllerAnimated(false);
        settle();
        ASSERT_TRUE(onTop());
    }
    std::shared_ptr<VKArticleInfoTableViewCell> bodyCell() {
        return std::dynamic_pointer_cast<VKArticleInfoTableViewCell>(
            ui().scrollToRow(screen_->tableView(), IndexPath(0, 1)));
    }

  public:
    // --- the acts ---
    void comment() {
        screen_->answerThisArticle();
        ui().runUntilIdle();
        ui().type(screen_->textView(), "谢谢王工");
        ui().tap(screen_->pressButton());
    }
    void thank() { bodyCell()->thanksToperson(); }
    void deleteOwn() {
        bodyCell()->takeThisArticle();
        ui().pressAlertAction("残忍删除");
    }
    void deleteComment() {
        auto cell = std::dynamic_pointer_cast<VKArticleAnserTableViewCell>(
            ui().scrollToRow(screen_->tableView(), IndexPath(1, 0)));
        ASSERT_TRUE(cell);
        ui().tap(cell->managerButton());
        ui().pressAlertAction("删除");
    }
    void reprint() {
        platform::NotificationCenter::defaultCenter().post(notification::kTakeThisArticle);
        ui().runUntilIdle();
        auto reprint = std::dynamic_pointer_cast<ReprintedArticlVC>(nav_->topViewController());
        ASSERT_TRUE(reprint);
        reprint->sendUpInsideEvent();
    }
};

TEST_F(ArticleHandOverTest, BackInFrontTheScreenLoadsItsOwnArticleAndItsComments) {
    openOneOverAnother();
    const auto shows = server().requestsTo(kNewsRoute, "show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].param("ID"), "1208");
    const auto lists = server().requestsTo(kCommentRoute, "list");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].param("CommentID"), "1208");
    EXPECT_EQ(platform::shownText(screen_->articleInfoDic(), "ID"), "1208");
    // In front again, it hands its own article on.
    EXPECT_EQ(manager().articleID(), "1208");
    ASSERT_TRUE(screen_->article().model());
    EXPECT_EQ(screen_->article().model()->articleID(), "1208");
}

// Each act of the screen and of its rows, after another article was opened over it, and the
// request that must name the screen's own article.
struct OwnArticleAct {
    const char* name;
    std::function<void(ArticleHandOverTest&)> act;
    const char* route;
    const char* action;
    const char* param;
    // The screen shows the user's own article (its delete needs it, its thanks refuses it).
    bool own = false;
};

class ArticleActs : public ArticleHandOverTest, public ::testing::WithParamInterface<OwnArticleAct> {};

TEST_P(ArticleActs, GoToTheScreensOwnArticle) {
    const OwnArticleAct& c = GetParam();
    signIn("30112", /*deleteRight=*/true);
    if (c.own) server().setReplyWhen(kNewsRoute, "show", "ID", "1208", {200, kOwnArticle});
    openOneOverAnother();
    server().clearRequests();
    c.act(*this);
    settle();
    const auto sent = server().requestsTo(c.route, c.action);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].param(c.param), "1208") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Acts, ArticleActs,
    ::testing::Values(
        OwnArticleAct{"Comment", [](ArticleHandOverTest& t) { t.comment(); }, kCommentRoute, "add",
                      "CommentID"},
        OwnArticleAct{"Thanks", [](ArticleHandOverTest& t) { t.thank(); }, kCommentRoute, "add", "CommentID"},
        OwnArticleAct{"DeleteOwnArticle", [](ArticleHandOverTest& t) { t.deleteOwn(); }, kNewsRoute, "mydel",
                      "ID", true},
        OwnArticleAct{"DeleteComment", [](ArticleHandOverTest& t) { t.deleteComment(); }, kCommentRoute,
                      "delete", "CommentID"},
        OwnArticleAct{"Reprint", [](ArticleHandOverTest& t) { t.reprint(); }, kNewsRoute, "share", "ID"}),
    [](const ::testing::TestParamInfo<OwnArticleAct>& info) { return std::string(info.param.name); });

// The reprint screen shows the row it was opened for; a page of exactly one article arrives while it
// is open (its row becomes the shared article), and "发送" still reprints the article on screen.
TEST_F(ArticleHandOverTest, AReprintGoesOutForTheArticleItWasOpenedFor) {
    signIn();
    auto chosen = context_->insertNewObject<ArticleModel>();
    chosen->setArticleID(std::string("1208"));
    chosen->setTextTitle(std::string("番茄晚疫病：连阴天后三天内必须用药"));
    manager().setArticleModel(chosen);
    open("1208");
    auto reprint = std::dynamic_pointer_cast<ReprintedArticlVC>(
        platform::ClassRegistry::instantiate("ReprintedArticlVC"));
    ASSERT_TRUE(reprint);
    nav_->pushViewController(reprint, false);
    ui().runUntilIdle();
    EXPECT_EQ(reprint->titleLable()->text(), "番茄晚疫病：连阴天后三天内必须用药");

    // The next page of the article list: one article.
    server().setReply(
        kCardRoute, "listwzios",
        R"({"code":200,"datas":[{"ID":1190,"title":"黄瓜霜霉病的早期识别","UpdateDate":"2016-05-10T08:00:00"}]})");
    bool loaded = false;
    manager().requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
        2, std::nullopt, nullptr, [&](bool) { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }));
    ASSERT_TRUE(manager().articleModel());
    ASSERT_EQ(manager().articleModel()->articleID(), "1190") << "the page's one article is the shared one";

    server().clearRequests();
    ui().type(reprint->textView(), "值得一看");
    reprint->sendUpInsideEvent();
    settle();
    const auto sent = server().requestsTo(kNewsRoute, "share");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("ID"), "1208");
    EXPECT_EQ(sent[0].form, (platform::Parameters{{"ReplyContent", "值得一看"}}));
}

// The key check ended the sign-in while the reprint screen was open: "发送" sends nothing and the
// words stay on screen.
TEST_F(ArticleHandOverTest, AReprintIsNotSentOnceTheSignInEnded) {
    signIn();
    auto chosen = context_->insertNewObject<ArticleModel>();
    chosen->setArticleID(std::string("1208"));
    manager().setArticleModel(chosen);
    open("1208");
    auto reprint = std::dynamic_pointer_cast<ReprintedArticlVC>(
        platform::ClassRegistry::instantiate("ReprintedArticlVC"));
    ASSERT_TRUE(reprint);
    nav_->pushViewController(reprint, false);
    ui().runUntilIdle();
    ui().type(reprint->textView(), "值得一看");
    manager().setUid(std::nullopt);
    manager().saveUid();
    ui().runUntilIdle();
    server().clearRequests();
    reprint->sendUpInsideEvent();
    settle();
    EXPECT_TRUE(server().requestsTo(kNewsRoute, "share").empty()) << "nothing goes out without a key";
    EXPECT_TRUE(ui().exists(platform::testing::Query::text("未登录")));
    EXPECT_EQ(reprint->textView()->text(), "值得一看");
    EXPECT_TRUE(reprint->sendItem()->isEnabled());
}

}  // namespace
