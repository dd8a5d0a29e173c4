// The ask-expert tab lives through every sign-in. When the sign-in changes, its strip and its lists
// are read again from the store and the list shown is asked for the new sign-in, as on the tab's
// first appearance; until that page comes no row shows the marks of the sign-in that ended.

#include <gtest/gtest.h>

#include "articles/vk_article_expert_cell.h"
#include "articles/vk_article_list_cell.h"
#include "common/notification_names.h"
#include "platform/ui/button.h"
#include "questions/vk_question_list_cell.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;

namespace {

constexpr const char* kCardRoute = "/ashx/bbs_Card.ashx";
constexpr const char* kKeyOfA = "key-a";
constexpr const char* kKeyOfB = "key-b";

enum class NextPage { refused, offline };

class EmergencySignInTest : public EmergencyTest {
  protected:
    void SetUp() override {
        EmergencyTest::SetUp();
        useBundledData();
    }
    void keepSignIn(const char* key) {
        manager().setUid(key ? std::optional<std::string>(key) : std::nullopt);
        manager().saveUid();
    }
    // A signed in; the store holds A's circle and rows of both feeds carrying A's marks: a question
    // whose asker A follows and that A wants answered, A's own question, an article A collected and
    // liked, and A's own article. The tab shows them (no network: the store's rows as they are).
    void showTabOfA(bool articles) {
        keepSignIn(kKeyOfA);
        insertCrop(0);
        auto followed = insertQuestion("901", "2016-05-12T09:00:00");
        followed->setIsConcemed(std::string("1"));
        followed->setIsAnswer(std::string("1"));
        auto own = insertQuestion("902", "2016-05-12T08:00:00");
        own->setIsConcemed(std::string("-1"));
        own->setIsAnswer(std::string("-1"));
        auto collected = insertArticle("301", "2016-05-12T09:00:00");
        collected->setIsAnswer(std::string("1"));
        collected->setIsZanCai(std::string("1"));
        collected->setIsConcemed(std::string("1"));
        insertArticle("302", "2016-05-12T08:00:00")->setIsConcemed(std::string("-1"));
        save();
        showTab();
        if (articles) NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
        ui().runUntilIdle();
        ASSERT_EQ(tab_->cropListArr().size(), 1u);
    }
    void settle() {
        waitUntil([&] { return allRequestsAnswered(); });
        ui().runUntilIdle();
    }
    size_t pagesAskedFor(const char* action, const char* key) {
        size_t n = 0;
        for (const auto& r : server().requestsTo(kCardRoute, action)) n += r.param("key") == key;
        return n;
    }
    std::vector<std::shared_ptr<TableViewCell>> cells() {
        std::vector<std::shared_ptr<TableViewCell>> out;
        auto table = tab_->tableView();
        for (size_t row = 0; row < table->numberOfRowsInSection(0); ++row)
            out.push_back(table->cellForRowAtIndexPath(IndexPath(0, row)));
        return out;
    }
    // What the shown cells offer that only the signed-in viewer's marks give.
    std::vector<std::string> marksShown() {
        std::vector<std::string> marks;
        for (const auto& cell : cells()) {
            if (auto question = std::dynamic_pointer_cast<VKQuestionListCell>(cell)) {
                if (question->followBTN()->isHidden()) marks.push_back("own question without follow");
                if (question->followBTN()->currentImageName() == "已关注.png") marks.push_back("已关注");
            } else if (auto article = std::dynamic_pointer_cast<VKArticleListCell>(cell)) {
                if (article->userManagerView() && !article->userManagerView()->isHidden())
                    marks.push_back("删除 and 编辑");
                for (int tag : {100, 103})
                    if (auto b =
                            std::dynamic_pointer_cast<Button>(article->moreButtonsView()->viewWithTag(tag)))
                        if (b->currentTitle() == "已收藏" || b->currentTitle() == "已赞")
                            marks.push_back(b->currentTitle());
            }
        }
        return marks;
    }
};

}  // namespace

// The list shown (questions or articles) and how B's first page fails to come.
class EmergencyMarksAfterSignInTest : public EmergencySignInTest,
                                      public ::testing::WithParamInterface<std::tuple<bool, NextPage>> {};

TEST_P(EmergencyMarksAfterSignInTest, UntilTheNextSignInsPageComesNoRowShowsTheMarksOfTheLast) {
    const auto [articles, next] = GetParam();
    showTabOfA(articles);
    ASSERT_FALSE(marksShown().empty()) << "A's marks on A's screen";
    const char* action = articles ? "listwzios" : "listios";
    server().setReplyWhen(kCardRoute, action, "key", kKeyOfB, sampleserver::Reply{500, ""});
    setReachable(next != NextPage::offline);

    keepSignIn(nullptr);
    keepSignIn(kKeyOfB);
    settle();
    // B's own first page, and the signed-out page asked between the two sign-ins, which answers
    // after B's sign-in and so is asked again under B's key.
    EXPECT_EQ(pagesAskedFor(action, kKeyOfB), next == NextPage::offline ? 0u : 2u);
    EXPECT_TRUE(tab_->cropListArr().empty()) << "A's circles leave the strip";
    EXPECT_EQ(marksShown(), std::vector<std::string>{});
    EXPECT_GT(tab_->tableView()->numberOfRowsInSection(0), 0u) << "the feed's rows stay";
}

INSTANTIATE_TEST_SUITE_P(ListsAndFailures, EmergencyMarksAfterSignInTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(NextPage::refused, NextPage::offline)));

TEST_F(EmergencySignInTest, TheNextSignInsFirstPageIsAskedForAsOnTheFirstAppearance) {
    showTabOfA(false);
    setReachable(true);
    keepSignIn(kKeyOfB);
    settle();
    EXPECT_EQ(pagesAskedFor("listios", kKeyOfB), 1u);
    EXPECT_EQ(tab_->page(), 1);
    // The bundled page replaced the rows A saw.
    EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), 9u) << "eight questions and the expert";
}

// A's first page still out when B signs in: the feed is everyone's, so the request path asks it again
// under B's key, and the tab, which asked it for A, shows and says nothing of it; B's own page stays
// under way. The parameter: the articles (or the questions) are shown.
class EmergencyLatePageTest : public EmergencySignInTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmergencyLatePageTest, APageOfTheSignInThatEndedSaysNothingToTheNext) {
    const bool articles = GetParam();
    showTabOfA(articles);
    setReachable(true);
    advance(5);  // whatever the offline tab said is gone
    ui().runUntilIdle();
    ASSERT_FALSE(showsText("网络失去连接"));
    server().holdReplies(true);
    if (articles)
        tab_->requestArticleData();
    else
        tab_->tableViewReloadData();
    ASSERT_TRUE(server().waitForHeld(1));
    keepSignIn(kKeyOfB);
    ui().runUntilIdle();
    EXPECT_TRUE(articles ? tab_->ArticleDidUpLoad() : tab_->QuestionDidUpLoad()) << "B's page is out";
    server().holdReplies(false);
    settle();
    EXPECT_FALSE(showsText("网络失去连接"));
    EXPECT_EQ(pagesAskedFor(articles ? "listwzios" : "listios", kKeyOfB), 2u)
        << "B's own, and A's asked again";
}

INSTANTIATE_TEST_SUITE_P(QuestionsOrArticles, EmergencyLatePageTest, ::testing::Bool());

// A's first page of the articles has come and A's expert is still out when A's key ends. The tab loads
// its first page and its expert again, signed out; A's expert, everyone's, is asked again too, but for
// the load the tab has replaced: it adds no row. One expert row shows, and one is stored (the list
// rebuilt from the store without the network). The parameter: A's expert comes after the new load's
// own expert, or every reply at once.
class EmergencyArticleExpertTest : public EmergencySignInTest, public ::testing::WithParamInterface<bool> {
  protected:
    size_t expertRows() {
        size_t n = 0;
        for (const auto& cell : cells()) n += std::dynamic_pointer_cast<VKArticleExpertCell>(cell) != nullptr;
        return n;
    }
    void waitForHeld(size_t count) {
        waitUntil([&] { return server().heldCount() >= count; });
    }
};

TEST_P(EmergencyArticleExpertTest, AnExpertAskedForALoadTheTabReplacedAddsNoSecondRow) {
    const bool oneByOne = GetParam();
    showTabOfA(true);
    setReachable(true);
    server().holdReplies(true);
    const size_t held = server().heldCount();
    tab_->requestArticleData();
    waitForHeld(held + 1);
    server().release(held);  // A's first page
    waitForHeld(held + 2);   // A's expert (held + 1) is out
    keepSignIn(nullptr);     // the key check refused A's key
    waitForHeld(held + 3);   // the signed-out first page (held + 2) is out
    if (oneByOne) {
        server().release(held + 2);
        waitForHeld(held + 4);  // its expert (held + 3) is out
        server().release(held + 3);
        waitUntil([&] { return expertRows() == 1; });
        server().release(held + 1);  // A's expert: asked again signed out (held + 4)
        waitForHeld(held + 5);
    }
    server().holdReplies(false);
    settle();
    ASSERT_EQ(pagesAskedFor("listwzios", kKeyOfA), 1u);
    EXPECT_EQ(expertRows(), 1u);

    setReachable(false);
    tab_->requestArticleData();
    ui().runUntilIdle();
    EXPECT_EQ(expertRows(), 1u) << "the rows stored";
}

INSTANTIATE_TEST_SUITE_P(OneByOneOrAtOnce, EmergencyArticleExpertTest, ::testing::Bool());

// Scrolled down on the article list, quick switches between the lists send two first pages of the
// articles. The older is dropped with its load, whichever answers first: it is no loaded page, so
// only the newer load asks its expert. One expert request, one expert row, and no failure said.
// The parameter: the older page answers first (or last).
class EmergencyTwoFirstPagesTest : public EmergencyArticleExpertTest {};

TEST_P(EmergencyTwoFirstPagesTest, OnlyTheNewerLoadAsksItsExpert) {
    const bool olderFirst = GetParam();
    showTabOfA(true);
    setReachable(true);
    advance(5);  // whatever the offline tab said is gone
    ui().runUntilIdle();
    server().holdReplies(true);
    const size_t held = server().heldCount();
    tab_->requestArticleData();
    waitForHeld(held + 1);
    tab_->requestArticleData();
    waitForHeld(held + 2);
    if (olderFirst) {
        const size_t out = manager().requestsInFlight();
        server().release(held);
        waitUntil([&] { return manager().requestsInFlight() < out; });
        server().release(held + 1);
    } else {
        server().release(held + 1);
        waitForHeld(held + 3);  // the newer load's expert is out
        server().release(held);
    }
    server().holdReplies(false);
    settle();
    EXPECT_EQ(server().requestsTo("/ashx/bbs/bbs_RecommendedExpert.ashx", "list").size(), 1u);
    EXPECT_EQ(expertRows(), 1u);
    EXPECT_FALSE(showsText("网络失去连接"));
    EXPECT_FALSE(tab_->ArticleDidUpLoad());

    setReachable(false);
    tab_->requestArticleData();
    ui().runUntilIdle();
    EXPECT_EQ(expertRows(), 1u) << "the rows stored";
}

INSTANTIATE_TEST_SUITE_P(OlderFirstOrLast, EmergencyTwoFirstPagesTest, ::testing::Bool());
