// The sample API server: routing, reply files, static files and its test controls, over real HTTP.

#include "tools/sample-server/testing/sample_server_test.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/testing/settle_loop.h"
#include "platform/net/http_client.h"
#include "tools/sample-server/data_folder.h"

namespace {

using platform::Error;
using platform::HttpClient;
using platform::HttpResponse;
using platform::Parameters;
using sampleserver::Reply;

constexpr const char* kNotFoundReply = R"({"code":"404"})";

struct Result {
    bool done = false;
    bool ok = false;
    long status = 0;
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> headers;
};

class SampleServerTestCase : public testsupport::SampleServerTest {
  protected:
    // The server's own tests hold requests by the thousand at once: each on a connection of its own.
    void SetUp() override {
        testsupport::SampleServerTest::SetUp();
        platform::Settings::shared().set(platform::Settings::kMaxConnectionsPerHost, "100000");
    }
    Result finish(std::shared_ptr<Result> result) {
        EXPECT_TRUE(runUntil([&] { return result->done; }));
        return *result;
    }
    platform::HttpSuccess ok(std::shared_ptr<Result> r) {
        return [r](const HttpResponse& response) {
            r->done = r->ok = true;
            r->status = response.status;
            r->body = response.body;
            r->headers = response.headers;
            auto type = response.headers.find("content-type");
            if (type != response.headers.end()) r->contentType = type->second;
        };
    }
    platform::HttpFailure fail(std::shared_ptr<Result> r) {
        return [r](const Error& error) {
            r->done = true;
            r->status = error.code;
        };
    }
    Result get(const std::string& address, const Parameters& query = {}) {
        auto r = std::make_shared<Result>();
        HttpClient::shared().get(address, query, ok(r), fail(r));
        return finish(r);
    }
    Result post(const std::string& address, const Parameters& form) {
        auto r = std::make_shared<Result>();
        HttpClient::shared().postForm(address, form, ok(r), fail(r));
        return finish(r);
    }
};

TEST_F(SampleServerTestCase, RoutesByHandlerPathAsSentAndAction) {
    server().setReply("/api/pub/login.ashx", "login", R"({"code":200})");
    server().setReply("ashx/bbs_Card.ashx/", "list", R"({"code":"200","datas":"Card"})");
    server().setReply("/ashx/bbs_card.ashx", "list", R"({"code":"200","datas":"card"})");
    server().setReply("/ashx/bbs/bbs_RecommendedExpert.ashx", "", R"({"code":"200","datas":"none"})");

    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"api/pub/login.ashx/?action=login", R"({"code":200})"},
        {"/api/pub/login.ashx?action=login&tel=1", R"({"code":200})"},
        {"//api/pub//login.ashx?action=login", R"({"code":200})"},
        {"ashx/bbs_Card.ashx?action=list", R"({"code":"200","datas":"Card"})"},
        {"ashx/bbs_card.ashx?action=list", R"({"code":"200","datas":"card"})"},
        {"ashx/BBS_CARD.ashx?action=list", kNotFoundReply},
        {"ashx/bbs_Card.ashx?action=other", kNotFoundReply},
        {"ashx/bbs/bbs_RecommendedExpert.ashx", R"({"code":"200","datas":"none"})"},
        {"ashx/nothing.ashx?action=list", kNotFoundReply},
    };
    for (const auto& c : cases) {
        Result result = get(url(c.path));
        EXPECT_TRUE(result.ok) << c.path;
        EXPECT_EQ(result.status, 200) << c.path;
        EXPECT_EQ(result.body, c.expected) << c.path;
    }
}

TEST_F(SampleServerTestCase, ActionMayComeFromFormFieldsOfAPost) {
    server().setReply("/api/pub/user/userfav.ashx", "addfavcrop", R"({"code":"200"})");
    server().setReply("/api/test/Upload.ashx", "user", R"({"code":"200","datas":"up"})");

    EXPECT_EQ(post(url("/api/pub/user/userfav.ashx"), {{"cropid", "3"}, {"action", "addfavcrop"}}).body,
              R"({"code":"200"})");
    // The query's action wins over a form field of the same name.
    EXPECT_EQ(post(url("/api/pub/user/userfav.ashx?action=addfavcrop"), {{"action", "other"}}).body,
              R"({"code":"200"})");

    auto r = std::make_shared<Result>();
    HttpClient::shared().postMultipart(url("/api/test/Upload.ashx"), {{"action", "user"}},
                                       {{"imgFile", "a.png", "image/png", "png"}}, ok(r), fail(r));
    EXPECT_EQ(finish(r).body, R"({"code":"200","datas":"up"})");

    auto requests = server().requestsTo("/api/pub/user/userfav.ashx", "addfavcrop");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("cropid"), "3");
}

TEST_F(SampleServerTestCase, RepliesComeFromDataFilesWithVariantsChosenByParameter) {
    writeDataFile("ashx/bbs_Card.ashx/list.json", R"({"page":"first"})");
    writeDataFile("ashx/bbs_Card.ashx/list@page=2.json", R"({"page":"second"})");
    writeDataFile("ashx/bbs_Card.ashx/list@CropID=7.json", R"({"crop":"7"})");
    writeDataFile("ashx/bbs_Card.ashx/index.json", R"({"no":"action"})");
    writeDataFile("ashx/bbs_Card.ashx/list@CropID=7@cateid=3.json", R"({"crop":"7","cate":"3"})");
    writeDataFile("secret.json", R"({"secret":true})");

    struct Case {
        std::string path;
        Parameters query;
        std::string expected;
    };
    const Case cases[] = {
        {"ashx/bbs_Card.ashx", {{"action", "list"}}, R"({"page":"first"})"},
        {"ashx/bbs_Card.ashx", {{"action", "list"}, {"page", "2"}}, R"({"page":"second"})"},
        {"ashx/bbs_Card.ashx", {{"action", "list"}, {"page", "3"}}, R"({"page":"first"})"},
        // The first parameter that has a variant decides.
        {"ashx/bbs_Card.ashx", {{"action", "list"}, {"CropID", "7"}, {"page", "2"}}, R"({"crop":"7"})"},
        // A variant of two parameters, named in the request's order, wins over one of a single one.
        {"ashx/bbs_Card.ashx",
         {{"action", "list"}, {"CropID", "7"}, {"psize", "9"}, {"cateid", "3"}},
         R"({"crop":"7","cate":"3"})"},
        {"ashx/bbs_Card.ashx", {{"action", "list"}, {"cateid", "3"}, {"CropID", "7"}}, R"({"crop":"7"})"},
        {"ashx/bbs_Card.ashx", {{"action", "list"}, {"CropID", "7"}, {"cateid", "1"}}, R"({"crop":"7"})"},
        {"ashx/bbs_Card.ashx", {}, R"({"no":"action"})"},
        // Nothing outside the data folder, however the request is spelt.
        {"ashx/bbs_Card.ashx", {{"action", "../../secret"}}, kNotFoundReply},
        {"ashx/bbs_Card.ashx", {{"action", "list"}, {"page", "../../../secret"}}, R"({"page":"first"})"},
        {"ashx/%2E%2E/%2E%2E/x.ashx", {{"action", "secret"}}, kNotFoundReply},
    };
    for (const auto& c : cases) {
        Result result = get(url(c.path), c.query);
        EXPECT_EQ(result.body, c.expected) << c.path << " " << platform::url::encodeParameters(c.query);
    }
}

TEST_F(SampleServerTestCase, DataFileAddressesOnTheEmbeddedRootPointAtThisServer) {
    writeDataFile(
        "ashx/ad/ad_Send.ashx/listsy.json",
        R"({"datas":[{"Pic":"http://127.0.0.1:8080/static/a.jpg","Url":"http://127.0.0.1:8080/pages/ad/1.html"},)"
        R"({"Pic":"http://127.0.0.1:80801/x.jpg","Url":"https://127.0.0.1:8080/y"}]})");
    server().setReply("/ashx/ad/ad_Send.ashx", "wzad", R"({"Pic":"http://127.0.0.1:8080/static/a.jpg"})");
    const std::string own = server().baseUrl();
    ASSERT_NE(own, "http://127.0.0.1:8080");
    EXPECT_EQ(get(url("ashx/ad/ad_Send.ashx"), {{"action", "listsy"}}).body,
              R"({"datas":[{"Pic":")" + own + R"(/static/a.jpg","Url":")" + own + R"(/pages/ad/1.html"},)" +
                  R"({"Pic":"http://127.0.0.1:80801/x.jpg","Url":"https://127.0.0.1:8080/y"}]})");
    // Replies a test sets are sent as given.
    EXPECT_EQ(get(url("ashx/ad/ad_Send.ashx"), {{"action", "wzad"}}).body,
              R"({"Pic":"http://127.0.0.1:8080/static/a.jpg"})");
}

// A data file answers for what was asked: the request's parameters and the account its login key
// names (the bundled keys name theirs; any other, the account of the sign-in reply that handed it out).
TEST_F(SampleServerTestCase, DataFileRepliesTakeTheRequestsValuesAndTheAccountOfItsKey) {
    writeDataFile(
        "api/pub/user/order.ashx/heart.json",
        R"({"datas":{"Money":"{{request.money}}","Msg":"{{request.msg}}","Reply":"{{request.replyid}}",)"
        R"("UserID":"{{account}}","Kept":"{{other}}","Text":"{{request.money}} 元"}})");
    const std::string heart = url("api/pub/user/order.ashx?action=heart&key=sample-login-key-30112");
    EXPECT_EQ(
        post(heart, {{"money", "980"}, {"msg", R"(说"谢谢")"}}).body,
        R"({"datas":{"Money":"980","Msg":"说\"谢谢\"","Reply":null,"UserID":"30112","Kept":"{{other}}",)"
        R"("Text":"{{request.money}} 元"}})");
    // A key nobody handed out names no account.
    const std::string unknownKey = url("api/pub/user/order.ashx?action=heart&key=sign-in-key-of-b");
    const auto unknown = platform::parseJson(post(unknownKey, {{"money", "1"}}).body);
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(platform::memberPath(*unknown, {"datas", "UserID"})->is_null());
    EXPECT_TRUE(platform::memberPath(*unknown, {"datas", "Msg"})->is_null());
    EXPECT_EQ(platform::storedText(*platform::member(*unknown, "datas"), "Money"), "1");
    // Once a sign-in reply (here a test's) has handed it out, it names that sign-in's account.
    server().setNextReply("/api/pub/login.ashx", "login",
                          Reply{200, R"({"code":"200","UID":20002,"datas":"sign-in-key-of-b"})"});
    post(url("api/pub/login.ashx/?action=login"), {{"tel", "13800000002"}, {"pwd", "x"}});
    const auto reply = platform::parseJson(post(unknownKey, {{"money", "1"}}).body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(platform::storedText(*platform::member(*reply, "datas"), "UserID"), "20002");
    // Replies a test sets are sent as given.
    server().setReply("/api/pub/user/order.ashx", "heart", R"({"Money":"{{request.money}}"})");
    EXPECT_EQ(post(heart, {{"money", "980"}}).body, R"({"Money":"{{request.money}}"})");
}

TEST_F(SampleServerTestCase, RouteTableWinsOverDataFolder) {
    writeDataFile("ashx/a.ashx/list.json", R"({"from":"file"})");
    EXPECT_EQ(get(url("ashx/a.ashx?action=list")).body, R"({"from":"file"})");
    server().setReply("/ashx/a.ashx", "list", R"({"from":"table"})");
    server().setReplyWhen("/ashx/a.ashx", "list", "page", "2", Reply{200, R"({"from":"table page 2"})"});
    EXPECT_EQ(get(url("ashx/a.ashx?action=list")).body, R"({"from":"table"})");
    EXPECT_EQ(get(url("ashx/a.ashx?action=list&page=2")).body, R"({"from":"table page 2"})");
    server().clearReplies();
    EXPECT_EQ(get(url("ashx/a.ashx?action=list&page=2")).body, R"({"from":"file"})");
}

TEST_F(SampleServerTestCase, ServesStaticImagesWhateverTheSizeSuffix) {
    std::string png("\x89PNG\r\n\x1a\n-pixels-", 17);
    writeDataFile("static/upload/2016/crop.png", png);
    writeDataFile("secret.json", "TOPSECRET");
    std::string base = platform::Settings::shared().staticResourceAddress();
    ASSERT_EQ(base, baseUrl() + "/static/");

    for (const char* suffix : {"", "@1e_1c_100w_100h", "@1e_1c_800w", "@!small"}) {
        Result result = get(base + "upload/2016/crop.png" + suffix);
        EXPECT_TRUE(result.ok) << suffix;
        EXPECT_EQ(result.body, png) << suffix;
        EXPECT_EQ(result.contentType, "image/png") << suffix;
    }
    for (const char* missing :
         {"upload/2016/none.png@1e_1c_100w_100h", "%2E%2E/secret.json", "..%2Fsecret.json"}) {
        Result result = get(base + missing);
        EXPECT_FALSE(result.ok) << missing;
        EXPECT_EQ(result.status, 404) << missing;
    }
    // An image path under the API root (a static-resource address without "static/") resolves too.
    EXPECT_EQ(get(url("upload/2016/crop.png@1e_1c_100w_100h")).body, png);
    EXPECT_EQ(get(url("upload/../secret.json")).body.find("TOPSECRET"), std::string::npos);
}

TEST_F(SampleServerTestCase, ServesPlainPages) {
    writeDataFile("pages/share/topic.html", "<html><body>话题</body></html>");
    writeDataFile("pages/circle/index.html", "<html>circle</html>");
    Result topic = get(url("/pages/share/topic.html?topicId=5&CropID=2&from=1"));
    EXPECT_EQ(topic.body, "<html><body>话题</body></html>");
    EXPECT_EQ(topic.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(get(url("/pages/circle/")).body, "<html>circle</html>");
    EXPECT_EQ(get(url("/pages/none.html")).status, 404);
}

TEST_F(SampleServerTestCase, PagesOfTheSharePageHostOutsidePagesComeFromThePagesFolder) {
    writeDataFile("pages/v1/user.html", "<html>我的圈子</html>");
    Result page = get(url("/v1/user.html"));
    EXPECT_EQ(page.body, "<html>我的圈子</html>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(get(url("/v1/none.html")).status, 404);
    server().setReply("v1/user.html", "", R"({"code":"200"})");
    EXPECT_EQ(get(url("/v1/user.html")).body, R"({"code":"200"})") << "the route table still wins";
}

TEST_F(SampleServerTestCase, AnswersWithStatusBytesAndDelayAsTold) {
    server().setReply("/ashx/x.ashx", "broken", Reply{200, "<html>oops", "text/html"});
    server().setReply("/ashx/x.ashx", "down", Reply{503, "busy", "text/plain"});
    server().setReply("/ashx/x.ashx", "slow", Reply{200, "{}", "application/json", 0.08});

    Result broken = get(url("ashx/x.ashx?action=broken"));
    EXPECT_EQ(broken.body, "<html>oops");
    EXPECT_EQ(broken.contentType, "text/html");
    EXPECT_EQ(get(url("ashx/x.ashx?action=down")).status, 503);

    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(get(url("ashx/x.ashx?action=slow")).ok);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

// The fixture's settling: a reply still on its way (a slow one) is waited for and handled, which
// running the loop once would not do; a held one is not waited for, until it is let go.
TEST_F(SampleServerTestCase, SettlingHandlesTheRepliesOnTheirWayButNotTheHeldOnes) {
    server().setReply("/ashx/x.ashx", "slow", Reply{200, "{}", "application/json", 0.2});
    auto slow = std::make_shared<Result>();
    HttpClient::shared().get(url("ashx/x.ashx?action=slow"), {}, ok(slow), fail(slow));
    settle();
    EXPECT_TRUE(slow->done);
    EXPECT_TRUE(allRequestsAnswered());

    server().holdReplies(true);
    auto held = std::make_shared<Result>();
    HttpClient::shared().get(url("ashx/x.ashx?action=held"), {}, ok(held), fail(held));
    // A settling that waited for the held reply would give up at its limit, not done.
    const auto settled = platform::testing::settleLoop(
        {}, [this] { return repliesAnswered(); }, 30);
    EXPECT_TRUE(settled) << "waited for a held reply: " << settled.busy;
    EXPECT_EQ(server().waitingCount(), 1u) << "the request came in and is held";
    EXPECT_FALSE(held->done);
    server().holdReplies(false);
    settle();
    EXPECT_TRUE(held->done);
}

// Replies that come one after another, each within the settling's limit but all of them together
// slower than it, are waited for: each request started and answered is progress, and the limit counts
// from the last of it.
TEST_F(SampleServerTestCase, ASettlingWaitsForRepliesThatKeepComingLongerThanItsLimit) {
    // Each reply's delay leaves the limit a wide margin for a loaded machine's own slowness.
    constexpr int kReplies = 6;
    constexpr double kLimit = 2;  // more than one reply's delay, less than all of them
    server().setReply("/ashx/x.ashx", "slow", Reply{200, "{}", "application/json", 0.4});
    auto answered = std::make_shared<int>(0);
    auto ask = std::make_shared<std::function<void()>>();
    *ask = [this, answered, weak = std::weak_ptr<std::function<void()>>(ask)] {
        HttpClient::shared().get(
            url("ashx/x.ashx?action=slow"), {},
            [answered, weak](const HttpResponse&) {
                if (++*answered == kReplies) return;
                if (auto again = weak.lock()) (*again)();
            },
            [](const Error& error) { ADD_FAILURE() << error.description; });
    };
    (*ask)();
    const auto start = std::chrono::steady_clock::now();
    const auto settled = platform::testing::settleLoop(
        {}, [this] { return repliesAnswered(); }, kLimit);
    EXPECT_TRUE(settled) << settled.busy;
    EXPECT_EQ(*answered, kReplies);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(kLimit));
}

// A settling that gives up names a few of the requests still out and counts them all, however many.
TEST_F(SampleServerTestCase, TheRequestsOutAreNamedAFewAndCounted) {
    constexpr size_t kHeld = 5;
    const size_t first = holdFromHere();
    for (size_t i = 0; i < kHeld; ++i)
        HttpClient::shared().get(
            url("ashx/x.ashx?action=held" + std::to_string(i)), {}, [](const HttpResponse&) {},
            [](const Error&) {});
    ASSERT_TRUE(server().waitForHeld(first + kHeld));
    const std::string out = requestsOut();
    EXPECT_TRUE(out.starts_with("5 out, 5 of them held: GET /ashx/x.ashx")) << out;
    EXPECT_TRUE(out.ends_with("; and 2 more")) << out;
    size_t named = 0;
    for (size_t at = out.find("GET "); at != std::string::npos; at = out.find("GET ", at + 1)) ++named;
    EXPECT_EQ(named, 3u) << out;
    server().releaseAll();
    settle();
}

// Each held reply keeps a connection (and its thread) until it is let go: however many are held, the
// next request still comes in and is held too, and all of them are answered when let go.
TEST_F(SampleServerTestCase, AnyNumberOfRepliesCanBeHeldAtOnce) {
    constexpr size_t kHeld = 40;  // more than the server ever started threads up front
    const size_t first = holdFromHere();
    std::vector<std::shared_ptr<Result>> results;
    for (size_t i = 0; i < kHeld; ++i) {
        results.push_back(std::make_shared<Result>());
        HttpClient::shared().get(url("ashx/x.ashx?action=held" + std::to_string(i)), {}, ok(results.back()),
                                 fail(results.back()));
    }
    ASSERT_TRUE(server().waitForHeld(first + kHeld)) << server().heldCount() - first << " held";
    EXPECT_EQ(server().waitingCount(), kHeld);
    settle();
    for (const auto& result : results) EXPECT_FALSE(result->done);
    server().releaseAll();
    for (const auto& result : results) EXPECT_TRUE(finish(result).ok);
}

// The held count covers the requests whose client still waits: one the app cancelled (a screen that
// went, a killed app's requests) is not held any more, so a request still on its way is not taken
// for it, and a fresh one held after it is counted as it should be.
TEST_F(SampleServerTestCase, AHeldRequestItsClientGaveUpIsNoLongerCounted) {
    // A reply on its way from another server of the allowed host, slower than a look at the loop.
    sampleserver::SampleServer other;
    ASSERT_TRUE(other.start());
    other.setReply("/ashx/x.ashx", "late", Reply{200, "{}", "application/json", 0.2});
    const std::vector<std::pair<const char*, std::function<void(platform::HttpRequestHandle&)>>> ways = {
        {"its own cancel", [](platform::HttpRequestHandle& handle) { handle.cancel(); }},
        {"the client's cancel of every request (a kill)",
         [](platform::HttpRequestHandle&) { HttpClient::shared().cancelAll(); }},
    };
    for (const auto& [way, giveUp] : ways) {
        SCOPED_TRACE(way);
        const size_t first = holdFromHere();
        auto dropped = std::make_shared<Result>();
        auto handle =
            HttpClient::shared().get(url("ashx/x.ashx?action=dropped"), {}, ok(dropped), fail(dropped));
        ASSERT_TRUE(server().waitForHeld(first + 1));
        EXPECT_TRUE(server().isWaiting(first));
        giveUp(*handle);
        // At once: the reply on its way is waited for, not taken for the held one nobody waits for.
        auto late = std::make_shared<Result>();
        HttpClient::shared().get(other.baseUrl() + "/ashx/x.ashx?action=late", {}, ok(late), fail(late));
        settle();
        EXPECT_TRUE(late->done);
        EXPECT_EQ(server().waitingCount(), 0u);
        EXPECT_FALSE(server().isWaiting(first));
        // A request held after it is counted.
        auto held = std::make_shared<Result>();
        HttpClient::shared().get(url("ashx/x.ashx?action=held"), {}, ok(held), fail(held));
        ASSERT_TRUE(server().waitForHeld(first + 2));
        EXPECT_EQ(server().waitingCount(), 1u);
        server().holdReplies(false);
        EXPECT_TRUE(finish(held).ok);
        EXPECT_FALSE(dropped->done);
    }
    other.stop();
}

// A socket connected to the server, or -1; reads on it give up after 30 s (a failing test only).
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    timeval bound{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the server sends on the socket until it closes it (or the read bound passes).
std::string readAll(int fd) {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, static_cast<size_t>(n));
    return got;
}

// The threads of this process.
size_t threadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A held reply is parked without a thread of its own: hundreds held at once leave the process's
// threads as they were, and every one is answered when let go.
TEST_F(SampleServerTestCase, HeldRepliesKeepNoThreadEach) {
    constexpr size_t kHeld = 200;
    const size_t first = holdFromHere();
    const size_t threadsBefore = threadCount();
    std::vector<int> clients;
    for (size_t i = 0; i < kHeld; ++i) {
        const int fd = connectTo(server().port());
        ASSERT_GE(fd, 0);
        const std::string request = "GET /ashx/x.ashx?action=held" + std::to_string(i) +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        clients.push_back(fd);
    }
    ASSERT_TRUE(server().waitForHeld(first + kHeld)) << server().heldCount() - first << " held";
    EXPECT_EQ(server().waitingCount(), kHeld);
    EXPECT_LT(threadCount(), threadsBefore + 16) << "threads grew with the held replies";
    server().releaseAll();
    for (int fd : clients) {
        EXPECT_NE(readAll(fd).find(kNotFoundReply), std::string::npos);
        ::close(fd);
    }
}

// Connections beyond the server's bound are closed as they come, without a thread each, and the
// server goes on answering once there is room again.
TEST_F(SampleServerTestCase, ConnectionsBeyondTheBoundAreRefused) {
    sampleserver::ServerOptions options;
    options.maxConnections = 8;
    options.keepAliveSeconds = 60;  // the silent ones are not ended by their timeout
    sampleserver::SampleServer bounded(options);
    ASSERT_TRUE(bounded.start());
    const size_t threadsBefore = threadCount();
    std::vector<int> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(connectTo(bounded.port()));
        ASSERT_GE(clients.back(), 0);
    }
    // Each connection the server turned away reads as closed at once; the others stay open, silent.
    size_t refused = 0;
    std::vector<pollfd> watched;
    for (int fd : clients) watched.push_back(pollfd{fd, POLLIN | POLLRDHUP, 0});
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (refused < 8 && std::chrono::steady_clock::now() < bound) {
        ASSERT_GE(::poll(watched.data(), watched.size(), 1000), 0);
        refused = 0;
        for (const auto& one : watched) refused += one.revents ? 1 : 0;
    }
    EXPECT_GE(refused, 8u) << "connections beyond the bound were kept";
    EXPECT_LT(threadCount(), threadsBefore + 8);
    // Counted by their cause, and handed over once.
    const sampleserver::Refusals counted = bounded.takeRefusals();
    EXPECT_EQ(counted.overBound, 8u);
    EXPECT_EQ(counted.total(), 8u);
    EXPECT_EQ(counted.bound, 8u);
    EXPECT_EQ(bounded.takeRefusals().total(), 0u);
    for (int fd : clients) ::close(fd);

    // Room again: a request is answered once the server has seen the closed connections go, which
    // takes what the machine takes: tries until then, within a bound far beyond it.
    std::string answer;
    const auto roomBound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer.empty() && std::chrono::steady_clock::now() < roomBound) {
        ::poll(nullptr, 0, 10);  // paces the tries; the bound above is what ends them
        const int fd = connectTo(bounded.port());
        ASSERT_GE(fd, 0);
        const std::string request =
            "GET /ashx/x.ashx?action=after HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        answer = readAll(fd);
        ::close(fd);
    }
    EXPECT_NE(answer.find(kNotFoundReply), std::string::npos);
    bounded.stop();
}

// Stopping ends a connection whose request never comes at once, instead of waiting out the time the
// server gives a request to arrive.
TEST_F(SampleServerTestCase, StoppingDoesNotWaitForAConnectionThatNeverSends) {
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server().port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Connections are taken in the order they come: once a later one is answered, the silent one has
    // its thread waiting for a request.
    EXPECT_TRUE(get(url("ashx/x.ashx?action=after")).ok);

    std::promise<void> stopped;
    std::thread stopper([&] {
        server().stop();
        stopped.set_value();
    });
    const bool stoppedSoon =
        stopped.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    stopper.join();
    ::close(silent);
    EXPECT_TRUE(stoppedSoon) << "stop() waited for the silent connection";
}

// What the server sends on the socket until it closes it; nullopt when nothing new comes for
// `silentSeconds` (a failing test only: far beyond what a loaded machine takes, well short of the
// time the server gives a silent connection).
std::optional<std::string> readUntilClosed(int fd, int silentSeconds) {
    std::string got;
    char buffer[4096];
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, silentSeconds * 1000) <= 0) return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return got;
        if (n < 0) return errno == EAGAIN || errno == EINTR ? std::optional<std::string>() : got;
        got.append(buffer, static_cast<size_t>(n));
    }
}

// A burst of requests that land on a serving thread while it is busy is answered as soon as the
// thread is free, whether the burst is exactly as large as what one wait of the thread takes in or
// twice that: the thread never goes back to sleep on requests it has already received. The one
// serving thread is kept busy by a reply whose body file is a pipe that no one writes yet (its open
// waits for a writer), so the whole burst is in before the thread looks again.
TEST_F(SampleServerTestCase, ABurstOfRequestsReadyAtOnceIsAnsweredWhole) {
    const auto pipe = std::filesystem::temp_directory_path() / ("yzt-busy-" + std::to_string(::getpid()));
    for (const size_t burst : {size_t{128}, size_t{256}}) {
        SCOPED_TRACE(std::to_string(burst) + " requests at once");
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        sampleserver::ServerOptions options;
        options.keepAlive = false;
        options.servingThreads = 1;
        sampleserver::SampleServer server(options);
        ASSERT_TRUE(server.start());
        Reply busy;
        busy.bodyFile = pipe;
        server.setReply("/ashx/x.ashx", "busy", busy);

        std::vector<int> clients;
        for (size_t i = 0; i < burst; ++i) {
            clients.push_back(connectTo(server.port()));
            ASSERT_GE(clients.back(), 0);
        }
        // Connections are taken in the order they come: once the last one's request is read, the
        // thread serves the burst's connections too, and it stays busy until the pipe has a writer.
        const int busyClient = connectTo(server.port());
        ASSERT_GE(busyClient, 0);
        const std::string busyRequest =
            "GET /ashx/x.ashx?action=busy HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ASSERT_EQ(::send(busyClient, busyRequest.data(), busyRequest.size(), 0),
                  static_cast<ssize_t>(busyRequest.size()));
        ASSERT_TRUE(server.waitForRequests(1));
        for (size_t i = 0; i < burst; ++i) {
            const std::string request = "GET /ashx/x.ashx?action=burst" + std::to_string(i) +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            ASSERT_EQ(::send(clients[i], request.data(), request.size(), 0),
                      static_cast<ssize_t>(request.size()));
        }
        // The thread goes on once the pipe is opened for writing (and read to its end at once).
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ::close(writer);

        size_t answered = 0;
        for (int fd : clients) {
            const auto reply = readUntilClosed(fd, 20);
            ASSERT_TRUE(reply) << answered << " of " << burst << " answered, then nothing";
            EXPECT_NE(reply->find(kNotFoundReply), std::string::npos) << *reply;
            ++answered;
        }
        EXPECT_TRUE(readUntilClosed(busyClient, 20));
        for (int fd : clients) ::close(fd);
        ::close(busyClient);
        EXPECT_EQ(server.requestCount(), burst + 1);
        server.stop();
    }
    std::filesystem::remove(pipe);
}

// A connection whose client stops sending before its request is whole (a body shorter than its
// length, headers or a chunk cut short) and closes its side is ended at once, answered or not,
// rather than kept for the time the server gives a request to arrive.
TEST_F(SampleServerTestCase, ARequestCutShortByItsClientsCloseIsEndedAtOnce) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a body shorter than its length",
         "POST /ashx/x.ashx?action=short HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n\r\nkey=abc"},
        {"no body at all",
         "POST /ashx/x.ashx?action=short HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 9\r\n\r\n"},
        {"a chunk cut short",
         "POST /ashx/x.ashx?action=short HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "10\r\nabc"},
        {"headers cut short", "GET /ashx/x.ashx?action=short HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"a request line cut short", "GET /ashx/x.ashx?act"},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        const int fd = connectTo(server().port());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
        EXPECT_TRUE(readUntilClosed(fd, 20)) << "the connection was kept";
        ::close(fd);
    }
    // The server goes on answering.
    EXPECT_TRUE(get(url("ashx/x.ashx?action=after")).ok);
}

// A reply whose body is a file goes out as the file's bytes, however many pieces it takes; a file gone
// by the time the request comes is a server failure, not an empty success.
TEST_F(SampleServerTestCase, AFileBodyIsSentWholeFromTheFile) {
    const auto file =
        std::filesystem::temp_directory_path() / ("yzt-file-body-" + std::to_string(::getpid()));
    std::string bytes;
    for (size_t i = 0; bytes.size() < 300 * 1024 + 17; ++i) bytes += "{\"row\":" + std::to_string(i) + "},";
    std::ofstream(file, std::ios::binary) << bytes;
    Reply fromFile;
    fromFile.bodyFile = file;
    server().setNextReply("/ashx/x.ashx", "page", fromFile);
    server().setNextReply("/ashx/x.ashx", "page", fromFile);
    const Result sent = get(url("ashx/x.ashx?action=page"));
    EXPECT_EQ(sent.status, 200);
    EXPECT_TRUE(sent.body == bytes) << sent.body.size() << " bytes of " << bytes.size();
    EXPECT_EQ(sent.contentType, "application/json; charset=utf-8");
    std::filesystem::remove(file);
    EXPECT_EQ(get(url("ashx/x.ashx?action=page")).status, 500);
}

// A gzip reply goes out as a few kilobytes that the client inflates to the body.
TEST_F(SampleServerTestCase, AGzipBodyIsInflatedByTheClient) {
    std::string bytes = "[";
    while (bytes.size() < 2u << 20) bytes += "[],";
    bytes.back() = ']';
    Reply compressed{200, bytes, "application/json"};
    compressed.gzip = true;
    server().setReply("/ashx/x.ashx", "packed", compressed);
    const Result sent = get(url("ashx/x.ashx?action=packed"));
    EXPECT_EQ(sent.status, 200);
    EXPECT_TRUE(sent.body == bytes) << sent.body.size() << " bytes of " << bytes.size();
    EXPECT_EQ(sent.headers.at("content-encoding"), "gzip");
    EXPECT_LT(std::stoul(sent.headers.at("content-length")), 16u * 1024);
}

TEST_F(SampleServerTestCase, RecordsMethodPathAndParametersOfEveryRequest) {
    get(url("ashx/Rec.ashx/?action=a&key=(null)"));
    post(url("/ashx/Rec.ashx?action=b"), {{"content", "内容&"}});
    get(url("/static/none.png@1e_1c_100w_100h"));

    auto requests = server().requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/ashx/Rec.ashx/");
    EXPECT_EQ(requests[0].route, "/ashx/Rec.ashx");
    EXPECT_EQ(requests[0].target, "/ashx/Rec.ashx/?action=a&key=(null)");
    EXPECT_EQ(requests[0].param("key"), "(null)");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].action, "b");
    EXPECT_EQ(requests[1].form, (Parameters{{"content", "内容&"}}));
    EXPECT_EQ(requests[1].body, "content=%E5%86%85%E5%AE%B9%26");
    EXPECT_EQ(requests[2].route, "/static/none.png@1e_1c_100w_100h");
    EXPECT_EQ(server().requestsTo("ashx/Rec.ashx/", "a").size(), 1u);

    server().clearRequests();
    EXPECT_EQ(server().requestCount(), 0u);
}

// A reader that takes each request once (the runner after every command) leaves the server keeping
// only what it has not taken yet, however many came before.
TEST_F(SampleServerTestCase, TakenRequestsAreHandedOverInOrderAndForgotten) {
    get(url("ashx/Rec.ashx?action=a"));
    get(url("ashx/Rec.ashx?action=b"));
    auto taken = server().takeRequests();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].action, "a");
    EXPECT_EQ(taken[1].action, "b");
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_TRUE(server().requests().empty());

    get(url("ashx/Rec.ashx?action=c"));
    taken = server().takeRequests();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].action, "c");
}

TEST_F(SampleServerTestCase, FixturePointsSettingsAtTheServerAndHomeAtATempFolder) {
    auto& settings = platform::Settings::shared();
    EXPECT_EQ(settings.apiBaseAddress(), baseUrl());
    EXPECT_EQ(settings.apiBaseAddressWithSlash(), baseUrl() + "/");
    EXPECT_EQ(settings.sharePageHost(), baseUrl());
    EXPECT_EQ(settings.reachabilityHost(), "127.0.0.1:" + std::to_string(server().port()));
    EXPECT_TRUE(std::filesystem::equivalent(platform::AppFolders::home(), home()));
    EXPECT_EQ(get(settings.apiBaseAddressWithSlash() + "ashx/none.ashx?action=x").body, kNotFoundReply);
}

TEST_F(SampleServerTestCase, BundledDataHoldsValidReplies) {
    auto folder = bundledDataFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    size_t replies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(platform::parseJson(text).has_value()) << entry.path();
        ++replies;
    }
    EXPECT_GT(replies, 0u);

    useBundledData();
    Result login = post(url("api/pub/login.ashx/?action=login"), {{"tel", "13800000000"}, {"pwd", "x"}});
    auto parsed = platform::parseJson(login.body);
    ASSERT_TRUE(parsed.has_value()) << login.body;
    EXPECT_EQ(platform::storedText(*parsed, "code"), "200");

    // The bundled wallet is the one of the account signed in with the key, whichever it is.
    for (const char* account : {"10001", "20002"}) {
        Result wallet = post(url("api/pub/user/myqb.ashx?action=info&key=sample-login-key-") + account, {});
        const auto info = platform::parseJson(wallet.body);
        ASSERT_TRUE(info) << wallet.body;
        EXPECT_EQ(platform::storedText(platform::memberPath(*info, {"datas", "UserID"})), account);
    }
}

TEST(SampleServerPaths, RouteKeyAndSizeSuffix) {
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c : {Case{"ashx/a.ashx/", "/ashx/a.ashx"}, Case{"//ashx//A.ashx", "/ashx/A.ashx"},
                          Case{"", "/"}, Case{"/", "/"}})
        EXPECT_EQ(sampleserver::routeKey(c.in), c.out) << c.in;
    for (const Case& c : {Case{"up/a.jpg@1e_1c_100w_100h", "up/a.jpg"}, Case{"up@x/a.jpg", "up@x/a.jpg"},
                          Case{"a.png", "a.png"}})
        EXPECT_EQ(sampleserver::withoutSizeSuffix(c.in), c.out) << c.in;
}

}  // namespace
