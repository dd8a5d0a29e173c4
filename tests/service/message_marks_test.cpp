// Unread counts, marking messages read and deleting messages on the server, over real HTTP.

#include <gtest/gtest.h>

#include "service/user.h"
#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

// Scripts the sample server's reply for a path and action, makes the manager's call with blocks
// from a BlockLog, waits, then checks what the blocks received against the request the server
// recorded. Tests sign in first, and where they name a login key they expect it back as the
// request's key parameter. The calls treat failure differently, and the tests pin that down:
// marking read and the unread counts stay silent, deletions report false, and the circle count
// calls its failure block. Silence can only be checked once the reply has been handled, so those
// tests wait on requests instead of on a block.
const char* kMessage = "/ashx/sys/sys_message.ashx";

using MessageMarksTest = ContentTest;

}  // namespace

// A person id of "901" leads to the action delhasread, an empty one to hasread. Both calls are
// started before either wait, so the two requests must be told apart by action, not by order of
// arrival.
TEST_F(MessageMarksTest, MarkReadSendsTheLoginKeyAndPicksItsActionByThePerson) {
    signIn("key-4");
    manager().user()->setUserID(std::string("10086"));
    // One status is the number 200 and the other the text "200"; both have to reach the block as
    // true.
    server().setReply(kMessage, "delhasread", R"({"status":200})");
    server().setReply(kMessage, "hasread", R"({"status":"200"})");

    BlockLog withPerson, withoutPerson;
    manager().postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
        std::string(""), std::string("901"), withPerson.flag());
    manager().postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
        std::string(""), std::string(""), withoutPerson.flag());
    waitFor(withPerson);
    waitFor(withoutPerson);
    EXPECT_EQ(withPerson.flags, std::vector<bool>{true});
    EXPECT_EQ(withoutPerson.flags, std::vector<bool>{true});

    auto chats = server().requestsTo(kMessage, "delhasread");
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].method, "GET");
    // The whole query is compared, so an added or dropped parameter fails here. The empty type is
    // still sent, as a parameter without a value.
    EXPECT_EQ(chats[0].query, (platform::Parameters{{"action", "delhasread"},
                                                    {"userId", "10086"},
                                                    {"type", ""},
                                                    {"targetId", "901"},
                                                    {"key", "key-4"}}));
    auto all = server().requestsTo(kMessage, "hasread");
    ASSERT_EQ(all.size(), 1u);
    // The parameter is present with an empty value, which differs from being absent.
    EXPECT_EQ(all[0].param("targetId"), "");
    EXPECT_EQ(all[0].param("key"), "key-4");
}

// Any other answer leaves the block uncalled; it does not get false, as it would from a deletion.
TEST_F(MessageMarksTest, MarkReadAnswersOnlyAStatusOf200) {
    signIn();
    struct Case {
        sampleserver::Reply reply;
        const char* what;
    };
    // The first body pairs a code of 200 with a status of "-1", so a check that looked at code
    // instead of status would call the block and fail this round.
    const std::vector<Case> cases = {{{200, R"({"code":200,"status":"-1"})"}, "code without status"},
                                     {{200, "not json"}, "not JSON"},
                                     {{500, ""}, "HTTP 500"}};
    for (const auto& c : cases) {
        server().setReply(kMessage, "hasread", c.reply);
        // Taken before the call, so that before + 1 is the count reached once this round's own
        // request has arrived.
        const size_t before = server().requestCount();
        BlockLog log;
        manager().postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
            std::string(""), std::nullopt, log.flag());
        settle(before + 1);
        EXPECT_FALSE(log.any()) << c.what;
    }
}

TEST_F(MessageMarksTest, DeletionsGoToTheirHandlersAndReportTheCode) {
    signIn("key-4");
    server().setReply("/ashx/sys/sys_Chater.ashx", "delete", R"({"code":200})");
    // Between them the four replies cover a code of 200 as number and as text, which both give
    // true, and a refusal code and an HTTP error, which both give false.
    server().setReply(kMessage, "delete", R"({"code":"-100"})");
    server().setReply("/ashx/sys/sys_zan2cai.ashx", "delete", R"({"code":"200"})");
    server().setReply("/ashx/sys/sys_concern.ashx", "del", sampleserver::Reply{500, ""});

    struct Case {
        std::string name;
        std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)> call;
        const char* path;
        const char* action;
        std::string method;
        platform::Parameters idParams;
        bool flag;
    };
    // The first two rows use the same method, and its type argument decides the route: "noty" goes
    // to the chat handler with the id as targetId, "note" to the message handler with the id as
    // IDS.
    const std::vector<Case> cases = {
        {"chat conversation",
         [](RequestManager& m, auto b) {
             m.postDeleteMessagesWithType_PersonID_BlockHandelSuccess(std::string("noty"), std::string("901"),
                                                                      b);
         },
         "/ashx/sys/sys_Chater.ashx",
         "delete",
         "POST",
         {{"targetId", "901"}},
         true},
        {"notice",
         [](RequestManager& m, auto b) {
             m.postDeleteMessagesWithType_PersonID_BlockHandelSuccess(std::string("note"), std::string("55"),
                                                                      b);
         },
         kMessage,
         "delete",
         "POST",
         {{"IDS", "55"}},
         false},
        {"like",
         [](RequestManager& m, auto b) { m.deleteZanMessageWithID_BlockHandelSuccess(std::string("31"), b); },
         "/ashx/sys/sys_zan2cai.ashx",
         "delete",
         "GET",
         {{"ID", "31"}},
         true},
        {"follow",
         [](RequestManager& m, auto b) {
             m.deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(std::string("32"), b);
         },
         "/ashx/sys/sys_concern.ashx",
         "del",
         "GET",
         {{"ID", "32"}},
         false},
    };
    for (const auto& c : cases) {
        BlockLog log;
        c.call(manager(), log.flag());
        waitFor(log);
        EXPECT_EQ(log.flags, std::vector<bool>{c.flag}) << c.name;
        auto requests = server().requestsTo(c.path, c.action);
        // Requests are not cleared between rounds. Expecting exactly one works because no two rows
        // share both path and action; a new row that repeats a pair would find two.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].method, c.method) << c.name;
        // The POST rows are held to this as well: their parameters do not travel as form fields.
        EXPECT_TRUE(requests[0].form.empty()) << c.name;
        EXPECT_EQ(requests[0].param("key"), "key-4") << c.name;
        for (const auto& [name, value] : c.idParams) EXPECT_EQ(requests[0].param(name), value) << c.name;
    }
    // Absent altogether, not merely empty: a notice is named by IDS alone.
    EXPECT_FALSE(server().requestsTo(kMessage, "delete")[0].param("targetId"));
}

TEST_F(MessageMarksTest, UnreadCountsHandOverTheirDataAndTheCircleCountTheWholeReply) {
    signIn("key-4");
    server().setReply(kMessage, "message", R"({"code":200,"data":{"chat":3,"zan":1}})");
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":200,"datas":12})");

    // The block called never is passed as the success block of the unread counts, to show that
    // even a good reply reaches only the payload block.
    BlockLog counts, never;
    manager().requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(counts.payload(), never.flag());
    BlockLog circle;
    manager().requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(circle.payload(),
                                                                                   circle.failure());
    waitFor(counts);
    waitFor(circle);
    // Only the object under data is handed over, without the code around it.
    EXPECT_EQ(*counts.payloads[0], Json::parse(R"({"chat":3,"zan":1})"));
    EXPECT_FALSE(never.any());
    EXPECT_EQ(*circle.payloads[0], Json::parse(R"({"code":200,"datas":12})"));
    auto posts = server().requestsTo(kMessage, "message");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_TRUE(posts[0].body.empty());

    // A body that is no JSON object is no reply: nothing is called, as for an HTTP error below.
    server().setReply(kMessage, "message", "busy");
    BlockLog unreadable;
    manager().requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(unreadable.payload(), nullptr);
    // With no block call to wait for, the manager's count of requests in flight shows when the
    // reply is done with.
    waitUntil([&] { return manager().requestsInFlight() == 0; });
    EXPECT_FALSE(unreadable.any());

    server().setReply(kMessage, "message", sampleserver::Reply{500, ""});
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", sampleserver::Reply{500, ""});
    const size_t before = server().requestCount();
    BlockLog failedCounts, failedCircle;
    manager().requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(failedCounts.payload(), nullptr);
    manager().requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(failedCircle.payload(),
                                                                                   failedCircle.failure());
    // This wait covers the circle count only. The unread counts may still be under way, so their
    // silence is checked after the settle for both requests, before + 2.
    waitFor(failedCircle);
    EXPECT_EQ(failedCircle.calls, std::vector<std::string>{"error"});
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":200})");
    settle(before + 2);
    EXPECT_FALSE(failedCounts.any());
}
