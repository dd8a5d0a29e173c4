// A moderator's requests: each sends one request to its address and completes once, passing only
// on its own test of `code`; a failure of any kind is NO.

#include <gtest/gtest.h>

#include "tests/service/operations_fixture.h"

namespace {

// Runs a table of moderator calls against a set of scripted replies, checking the flag the block
// gets and the exact request sent. A row's CodeTest says how its reply is judged: text accepts a
// code of 200 as number or as string, number accepts only the JSON number. The fixture signs in
// and sets the current question, its run method makes one call and returns the flags received, and
// the test goes through every row with every reply. The server's record is cleared before each
// round, since the checks expect a single request.
enum class CodeTest { text, number };

// Path and action serve twice: they select the reply to script and then find the request that was
// sent. The action also appears inside query, because the query is compared as a whole, so both
// must be changed together.
struct ModerationOperation {
    const char* name;
    const char* method;
    const char* path;    // as the server sees it
    const char* action;  // the verb in the query
    platform::Parameters query;
    platform::Parameters form;
    CodeTest test;
    std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)> call;
};

std::vector<ModerationOperation> moderationOperations() {
    using P = platform::Parameters;
    // The key "k" in each query is the one SetUp signs in with; changing it in one place alone
    // fails every row.
    return {
        {"delete question",
         "GET",
         "/ashx/bbs_Card.ashx",
         "delete",
         P{{"action", "delete"}, {"ID", "1001"}, {"key", "k"}},
         {},
         CodeTest::text,
         [](RequestManager& m, auto b) {
             // The one row sent by GET; the others are POST.
             m.postDeletOneQuestionWithQustionID_BlockHandleIsSuccess("1001", b);
         }},
        {"pin",
         "POST",
         "/ashx/bbs_Card.ashx",
         "set",
         P{{"action", "set"}, {"ID", "1001"}, {"status", "4"}, {"key", "k"}},
         {},
         CodeTest::text,
         [](RequestManager& m, auto b) {
             // The flag only switches the action, true to set and false to cancel; status stays
             // "4" in both directions.
             m.postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(true, "1001", b);
         }},
        {"unpin",
         "POST",
         "/ashx/bbs_Card.ashx",
         "cancel",
         P{{"action", "cancel"}, {"ID", "1001"}, {"status", "4"}, {"key", "k"}},
         {},
         CodeTest::text,
         [](RequestManager& m, auto b) {
             m.postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(false, "1001", b);
         }},
        {"mute",
         "POST",
         "/ashx/bbs_Card.ashx",
         "setforbid",
         P{{"action", "setforbid"}, {"UserID", "501"}, {"ForbidFlag", "1"}, {"key", "k"}},
         {},
         CodeTest::text,
         [](RequestManager& m, auto b) {
             m.postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess("501", "1", b);
         }},
        {"remove",
         "POST",
         "/ashx/bbs_Card.ashx",
         "remove",
         P{{"action", "remove"}, {"ID", "1001"}, {"key", "k"}},
         {},
         CodeTest::text,
         [](RequestManager& m, auto b) {
             m.postRemoveQuestionWithQustionID_BlockHandleIsSuccess("1001", b);
         }},
        {"move",
         "POST",
         "/ashx/bbs_Card.ashx",
         "move",
         P{{"action", "move"}, {"ID", "1001"}, {"CropID", "7"}, {"key", "k"}},
         {},
         CodeTest::number,
         [](RequestManager& m, auto b) {
             // Judged by number, so a reply with the code "200" as text counts as failure here,
             // while the same reply passes for pinning.
             m.postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess("1001", "7", b);
         }},
        {"delete answer",
         "POST",
         "/ashx/bbs_card.ashx",
         "deletereply",
         P{{"action", "deletereply"}, {"ID", "11"}, {"CardID", "1001"}, {"key", "k"}},
         {},
         CodeTest::number,
         [](RequestManager& m, auto b) {
             // No question id is passed, yet CardID must be "1001", the id of the model set in
             // SetUp. The path is written with a small c in bbs_card, unlike the rows above, and
             // the path check compares it letter by letter.
             m.postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess("11", std::nullopt, b);
         }},
        {"recommend", "POST", "/ashx/bbs/bbs_RecommendedExpert.ashx", "add",
         P{{"action", "add"}, {"key", "k"}}, P{{"expert", "601"}}, CodeTest::number,
         [](RequestManager& m, auto b) {
             // The expert's id travels in the form while action and key stay in the query. The two
             // recommendation rows are the only ones with a form.
             m.postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess("601", true, b);
         }},
        {"stop recommending", "POST", "/ashx/bbs/bbs_RecommendedExpert.ashx", "cancle",
         P{{"action", "cancle"}, {"key", "k"}}, P{{"expert", "601"}}, CodeTest::number,
         [](RequestManager& m, auto b) {
             // The spelling "cancle" is what the request carries, and the query check relies on
             // it.
             m.postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess("601", false, b);
         }},
        {"delete article",
         "POST",
         "/ashx/news/sys_FriendNews.ashx",
         "delete",
         P{{"action", "delete"}, {"ID", "2001"}, {"key", "k"}},
         {},
         CodeTest::number,
         [](RequestManager& m, auto b) {
             m.postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess("2001", b);
         }},
        {"delete article for good",
         "POST",
         "/ashx/news/sys_FriendNews.ashx",
         "deletetrue",
         P{{"action", "deletetrue"}, {"ID", "2001"}, {"key", "k"}},
         {},
         CodeTest::number,
         [](RequestManager& m, auto b) {
             // Differs from the row above only in its action: deletetrue instead of delete, with
             // the same path and ID.
             m.postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess("2001", b);
         }},
        {"delete comment",
         "POST",
         "/ashx/sys/sys_Comment.ashx",
         "delete",
         P{{"action", "delete"}, {"ID", "31"}, {"CommentID", "2001"}, {"CommentFlag", "20"}, {"key", "k"}},
         {},
         CodeTest::number,
         [](RequestManager& m, auto b) {
             // The caller gives only the two ids; CommentFlag "20" is added by the method itself.
             m.postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess("31", "2001", b);
         }},
    };
}

class ModerationTest : public OperationsTest {
  protected:
    void SetUp() override {
        // Runs first because inserting the row below needs the store the base fixture prepares.
        OperationsTest::SetUp();
        signIn("k");
        // The question on screen; the answer delete sends its id whatever the caller passes.
        manager().setModel(insertRow<ListModel>({{"questionID", "1001"}}));
    }
    std::vector<bool> run(const ModerationOperation& op) {
        // The block keeps a pointer to this local object, so it must not run after the function
        // returns; settling before the return sees to that as well.
        FlagCalls calls;
        op.call(manager(), calls.block());
        // Returns at the first flag. A second call that arrives while settling would make the list
        // two long and fail the comparison with a one-element vector.
        waitForCall(calls);
        settle(server().requestCount());  // nothing more arrives later
        return calls.flags;
    }
};

}  // namespace

TEST_F(ModerationTest, EachRequestGoesToItsAddressAndPassesOnlyOnItsOwnTest) {
    for (const auto& op : moderationOperations()) {
        struct Case {
            sampleserver::Reply reply;
            bool text;    // expected for a text-test operation
            bool number;  // expected for a number-test operation
        };
        // Only the second reply, "200" as text, separates the two tests. The HTML page comes with
        // HTTP 200, so it must fail on its body and not on its status.
        const Case cases[] = {
            {{200, R"({"code":200,"datas":""})"}, true, true},
            {{200, R"({"code":"200","datas":""})"}, true, false},
            {{200, R"({"code":"500","message":"没有权限"})"}, false, false},
            {{200, "<html><body>Runtime Error</body></html>", "text/html"}, false, false},
            {{500, "Internal Server Error", "text/plain"}, false, false},
        };
        for (const auto& c : cases) {
            // Without this, the requests of earlier replies for the same row would still be
            // counted and the check for one request would fail from the second round on.
            server().clearRequests();
            server().setReply(op.path, op.action, c.reply);
            bool expected = op.test == CodeTest::text ? c.text : c.number;
            EXPECT_EQ(run(op), std::vector<bool>{expected}) << op.name << " / " << c.reply.body;

            auto sent = server().requestsTo(op.path, op.action);
            // Stops the test on a wrong count, so the lines below never index an empty list.
            ASSERT_EQ(sent.size(), 1u) << op.name;
            EXPECT_EQ(sent[0].method, op.method) << op.name;
            EXPECT_EQ(sent[0].path, op.path) << op.name;
            EXPECT_EQ(sent[0].query, op.query) << op.name;
            EXPECT_EQ(sent[0].form, op.form) << op.name;
        }
    }
}
