// The request path every operation shares, over real HTTP against the sample server.

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/run_loop.h"
#include "service/reply_owner.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"
#include "service/stored_text.h"
#include "tests/service/service_fixture.h"

namespace {

// Opens the shared request path to the tests, as an operation file would use it.
class TestRequestManager : public RequestManager {
  public:
    static std::shared_ptr<TestRequestManager> make() {
        std::shared_ptr<TestRequestManager> m(new TestRequestManager());
        m->init();
        return m;
    }
    using RequestManager::addKey;
    using RequestManager::apiURL;
    using RequestManager::deliver;
    using RequestManager::formatPath;
    using RequestManager::GET;
    using RequestManager::POST;
    using RequestManager::POSTMultipart;
    using Settlement = RequestManager::Settlement;

  private:
    TestRequestManager() : RequestManager(nullptr) {}
};

class RequestPathTest : public ServiceTest {
  protected:
    // Runs the loop until `done` or a real-time bound.
    void waitFor(const bool& done) {
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
};

}  // namespace

TEST_F(RequestPathTest, SignedOutRequestsLeaveTheKeyOutInBothForms) {
    auto manager = TestRequestManager::make();
    ASSERT_FALSE(manager->uid());
    int replies = 0;

    manager->GET(ReplyOwner::signIn,
                 manager->apiURL("ashx/bbs_Card.ashx?action=show&ID=%@&key=%@", {"42", manager->uid()}), {},
                 [&](const ServiceReply&) { ++replies; });
    platform::Parameters params = {{"action", "listios"}, {"pagsize", "20"}};
    manager->addKey(params);
    manager->GET(ReplyOwner::signIn, manager->apiURL("ashx/bbs_Card.ashx/"), params,
                 [&](const ServiceReply&) { ++replies; });
    ASSERT_TRUE(runUntil([&] { return replies == 2; }));

    auto shows = server().requestsTo("/ashx/bbs_Card.ashx", "show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_FALSE(shows[0].param("key"));
    EXPECT_EQ(shows[0].param("ID"), "42");
    EXPECT_EQ(shows[0].target.find("(null)"), std::string::npos) << shows[0].target;

    auto lists = server().requestsTo("/ashx/bbs_Card.ashx", "listios");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0].param("key"));
    EXPECT_EQ(lists[0].param("pagsize"), "20");
}

// Wherever an address places the key, signed out it goes with its separator and the rest stays a
// well-formed query; any other absent value still goes out as "(null)".
TEST_F(RequestPathTest, AnAbsentKeyLeavesTheAddressWithoutIt) {
    const struct {
        const char* pattern;
        const char* signedOut;
    } cases[] = {
        {"a.ashx?action=listsy&key=%@", "a.ashx?action=listsy"},
        {"a.ashx?key=%@&action=delete&ID=%@", "a.ashx?action=delete&ID=9"},
        {"a.ashx?action=show&ID=%@&key=%@&lasttime=%@", "a.ashx?action=show&ID=9&lasttime=9"},
        {"a.ashx?key=%@", "a.ashx"},
        {"a.ashx?ID=%@&monkey=%@", "a.ashx?ID=9&monkey=(null)"},
    };
    for (const auto& c : cases) {
        const std::string pattern = c.pattern;
        // Every placeholder but the key takes "9"; the key (or "monkey") none.
        std::vector<RequestManager::Text> values;
        for (size_t at = pattern.find("%@"); at != std::string::npos; at = pattern.find("%@", at + 2)) {
            const bool key = pattern.compare(at - 4, 4, "key=") == 0;
            values.push_back(key ? std::nullopt : RequestManager::Text("9"));
        }
        std::string out;
        switch (values.size()) {
            case 1:
                out = TestRequestManager::formatPath(c.pattern, {values[0]});
                break;
            case 2:
                out = TestRequestManager::formatPath(c.pattern, {values[0], values[1]});
                break;
            case 3:
                out = TestRequestManager::formatPath(c.pattern, {values[0], values[1], values[2]});
                break;
            default:
                FAIL() << c.pattern;
        }
        EXPECT_EQ(out, c.signedOut) << c.pattern;
    }
    EXPECT_EQ(TestRequestManager::formatPath("a.ashx?ID=%@&key=%@", {std::nullopt, "k"}),
              "a.ashx?ID=(null)&key=k");
}

TEST_F(RequestPathTest, SignedInKeyGoesInBothForms) {
    auto manager = TestRequestManager::make();
    manager->setUid("k-123");
    int replies = 0;
    manager->POST(ReplyOwner::signIn,
                  manager->apiURL("api/pub/user/userinfo.ashx?action=getinfo&key=%@", {manager->uid()}), {},
                  [&](const ServiceReply&) { ++replies; });
    platform::Parameters params = {{"action", "list"}};
    manager->addKey(params);
    manager->GET(ReplyOwner::signIn, manager->apiURL("ashx/bbs/bbs_RecommendedExpert.ashx"), params,
                 [&](const ServiceReply&) { ++replies; });
    ASSERT_TRUE(runUntil([&] { return replies == 2; }));

    auto info = server().requestsTo("/api/pub/user/userinfo.ashx", "getinfo");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].method, "POST");
    EXPECT_EQ(info[0].param("key"), "k-123");
    EXPECT_TRUE(info[0].body.empty());
    auto experts = server().requestsTo("/ashx/bbs/bbs_RecommendedExpert.ashx", "list");
    ASSERT_EQ(experts.size(), 1u);
    EXPECT_EQ(experts[0].param("key"), "k-123");
}

TEST_F(RequestPathTest, FormattedValueHoldingAmpersandArrivesAsOneValue) {
    auto manager = TestRequestManager::make();
    bool done = false;
    const std::string id = "12&key=stolen#x";
    manager->GET(ReplyOwner::signIn,
                 manager->apiURL("ashx/bbs_Card.ashx?action=show&ID=%@&key=%@", {id, std::nullopt}), {},
                 [&](const ServiceReply&) { done = true; });
    waitFor(done);

    auto shows = server().requestsTo("/ashx/bbs_Card.ashx", "show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].param("ID"), id);
    int keys = 0;
    for (const auto& [name, value] : shows[0].query) keys += name == "key";
    EXPECT_EQ(keys, 0);
}

TEST_F(RequestPathTest, PlainIdsAndKeysAreUnchangedOnTheWire) {
    EXPECT_EQ(TestRequestManager::formatPath("a.ashx?ID=%@&key=%@&t=%@", {"1024", "Ab-9_x.~", std::nullopt}),
              "a.ashx?ID=1024&key=Ab-9_x.~&t=(null)");
    EXPECT_EQ(TestRequestManager::formatPath("a.ashx?q=%@", {"小麦 霜霉病"}),
              "a.ashx?q=%E5%B0%8F%E9%BA%A6%20%E9%9C%9C%E9%9C%89%E7%97%85");
}

TEST_F(RequestPathTest, HandlerPathsJoinTheBaseWithOneSlash) {
    auto manager = TestRequestManager::make();
    EXPECT_EQ(manager->apiURL("ashx/bbs_Card.ashx/"), baseUrl() + "/ashx/bbs_Card.ashx/");
    EXPECT_EQ(manager->apiURL("/ashx/sys/sys_zan2cai.ashx?key=%@&action=delete&ID=%@", {"k", "9"}),
              baseUrl() + "/ashx/sys/sys_zan2cai.ashx?key=k&action=delete&ID=9");
    EXPECT_EQ(manager->apiURL("api/pub/login.ashx/?action=login"),
              baseUrl() + "/api/pub/login.ashx/?action=login");
}

TEST_F(RequestPathTest, PostFormAndMultipartArriveWhole) {
    auto manager = TestRequestManager::make();
    int replies = 0;
    manager->POST(ReplyOwner::signIn, manager->apiURL("ashx/bbs_Card.ashx?action=reply&key=%@", {"k"}),
                  {{"ID", "7"}, {"content", "叶片背面有白霉，是霜霉病吗？a&b=c"}},
                  [&](const ServiceReply&) { ++replies; });
    manager->POSTMultipart(ReplyOwner::signIn, manager->apiURL("api/test/Upload.ashx?action=app1"), {},
                           {{"File", "test0.png", "image/png", std::string("\x89PNG\r\n\x1a\n", 8)}},
                           [&](const ServiceReply&) { ++replies; });
    ASSERT_TRUE(runUntil([&] { return replies == 2; }));

    auto replyPosts = server().requestsTo("/ashx/bbs_Card.ashx", "reply");
    ASSERT_EQ(replyPosts.size(), 1u);
    EXPECT_EQ(replyPosts[0].param("content"), "叶片背面有白霉，是霜霉病吗？a&b=c");
    auto uploads = server().requestsTo("/api/test/Upload.ashx", "app1");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_NE(uploads[0].file("File"), nullptr);
    EXPECT_EQ(uploads[0].file("File")->fileName, "test0.png");
    EXPECT_EQ(uploads[0].file("File")->bytes.size(), 8u);
}

TEST_F(RequestPathTest, RepliesAreReadOnTheMainThread) {
    server().setReply("/ashx/a.ashx", "text", R"({"code":"200","datas":{"ID":5}})");
    server().setReply("/ashx/a.ashx", "number", R"({"code":200})");
    auto manager = TestRequestManager::make();

    struct Seen {
        bool done = false, mainThread = false, text = false, number = false;
        std::string id;
    };
    std::map<std::string, Seen> seen;
    for (const char* action : {"text", "number"}) {
        manager->GET(ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=%@", {action}), {},
                     [&, action](const ServiceReply& r) {
                         Seen& s = seen[action];
                         s.done = true;
                         s.mainThread = platform::RunLoop::main().isMainThread();
                         s.text = r.codeIsText200();
                         s.number = r.codeIsNumber200();
                         s.id = storedText(r.datas() ? *r.datas() : platform::Json(), "ID");
                     });
    }
    ASSERT_TRUE(runUntil([&] { return seen["text"].done && seen["number"].done; }));
    EXPECT_TRUE(seen["text"].mainThread);
    EXPECT_TRUE(seen["text"].text);
    EXPECT_FALSE(seen["text"].number);
    EXPECT_EQ(seen["text"].id, "5");
    EXPECT_TRUE(seen["number"].text);
    EXPECT_TRUE(seen["number"].number);
}

TEST_F(RequestPathTest, ABodyThatIsNoJsonObjectGoesToTheFailureHandlerOnly) {
    const std::pair<const char*, std::string> bodies[] = {
        {"sign-in page", "<!DOCTYPE html><html><body>请先登录 Wi-Fi</body></html>"},
        {"empty", ""},
        {"invalid UTF-8", "{\"code\":\"200\",\"datas\":\"\xff\"}"},
        {"number beyond double", R"({"code":"200","datas":1e999})"},
        {"cut short", R"({"code":"200","datas":[)"},
        {"list", R"([{"code":"200"}])"},
        {"text", R"("200")"},
        {"number", "200"},
    };
    // More items than a reply may hold: empty lists by the hundred thousand, sent as they are and
    // as a gzip body of a few kilobytes.
    std::string emptyLists = R"({"code":"200","datas":[)";
    for (size_t i = 0; i < platform::kMaxJsonItems / 2; ++i) emptyLists += "[],";
    emptyLists += "[]]}";
    sampleserver::Reply compressed{200, emptyLists, "text/html"};
    compressed.gzip = true;
    std::vector<std::pair<std::string, sampleserver::Reply>> replies;
    for (const auto& [name, body] : bodies)
        replies.emplace_back(name, sampleserver::Reply{200, body, "text/html"});
    replies.emplace_back("empty lists", sampleserver::Reply{200, emptyLists, "text/html"});
    replies.emplace_back("empty lists, gzip", compressed);
    auto manager = TestRequestManager::make();
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        server().setReply("/ashx/a.ashx", "odd", reply);
        bool replied = false;
        std::optional<platform::Error> failure;
        manager->GET(
            ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=odd"), {},
            [&](const ServiceReply&) { replied = true; }, [&](const platform::Error& e) { failure = e; });
        ASSERT_TRUE(runUntil([&] { return failure.has_value() || replied; }));
        EXPECT_FALSE(replied);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->domain, RequestManager::kUnreadableReplyErrorDomain);
        EXPECT_EQ(manager->requestsInFlight(), 0u);
    }
    // An object, whatever it holds, is a reply.
    server().setReply("/ashx/a.ashx", "odd", {200, R"({"code":"500"})", "text/html"});
    bool replied = false, failed = false;
    manager->GET(
        ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=odd"), {},
        [&](const ServiceReply&) { replied = true; }, [&](const platform::Error&) { failed = true; });
    ASSERT_TRUE(runUntil([&] { return replied || failed; }));
    EXPECT_TRUE(replied);
    EXPECT_FALSE(failed);
}

TEST_F(RequestPathTest, HttpErrorGoesToTheFailureHandlerOnly) {
    server().setReply("/ashx/a.ashx", "down", {500, R"({"code":"200"})"});
    auto manager = TestRequestManager::make();
    bool replied = false, failed = false;
    long code = 0;
    manager->GET(
        ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=down"), {},
        [&](const ServiceReply&) { replied = true; },
        [&](const platform::Error& e) {
            failed = true;
            code = e.code;
        });
    ASSERT_TRUE(runUntil([&] { return failed; }));
    EXPECT_FALSE(replied);
    EXPECT_EQ(code, 500);
}

TEST_F(RequestPathTest, PayloadComesBeforeTheFlagInTheSameTurn) {
    server().setReply("/ashx/a.ashx", "dic", R"({"code":"200","datas":{"Name":"小麦"}})");
    auto manager = TestRequestManager::make();
    std::vector<std::string> order;
    bool inHandler = false;
    manager->GET(ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=dic"), {},
                 [&](const ServiceReply& reply) {
                     inHandler = true;
                     RequestManager::BlockHandleDic dicBlock = [&](const std::optional<platform::Json>& dic) {
                         order.push_back(inHandler ? "dic:" + storedText(*dic, "Name") : "late dic");
                     };
                     RequestManager::BlockHandleIsSuccess flagBlock = [&](bool ok) {
                         order.push_back(inHandler ? (ok ? "YES" : "NO") : "late flag");
                     };
                     TestRequestManager::deliver(dicBlock, std::optional<platform::Json>(*reply.datas()),
                                                 flagBlock, reply.codeIsText200());
                     inHandler = false;
                 });
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"dic:小麦", "YES"}));
}

TEST_F(RequestPathTest, NoHandlerRunsAfterTheManagerIsGone) {
    server().holdReplies(true);
    auto manager = TestRequestManager::make();
    bool replied = false;
    manager->GET(ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=late"), {},
                 [&](const ServiceReply&) { replied = true; });
    ASSERT_TRUE(server().waitForHeld(1));
    manager.reset();
    server().holdReplies(false);
    settleRequests();  // the released reply has come back and been dropped
    EXPECT_FALSE(replied);
}

TEST_F(RequestPathTest, EndsOfALoginThatHasEndedReachNoHandler) {
    // Requests sent under key-1; then the key check drops it, or another sign-in replaces it. Their
    // ends belong to the old login: neither the handler that would apply a reply nor the one that
    // would say a failure runs, so that no screen can take a dropped end for a failure.
    struct Case {
        const char* name;
        std::optional<std::string> keyAfter;
        bool applied;
    };
    const Case cases[] = {{"signed out", std::nullopt, false},
                          {"signed in anew", std::string("key-2"), false},
                          {"the same login", std::string("key-1"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle();  // what came before is done: only what follows is held
        auto manager = TestRequestManager::make();
        manager->setUid(std::string("key-1"));
        server().setNextReply("/ashx/a.ashx", "refused", {.status = 500, .body = "{}"});
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        int replied = 0;
        std::vector<std::string> failures;
        auto onFailure = [&](const platform::Error& e) { failures.push_back(e.domain); };
        manager->GET(
            ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=count"), {},
            [&](const ServiceReply&) { ++replied; }, onFailure);
        manager->POST(
            ReplyOwner::signIn, manager->apiURL("ashx/a.ashx?action=refused"), {},
            [&](const ServiceReply&) { ++replied; }, onFailure);
        ASSERT_TRUE(server().waitForHeld(heldBefore + 2));
        manager->setUid(c.keyAfter);
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(replied, c.applied ? 1 : 0);
        EXPECT_EQ(failures.size(), c.applied ? 1u : 0u);
        EXPECT_EQ(manager->requestsInFlight(), 0u);
    }
}

TEST_F(RequestPathTest, ARequestSentSignedOutIsLateOnceASignInCameBeforeItsEnd) {
    // The sign-in's own reply that a login waits for, sent signed out, is applied under the key the
    // login then sets; once a change of sign-in has been announced before its end, it is late: a
    // list of everyone's that carried no key would bring a signed-out viewer's rows to the account
    // signed in now, so it is asked again under that account's key.
    struct Case {
        const char* name;
        ReplyOwner owner;
        int changes;  // changes of sign-in announced while it was out
        std::optional<std::string> keyAfter;
        int replies;
    };
    const Case cases[] = {
        {"own, no change", ReplyOwner::signIn, 0, std::string("key-3"), 1},
        {"own, signed in meanwhile", ReplyOwner::signIn, 1, std::string("key-3"), 0},
        {"everyone's, signed in meanwhile", ReplyOwner::everyone, 1, std::string("key-3"), 1},
        {"everyone's, signed in and out meanwhile", ReplyOwner::everyone, 2, std::nullopt, 1},
        {"an act, signed in meanwhile", ReplyOwner::doer, 1, std::string("key-3"), 0},
        {"an act, signed in and out meanwhile", ReplyOwner::doer, 2, std::nullopt, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string action = "out" + std::to_string(n++);
        settle();  // what came before is done: only what follows is held
        auto manager = TestRequestManager::make();
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        int replied = 0, failed = 0;
        manager->POST(
            c.owner, manager->apiURL("ashx/a.ashx?action=%@", {action}), {},
            [&](const ServiceReply&) { ++replied; }, [&](const platform::Error&) { ++failed; });
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        for (int i = 0; i < c.changes; ++i) announceSignInChange();
        manager->setUid(c.keyAfter);
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(replied, c.replies);
        EXPECT_EQ(failed, 0);
        // Everyone's list is asked again under the key signed in now; nothing else is asked again.
        std::vector<std::optional<std::string>> keys;
        for (const auto& request : server().requestsTo("/ashx/a.ashx", action))
            keys.push_back(request.param("key"));
        const bool askedAgain = c.owner == ReplyOwner::everyone && c.keyAfter;
        using Keys = std::vector<std::optional<std::string>>;
        EXPECT_EQ(keys, (askedAgain ? Keys{std::nullopt, c.keyAfter} : Keys{std::nullopt}));
        EXPECT_EQ(manager->requestsInFlight(), 0u);
    }
}

TEST_F(RequestPathTest, ALateEndFollowsTheRuleOfItsKind) {
    // Sent under key-1, ended (a reply, or HTTP 500) after the key check dropped it, another sign-in
    // replaced it, or the same login came back.
    using Key = std::optional<std::string>;
    struct Case {
        const char* name;
        ReplyOwner owner;
        bool keyInQuery;  // the key in the address; otherwise in the parameter list
        Key keyAfter;
        bool refused;               // the first answer is HTTP 500
        int replies;                // reply handler calls
        int failures;               // failure handler calls
        std::vector<Key> keysSent;  // the keys of the requests the server got
    };
    using enum ReplyOwner;
    const Key k1("key-1"), k2("key-2"), none;
    const Case cases[] = {
        // The sign-in's own: dropped, a reply or a failure.
        {"own list, signed out", signIn, false, none, false, 0, 0, {k1}},
        {"own list refused, signed in anew", signIn, true, k2, true, 0, 0, {k1}},
        // Everyone's: asked again under the key now, its failure too.
        {"everyone's, signed out", everyone, false, none, false, 1, 0, {k1, none}},
        {"everyone's, signed in anew", everyone, true, k2, false, 1, 0, {k1, k2}},
        {"everyone's refused, signed out", everyone, true, none, true, 1, 0, {k1, none}},
        // An act: said to its doer or to nobody; nothing of it reaches another account.
        {"an act, signed out", doer, true, none, false, 1, 0, {k1}},
        {"an act refused, signed out", doer, false, none, true, 0, 1, {k1}},
        {"an act, signed in anew", doer, false, k2, false, 0, 0, {k1}},
        {"an act refused, signed in anew", doer, true, k2, true, 0, 0, {k1}},
        // A mark: only its doer's.
        {"a mark, signed out", doersMark, true, none, false, 0, 0, {k1}},
        {"a mark, signed in anew", doersMark, false, k2, false, 0, 0, {k1}},
        {"a mark, the same login", doersMark, false, k1, false, 1, 0, {k1}},
        // A draft's post: whoever is signed in, so that its writer's draft learns it was sent.
        {"a draft, signed in anew", draft, true, k2, false, 1, 0, {k1}},
        {"a draft refused, signed out", draft, false, none, true, 0, 1, {k1}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string action = "kind" + std::to_string(n++);
        settle();  // what came before is done: only what follows is held
        auto manager = TestRequestManager::make();
        manager->setUid(std::string("key-1"));
        if (c.refused) server().setNextReply("/ashx/a.ashx", action, {.status = 500, .body = "{}"});
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        int replied = 0, failed = 0;
        platform::Parameters params;
        if (!c.keyInQuery) manager->addKey(params);
        const std::string url =
            c.keyInQuery ? manager->apiURL("ashx/a.ashx?action=%@&key=%@&ID=7", {action, manager->uid()})
                         : manager->apiURL("ashx/a.ashx?action=%@&ID=7", {action});
        manager->GET(
            c.owner, url, params, [&](const ServiceReply&) { ++replied; },
            [&](const platform::Error&) { ++failed; });
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        manager->setUid(c.keyAfter);
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(replied, c.replies);
        EXPECT_EQ(failed, c.failures);
        const auto sent = server().requestsTo("/ashx/a.ashx", action);
        std::vector<Key> keys;
        for (const auto& request : sent) {
            keys.push_back(request.param("key"));
            EXPECT_EQ(request.param("ID"), "7");
        }
        EXPECT_EQ(keys, c.keysSent);
        EXPECT_EQ(manager->requestsInFlight(), 0u);
    }
}

TEST_F(RequestPathTest, WhatAnEndOwesItsDoerIsSettledWhoeverIsSignedIn) {
    // Sent under key-1 with a settlement (a refused reply's text kept for its writer); it ends (a
    // "200", a refusal, HTTP 500) after the key check signed key-1 out, another sign-in came, or
    // not at all. The settlement runs once at every end, before the handlers, whatever the kind's
    // rule does with them; everyone's list asked again settles only at its last end.
    using Key = std::optional<std::string>;
    struct Case {
        const char* name;
        ReplyOwner owner;
        Key keyAfter;
        int status;        // of the first answer
        const char* body;  // of the first answer
        int replies, failures;
        std::vector<bool> owed;  // what the settlement got, in order
    };
    using enum ReplyOwner;
    const Key k1("key-1"), k2("key-2"), none;
    const Case cases[] = {
        {"an act refused, signed in anew", doer, k2, 200, R"({"code":"500"})", 0, 0, {false}},
        {"an act failed, signed in anew", doer, k2, 500, "{}", 0, 0, {false}},
        {"an act taken, signed in anew", doer, k2, 200, R"({"code":"200"})", 0, 0, {true}},
        {"an act refused, signed out", doer, none, 200, R"({"code":"500"})", 1, 0, {false}},
        {"an act failed, the same login", doer, k1, 500, "{}", 0, 1, {false}},
        {"an unreadable answer to an act, signed in anew", doer, k2, 200, "<html>", 0, 0, {false}},
        {"a mark refused, signed out", doersMark, none, 200, R"({"code":"500"})", 0, 0, {false}},
        {"own data, signed in anew", signIn, k2, 200, R"({"code":"200"})", 0, 0, {true}},
        {"everyone's, asked again", everyone, k2, 200, R"({"code":"200"})", 1, 0, {false}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string action = "owed" + std::to_string(n++);
        settle();  // what came before is done: only what follows is held
        auto manager = TestRequestManager::make();
        manager->setUid(std::string("key-1"));
        server().setNextReply("/ashx/a.ashx", action, {.status = c.status, .body = c.body});
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        int replied = 0, failed = 0;
        std::vector<bool> owed;
        std::vector<std::string> order;
        platform::Parameters params;
        manager->addKey(params);
        manager->POST(
            c.owner, manager->apiURL("ashx/a.ashx?action=%@", {action}), params,
            [&](const ServiceReply&) {
                ++replied;
                order.push_back("reply");
            },
            [&](const platform::Error&) {
                ++failed;
                order.push_back("failure");
            },
            TestRequestManager::Settlement::byFlag(true, [&](bool taken) {
                owed.push_back(taken);
                order.push_back("settled");
            }));
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        manager->setUid(c.keyAfter);
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(replied, c.replies);
        EXPECT_EQ(failed, c.failures);
        EXPECT_EQ(owed, c.owed);
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "settled") << "what is owed is settled before the words";
        EXPECT_EQ(manager->requestsInFlight(), 0u);
    }
}

TEST_F(RequestPathTest, AFollowUpOfAnActGoesOutOnlyUnderItsDoersSignIn) {
    // A thanks-like act sent under key-1 is taken after the key check signed key-1 out (its end
    // goes to nobody), after another sign-in (dropped), or under the same login. Its handler starts
    // follow-ups at once: an act, a mark, the sign-in's own read and everyone's list. Only while the
    // doer is signed in does any of them go out; everyone's list goes under the login now. A
    // follow-up not sent lets its handlers go unrun and counts nothing in flight.
    using Key = std::optional<std::string>;
    struct Case {
        const char* name;
        Key keyAfter;
        bool handedOn;                  // the act's end reaches its handler
        std::vector<std::string> sent;  // the follow-ups the server got
    };
    const Key k1("key-1"), k2("key-2"), none;
    const Case cases[] = {
        {"signed out", none, true, {"list"}},
        {"signed in anew", k2, false, {}},
        {"the same login", k1, true, {"act", "list", "mark", "own"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(n++);
        settle();  // what came before is done: only what follows is held
        auto manager = TestRequestManager::make();
        manager->setUid(std::string("key-1"));
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        int followUpsAnswered = 0;
        bool handled = false;
        auto followUp = [&](ReplyOwner owner, const std::string& name) {
            platform::Parameters params;
            manager->addKey(params);
            manager->POST(
                owner, manager->apiURL("ashx/b.ashx?action=%@", {name + tag}), params,
                [&](const ServiceReply&) { ++followUpsAnswered; },
                [&](const platform::Error&) { ++followUpsAnswered; });
        };
        platform::Parameters params;
        manager->addKey(params);
        manager->POST(ReplyOwner::doer, manager->apiURL("ashx/a.ashx?action=thanks%@", {tag}), params,
                      [&](const ServiceReply&) {
                          handled = true;
                          followUp(ReplyOwner::doer, "act");
                          followUp(ReplyOwner::doersMark, "mark");
                          followUp(ReplyOwner::signIn, "own");
                          followUp(ReplyOwner::everyone, "list");
                      });
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        manager->setUid(c.keyAfter);
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(handled, c.handedOn);
        std::vector<std::string> sent;
        for (const char* name : {"act", "list", "mark", "own"})
            for (const auto& request : server().requestsTo("/ashx/b.ashx", name + tag)) {
                sent.push_back(name);
                EXPECT_EQ(request.param("key"), c.keyAfter) << name;
            }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(followUpsAnswered, static_cast<int>(c.sent.size()));
        EXPECT_EQ(manager->requestsInFlight(), 0u);
        // Outside the act's end, a request goes out whoever is signed in.
        followUp(ReplyOwner::doer, "later");
        settleRequests();
        EXPECT_EQ(server().requestsTo("/ashx/b.ashx", "later" + tag).size(), 1u);
    }
}

TEST_F(RequestPathTest, EveryonesReplyThatCarriedNoKeyIsShownAsItCameAfterTheLoginEnded) {
    auto manager = TestRequestManager::make();
    manager->setUid(std::string("key-1"));
    server().setReply("/ashx/a.ashx", "classes", R"({"code":"200","datas":["番茄"]})");
    server().holdReplies(true);
    const size_t heldBefore = server().heldCount();
    std::vector<std::string> got;
    manager->GET(
        ReplyOwner::everyone, manager->apiURL("ashx/a.ashx?action=classes"), {},
        [&](const ServiceReply& reply) { got.push_back(reply.datas()->dump()); },
        [&](const platform::Error& e) { got.push_back(e.domain); });
    ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
    manager->setUid(std::nullopt);
    server().holdReplies(false);
    settleRequests();
    EXPECT_EQ(got, std::vector<std::string>{R"(["番茄"])"});
    EXPECT_EQ(server().requestsTo("/ashx/a.ashx", "classes").size(), 1u);
}

// A request as sent, moved under another login key: what the guard asks again for everyone's lists.

TEST(SentRequestTest, TheLoginKeyMovesUnderTheNewKeyOrGoesWithItsSeparatorWhenSignedOut) {
    using Key = std::optional<std::string>;
    struct Case {
        const char* url;
        Key key;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/a.ashx?action=list&key=old&ID=7", Key("new"), "http://h/a.ashx?action=list&key=new&ID=7"},
        {"http://h/a.ashx?key=old&ID=7", std::nullopt, "http://h/a.ashx?ID=7"},
        {"http://h/a.ashx?action=list&key=old", std::nullopt, "http://h/a.ashx?action=list"},
        {"http://h/a.ashx?key=old", std::nullopt, "http://h/a.ashx"},
        {"http://h/a.ashx?key=old#top", std::nullopt, "http://h/a.ashx#top"},
        {"http://h/a.ashx?key=old#top", Key("a&b"), "http://h/a.ashx?key=a%26b#top"},
        // Only the parameter named "key": a longer name or a value holding "key=" stays.
        {"http://h/a.ashx?keys=1&q=key%3Dx&key=old", Key("new"), "http://h/a.ashx?keys=1&q=key%3Dx&key=new"},
        {"http://h/a.ashx?action=list", Key("new"), "http://h/a.ashx?action=list"},
        {"http://h/a.ashx", std::nullopt, "http://h/a.ashx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const SentRequest sent{SentRequest::Method::get, c.url, {}, {}};
        EXPECT_EQ(sent.underKey(c.key).url, c.expected);
    }
}

TEST(SentRequestTest, TheKeyParameterTakesTheNewKeyOrGoesAndTheOthersStayInOrder) {
    const SentRequest sent{
        SentRequest::Method::postForm, "http://h/a.ashx", {{"ID", "7"}, {"key", "old"}, {"Crop", "3"}}, {}};
    EXPECT_EQ(sent.underKey("new").params,
              (platform::Parameters{{"ID", "7"}, {"key", "new"}, {"Crop", "3"}}));
    EXPECT_EQ(sent.underKey(std::nullopt).params, (platform::Parameters{{"ID", "7"}, {"Crop", "3"}}));
    // Sent signed out, with no key or with an empty one: the key is given as a parameter, once.
    const SentRequest signedOut{SentRequest::Method::get, "http://h/a.ashx?action=list", {{"ID", "7"}}, {}};
    EXPECT_EQ(signedOut.underKey("new").params, (platform::Parameters{{"ID", "7"}, {"key", "new"}}));
    EXPECT_EQ(signedOut.underKey("new").url, "http://h/a.ashx?action=list");
    const SentRequest emptyKey{SentRequest::Method::get, "http://h/a.ashx", {{"key", ""}}, {}};
    EXPECT_EQ(emptyKey.underKey("new").params, (platform::Parameters{{"key", "new"}}));
}

TEST(SentRequestTest, ARequestCarriesAKeyOnlyWithAValueForIt) {
    struct Case {
        const char* url;
        platform::Parameters params;
        bool carries;
    };
    const Case cases[] = {
        {"http://h/a.ashx?action=list&key=k", {}, true},
        {"http://h/a.ashx?key=", {}, false},
        {"http://h/a.ashx?keys=k#key=k", {}, false},
        {"http://h/a.ashx", {{"key", "k"}}, true},
        {"http://h/a.ashx", {{"key", ""}}, false},
        {"http://h/a.ashx?action=list", {{"action", "list"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ((SentRequest{SentRequest::Method::get, c.url, c.params, {}}.carriesLoginKey()), c.carries);
    }
}
