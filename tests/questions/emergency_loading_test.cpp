// The ask-expert tab against the sample server: pull to refresh, the first-page loads, loading more,
// switching lists.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "common/notification_names.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "service/some_essential_words.h"
#include "service/vk_unread_messages_manager.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;

namespace {

constexpr const char* kCard = "/ashx/bbs_Card.ashx";
constexpr const char* kExpert = "/ashx/bbs/bbs_RecommendedExpert.ashx";

class EmergencyLoadingTest : public EmergencyTest {
  protected:
    void SetUp() override {
        EmergencyTest::SetUp();
        useBundledData();
    }
    std::shared_ptr<RefreshHeader> header() { return refreshHeader(*tab_->tableView()); }
    std::shared_ptr<RefreshFooter> footer() { return refreshFooter(*tab_->tableView()); }
    void pull() {
        header()->beginRefreshing();
        waitUntil([&] { return !header()->isRefreshing(); });
        ui().runUntilIdle();
    }
    void loadMore() {
        footer()->beginRefreshing();
        waitUntil([&] { return !footer()->isRefreshing(); });
        ui().runUntilIdle();
    }
    size_t listPages(const std::string& page) {
        size_t n = 0;
        for (const auto& r : server().requestsTo(kCard, "listios")) n += r.param("pagindex") == page;
        return n;
    }
};

TEST_F(EmergencyLoadingTest, APullLoadsTheFirstPageThenTheExpert) {
    showTab();
    VKUnreadMessagesManager::shareUnreadMessageManager()->setIsShowNewQuestionDote(true);
    setReachable(true);
    pull();
    auto requests = server().requests();
    std::vector<std::string> order;
    for (const auto& r : requests)
        if (r.action == "listios" || r.route.find("RecommendedExpert") != std::string::npos)
            order.push_back(r.action == "listios" ? "listios " + r.param("pagindex").value_or("") : "expert");
    EXPECT_EQ(order, (std::vector<std::string>{"listios 1", "expert"}));
    EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), 9u) << "eight questions and the expert";
    EXPECT_EQ(tab_->page(), 1);
    EXPECT_FALSE(tab_->QuestionDidUpLoad());
    EXPECT_FALSE(VKUnreadMessagesManager::shareUnreadMessageManager()->isShowNewQuestionDote());
}

TEST_F(EmergencyLoadingTest, AFailedFirstPageSaysSoAndLetsTheUserSwitchAgain) {
    showTab();
    setReachable(true);
    server().setNextReply(kCard, "listios", sampleserver::Reply{500, "oops"});
    pull();
    EXPECT_TRUE(showsText("网络失去连接"));
    EXPECT_FALSE(tab_->QuestionDidUpLoad());
    EXPECT_EQ(server().requestsTo(kExpert, "list").size(), 0u);
}

TEST_F(EmergencyLoadingTest, AFirstPageThatIsNoJsonObjectSaysSoLikeAFailedOneAndKeepsTheListShown) {
    const std::string bodies[] = {
        "<!DOCTYPE html><html><body><form action=\"/portal\">请先登录 Wi-Fi</form></body></html>",
        "{\"code\":\"200\",\"datas\":[{\"ID\":1101,\"contents\":\"\xff\"}]}",  // one invalid UTF-8 byte
        "{\"code\":\"200\",\"datas\":[{\"ID\":1e999}]}",                       // beyond any double
        "[{\"code\":\"200\"}]",
    };
    struct List {
        const char* key;
        const char* action;
    };
    setReachable(true);
    showTab();
    for (const List& list : {List{"question", "listios"}, List{"article", "listwzios"}}) {
        NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", list.key}});
        ui().runUntilIdle();
        waitUntil([&] { return !tab_->QuestionDidUpLoad() && !tab_->ArticleDidUpLoad(); });
        const size_t rows = tab_->tableView()->numberOfRowsInSection(0);
        ASSERT_GT(rows, 1u) << list.key;
        for (const auto& body : bodies) {
            SCOPED_TRACE(std::string(list.key) + ": " + body);
            ui().advance(5);  // the word of the case before has gone
            ASSERT_FALSE(showsText("网络失去连接"));
            const size_t experts = server().requestsTo(kExpert, "list").size();
            server().setNextReply(kCard, list.action, sampleserver::Reply{200, body});
            pull();
            EXPECT_TRUE(showsText("网络失去连接"));
            EXPECT_EQ(server().requestsTo(kExpert, "list").size(), experts) << "no page, no expert row";
            EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), rows);
            EXPECT_FALSE(tab_->QuestionDidUpLoad());
            EXPECT_FALSE(tab_->ArticleDidUpLoad());
        }
    }
}

TEST_F(EmergencyLoadingTest, APullWhileAQuestionWaitsSendsNothing) {
    showTab();
    setReachable(true);
    // A question handed over that the tab has not started yet: the first page would replace its row.
    manager().setUid(std::string("key-1"));
    SomeEssentialWords::shareWords()->setQuestinText(std::string("还在等的问题"));
    SomeEssentialWords::shareWords()->setIsPostQuestion(true);
    manager().insertOneListModelBlockHandleIsSuccess({});
    server().clearRequests();
    pull();
    EXPECT_EQ(server().requestsTo(kCard, "listios").size(), 0u);
    EXPECT_EQ(shownQuestionIDs(), std::vector<std::string>{"text"}) << "the pending row, without an id";
}

TEST_F(EmergencyLoadingTest, APullWithoutNetworkSaysSo) {
    showTab();
    pull();
    EXPECT_TRUE(showsText("网络失去连接"));
    EXPECT_EQ(server().requestsTo(kCard, "listios").size(), 0u);
}

TEST_F(EmergencyLoadingTest, LoadingMoreAppendsTheNextPageAndAnEmptyPageDoesNotAdvance) {
    setReachable(true);
    showTab();
    waitUntil([&] { return tab_->tableView()->numberOfRowsInSection(0) == 9u; });
    loadMore();
    EXPECT_EQ(listPages("2"), 1u);
    EXPECT_EQ(tab_->page(), 2);
    EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), 11u);
    // Page 3 is empty: the list stays, the footer ends and the next pull asks for page 3 again.
    loadMore();
    EXPECT_EQ(listPages("3"), 1u);
    EXPECT_EQ(tab_->page(), 2);
    EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), 11u);
    loadMore();
    EXPECT_EQ(listPages("3"), 2u);
}

TEST_F(EmergencyLoadingTest, AFailedNextPageEndsTheFooterAndGivesThePageBack) {
    setReachable(true);
    showTab();
    waitUntil([&] { return tab_->tableView()->numberOfRowsInSection(0) == 9u; });
    server().setNextReply(kCard, "listios", sampleserver::Reply{500, "oops"});
    loadMore();
    EXPECT_EQ(tab_->page(), 1);
    EXPECT_FALSE(footer()->isRefreshing());
    loadMore();
    EXPECT_EQ(listPages("2"), 2u) << "the same page is asked again";
    EXPECT_EQ(tab_->page(), 2);
}

// Page 2 shown, a pull to refresh fails (no reply, or the server refuses with its reason): the rows
// shown stay, and the next pull past the end asks page 3, after the last row shown, not page 2 with
// the cursor of a first page (its rows listed twice).
TEST_F(EmergencyLoadingTest, AFailedRefreshGivesBackThePageNumberAndTheCursorItTook) {
    const struct {
        const char* name;
        sampleserver::Reply reply;
        const char* said;
    } cases[] = {
        {"no reply", {500, "oops"}, "网络失去连接"},
        {"a refusal", {200, R"({"code":"500","message":"系统繁忙","datas":[]})"}, "系统繁忙"},
    };
    setReachable(true);
    showTab();
    waitUntil([&] { return tab_->tableView()->numberOfRowsInSection(0) == 9u; });
    loadMore();
    ASSERT_EQ(tab_->page(), 2);
    const size_t rows = tab_->tableView()->numberOfRowsInSection(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().advance(5);  // the word of the case before has gone
        server().setNextReply(kCard, "listios", c.reply);
        pull();
        EXPECT_TRUE(showsText(c.said));
        EXPECT_EQ(tab_->page(), 2);
        EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), rows) << "the rows shown stay";
        server().clearRequests();
        loadMore();
        const auto asked = server().requestsTo(kCard, "listios");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].param("pagindex"), "3");
        EXPECT_NE(asked[0].param("lastid"), "0") << "the cursor of the last row shown";
    }
}

// Two loads of the question list out together: a pull to refresh and a pull past the end, asked in
// either order and ended in either order, the refresh loaded or failed, with one or two pages shown.
// Once both have ended, the list asks next the page after the rows it shows, with the cursor of its
// last row, and no question is listed twice.
class EmergencyCrossingLoadsTest : public EmergencyLoadingTest,
                                   public ::testing::WithParamInterface<std::tuple<int, bool, bool, bool>> {
  protected:
    // Every question id shown, each once.
    bool noQuestionTwice() {
        std::set<std::string> seen;
        for (const auto& id : shownQuestionIDs())
            if (id != "0" && id.find_first_not_of("0123456789") == std::string::npos &&
                !seen.insert(id).second)
                return false;
        return true;
    }
};

TEST_P(EmergencyCrossingLoadsTest, TheNextPullAsksThePageAfterTheRowsShown) {
    const auto [shownPages, nextAskedFirst, refreshEndsFirst, refreshFails] = GetParam();
    setReachable(true);
    showTab();
    waitUntil([&] { return tab_->tableView()->numberOfRowsInSection(0) == 9u; });
    if (shownPages == 2) loadMore();
    ASSERT_EQ(tab_->page(), shownPages);
    if (refreshFails) server().setReplyWhen(kCard, "listios", "pagindex", "1", {500, "oops"});

    server().holdReplies(true);
    const size_t held = server().heldCount();
    auto askRefresh = [&] { header()->beginRefreshing(); };
    auto askNext = [&] { footer()->beginRefreshing(); };
    nextAskedFirst ? askNext() : askRefresh();
    waitUntil([&] { return server().heldCount() >= held + 1; });
    nextAskedFirst ? askRefresh() : askNext();
    waitUntil([&] { return server().heldCount() >= held + 2; });
    const size_t refresh = nextAskedFirst ? held + 1 : held;
    const size_t next = nextAskedFirst ? held : held + 1;
    // The first to end has ended before the other is answered: a failed refresh stops the header, a
    // loaded one asks its expert, a next page stops the footer.
    if (refreshEndsFirst) {
        server().release(refresh);
        if (refreshFails)
            waitUntil([&] { return !header()->isRefreshing(); });
        else
            waitUntil([&] { return server().heldCount() >= held + 3; });
    } else {
        server().release(next);
        waitUntil([&] { return !footer()->isRefreshing(); });
    }
    server().release(refreshEndsFirst ? next : refresh);
    server().holdReplies(false);
    waitUntil([&] { return !header()->isRefreshing() && !footer()->isRefreshing(); });
    ui().runUntilIdle();

    // Only a next page asked from the rows shown, answered once nothing replaced them, joins them:
    // asked before the refresh, ended after the refresh failed (page 3 is empty).
    const bool nextJoined = refreshFails && nextAskedFirst && refreshEndsFirst && shownPages == 1;
    const int expected = refreshFails ? shownPages + (nextJoined ? 1 : 0) : 1;
    EXPECT_EQ(tab_->page(), expected);
    EXPECT_TRUE(noQuestionTwice());

    server().clearRequests();
    loadMore();
    const auto asked = server().requestsTo(kCard, "listios");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("pagindex"), std::to_string(expected + 1));
    EXPECT_EQ(asked[0].param("lastid"), expected == 1 ? "1095" : "1089")
        << "the cursor of the last row shown";
    EXPECT_TRUE(noQuestionTwice());
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, EmergencyCrossingLoadsTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Bool(), ::testing::Bool(),
                                            ::testing::Bool()));

// A next page that fails or that the server refuses is said as every failure of the tab is (the
// server's reason for a refusal), on either list, and the next pull asks the same page again.
TEST_F(EmergencyLoadingTest, AFailedNextPageIsSaidAndAskedAgain) {
    const struct {
        const char* name;
        sampleserver::Reply reply;
        const char* said;
    } cases[] = {
        {"no reply", {500, "oops"}, "网络失去连接"},
        {"a refusal", {200, R"({"code":"500","message":"系统繁忙","datas":[]})"}, "系统繁忙"},
    };
    setReachable(true);
    showTab();
    waitUntil([&] { return tab_->tableView()->numberOfRowsInSection(0) == 9u; });
    for (const bool articles : {false, true}) {
        if (articles) {
            NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
            waitUntil([&] { return !tab_->questionORarticle() && !header()->isRefreshing(); });
            ui().runUntilIdle();
        }
        const char* action = articles ? "listwzios" : "listios";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(action) + ", " + c.name);
            ui().advance(5);  // the word of the case before has gone
            const int64_t shown = articles ? tab_->artticlePage() : tab_->page();
            server().setNextReply(kCard, action, c.reply);
            server().clearRequests();
            loadMore();
            EXPECT_TRUE(showsText(c.said));
            EXPECT_EQ(articles ? tab_->artticlePage() : tab_->page(), shown);
            loadMore();
            const auto asked = server().requestsTo(kCard, action);
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[1].param("pagindex"), asked[0].param("pagindex")) << "the same page again";
        }
    }
}

TEST_F(EmergencyLoadingTest, SwitchingToAListStillLoadingIsRefused) {
    setReachable(true);
    showTab();
    server().holdReplies(true);
    NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
    ui().runUntilIdle();
    waitUntil([&] { return tab_->ArticleDidUpLoad(); });
    NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
    EXPECT_TRUE(showsText("正在加载，请稍候！"));
    server().holdReplies(false);
    waitUntil([&] { return !tab_->ArticleDidUpLoad(); });
    EXPECT_FALSE(tab_->questionORarticle());
}

TEST_F(EmergencyLoadingTest, SwitchingToAnUncachedArticleListWhileScrolledDownShowsMoreThanTheFooter) {
    setReachable(true);
    showTab();
    waitUntil([&] { return tab_->tableView()->numberOfRowsInSection(0) == 9u; });
    auto table = tab_->tableView();
    table->setContentOffset(table->maximumContentOffset());
    ASSERT_GE(table->contentOffset().y, tab_->headView()->height()) << "scrolled past the crop strip";
    server().holdReplies(true);
    NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
    ui().runUntilIdle();
    // No article cached yet: the short list brings the offset back, so the strip and the list's
    // header show while the first page loads.
    EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y);
    EXPECT_TRUE(ui().isVisible(*tab_->headView()));
    server().holdReplies(false);
    waitUntil([&] { return !tab_->ArticleDidUpLoad(); });
}

TEST_F(EmergencyLoadingTest, TheThirdTabOpensTheEarningArticlesWithoutSwitching) {
    showTab();
    NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "BingMoney"}});
    ui().runUntilIdle();
    EXPECT_EQ(top()->storyboardIdentifier(), "BringMoney");
    EXPECT_TRUE(tab_->questionORarticle());
}

}  // namespace
