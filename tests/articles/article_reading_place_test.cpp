// The reader's place on the article screen through every reload of its table: a collect, a comment
// sent, a return from a pushed page, an ignored or a late advertisement. The comment at the top of
// the screen stays there, and the parts of a long body opened with "继续阅读" stay open with the
// reader inside them.

#include <gtest/gtest.h>

#include <string>

#include "articles/article_body_parts.h"
#include "articles/vk_article_anser_table_view_cell.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "common/notification_names.h"
#include "common/vk_super_text_view.h"
#include "tests/articles/article_info_fixture.h"

namespace {

using platform::IndexPath;
using platform::Json;

enum class Cause { Collect, CommentSent, BackFromAPushedPage, AdvertisementIgnored };

// Numbered lines "第N行", enough for three parts of the body.
std::string numberedLines(int count) {
    std::string body;
    for (int n = 1; n <= count; ++n) body += "<div>第" + std::to_string(n) + "行</div>\n";
    return body;
}

class ArticleReadingPlaceTest : public ArticleInfoTest {
  protected:
    // Twelve comments, one or three lines long: the list goes on well past a screen.
    void SetUp() override {
        ArticleInfoTest::SetUp();
        Json comments = Json::array();
        for (int n = 0; n < 12; ++n) {
            std::string text = "第" + std::to_string(n + 1) + "条评论";
            if (n % 2)
                text += "：连阴天后三天内必须用药，烯酰吗啉和霜脲·锰锌可以轮换用，避免抗药性，下部叶片先摘。";
            comments.push_back(
                {{"ID", 6000 - n},
                 {"Content", text},
                 {"CommentDate", "2016-05-12T10:02:33"},
                 {"zan", n},
                 {"iszancai", "0"},
                 {"user",
                  {{"ID", 30112}, {"NickName", "种菜的老李"}, {"Province", "河北省"}, {"City", "邯郸市"}}}});
        }
        server().setReply(kCommentRoute, "list", Json{{"code", 200}, {"datas", comments}}.dump());
    }

    // The bundled article with `contents` as its body.
    void serveBody(const std::string& contents) {
        server().setReply(kNewsRoute, "show",
                          Json{{"code", 200},
                               {"datas",
                                {{"ID", 1208},
                                 {"title", "番茄晚疫病：连阴天后三天内必须用药"},
                                 {"CreateDate", "2016-05-12T09:20:11"},
                                 {"readcount", 2310},
                                 {"isanswer", "0"},
                                 {"iszancai", "0"},
                                 {"IsThank", "0"},
                                 {"user", {{"ID", 20031}, {"NickName", "植保站王工"}, {"IsConcemed", "0"}}},
                                 {"contents", contents}}}}
                              .dump());
    }

    std::shared_ptr<VKArticleInfoTableViewCell> bodyRow() {
        return std::dynamic_pointer_cast<VKArticleInfoTableViewCell>(
            screen_->tableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    }

    // Where a row starts on screen (its top less the offset), and what the comment row says.
    double onScreen(const IndexPath& p) {
        return screen_->tableView()->rectForRowAtIndexPath(p).minY() -
               screen_->tableView()->contentOffset().y;
    }
    std::string commentAt(size_t row) {
        auto cell = std::dynamic_pointer_cast<VKArticleAnserTableViewCell>(
            screen_->tableView()->cellForRowAtIndexPath(IndexPath(1, row)));
        return cell ? platform::shownText(cell->model(), "Content") : "";
    }

    // What the user does that reloads the table.
    void reload(Cause cause);

    // The reader puts comment `row` 20 points below the top of the screen.
    void readComment(size_t row) {
        auto table = screen_->tableView();
        ui().scrollToRow(table, IndexPath(1, row));
        table->setContentOffset({0, table->rectForRowAtIndexPath(IndexPath(1, row)).minY() - 20});
        ui().runUntilIdle();
        ASSERT_LT(table->contentOffset().y, table->maximumContentOffset().y) << "room to scroll on";
    }
};

void ArticleReadingPlaceTest::reload(Cause cause) {
    auto& center = platform::NotificationCenter::defaultCenter();
    switch (cause) {
        case Cause::Collect:
            screen_->liakeThisArticke();
            break;
        case Cause::CommentSent:
            screen_->answerThisArticle();
            ui().runUntilIdle();
            screen_->textView()->setText("谢谢王工");
            screen_->pressMessage();
            break;
        case Cause::BackFromAPushedPage:
            center.post(notification::kJumpToLookThisPerson, {{"personID", "20031"}});
            ui().runUntilIdle();
            ASSERT_NE(nav_->topViewController(), screen_);
            nav_->popViewControllerAnimated(false);
            break;
        case Cause::AdvertisementIgnored:
            center.post(notification::kDeleAdModel, {{"row", "2"}});
            break;
    }
}

class ArticleReloads : public ArticleReadingPlaceTest, public ::testing::WithParamInterface<Cause> {};

TEST_P(ArticleReloads, KeepTheReaderOnTheCommentTheyRead) {
    signIn();
    auto screen = open("1208", 320);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->dataSource().size(), 12u);
    ASSERT_EQ(screen->adArr().size(), 1u);
    readComment(5);
    const std::string comment = commentAt(5);
    ASSERT_FALSE(comment.empty());
    const double place = onScreen(IndexPath(1, 5));
    const double body = screen->tableView()->rectForRowAtIndexPath(IndexPath(0, 1)).height();

    reload(GetParam());
    settle();

    EXPECT_EQ(commentAt(5), comment);
    EXPECT_DOUBLE_EQ(onScreen(IndexPath(1, 5)), place) << "the comment stays where the reader had it";
    EXPECT_DOUBLE_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath(0, 1)).height(), body)
        << "the body above counts its measured height, not the estimate";
}

INSTANTIATE_TEST_SUITE_P(Causes, ArticleReloads,
                         ::testing::Values(Cause::Collect, Cause::CommentSent, Cause::BackFromAPushedPage),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Cause::Collect:
                                     return "Collect";
                                 case Cause::CommentSent:
                                     return "CommentSent";
                                 case Cause::BackFromAPushedPage:
                                     return "BackFromAPushedPage";
                                 case Cause::AdvertisementIgnored:
                                     break;
                             }
                             return "";
                         });

// "不感兴趣" on the advertisement the reader has on screen: it goes, what followed it takes its place,
// and the screen does not move.
TEST_F(ArticleReadingPlaceTest, AnIgnoredAdvertisementLeavesTheReaderWhereTheyWere) {
    signIn();
    auto screen = open("1208", 320);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->adArr().size(), 1u);
    auto table = screen->tableView();
    ui().scrollToRow(table, IndexPath(0, 2));
    const double adTop = table->rectForRowAtIndexPath(IndexPath(0, 2)).minY();
    table->setContentOffset({0, adTop - 100});
    ui().runUntilIdle();
    const double offset = table->contentOffset().y;
    const double body = table->rectForRowAtIndexPath(IndexPath(0, 1)).height();

    reload(Cause::AdvertisementIgnored);
    settle();

    ASSERT_EQ(table->numberOfRowsInSection(0), 2u);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, offset);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath(0, 1)).height(), body);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).minY(), adTop) << "the comments move up into its place";
}

TEST_F(ArticleReadingPlaceTest, ALateAdvertisementLeavesTheReaderOnTheirComment) {
    signIn();
    server().holdReplies(true);
    auto screen = open("1208", 320, false);
    ASSERT_TRUE(screen);
    waitUntil([&] { return server().waitingCount() == 3; });
    server().releaseAll();
    server().holdReplies(true);
    waitUntil([&] {
        return screen->articleLoaded() && !screen->dataSource().empty() &&
               !server().requestsTo(kAdRoute, "cardad").empty();
    });
    ASSERT_TRUE(screen->adArr().empty());
    readComment(2);
    const std::string comment = commentAt(2);
    const double place = onScreen(IndexPath(1, 2));
    server().holdReplies(false);
    settle();
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3u) << "the advertisement row came";
    EXPECT_EQ(commentAt(2), comment);
    EXPECT_DOUBLE_EQ(onScreen(IndexPath(1, 2)), place);
}

// A reader three parts into a long body stays there, with the parts open, through a collect and a
// return from another page; the count is the screen's, so a row filled anew opens as many.
TEST_F(ArticleReadingPlaceTest, OpenedPartsStayOpenAndTheReaderInsideThem) {
    signIn();
    serveBody(numberedLines(700));
    auto screen = open("1208", 414);
    ASSERT_TRUE(screen);
    auto table = screen->tableView();
    for (int tap = 0; tap < 2; ++tap) {
        auto row =
            std::dynamic_pointer_cast<VKArticleInfoTableViewCell>(ui().scrollToRow(table, IndexPath(0, 1)));
        ASSERT_TRUE(row && row->bodyParts()->moreButton());
        // The reader reads down to the button and presses it.
        const auto& more = row->bodyParts()->moreButton();
        table->setContentOffset(
            {0, table->rectForRowAtIndexPath(IndexPath(0, 1)).minY() + more->frame().minY() - 200});
        ui().runUntilIdle();
        more->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
        ui().runUntilIdle();
    }
    ASSERT_EQ(screen->openedBodyParts(), 3u);
    // Somewhere in the third part.
    auto row = bodyRow();
    ASSERT_TRUE(row);
    const auto third = row->bodyParts()->labels().at(2);
    const double y = table->rectForRowAtIndexPath(IndexPath(0, 1)).minY() + third->frame().minY() + 300;
    table->setContentOffset({0, y});
    ui().runUntilIdle();
    const double height = table->rectForRowAtIndexPath(IndexPath(0, 1)).height();

    for (const Cause cause : {Cause::Collect, Cause::BackFromAPushedPage, Cause::CommentSent}) {
        const int name = static_cast<int>(cause);
        reload(cause);
        settle();
        EXPECT_EQ(screen->openedBodyParts(), 3u) << name;
        auto shown = bodyRow();
        ASSERT_TRUE(shown) << name;
        EXPECT_EQ(shown->bodyParts()->shownParts(), 3u) << name;
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath(0, 1)).height(), height) << name;
        EXPECT_DOUBLE_EQ(table->contentOffset().y, y) << name << ": the reader stays in the third part";
    }
}

}  // namespace
