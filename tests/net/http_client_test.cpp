// The HTTP client against the in-process sample server, over real HTTP on loopback.

#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "tests/net/throttled_server.h"
#include "tools/sample-server/testing/sample_server_test.h"

namespace {

using platform::Error;
using platform::FilePart;
using platform::HttpClient;
using platform::HttpResponse;
using platform::Parameters;
using platform::Settings;
using sampleserver::Reply;

struct Outcome {
    int calls = 0;
    bool succeeded = false;
    bool onMainThread = false;
    HttpResponse response;
    Error error;
};

struct Handlers {
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    platform::HttpSuccess ok() const {
        return [o = outcome](const HttpResponse& response) {
            ++o->calls;
            o->succeeded = true;
            o->onMainThread = platform::RunLoop::main().isMainThread();
            o->response = response;
        };
    }
    platform::HttpFailure fail() const {
        return [o = outcome](const Error& error) {
            ++o->calls;
            o->onMainThread = platform::RunLoop::main().isMainThread();
            o->error = error;
        };
    }
};

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(engine() & 0xFF);
    return out;
}

class HttpClientTest : public testsupport::SampleServerTest {
  protected:
    HttpClient& client() { return HttpClient::shared(); }

    // Runs the loop until the handlers ran, then returns what they saw.
    Outcome await(const Handlers& handlers) {
        EXPECT_TRUE(runUntil([&] { return handlers.outcome->calls > 0; })) << "no handler ran";
        return *handlers.outcome;
    }

    Outcome get(const std::string& address, const Parameters& query = {}) {
        Handlers h;
        client().get(address, query, h.ok(), h.fail());
        return await(h);
    }
};

TEST_F(HttpClientTest, GetSendsParameterListAsQueryAfterExistingQuery) {
    server().setReply("/ashx/bbs_Card.ashx", "expert", R"({"code":"200","datas":[]})");
    Parameters query = {{"CropID", "5"}, {"name", "张三&李四"}, {"note", "a=b c+d"}, {"key", "(null)"}};

    Outcome outcome = get(url("ashx/bbs_Card.ashx?action=expert"), query);

    ASSERT_TRUE(outcome.succeeded) << outcome.error.description;
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_EQ(outcome.response.body, R"({"code":"200","datas":[]})");
    EXPECT_EQ(outcome.response.headers.at("content-type"), "application/json; charset=utf-8");
    auto requests = server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].route, "/ashx/bbs_Card.ashx");
    EXPECT_EQ(requests[0].action, "expert");
    Parameters expected = {
        {"action", "expert"}, {"CropID", "5"}, {"name", "张三&李四"}, {"note", "a=b c+d"}, {"key", "(null)"}};
    EXPECT_EQ(requests[0].query, expected);
}

TEST_F(HttpClientTest, GetWithoutQueryGetsQuestionMarkAndHandWrittenUrlIsSentSafely) {
    Outcome first = get(url("/ashx/bbs/bbs_RecommendedExpert.ashx"), {{"action", "list"}, {"pagsize", "20"}});
    ASSERT_TRUE(first.succeeded);
    // A formatted URL may carry text that is not legal in a URL as written.
    Outcome second = get(url("/ashx/sys/sys_zan2cai.ashx?key=(null)&action=delete&ID=a b中"));
    ASSERT_TRUE(second.succeeded) << second.error.description;

    auto requests = server().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].query, (Parameters{{"action", "list"}, {"pagsize", "20"}}));
    EXPECT_EQ(requests[1].query, (Parameters{{"key", "(null)"}, {"action", "delete"}, {"ID", "a b中"}}));
}

TEST_F(HttpClientTest, PostFormBodiesArriveIntact) {
    struct Case {
        const char* label;
        Parameters form;
    };
    const Case cases[] = {
        {"empty", {}},
        {"chinese and marks",
         {{"action", "add"}, {"content", "今天下雨了 & 明天=晴? 100% + 50%"}, {"ID", "7"}}},
        {"repeated names keep order", {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
    };
    for (const auto& c : cases) {
        server().clearRequests();
        Handlers h;
        client().postForm(url("ashx/bbs_Card.ashx/"), c.form, h.ok(), h.fail());
        Outcome outcome = await(h);
        ASSERT_TRUE(outcome.succeeded) << c.label << ": " << outcome.error.description;
        auto requests = server().requests();
        ASSERT_EQ(requests.size(), 1u) << c.label;
        EXPECT_EQ(requests[0].method, "POST") << c.label;
        EXPECT_EQ(requests[0].form, c.form) << c.label;
        EXPECT_TRUE(requests[0].headers["content-type"].starts_with("application/x-www-form-urlencoded"))
            << c.label;
    }
}

// A server (or a network) drops a kept-alive connection when it carries its next request, after
// the server read and acted on it. libcurl sends a request again by itself on a new connection when
// the one it reused dies before any reply: a read may go twice, an act (every POST, a GET that acts)
// only once.
TEST_F(HttpClientTest, OnAConnectionDroppedWhenReusedAReadMayGoAgainAnActGoesOnce) {
    using Send = std::function<void(HttpClient&, const std::string&, const Handlers&)>;
    const struct {
        const char* what;
        Send send;
        size_t copies;
    } cases[] = {
        {"GET that reads",
         [](HttpClient& c, const std::string& u, const Handlers& h) { c.get(u, {}, h.ok(), h.fail()); }, 2},
        {"GET that acts",
         [](HttpClient& c, const std::string& u, const Handlers& h) {
             c.getThatActs(u, {}, h.ok(), h.fail());
         },
         1},
        {"POST form",
         [](HttpClient& c, const std::string& u, const Handlers& h) {
             c.postForm(u, {{"ID", "7"}}, h.ok(), h.fail());
         },
         1},
        {"POST multipart",
         [](HttpClient& c, const std::string& u, const Handlers& h) {
             c.postMultipart(u, {{"key", "k1"}}, {FilePart{"File", "test0.png", "image/png", "png"}}, h.ok(),
                             h.fail());
         },
         1},
    };
    server().setReply("/ashx/a.ashx", "read", R"({"code":"200"})");
    server().setReply("/ashx/a.ashx", "act", R"({"code":"200"})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A connection kept from a read waits for the next request.
        server().dropReusedConnections(false);
        ASSERT_TRUE(get(url("ashx/a.ashx?action=read")).succeeded);
        server().dropReusedConnections(true);
        server().clearRequests();

        Handlers h;
        c.send(client(), url("ashx/a.ashx?action=act"), h);
        const Outcome outcome = await(h);
        EXPECT_TRUE(outcome.succeeded) << outcome.error.description;
        EXPECT_EQ(server().requestsTo("/ashx/a.ashx", "act").size(), c.copies);
    }
    server().dropReusedConnections(false);
}

TEST_F(HttpClientTest, LargeFormBodyAndMultipartUploadArriveWhole) {
    std::string article(1 << 20, 'x');
    for (size_t i = 0; i < article.size(); i += 97)
        article.replace(i, 3, "农");  // multi-byte text throughout
    std::string photo = randomBytes(3 << 20, 42);

    Handlers form;
    client().postForm(url("/api/article.ashx"), {{"action", "save"}, {"content", article}}, form.ok(),
                      form.fail());
    Handlers upload;
    client().postMultipart(url("api/test/Upload.ashx?action=app1"), {{"key", "k1"}},
                           {FilePart{"File", "test0.png", "image/png", photo}}, upload.ok(), upload.fail());
    Outcome formOutcome = await(form);
    Outcome uploadOutcome = await(upload);

    ASSERT_TRUE(formOutcome.succeeded) << formOutcome.error.description;
    ASSERT_TRUE(uploadOutcome.succeeded) << uploadOutcome.error.description;
    auto saved = server().requestsTo("/api/article.ashx", "save");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].param("content"), article);
    auto uploads = server().requestsTo("/api/test/Upload.ashx", "app1");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].param("key"), "k1");
    const auto* part = uploads[0].file("File");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->fileName, "test0.png");
    EXPECT_EQ(part->contentType, "image/png");
    EXPECT_TRUE(part->bytes == photo) << "upload of " << part->bytes.size() << " bytes differs";
}

TEST_F(HttpClientTest, MultipartCarriesFieldsAndSeveralFilesInOrder) {
    std::vector<FilePart> files = {
        {"imgFile", "yztTempImage.png", "image/png", std::string("\x89PNG\0\r\n", 7)},
        {"imgFile", "第二.jpg", "image/jpeg", randomBytes(1000, 7)}};
    Handlers h;
    client().postMultipart(url("/api/pub/user/userinfo.ashx?action=headpic"),
                           {{"key", "abc"}, {"备注", "照片"}}, files, h.ok(), h.fail());
    ASSERT_TRUE(await(h).succeeded);

    auto requests = server().requestsTo("/api/pub/user/userinfo.ashx", "headpic");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form, (Parameters{{"key", "abc"}, {"备注", "照片"}}));
    ASSERT_EQ(requests[0].files.size(), 2u);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(requests[0].files[i].name, files[i].fieldName);
        EXPECT_EQ(requests[0].files[i].fileName, files[i].fileName);
        EXPECT_EQ(requests[0].files[i].contentType, files[i].contentType);
        EXPECT_EQ(requests[0].files[i].bytes, files[i].bytes);
    }
}

TEST_F(HttpClientTest, StatusDecidesBetweenSuccessAndFailure) {
    struct Case {
        int status;
        bool succeeds;
    };
    const Case cases[] = {{200, true}, {204, true}, {299, true}, {300, false}, {404, false}, {500, false}};
    for (const auto& c : cases) {
        std::string action = "s" + std::to_string(c.status);
        server().setReply("/ashx/status.ashx", action,
                          Reply{c.status, c.status == 204 ? "" : "{\"code\":\"x\"}"});
        Handlers h;
        client().get(url("ashx/status.ashx"), {{"action", action}}, h.ok(), h.fail());
        Outcome outcome = await(h);
        EXPECT_EQ(outcome.calls, 1) << c.status;
        EXPECT_TRUE(outcome.onMainThread) << c.status;
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.status;
        if (c.succeeds) {
            EXPECT_EQ(outcome.response.status, c.status);
        } else {
            EXPECT_EQ(outcome.error.domain, platform::kHttpErrorDomain);
            EXPECT_EQ(outcome.error.code, c.status);
        }
    }
}

TEST_F(HttpClientTest, RefusedConnectionReachesFailureHandlerOnMainThread) {
    std::string address = url("ashx/bbs_Card.ashx");
    server().stop();

    Handlers h;
    client().postForm(address, {{"action", "list"}}, h.ok(), h.fail());
    Outcome outcome = await(h);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.error.domain, platform::kHttpErrorDomain);
    EXPECT_EQ(outcome.error.code, -1);
    EXPECT_FALSE(outcome.error.description.empty());
}

// What the refusal observer heard.
struct Refusals {
    std::vector<std::string> lines;
    Refusals() {
        HttpClient::shared().setRefusalObserver(
            [this](const std::string& method, const std::string& address, const std::string& reason) {
                lines.push_back(method + " " + address + " (" + reason + ")");
            });
    }
    ~Refusals() { HttpClient::shared().setRefusalObserver(nullptr); }
};

TEST_F(HttpClientTest, HostsOutsideTheSettingsFailAtOnceAsUnreachable) {
    Refusals refusals;
    for (const char* address :
         {"http://example.com/a.png", "https://203.0.113.9:8443/p", "http://LOCALHOST.evil/x"}) {
        SCOPED_TRACE(address);
        Handlers h;
        client().get(address, {}, h.ok(), h.fail());
        Outcome outcome = await(h);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_EQ(outcome.error.domain, platform::kHttpErrorDomain);
        EXPECT_EQ(outcome.error.code, -1);
    }
    loop().runUntilIdle();
    EXPECT_EQ(refusals.lines, (std::vector<std::string>{
                                  "GET http://example.com/a.png (host not in the settings)",
                                  "GET https://203.0.113.9:8443/p (host not in the settings)",
                                  "GET http://LOCALHOST.evil/x (host not in the settings)",
                              }));
    EXPECT_TRUE(HttpClient::isAllowedHost(url("ashx/a.ashx")));
    EXPECT_EQ(client().inFlightCount(), 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheSettingsHosts) {
    Refusals refusals;
    Reply inside{302, ""};
    inside.headers["Location"] = url("ashx/b.ashx?action=landed");
    server().setReply("/ashx/a.ashx", "inside", inside);
    server().setReply("/ashx/b.ashx", "landed", R"({"code":"200"})");
    Reply outside{302, ""};
    outside.headers["Location"] = "http://example.com/steal?key=1";
    server().setReply("/ashx/a.ashx", "outside", outside);

    Handlers followed;
    client().postForm(url("ashx/a.ashx?action=inside"), {{"pwd", "x"}}, followed.ok(), followed.fail());
    Outcome landed = await(followed);
    EXPECT_TRUE(landed.succeeded);
    EXPECT_EQ(landed.response.body, R"({"code":"200"})");
    ASSERT_EQ(server().requestCount(), 2u);
    EXPECT_EQ(server().requests()[1].method, "GET") << "a 302 after a POST goes on as a GET";

    Handlers refused;
    client().get(url("ashx/a.ashx?action=outside"), {}, refused.ok(), refused.fail());
    Outcome stopped = await(refused);
    EXPECT_FALSE(stopped.succeeded);
    EXPECT_EQ(stopped.error.code, -1);
    loop().runUntilIdle();
    EXPECT_EQ(refusals.lines,
              (std::vector<std::string>{"GET http://example.com/steal?key=1 (host not in the settings)"}));
    EXPECT_EQ(server().requestCount(), 3u);
}

TEST_F(HttpClientTest, RedirectsStayOnTheRequestsSchemeHostAndPort) {
    // Another server of the same host on another port: the host is in the settings, the origin is not.
    sampleserver::ServerOptions options;
    options.keepAlive = false;
    sampleserver::SampleServer other(options);
    ASSERT_TRUE(other.start());
    other.setReply("/ashx/b.ashx", "landed", R"({"code":"200"})");
    const std::string port = std::to_string(server().port());
    const struct {
        const char* action;
        long status;
        std::string location;
    } elsewhere[] = {
        {"port", 307, other.baseUrl() + "/ashx/b.ashx?action=landed"},
        {"port308", 308, other.baseUrl() + "/ashx/b.ashx?action=landed"},
        {"port302", 302, other.baseUrl() + "/ashx/b.ashx?action=landed"},
        {"scheme", 307, "https://127.0.0.1:" + port + "/ashx/b.ashx?action=landed"},
        {"host", 307, "http://localhost:" + port + "/ashx/b.ashx?action=landed"},
    };
    Settings::shared().set(Settings::kReachabilityHost,
                           "http://localhost");  // "localhost" is a settings host
    Refusals refusals;
    for (const auto& c : elsewhere) {
        SCOPED_TRACE(c.action);
        Reply away{static_cast<int>(c.status), ""};
        away.headers["Location"] = c.location;
        server().setReply("/ashx/a.ashx", c.action, away);
        Handlers h;
        client().postForm(url(std::string("ashx/a.ashx?action=") + c.action), {{"pwd", "secret-1"}}, h.ok(),
                          h.fail());
        Outcome outcome = await(h);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.error.code, -1);
        loop().runUntilIdle();
        ASSERT_FALSE(refusals.lines.empty());
        EXPECT_EQ(refusals.lines.back(), "POST " + c.location + " (redirect to another origin)");
    }
    EXPECT_EQ(other.requestCount(), 0u) << "no request, and no form body, went to the other port";
    EXPECT_EQ(server().requestsTo("/ashx/b.ashx", "landed").size(), 0u);

    // Within the origin a 307 keeps the method and the body.
    server().setReply("/ashx/b.ashx", "landed", R"({"code":"200"})");
    Reply same{307, ""};
    same.headers["Location"] = url("ashx/b.ashx?action=landed");
    server().setReply("/ashx/a.ashx", "same", same);
    Handlers h;
    client().postForm(url("ashx/a.ashx?action=same"), {{"pwd", "secret-1"}}, h.ok(), h.fail());
    ASSERT_TRUE(await(h).succeeded);
    auto landed = server().requestsTo("/ashx/b.ashx", "landed");
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].method, "POST");
    EXPECT_EQ(landed[0].param("pwd"), std::optional<std::string>("secret-1"));
}

TEST_F(HttpClientTest, AtMostFiveRedirectsAreFollowed) {
    // hop0 → hop1 → … → hopN answers 200.
    auto chain = [&](int hops) {
        server().clearReplies();
        for (int i = 0; i < hops; ++i) {
            Reply hop{302, ""};
            hop.headers["Location"] = url("ashx/r.ashx?action=hop" + std::to_string(i + 1));
            server().setReply("/ashx/r.ashx", "hop" + std::to_string(i), hop);
        }
        server().setReply("/ashx/r.ashx", "hop" + std::to_string(hops), R"({"code":"200"})");
        server().clearRequests();
        return get(url("ashx/r.ashx?action=hop0"));
    };
    Outcome five = chain(HttpClient::kMaxRedirects);
    EXPECT_TRUE(five.succeeded) << five.error.description;
    EXPECT_EQ(server().requestCount(), 6u);

    Outcome six = chain(HttpClient::kMaxRedirects + 1);
    EXPECT_FALSE(six.succeeded);
    EXPECT_EQ(six.error.code, 302) << "the redirect not followed stands as the reply's status";
    EXPECT_EQ(server().requestCount(), 6u);
}

// A redirect that ends while more transfers ended before it than the client keeps handles for: its
// location is still read whole and followed (the handle is not read once it has gone back).
TEST_F(HttpClientTest, ARedirectIsFollowedAfterManyOtherRepliesEnded) {
    constexpr size_t kOthers = 20;
    Settings::shared().set(Settings::kMaxConnectionsPerHost, std::to_string(kOthers + 1));
    Reply hop{302, ""};
    hop.headers["Location"] = url("ashx/r.ashx?action=landed");
    server().setReply("/ashx/r.ashx", "hop", hop);
    server().setReply("/ashx/r.ashx", "landed", R"({"code":"200"})");
    const size_t first = holdFromHere();
    Handlers redirected;
    client().get(url("ashx/r.ashx?action=hop"), {}, redirected.ok(), redirected.fail());
    ASSERT_TRUE(server().waitForHeld(first + 1));
    std::vector<Handlers> others(kOthers);
    for (size_t i = 0; i < kOthers; ++i)
        client().get(url("ashx/a.ashx?action=other&n=" + std::to_string(i)), {}, others[i].ok(),
                     others[i].fail());
    ASSERT_TRUE(server().waitForHeld(first + 1 + kOthers));
    for (size_t i = 0; i < kOthers; ++i) server().release(first + 1 + i);
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(others.begin(), others.end(),
                           [](const Handlers& h) { return h.outcome->calls > 0; });
    }));
    server().holdReplies(false);
    const Outcome landed = await(redirected);
    EXPECT_TRUE(landed.succeeded) << landed.error.description;
    EXPECT_EQ(landed.response.body, R"({"code":"200"})");
}

TEST_F(HttpClientTest, AReplyBodyOverTheCapFailsAsATransferError) {
    EXPECT_EQ(client().maxReplyBytes(), 32u * 1024 * 1024);
    // A small cap keeps the test fast; the check is the same at any size.
    constexpr size_t kCap = 64 * 1024;
    client().setMaxReplyBytes(kCap);
    server().setReply("/ashx/big.ashx", "at", Reply{200, randomBytes(kCap, 7), "application/octet-stream"});
    server().setReply("/ashx/big.ashx", "over",
                      Reply{200, randomBytes(kCap + 1, 8), "application/octet-stream"});
    Outcome at = get(url("ashx/big.ashx?action=at"));
    Outcome over = get(url("ashx/big.ashx?action=over"));
    client().setMaxReplyBytes(0);
    EXPECT_TRUE(at.succeeded) << at.error.description;
    EXPECT_EQ(at.response.body.size(), kCap);
    EXPECT_FALSE(over.succeeded);
    EXPECT_EQ(over.error.domain, platform::kHttpErrorDomain);
    EXPECT_EQ(over.error.code, -1) << "a transfer error, not a status";
    EXPECT_EQ(client().maxReplyBytes(), HttpClient::kDefaultMaxReplyBytes);
    EXPECT_EQ(client().inFlightCount(), 0);
}

TEST_F(HttpClientTest, OfflineRequestsFailAtOnceWithoutReachingTheServer) {
    Refusals refusals;
    client().setOffline(true);
    Handlers h;
    client().postForm(url("ashx/a.ashx?action=list"), {}, h.ok(), h.fail());
    Outcome outcome = await(h);
    client().setOffline(false);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error.code, -1);
    EXPECT_EQ(server().requestCount(), 0u);
    loop().runUntilIdle();
    ASSERT_EQ(refusals.lines.size(), 1u);
    EXPECT_NE(refusals.lines[0].find("(offline)"), std::string::npos);

    Outcome back = get(url("ashx/a.ashx?action=list"));
    EXPECT_TRUE(back.succeeded) << "online again";
}

TEST_F(HttpClientTest, InFlightCountsRequestsUntilTheirHandlersRunOrAreCancelled) {
    server().holdReplies(true);
    Handlers answered, cancelled;
    client().get(url("ashx/a.ashx?action=one"), {}, answered.ok(), answered.fail());
    auto handle = client().get(url("ashx/a.ashx?action=two"), {}, cancelled.ok(), cancelled.fail());
    EXPECT_EQ(client().inFlightCount(), 2);
    ASSERT_TRUE(server().waitForHeld(2));
    handle->cancel();
    EXPECT_EQ(client().inFlightCount(), 1);
    server().releaseAll();
    ASSERT_TRUE(runUntil([&] { return answered.outcome->calls > 0; }));
    EXPECT_EQ(client().inFlightCount(), 0);
    server().holdReplies(false);
}

// Replies held for a long while (a slow server, the runner's hold) cost nothing while other requests
// come and go: the client looks at the transfers that moved, never at each waiting one.
TEST_F(HttpClientTest, HeldRepliesCostNothingWhileOtherRequestsComeAndGo) {
    constexpr size_t kHeld = 200;
    constexpr size_t kQuick = 20;
    // Every one of them on a connection of its own, held at the server.
    Settings::shared().set(Settings::kMaxConnectionsPerHost, std::to_string(kHeld + kQuick));
    server().holdReplies(true);
    std::vector<Handlers> held(kHeld);
    for (size_t i = 0; i < kHeld; ++i)
        client().get(url("ashx/a.ashx?action=held&n=" + std::to_string(i)), {}, held[i].ok(), held[i].fail());
    ASSERT_TRUE(server().waitForHeld(kHeld));

    const uint64_t before = HttpClient::progressLooks();
    for (size_t q = 0; q < kQuick; ++q) {
        Handlers quick;
        client().get(url("ashx/a.ashx?action=list"), {}, quick.ok(), quick.fail());
        ASSERT_TRUE(server().waitForHeld(kHeld + q + 1));
        server().release(kHeld + q);
        EXPECT_TRUE(await(quick).succeeded);
    }
    const uint64_t looks = HttpClient::progressLooks() - before;
    // A quick request's own transfer is looked at a few times on its way; a look at every held one
    // each time would be thousands.
    EXPECT_LT(looks, kQuick * 40) << looks << " progress reports looked at for " << kQuick << " requests";

    server().holdReplies(false);
    EXPECT_TRUE(runUntil([&] {
        return std::all_of(held.begin(), held.end(), [](const Handlers& h) { return h.outcome->calls > 0; });
    }));
}

// A server gets at most its number of connections at once; the requests beyond wait at the client in
// the order they were made, each taking the connection the next ended request frees. One stopped
// while it waits never goes out; another server is not held up by a busy one.
TEST_F(HttpClientTest, RequestsBeyondAServersConnectionsWaitTheirTurnInOrder) {
    constexpr size_t kCap = 2, kCount = 6, kCancelled = 3;
    Settings::shared().set(Settings::kMaxConnectionsPerHost, std::to_string(kCap));
    const size_t first = holdFromHere();
    std::vector<Handlers> handlers(kCount);
    std::vector<std::shared_ptr<platform::HttpRequestHandle>> handles;
    for (size_t i = 0; i < kCount; ++i)
        handles.push_back(client().get(url("ashx/a.ashx?action=turn&n=" + std::to_string(i)), {},
                                       handlers[i].ok(), handlers[i].fail()));
    ASSERT_TRUE(
        runUntil([&] { return client().waitingForConnectionCount() == static_cast<long>(kCount - kCap); }));
    ASSERT_TRUE(server().waitForHeld(first + kCap));
    EXPECT_EQ(server().heldCount(), first + kCap);
    handles[kCancelled]->cancel();

    // Another server of the same host: its own connections, answered while this one's are taken.
    sampleserver::ServerOptions options;
    options.keepAlive = false;
    sampleserver::SampleServer other(options);
    ASSERT_TRUE(other.start());
    other.setReply("/ashx/o.ashx", "other", R"({"code":"200"})");
    const Outcome elsewhere = get(other.baseUrl() + "/ashx/o.ashx?action=other");
    EXPECT_TRUE(elsewhere.succeeded) << elsewhere.error.description;
    EXPECT_EQ(server().heldCount(), first + kCap);

    // Each reply let go gives its connection to the next request in line, which comes in before the
    // next is let go.
    const size_t lastHeld = first + kCount - 2;
    for (size_t held = first; held <= lastHeld; ++held) {
        server().release(held);
        const bool oneWaits = held + kCap <= lastHeld;
        ASSERT_TRUE(!oneWaits || server().waitForHeld(held + kCap + 1));
    }
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(handlers.begin(), handlers.end(), [&](const Handlers& h) {
            return &h == &handlers[kCancelled] || h.outcome->calls > 0;
        });
    }));
    std::vector<std::string> arrived;
    for (const auto& request : server().requests())
        if (request.action == "turn") arrived.push_back(request.param("n").value_or("?"));
    // The first two went out together, each on its own connection, and may come in either order.
    ASSERT_EQ(arrived.size(), kCount - 1);
    std::sort(arrived.begin(), arrived.begin() + kCap);
    EXPECT_EQ(arrived, (std::vector<std::string>{"0", "1", "2", "4", "5"}));
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(handlers[i].outcome->succeeded, i != kCancelled) << i;
    EXPECT_EQ(handlers[kCancelled].outcome->calls, 0);
    EXPECT_EQ(client().waitingForConnectionCount(), 0);
}

// A request waiting for a connection is not cut by the timeout however long it waits: the timeout
// counts from when it has its connection.
TEST_F(HttpClientTest, ARequestWaitingForAConnectionTimesOutOnlyFromWhenItHasOne) {
    Settings::shared().set(Settings::kMaxConnectionsPerHost, "1");
    const double saved = client().timeout();
    client().setTimeout(60);
    const size_t first = holdFromHere();
    Handlers ahead, behind;
    client().get(url("ashx/a.ashx?action=ahead"), {}, ahead.ok(), ahead.fail());
    client().get(url("ashx/a.ashx?action=behind"), {}, behind.ok(), behind.fail());
    client().setTimeout(saved);
    ASSERT_TRUE(server().waitForHeld(first + 1));
    ASSERT_TRUE(runUntil([&] { return client().waitingForConnectionCount() == 1; }));
    advance(50);
    server().release(first);
    EXPECT_TRUE(await(ahead).succeeded);
    ASSERT_TRUE(server().waitForHeld(first + 2));
    // 100 s since it was made, 50 since it went out: still awaited.
    advance(50);
    EXPECT_EQ(behind.outcome->calls, 0);
    advance(10);
    ASSERT_EQ(behind.outcome->calls, 1);
    EXPECT_EQ(behind.outcome->error.description, "Timeout was reached");
}

// However the request on a server's one connection ends (answered, cancelled, stopped by its owner,
// timed out), the next in line takes the connection; one cancelled while in line never goes out.
TEST_F(HttpClientTest, HoweverTheRequestOnAConnectionEndsTheNextInLineTakesIt) {
    enum class End { answered, cancelled, stopped, timedOut };
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"answered", End::answered},
        {"cancelled", End::cancelled},
        {"stopped", End::stopped},
        {"timed out", End::timedOut},
    };
    Settings::shared().set(Settings::kMaxConnectionsPerHost, "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t first = holdFromHere();
        server().clearRequests();
        Handlers head, inLine, next;
        auto headHandle = client().get(url("ashx/a.ashx?action=head"), {}, head.ok(), head.fail());
        auto inLineHandle = client().get(url("ashx/a.ashx?action=cut"), {}, inLine.ok(), inLine.fail());
        client().get(url("ashx/a.ashx?action=next"), {}, next.ok(), next.fail());
        ASSERT_TRUE(server().waitForHeld(first + 1));
        ASSERT_TRUE(runUntil([&] { return client().waitingForConnectionCount() == 2; }));
        inLineHandle->cancel();
        switch (c.end) {
            case End::answered:
                server().release(first);
                break;
            case End::cancelled:
                headHandle->cancel();
                break;
            case End::stopped:
                headHandle->stop(Error("test", 1, "stopped by its owner"));
                break;
            case End::timedOut:
                advance(client().timeout());
                break;
        }
        ASSERT_TRUE(server().waitForHeld(first + 2)) << "the next in line went out";
        server().release(first + 1);
        ASSERT_TRUE(runUntil([&] { return next.outcome->calls > 0; }));
        EXPECT_TRUE(next.outcome->succeeded) << next.outcome->error.description;
        EXPECT_EQ(head.outcome->calls, c.end == End::cancelled ? 0 : 1);
        EXPECT_EQ(head.outcome->succeeded, c.end == End::answered);
        EXPECT_EQ(inLine.outcome->calls, 0);
        settle();
        EXPECT_EQ(client().waitingForConnectionCount(), 0);
        EXPECT_EQ(client().inFlightCount(), 0);
        std::vector<std::string> arrived;
        for (const auto& request : server().requests()) arrived.push_back(request.action);
        EXPECT_EQ(arrived, (std::vector<std::string>{"head", "next"}));
    }
}

// A redirect followed keeps the connection its request held: on a server's one connection the
// request behind it waits until the redirect has landed, and the redirect is followed from a handle
// read before it went back, with the pool of idle handles full.
TEST_F(HttpClientTest, ARedirectKeepsItsConnectionAndTheRequestBehindWaitsForItsLanding) {
    Settings::shared().set(Settings::kMaxConnectionsPerHost, "1");
    // Fill the pool of idle handles: many requests to servers of their own end before the redirect.
    std::vector<std::unique_ptr<sampleserver::SampleServer>> others;
    std::vector<Handlers> filling(20);
    for (size_t i = 0; i < filling.size(); ++i) {
        sampleserver::ServerOptions options;
        options.keepAlive = false;
        others.push_back(std::make_unique<sampleserver::SampleServer>(options));
        ASSERT_TRUE(others.back()->start());
        others.back()->setReply("/ashx/o.ashx", "fill", R"({"code":"200"})");
        others.back()->holdReplies(true);
    }
    Reply hop{302, ""};
    hop.headers["Location"] = url("ashx/r.ashx?action=landed");
    server().setReply("/ashx/r.ashx", "hop", hop);
    server().setReply("/ashx/r.ashx", "landed", R"({"code":"landed"})");
    server().setReply("/ashx/r.ashx", "behind", R"({"code":"behind"})");
    const size_t first = holdFromHere();
    Handlers redirected, behind;
    client().get(url("ashx/r.ashx?action=hop"), {}, redirected.ok(), redirected.fail());
    client().get(url("ashx/r.ashx?action=behind"), {}, behind.ok(), behind.fail());
    ASSERT_TRUE(server().waitForHeld(first + 1));
    for (size_t i = 0; i < filling.size(); ++i)
        client().get(others[i]->baseUrl() + "/ashx/o.ashx?action=fill", {}, filling[i].ok(),
                     filling[i].fail());
    for (auto& other : others) ASSERT_TRUE(other->waitForHeld(1));
    for (auto& other : others) other->holdReplies(false);
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(filling.begin(), filling.end(),
                           [](const Handlers& h) { return h.outcome->calls > 0; });
    }));
    server().release(first);
    ASSERT_TRUE(server().waitForHeld(first + 2));
    EXPECT_EQ(client().waitingForConnectionCount(), 1) << "the request behind still waits";
    server().release(first + 1);
    const Outcome landed = await(redirected);
    EXPECT_TRUE(landed.succeeded) << landed.error.description;
    EXPECT_EQ(landed.response.body, R"({"code":"landed"})");
    ASSERT_TRUE(server().waitForHeld(first + 3));
    server().release(first + 2);
    EXPECT_TRUE(await(behind).succeeded);
    std::vector<std::string> arrived;
    for (const auto& request : server().requests())
        if (request.route == "/ashx/r.ashx") arrived.push_back(request.action);
    EXPECT_EQ(arrived, (std::vector<std::string>{"hop", "landed", "behind"}));
}

// A redirect to another server is not followed: the request fails, nothing reaches the other server,
// and the connection it held goes to the next request in its own server's line.
TEST_F(HttpClientTest, ARedirectToAnotherServerFailsAndFreesItsConnection) {
    Settings::shared().set(Settings::kMaxConnectionsPerHost, "1");
    sampleserver::ServerOptions options;
    options.keepAlive = false;
    sampleserver::SampleServer other(options);
    ASSERT_TRUE(other.start());
    other.setReply("/ashx/o.ashx", "landed", R"({"code":"other"})");
    Reply hop{302, ""};
    hop.headers["Location"] = other.baseUrl() + "/ashx/o.ashx?action=landed";
    server().setReply("/ashx/r.ashx", "hop", hop);
    server().setReply("/ashx/r.ashx", "behind", R"({"code":"behind"})");
    Handlers redirected, behind;
    client().get(url("ashx/r.ashx?action=hop"), {}, redirected.ok(), redirected.fail());
    client().get(url("ashx/r.ashx?action=behind"), {}, behind.ok(), behind.fail());
    const Outcome hopped = await(redirected);
    EXPECT_FALSE(hopped.succeeded);
    const Outcome after = await(behind);
    EXPECT_TRUE(after.succeeded) << after.error.description;
    EXPECT_EQ(after.response.body, R"({"code":"behind"})");
    settle();
    EXPECT_EQ(other.requestCount(), 0u);
    EXPECT_EQ(client().waitingForConnectionCount(), 0);
}

TEST_F(HttpClientTest, RawBytesAndHeadersReachTheCaller) {
    std::string bytes = std::string("not json\0\xff\xfe", 12);
    server().setReply("/ashx/raw.ashx", "bytes", Reply{200, bytes, "application/octet-stream"});
    Outcome outcome = get(url("ashx/raw.ashx?action=bytes"));
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.response.body, bytes);
    EXPECT_EQ(outcome.response.headers.at("content-type"), "application/octet-stream");
    EXPECT_EQ(outcome.response.headers.at("content-length"), "12");
}

TEST_F(HttpClientTest, CompletionsFollowTheOrderRepliesArrive) {
    server().setReply("/ashx/a.ashx", "first", R"({"n":1})");
    server().setReply("/ashx/a.ashx", "second", R"({"n":2})");
    server().holdReplies(true);
    std::vector<std::string> order;
    client().get(
        url("ashx/a.ashx"), {{"action", "first"}}, [&](const HttpResponse&) { order.push_back("first"); },
        [&](const Error&) { order.push_back("first failed"); });
    ASSERT_TRUE(server().waitForHeld(1));
    client().get(
        url("ashx/a.ashx"), {{"action", "second"}}, [&](const HttpResponse&) { order.push_back("second"); },
        [&](const Error&) { order.push_back("second failed"); });
    ASSERT_TRUE(server().waitForHeld(2));

    server().release(1);
    ASSERT_TRUE(runUntil([&] { return !order.empty(); }));
    EXPECT_EQ(order, std::vector<std::string>{"second"});
    server().release(0);
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

TEST_F(HttpClientTest, ManyRequestsAtOnceEachGetTheirOwnReply) {
    constexpr int kCount = 24;
    for (int i = 0; i < kCount; ++i)
        server().setReplyWhen("/ashx/list.ashx", "page", "page", std::to_string(i),
                              Reply{200, "page " + std::to_string(i)});
    std::vector<Handlers> handlers(kCount);
    for (int i = 0; i < kCount; ++i)
        client().get(url("ashx/list.ashx"), {{"action", "page"}, {"page", std::to_string(i)}},
                     handlers[i].ok(), handlers[i].fail());
    ASSERT_TRUE(runUntil([&] {
        for (auto& h : handlers)
            if (h.outcome->calls == 0) return false;
        return true;
    }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(handlers[i].outcome->calls, 1);
        EXPECT_EQ(handlers[i].outcome->response.body, "page " + std::to_string(i));
    }
}

TEST_F(HttpClientTest, CancelledRequestCallsNoHandler) {
    server().holdReplies(true);
    Handlers inFlight;
    auto handle = client().get(url("ashx/a.ashx?action=slow"), {}, inFlight.ok(), inFlight.fail());
    ASSERT_TRUE(server().waitForHeld(1));
    handle->cancel();
    server().holdReplies(false);

    // Cancelled after its reply came back but before the main loop delivered it: the loop does not
    // run here, so the reply waits in the main queue.
    loop().runUntilIdle();
    Handlers answered;
    auto answeredHandle = client().get(url("ashx/a.ashx?action=quick"), {}, answered.ok(), answered.fail());
    ASSERT_TRUE(loop().waitForQueuedTasks(1));
    answeredHandle->cancel();

    // A later request completing shows the loop ran past both replies.
    Outcome barrier = get(url("ashx/a.ashx?action=barrier"));
    ASSERT_TRUE(barrier.succeeded);
    loop().runUntilIdle();
    EXPECT_EQ(inFlight.outcome->calls, 0);
    EXPECT_EQ(answered.outcome->calls, 0);
    handle->cancel();  // cancelling again is harmless
}

TEST_F(HttpClientTest, CancelAllDropsEveryRequestNotYetAnsweredAndReleasesItsHandlersAtOnce) {
    Handlers done;
    client().get(url("ashx/a.ashx?action=done"), {}, done.ok(), done.fail());
    ASSERT_EQ(await(done).calls, 1);

    server().holdReplies(true);
    Handlers held, queued;
    auto heldHandle = client().get(url("ashx/a.ashx?action=held"), {}, held.ok(), held.fail());
    client().get(url("ashx/a.ashx?action=queued"), {}, queued.ok(), queued.fail());
    ASSERT_TRUE(server().waitForHeld(2));
    // The second reply comes back and waits in the main queue; the first is still at the server.
    server().release(1);
    ASSERT_TRUE(loop().waitForQueuedTasks(1));
    EXPECT_EQ(client().inFlightCount(), 2);

    client().cancelAll();
    EXPECT_EQ(client().inFlightCount(), 0);
    // Each request's handlers (and what they hold) went with the call, not when the loop runs.
    EXPECT_EQ(held.outcome.use_count(), 1);
    EXPECT_EQ(queued.outcome.use_count(), 1);
    heldHandle->cancel();  // its own cancel after the client's: nothing more to do
    server().releaseAll();
    server().holdReplies(false);

    // A request after it goes through, and once its reply came no dropped one has run.
    Outcome after = get(url("ashx/a.ashx?action=after"));
    EXPECT_TRUE(after.succeeded);
    loop().runUntilIdle();
    EXPECT_EQ(held.outcome->calls, 0);
    EXPECT_EQ(queued.outcome->calls, 0);
    EXPECT_EQ(done.outcome->calls, 1);
    EXPECT_EQ(client().inFlightCount(), 0);
}

// The timeout counts seconds of the main loop's clock: a manual clock that stands still (a test, the
// runner's script) lets a reply take any real time, and moving it on ends the request as timed out.
TEST_F(HttpClientTest, TheTimeoutRunsOnTheLoopsClockNotInRealTime) {
    const double saved = client().timeout();
    // Slower in real time than the timeout once let go, and the other one held for longer still.
    server().setReply("/ashx/slow.ashx", "wait", Reply{200, "{}", "application/json", 0.3});
    const size_t first = holdFromHere();
    client().setTimeout(0.05);
    Handlers held, slow;
    client().get(url("ashx/a.ashx?action=held"), {}, held.ok(), held.fail());
    client().get(url("ashx/slow.ashx?action=wait"), {}, slow.ok(), slow.fail());
    client().setTimeout(saved);
    ASSERT_TRUE(server().waitForHeld(first + 2));
    size_t slowIndex = first, heldIndex = first;
    for (const auto& request : server().requests())
        if (request.heldIndex) (request.action == "wait" ? slowIndex : heldIndex) = *request.heldIndex;

    server().release(slowIndex);
    const Outcome slowOutcome = await(slow);
    EXPECT_TRUE(slowOutcome.succeeded) << slowOutcome.error.description;
    // More real time than the timeout has passed; the held reply is still awaited.
    loop().runUntilIdle();
    EXPECT_EQ(held.outcome->calls, 0);
    EXPECT_TRUE(server().isWaiting(heldIndex));
    server().release(heldIndex);
    const Outcome heldOutcome = await(held);
    EXPECT_TRUE(heldOutcome.succeeded) << heldOutcome.error.description;
}

TEST_F(HttpClientTest, TheClockReachingTheTimeoutEndsAHeldRequestAndItsConnection) {
    const double saved = client().timeout();
    client().setTimeout(30);
    const size_t first = holdFromHere();
    Handlers h;
    client().get(url("ashx/a.ashx?action=held"), {}, h.ok(), h.fail());
    client().setTimeout(saved);
    ASSERT_TRUE(server().waitForHeld(first + 1));
    advance(29.9);
    EXPECT_EQ(h.outcome->calls, 0);
    advance(0.1);
    // Failed at once as the clock got there, as a transport error.
    ASSERT_EQ(h.outcome->calls, 1);
    EXPECT_FALSE(h.outcome->succeeded);
    EXPECT_EQ(h.outcome->error.code, -1);
    EXPECT_EQ(client().inFlightCount(), 0);
    // The client gave up: the server counts it as waiting no more.
    EXPECT_TRUE(runUntil([&] { return server().waitingCount() == 0; }));
    server().releaseAll();
    loop().runUntilIdle();
    EXPECT_EQ(h.outcome->calls, 1);
}

// A slow link (a mobile link in the fields): a reply whose bytes keep coming is awaited however long
// it takes in all, and one whose bytes stop fails once nothing has moved for the timeout, counted from
// its last byte, as a timeout.
TEST_F(HttpClientTest, AReplyIsCutOnlyWhenNothingHasMovedForTheTimeout) {
    constexpr size_t kStep = 50 * 1024, kSteps = 4;
    const std::string picture = randomBytes(kStep * (kSteps + 1), 7);
    const double saved = client().timeout();
    client().setTimeout(60);
    for (const bool stalls : {false, true}) {
        SCOPED_TRACE(stalls ? "stalls" : "keeps moving");
        testsupport::ThrottledServer link;
        link.setReplyBody(picture);
        Handlers h;
        auto handle = client().get(link.url("/big.png"), {}, h.ok(), h.fail());
        // Bytes every 50 s: 200 s in all by the last step, past the timeout three times over.
        for (size_t step = 1; step <= kSteps; ++step) {
            link.grant(kStep);
            ASSERT_TRUE(runUntil([&] { return handle->bodySoFar().size() >= step * kStep; }));
            advance(50);
            ASSERT_EQ(h.outcome->calls, 0) << "cut at step " << step;
        }
        if (!stalls) {
            link.grant(kStep);
            const Outcome done = await(h);
            ASSERT_TRUE(done.succeeded) << done.error.description;
            EXPECT_EQ(done.response.body, picture);
            continue;
        }
        // Nothing moves from here on: it fails 60 s after its last byte came, and says so.
        advance(9.9);
        EXPECT_EQ(h.outcome->calls, 0);
        advance(0.1);
        ASSERT_EQ(h.outcome->calls, 1);
        EXPECT_FALSE(h.outcome->succeeded);
        EXPECT_EQ(h.outcome->error.code, -1);
        EXPECT_EQ(h.outcome->error.description, "Timeout was reached");
        EXPECT_EQ(client().inFlightCount(), 0);
    }
    client().setTimeout(saved);
}

// The reply's head moves as its body does, byte by byte: a server that sends its status line and
// headers a byte every 50 s is awaited, and one that stops inside its head fails once nothing has moved
// for the timeout, counted from the last byte.
TEST_F(HttpClientTest, EveryByteOfAReplysHeadCountsAsMoving) {
    constexpr size_t kSteps = 24;  // into the second header line, none of it complete
    const double saved = client().timeout();
    client().setTimeout(60);
    for (const bool stalls : {false, true}) {
        SCOPED_TRACE(stalls ? "stalls" : "keeps moving");
        testsupport::ThrottledServer link;
        link.setHeadThrottled(true);
        link.setReplyBody(R"({"code":200})");
        Handlers h;
        auto handle = client().get(link.url("/slow-head"), {}, h.ok(), h.fail());
        for (size_t step = 1; step <= kSteps; ++step) {
            link.grant(1);
            ASSERT_TRUE(link.waitForMoved(step));
            ASSERT_TRUE(runUntil([&] { return handle->lastMovedAt() == loop().uptime(); }))
                << "byte " << step << " not seen";
            advance(50);
            ASSERT_EQ(h.outcome->calls, 0) << "cut at byte " << step;
        }
        if (!stalls) {
            link.grant(1 << 10);
            const Outcome done = await(h);
            ASSERT_TRUE(done.succeeded) << done.error.description;
            EXPECT_EQ(done.response.body, R"({"code":200})");
            continue;
        }
        advance(9.9);
        EXPECT_EQ(h.outcome->calls, 0);
        advance(0.1);
        ASSERT_EQ(h.outcome->calls, 1);
        EXPECT_EQ(h.outcome->error.description, "Timeout was reached");
    }
    client().setTimeout(saved);
}

// The same for an upload larger than any socket buffer, moving in steps that a socket buffer the
// system grows could take whole: it is not cut while its bytes keep going out, however long it takes in
// all; when the server stops reading, it fails once nothing has moved for the timeout.
TEST_F(HttpClientTest, AnUploadThatKeepsMovingIsNeverCut) {
    constexpr size_t kStep = 512u << 10;
    const size_t steps = testsupport::ThrottledServer::largestSocketBuffer() / kStep + 2;
    const std::string picture = randomBytes(kStep * steps + 1000, 9);
    const double saved = client().timeout();
    client().setTimeout(60);
    for (const bool stalls : {false, true}) {
        SCOPED_TRACE(stalls ? "stalls" : "keeps moving");
        testsupport::ThrottledServer link;
        Handlers h;
        client().postMultipart(link.url("/api/test/Upload.ashx?action=app1"), {},
                               {FilePart{"File", "test0.png", "image/png", picture}}, h.ok(), h.fail());
        // A step every 50 s, past the timeout many times over in all.
        for (size_t i = 1; i <= steps; ++i) {
            link.grant(kStep);
            ASSERT_TRUE(link.waitForMoved(i * kStep));
            advance(50);
            ASSERT_EQ(h.outcome->calls, 0) << "cut at step " << i;
        }
        if (!stalls) {
            link.grant(kStep);
            const Outcome done = await(h);
            ASSERT_TRUE(done.succeeded) << done.error.description;
            EXPECT_EQ(done.response.body, R"({"code":200,"datas":"/upload/slow.png"})");
            EXPECT_GT(link.moved(), picture.size());
            continue;
        }
        // The server reads no more: not cut within the timeout of the last step (50 s of it gone by now),
        // cut as a timeout after.
        advance(9);
        EXPECT_EQ(h.outcome->calls, 0);
        advance(61);
        ASSERT_EQ(h.outcome->calls, 1);
        EXPECT_FALSE(h.outcome->succeeded);
        EXPECT_EQ(h.outcome->error.description, "Timeout was reached");
    }
    client().setTimeout(saved);
}

// On the system clock, as the app runs: a reply coming at a slow link's pace takes three times the
// timeout and arrives whole (the timeout shortened, with the same rule, to keep the test short).
TEST_F(HttpClientTest, OnTheSystemClockASlowReplyOutlastsTheTimeout) {
    loop().useSystemClock();
    const std::string picture = randomBytes(150 * 1024, 11);
    testsupport::ThrottledServer link(100 * 1024);
    link.setReplyBody(picture);
    const double saved = client().timeout();
    client().setTimeout(0.5);
    Handlers h;
    client().get(link.url("/big.png"), {}, h.ok(), h.fail());
    client().setTimeout(saved);
    const Outcome done = await(h);
    ASSERT_TRUE(done.succeeded) << done.error.description;
    EXPECT_EQ(done.response.body, picture);
}

TEST_F(HttpClientTest, RequestStartedOnAnotherThreadCompletesOnMain) {
    Handlers h;
    std::thread starter([&] { client().get(url("ashx/a.ashx"), {{"action", "x"}}, h.ok(), h.fail()); });
    starter.join();
    Outcome outcome = await(h);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_TRUE(outcome.onMainThread);
}

}  // namespace
