// One tap's act reaches the server once, whatever becomes of the connection it could have gone on:
// the sample server drops every kept-alive connection that is used again, after it has read (and
// acted on) the request on it, as a server, a load balancer or a mobile network drops an idle one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "service/chat_app_requests.h"
#include "service/request_manager.h"
#include "tests/service/operations_fixture.h"

namespace {

constexpr const char* kOnceOrder = "/api/pub/user/order.ashx";
constexpr const char* kOnceCard = "/ashx/bbs_Card.ashx";
constexpr const char* kOnceZan = "/ashx/sys/sys_zan2cai.ashx";
constexpr const char* kOnceFriendNews = "/ashx/news/sys_FriendNews.ashx";

class SingleSendTest : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        signIn("key-7");
        server().setReply(kOnceFriendNews, "count", R"({"code":"200","datas":0})");
    }

    // A read (the unread circle count): it may be sent again, and is, when its connection is dropped.
    void readCount() {
        bool answered = false;
        manager().requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(
            [&answered](const auto&) { answered = true; }, [&answered](const auto&) { answered = true; });
        waitUntil([&answered] { return answered; });
        settleRequests();
    }
    size_t copies(const char* path, const char* action) { return server().requestsTo(path, action).size(); }
};

TEST_F(SingleSendTest, AnActGoesOutOnceWhenItsServerDropsAConnectionUsedAgain) {
    struct Act {
        const char* what;
        const char* path;
        const char* action;
        std::function<void(RequestManager&, FlagCalls&)> send;
    };
    const std::vector<Act> acts = {
        {"a wallet payment", kOnceOrder, "qbpay",
         [](RequestManager& m, FlagCalls& calls) {
             m.requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(std::string("SN1"), "135790",
                                                                       calls.block(), [] { ADD_FAILURE(); });
         }},
        {"a red packet's order", kOnceOrder, "heart",
         [](RequestManager& m, FlagCalls& calls) {
             m.requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
                 std::string("601"), 980, std::string("谢谢"), std::string("1100"), std::string("7"), {},
                 calls.block());
         }},
        {"the chat app's order (a GET)", kOnceOrder, "pay",
         [](RequestManager& m, FlagCalls& calls) {
             m.requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
                 std::string("SN2"), std::nullopt, calls.block(), {}, chatrequests::PaymentKind::recharge,
                 [] { return false; });
         }},
        {"a question post", kOnceCard, "add2andr",
         [](RequestManager& m, FlagCalls& calls) {
             m.postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(
                 {{"data", "{}"}, {"action", "add2andr"}, {"key", "key-7"}}, {}, calls.block());
         }},
        {"a reply to a question", kOnceCard, "reply",
         [](RequestManager& m, FlagCalls& calls) {
             m.postReplayQusetionWithDic_BlockHandleIsSuccess({{"ID", "1001"}, {"content", "喷雾"}},
                                                              calls.block());
         }},
        {"a comment's like", kOnceZan, "zanwzpl",
         [](RequestManager& m, FlagCalls& calls) {
             m.postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(
                 std::string("502"), std::string("9"), calls.block());
         }},
        {"a like taken off the messages (a GET)", kOnceZan, "delete",
         [](RequestManager& m, FlagCalls& calls) {
             m.deleteZanMessageWithID_BlockHandelSuccess(std::string("33"), calls.block());
         }},
    };
    for (const Act& act : acts) {
        SCOPED_TRACE(act.what);
        server().setReply(act.path, act.action, R"({"code":"200","status":"200","datas":{}})");
        // A connection kept from a read waits for the next request.
        server().dropReusedConnections(false);
        readCount();
        server().dropReusedConnections(true);
        server().clearRequests();

        // The read goes again on another connection once the kept one is dropped under it (and
        // again while libcurl finds kept ones): the server does drop what is used again.
        readCount();
        EXPECT_GE(copies(kOnceFriendNews, "count"), 2u);

        FlagCalls calls;
        act.send(manager(), calls);
        waitForCall(calls);
        settleRequests();
        EXPECT_EQ(copies(act.path, act.action), 1u) << "copies of one tap's request";
        EXPECT_EQ(calls.flags.size(), 1u);
        server().dropReusedConnections(false);
    }
}

}  // namespace
