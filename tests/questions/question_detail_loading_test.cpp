// The question screen's opening, answer list, advertisement row, paging, deleted check and
// write-back, over real HTTP against the sample server through the UI test driver.

#include <gtest/gtest.h>

#include <set>

#include "common/notification_names.h"
#include "platform/ui/refresh_footer.h"
#include "service/some_essential_words.h"
#include "tests/questions/question_detail_fixture.h"

using namespace platform;

namespace {

class QuestionDetailLoadingTest : public QuestionDetailTest {
  protected:
    // A pull for more answers, waited out: the list requests it sent (none sent before is kept).
    std::vector<sampleserver::RecordedRequest> listsAskedByAPull(AnswersForQuestion& detail) {
        server().clearRequests();
        detail.loadMoreData();
        settle();
        return server().requestsTo(kCard, "replylist");
    }
};

std::vector<std::string> kinds(const AnswersForQuestion& detail) {
    std::vector<std::string> out;
    for (const auto& row : detail.array())
        out.push_back(row->identities == "无数据" ? "noData" : row->type.value_or("?"));
    return out;
}

TEST_F(QuestionDetailLoadingTest, OpeningAsksThreeThingsSideBySideAndTheAdvertisementOnceTheListCame) {
    auto row = storeQuestion("1101");
    server().holdReplies(true);
    auto detail = open(row);
    // The deleted check, the answers and the circle title are all out before any reply comes.
    ASSERT_TRUE(server().waitForHeld(3));
    EXPECT_EQ(server().requestsTo(kCard, "show").size(), 1u);
    const auto lists = server().requestsTo(kCard, "replylist");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].param("ID"), "1101");
    EXPECT_EQ(lists[0].param("pagSize"), "100");
    EXPECT_EQ(lists[0].param("pagIndex"), "1");
    EXPECT_EQ(server().requestsTo(kCard, "title").size(), 1u);
    EXPECT_TRUE(server().requestsTo("/ashx/ad/ad_Send.ashx", "cardad").empty());

    server().holdReplies(false);
    settle();
    EXPECT_EQ(server().requestsTo("/ashx/ad/ad_Send.ashx", "cardad").size(), 1u);
    EXPECT_EQ(kinds(*detail), (std::vector<std::string>{"problem", "problem", "problem", "VKAD"}));
    EXPECT_EQ(detail->answerCount(), 3u);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), 4u);
    // The answers of the sample data, the circle's header and the count in the want row.
    EXPECT_TRUE(ui().exists(platform::testing::Query::textContaining("霜霉威盐酸盐")));
    EXPECT_TRUE(showsText("黄瓜"));
    EXPECT_TRUE(showsText("成员 1163人在线"));
    EXPECT_TRUE(showsText("回答 (3)"));
    EXPECT_EQ(detail->navigationItem()->title(), "问题");
}

TEST_F(QuestionDetailLoadingTest, ACircleWithoutAMemberCountShowsNoCountLine) {
    const char* counts[] = {"", R"(,"UserCount":null)", R"(,"UserCount":{})", R"(,"UserCount":[5])"};
    int question = 1101;
    for (const char* count : counts) {
        SCOPED_TRACE(count);
        server().setReply(kCard, "title",
                          std::string(R"({"code":200,"datas":{"Name":"黄瓜","path":"c.png")") + count + "}}");
        auto detail = open(storeQuestion(std::to_string(question++)));
        settle();
        ASSERT_EQ(top(), detail);
        EXPECT_TRUE(showsText("黄瓜"));
        for (const char* shown : {"成员", "(null)", "<null>"})
            EXPECT_FALSE(ui().exists(platform::testing::Query::textContaining(shown))) << shown;
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(QuestionDetailLoadingTest, AnswerCountLeavesOutTheAdvertisementAndTheNoDataRow) {
    server().setReply(kCard, "replylist", answersReply(3));
    auto detail = open(storeQuestion("1101"));
    settle();
    ASSERT_EQ(kinds(*detail), (std::vector<std::string>{"problem", "problem", "problem", "VKAD"}));
    detail->loadMoreData();
    EXPECT_EQ(kinds(*detail), (std::vector<std::string>{"problem", "problem", "problem", "VKAD", "noData"}));
    EXPECT_EQ(detail->answerCount(), 3u);
    EXPECT_TRUE(showsText("已无更多数据"));
    // A second load that finds nothing adds no second no-data row and asks for nothing.
    detail->loadMoreData();
    settle();
    EXPECT_EQ(kinds(*detail), (std::vector<std::string>{"problem", "problem", "problem", "VKAD", "noData"}));
    EXPECT_EQ(server().requestsTo(kCard, "replylist").size(), 1u);
}

TEST_F(QuestionDetailLoadingTest, NoDataRowIsNotAddedUnderALeadingAdvertisement) {
    server().setReply(kCard, "replylist", answersReply(0));
    auto detail = open(storeQuestion("1101"));
    settle();
    ASSERT_EQ(kinds(*detail), (std::vector<std::string>{"VKAD"}));
    detail->loadMoreData();
    EXPECT_EQ(kinds(*detail), (std::vector<std::string>{"VKAD"}));
    EXPECT_EQ(detail->answerCount(), 0u);
    EXPECT_TRUE(showsText("回答 (0)"));
}

TEST_F(QuestionDetailLoadingTest, AFailedOrRefusedNextPageIsSaidAndTheNextPullAsksItAgain) {
    // A next page that does not come never looks like the end of the list: it is said as every
    // failure is (the server's reason for a refusal), no "无数据" row is added, and the next pull
    // asks for the same page again.
    const struct {
        const char* what;
        sampleserver::Reply reply;
        const char* said;
    } cases[] = {
        {"HTTP 500", {500, "{}"}, "网络失去连接"},
        {"refused with a reason", {200, R"({"code":"-1","message":"问题已关闭"})"}, "问题已关闭"},
        {"refused without one", {200, R"({"code":"500"})"}, "加载失败"},
    };
    int question = 1101;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearReplies();
        server().setReplyWhen(kCard, "replylist", "pagIndex", "1", {200, answersReply(100)});
        server().setReplyWhen(kCard, "replylist", "pagIndex", "2", c.reply);
        auto detail = open(storeQuestion(std::to_string(question++)));
        settle();
        ASSERT_EQ(detail->answerCount(), 100u);

        detail->loadMoreData();
        settle();
        EXPECT_TRUE(showsText(c.said));
        EXPECT_FALSE(showsText("已无更多数据"));
        for (const auto& row : detail->array()) EXPECT_NE(row->identities, "无数据");
        EXPECT_FALSE(refreshFooter(*detail->tableView())->isRefreshing());
        EXPECT_EQ(detail->indexPag(), 1);
        ui().advance(3);

        server().clearReplies();
        server().setReplyWhen(kCard, "replylist", "pagIndex", "2", {200, answersReply(5, 8000)});
        const auto lists = listsAskedByAPull(*detail);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].param("pagIndex"), "2");
        EXPECT_EQ(detail->answerCount(), 105u);
        EXPECT_EQ(detail->indexPag(), 2);
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(QuestionDetailLoadingTest, ANextPageThatLandsAfterARefreshJoinsNothingAndIsAskedAgain) {
    // Pages 1-2 shown (200 answers); page 3 is asked (slow), then the list is pulled to refresh. The
    // refresh lands first: page 3 was asked from rows no longer shown and adds nothing, so page 2 is
    // neither skipped nor listed twice, and the next pull asks page 2.
    server().setReplyWhen(kCard, "replylist", "pagIndex", "1", {200, answersReply(100, 7000)});
    server().setReplyWhen(kCard, "replylist", "pagIndex", "2", {200, answersReply(100, 7100)});
    server().setReplyWhen(kCard, "replylist", "pagIndex", "3", {200, answersReply(5, 7200)});
    auto detail = open(storeQuestion("1101"));
    settle();
    detail->loadMoreData();
    settle();
    ASSERT_EQ(detail->answerCount(), 200u);

    server().holdReplies(true);
    const size_t first = server().heldCount();
    detail->loadMoreData();
    ASSERT_TRUE(server().waitForHeld(first + 1));
    detail->loadNewData();
    ASSERT_TRUE(server().waitForHeld(first + 2));
    server().release(first + 1);
    waitUntil([&] { return detail->answerCount() == 100u; });
    server().holdReplies(false);
    settle();

    std::set<std::string> ids;
    for (const auto& row : detail->array()) {
        if (row->type == "problem") {
            EXPECT_TRUE(ids.insert(row->answerID.value_or("")).second) << row->answerID.value_or("");
        }
    }
    EXPECT_EQ(detail->answerCount(), 100u);
    EXPECT_EQ(ids.count("7200"), 0u);
    EXPECT_EQ(detail->indexPag(), 1);

    const auto lists = listsAskedByAPull(*detail);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].param("pagIndex"), "2");
    EXPECT_EQ(detail->answerCount(), 200u);
}

TEST_F(QuestionDetailLoadingTest, AnswersPastAHundredAreReachable) {
    server().setReply(kCard, "replylist", answersReply(100));
    server().setReplyWhen(kCard, "replylist", "pagIndex", "2", {200, answersReply(5, 8000)});
    auto detail = open(storeQuestion("1101"));
    settle();
    ASSERT_EQ(detail->array().size(), 101u);  // a whole page and the advertisement

    detail->loadMoreData();
    settle();
    const auto lists = server().requestsTo(kCard, "replylist");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].param("pagIndex"), "2");
    EXPECT_EQ(lists[1].param("pagSize"), "100");
    EXPECT_EQ(detail->indexPag(), 2);
    ASSERT_EQ(detail->array().size(), 105u);
    EXPECT_EQ(detail->array()[100]->answerID, "8000");
    EXPECT_EQ(detail->answerCount(), 105u);

    // 105 is no whole number of pages: the list is complete.
    detail->loadMoreData();
    settle();
    EXPECT_EQ(server().requestsTo(kCard, "replylist").size(), 2u);
    EXPECT_EQ(detail->array().back()->identities, "无数据");
}

TEST_F(QuestionDetailLoadingTest, AnEmptyPageAfterAWholeOneEndsTheList) {
    server().setReply(kCard, "replylist", answersReply(100));
    server().setReplyWhen(kCard, "replylist", "pagIndex", "2", {200, answersReply(0)});
    auto detail = open(storeQuestion("1101"));
    settle();
    detail->loadMoreData();
    settle();
    EXPECT_EQ(server().requestsTo(kCard, "replylist").size(), 2u);
    EXPECT_EQ(detail->array().size(), 102u);
    EXPECT_EQ(detail->array().back()->identities, "无数据");
    // Once ended, it asks no more.
    detail->loadMoreData();
    settle();
    EXPECT_EQ(server().requestsTo(kCard, "replylist").size(), 2u);
    EXPECT_EQ(detail->array().size(), 102u);
}

TEST_F(QuestionDetailLoadingTest, LoadMoreOnAnEmptyListAsksForPageOne) {
    server().setReply(kCard, "replylist", answersReply(0));
    server().setReply("/ashx/ad/ad_Send.ashx", "cardad", R"({"code":"404"})");
    auto detail = open(storeQuestion("1101"));
    settle();
    ASSERT_TRUE(detail->array().empty());
    server().setReply(kCard, "replylist", answersReply(2));
    detail->loadMoreData();
    settle();
    const auto lists = server().requestsTo(kCard, "replylist");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].param("pagIndex"), "1");
    EXPECT_EQ(detail->array().size(), 2u);
}

TEST_F(QuestionDetailLoadingTest, OnlyAWellFormedRefusalMeansTheQuestionIsGone) {
    struct Case {
        const char* name;
        sampleserver::Reply reply;
        bool deleted;
    };
    const Case cases[] = {
        {"not JSON", {200, "<html>服务器维护中</html>"}, false},
        {"no code", {200, R"({"datas":""})"}, false},
        {"server error", {500, R"({"code":"500"})"}, false},
        {"refused", {200, R"({"code":"404","datas":""})"}, true},
        {"number code", {200, R"({"code":201})"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kCard, "show", c.reply);
        SomeEssentialWords::shareWords()->setIsSelfDeleteSomeThing(false);
        auto row = storeQuestion("1101");
        auto detail = open(row);
        settle();
        EXPECT_EQ(showsText("此问题已删除！"), c.deleted);
        ui().advance(0.6);
        EXPECT_EQ(top(), detail) << "the screen stays 0.7 s at least";
        ui().advance(0.2);
        EXPECT_EQ(top() == detail, !c.deleted);
        EXPECT_EQ(SomeEssentialWords::shareWords()->isSelfDeleteSomeThing(), c.deleted);
        FetchRequest fetch(ListModel::kEntityName);
        fetch.predicate = Predicate::where("questionID", "1101");
        const auto stored = context_->executeFetchRequest(fetch);
        ASSERT_TRUE(stored) << stored.error().description;
        EXPECT_EQ(stored->empty(), c.deleted);
        nav_->popToRootViewControllerAnimated(false);
        ui().advance(2);
        for (const auto& object : *stored) context_->deleteObject(object);
        ASSERT_TRUE(context_->save());
    }
}

TEST_F(QuestionDetailLoadingTest, WithoutALoadedListLeavingKeepsTheStoredCount) {
    // Only a list that came from the server is a count: leaving before it came, or after its load
    // failed or was refused, leaves the stored count alone.
    struct Case {
        const char* name;
        std::optional<sampleserver::Reply> answers;  // none: still on its way when the user leaves
    };
    const Case cases[] = {{"still loading", std::nullopt},
                          {"no reply", sampleserver::Reply{503, "busy", "text/plain"}},
                          {"refused", sampleserver::Reply{200, R"({"code":"500","message":"系统繁忙"})"}},
                          {"not JSON", sampleserver::Reply{200, "<html>维护中</html>", "text/html"}}};
    for (const auto& c : cases) {
        auto row = storeQuestion("1101");
        row->setReplayCount1(std::string("4"));
        ASSERT_TRUE(context_->save());
        if (c.answers)
            server().setReply(kCard, "replylist", *c.answers);
        else
            server().holdReplies(true);
        auto detail = open(row);
        if (c.answers) settle();
        EXPECT_EQ(detail->answerCount(), 0u) << c.name;
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        EXPECT_EQ(row->replayCount1(), "4") << c.name;
        server().holdReplies(false);
        settle();
        EXPECT_EQ(row->replayCount1(), "4") << c.name << ": a late list of a screen gone writes nothing";
        context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
    }

    // A list that came writes its count, an empty one included.
    auto row = storeQuestion("1101");
    row->setReplayCount1(std::string("4"));
    ASSERT_TRUE(context_->save());
    server().setReply(kCard, "replylist", R"({"code":"200","datas":[]})");
    open(row);
    settle();
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(row->replayCount1(), "0");
}

TEST_F(QuestionDetailLoadingTest, LeavingWritesTheCountIntoItsOwnRowEvenWhenAnotherQuestionIsOpen) {
    auto first = storeQuestion("1101");
    auto second = storeQuestion("1090", "image", url("static/upload/bbs/cucumber-leaf-back.png") + "*");
    auto one = open(first);
    settle();
    ASSERT_EQ(one->answerCount(), 3u);
    auto two = open(second);
    settle();
    // Pushing the second screen wrote the first's count into the first's row only.
    EXPECT_EQ(first->replayCount1(), "3");
    EXPECT_EQ(second->replayCount1(), "0");
    // Each screen asked for its own question.
    const auto lists = server().requestsTo(kCard, "replylist");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].param("ID"), "1101");
    EXPECT_EQ(lists[1].param("ID"), "1090");
    EXPECT_EQ(server().requestsTo(kCard, "show")[1].param("ID"), "1090");
    EXPECT_EQ(manager().model(), second);

    // A load of the first screen's next page still asks for the first question.
    one->loadNewData();
    settle();
    EXPECT_EQ(server().requestsTo(kCard, "replylist").back().param("ID"), "1101");
    EXPECT_EQ(manager().model(), second) << "the hand-over is put back";

    platform::NotificationCenter::defaultCenter().post(notification::kDeleteAnswer, {{"row", "1000"}});
    EXPECT_EQ(two->answerCount(), 2u);
    EXPECT_EQ(one->answerCount(), 3u) << "only the screen on top removes a row";
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(second->replayCount1(), "2");
    EXPECT_EQ(first->replayCount1(), "3");
    // The first screen is on top again: its question is the one handed over to its cells.
    EXPECT_EQ(manager().model(), first);
    EXPECT_EQ(manager().cropID(), "4");
}

}  // namespace
