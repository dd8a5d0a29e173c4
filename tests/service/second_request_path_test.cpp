// HttpService and the DataService model loader, over real HTTP, with the network state forced.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/net/reachability.h"
#include "service/data_service.h"
#include "service/http_service.h"
#include "service/second_path_models.h"
#include "tests/service/service_fixture.h"

namespace {

using platform::Json;
using Status = platform::Reachability::Status;

// Each test sets the state first (network status, login key, or the replies kept by the local
// server) and then sends requests through HttpService or the DataService loader. It checks what
// the callbacks got and, in many tests, what the server saw. Online callbacks arrive only while
// the loop is being run, so a test must wait with runUntil or one of the settle calls before it
// looks at results. load() packs that sequence for one request and one model. Tests that count
// callbacks or keep several requests in flight spell it out themselves.
class SecondRequestPathTest : public ServiceTest {
  protected:
    void TearDown() override {
        // The forced status lives in a shared object that outlasts the fixture, so leaving it set
        // would make later tests in the same process run offline. It is cleared even for tests
        // that never forced it.
        platform::Reachability::shared().clearForcedStatus();
        ServiceTest::TearDown();
    }
    void goOffline() { platform::Reachability::shared().forceStatus(Status::NotReachable); }

    // Runs a DataService load of Model against `reply` and returns the one response.
    template <class Model>
    std::pair<DataService::Result, std::optional<platform::Error>> load(const std::string& path,
                                                                        const Json& reply) {
        // The reply is stored under the path and the action "list", so the request below must
        // carry that same action to receive it.
        server().setReply(path, "list", reply.dump());
        // The optional tells "not called yet" from "called with nothing", since no result and no
        // error together is a legitimate answer.
        std::optional<std::pair<DataService::Result, std::optional<platform::Error>>> got;
        // A second call would overwrite the first, so load() cannot show how often the block ran.
        // The block writes to a local by reference, which is why the wait has to come before the
        // return.
        DataService::getWithUrl_param_modelClass_responseBlock<Model>(
            ReplyOwner::signIn, url(path), {{"action", "list"}},
            [&](const auto& result, const auto& error) { got.emplace(result, error); });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        // If the wait ran out, the failure is already recorded. A default pair is returned so that
        // the caller can still unpack it, instead of an empty optional being dereferenced.
        return got.value_or(std::pair<DataService::Result, std::optional<platform::Error>>{});
    }
};

}  // namespace

// Offline, a request ends by calling success with no reply and then failure with no error, in that
// order. Two requests therefore leave four entries.
TEST_F(SecondRequestPathTest, OfflineGetAndPostSendNothingAndCallBothBlocksBeforeReturning) {
    goOffline();
    EXPECT_FALSE(HttpService::checkNetworkStatus());
    std::vector<std::string> calls;
    HttpService::getRequest_params_success_failure(
        ReplyOwner::signIn, url("/api/pub/user/userfav.ashx"), {{"action", "ufavcrop"}},
        [&](const auto& reply) { calls.push_back(reply ? "success:reply" : "success:nil"); },
        [&](const auto& error) { calls.push_back(error ? "failure:error" : "failure:nil"); });
    HttpService::postRequest_params_success_failure(
        ReplyOwner::signIn, url("/api/pub/user/userfav.ashx?action=addfavcrop"), {{"cropid", "3"}},
        [&](const auto& reply) { calls.push_back(reply ? "success:reply" : "success:nil"); },
        [&](const auto& error) { calls.push_back(error ? "failure:error" : "failure:nil"); });
    // The loop has not been run since the requests were made, so a full list here shows that the
    // blocks ran inside the calls themselves.
    EXPECT_EQ(calls, (std::vector<std::string>{"success:nil", "failure:nil", "success:nil", "failure:nil"}));
    // Gives a request that was queued by mistake the time to reach the server. Without this, a
    // count of zero would prove little.
    settle();
    EXPECT_EQ(server().requestCount(), 0u);
}

// The loader turns the two offline calls into two answers: first an empty list, then no result at
// all, both without an error. load() would keep only the second, so the calls are collected here.
TEST_F(SecondRequestPathTest, OfflineLoaderAnswersAnEmptyListThenNothing) {
    goOffline();
    std::vector<std::pair<DataService::Result, std::optional<platform::Error>>> calls;
    DataService::getWithUrl_param_modelClass_responseBlock<CropListModel>(
        ReplyOwner::signIn, url("/api/pub/cropclass.ashx"), {{"action", "list"}},
        [&](const auto& result, const auto& error) { calls.emplace_back(result, error); });
    // Must stop the test on failure, because the lines below index both entries.
    ASSERT_EQ(calls.size(), 2u);
    // ASSERT rather than EXPECT, since std::get throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<DataService::Models>(calls[0].first));
    EXPECT_TRUE(std::get<DataService::Models>(calls[0].first).empty());
    EXPECT_FALSE(calls[0].second);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(calls[1].first));
    EXPECT_FALSE(calls[1].second);
    settle();  // done before looking for what must not have happened
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(SecondRequestPathTest, OnlineRepliesArriveDecodedAndAReplyThatIsNotJsonFails) {
    server().setReply("/api/pub/user/userfav.ashx", "ufavcrop", R"({"code":200,"datas":[{"CropID":1}]})");
    // The status is 200, so only the body, which does not parse as JSON, can send this request to
    // its failure block.
    server().setReply("/api/pub/crop.ashx", "list", {200, "<html>busy</html>", "text/html"});
    std::optional<Json> decoded;
    std::optional<platform::Error> decodeError;
    int calls = 0;
    // Both blocks count, even the one that should not run. A request that ends the wrong way still
    // completes the wait, and the check on the decoded reply then fails at once instead of after a
    // timeout.
    HttpService::getRequest_params_success_failure(
        ReplyOwner::signIn, url("/api/pub/user/userfav.ashx"), {{"action", "ufavcrop"}, {"key", "k"}},
        [&](const auto& reply) { decoded = reply, ++calls; }, [&](const auto&) { ++calls; });
    HttpService::getRequest_params_success_failure(
        ReplyOwner::signIn, url("/api/pub/crop.ashx"), {{"action", "list"}}, [&](const auto&) { ++calls; },
        [&](const auto& error) { decodeError = error, ++calls; });
    // The two replies may come in either order. Each has its own variable, and only the total is
    // waited for.
    ASSERT_TRUE(runUntil([&] { return calls == 2; }));
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["datas"][0]["CropID"], 1);
    ASSERT_TRUE(decodeError);
    EXPECT_EQ(decodeError->domain, HttpService::kDecodingErrorDomain);
    // Parameters other than the action must reach the server as well.
    EXPECT_EQ(server().requestsTo("/api/pub/user/userfav.ashx", "ufavcrop")[0].param("key"), "k");
}

// A "200" whose list is missing (null, absent, a text, an object) is no list, never an empty one:
// the models give no result, which their readers take as a failed read. An empty list is a list.
TEST_F(SecondRequestPathTest, AModelReplyWithoutItsListIsNoList) {
    // The field `list` says whether the body should give Models. Every body has code 200, so the
    // shape of "datas" alone decides.
    const struct {
        const char* body;
        bool list;
    } cases[] = {
        {R"({"code":200,"datas":[]})", true},
        {R"({"code":200,"datas":null})", false},
        {R"({"code":200})", false},
        {R"({"code":200,"datas":"无数据"})", false},
        {R"({"code":200,"datas":{"CropID":3}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Json reply = Json::parse(c.body);
        auto [followed, e1] = load<MainCropList>("/api/pub/user/userfav.ashx", reply);
        EXPECT_EQ(std::holds_alternative<DataService::Models>(followed), c.list);
        auto [classes, e2] = load<CropClassifyListModel>("/api/pub/crop.ashx", reply);
        EXPECT_EQ(std::holds_alternative<DataService::Models>(classes), c.list);
        Json types = reply;
        // PesticideScienceModel looks for its list one level deeper, at datas.ds, so the good case
        // becomes {"datas":{"ds":[]}}. The bad bodies go in unchanged; the last one is an object
        // without "ds".
        if (c.list) types["datas"] = {{"ds", Json::array()}};
        auto [pesticides, e3] = load<PesticideScienceModel>("/api/pub/pesticide.ashx", types);
        EXPECT_EQ(std::holds_alternative<DataService::Models>(pesticides), c.list);
    }
}

TEST_F(SecondRequestPathTest, CropModelsDecodeTheirNamesAndTheFollowedCropsTellARefusal) {
    // One row feeds all three models. It has the image under both spellings and the id both as a
    // number and as text, with equal values, so the expectations hold whichever key a model reads.
    const Json crops = {{"code", 200},
                        {"datas",
                         {{{"ID", 3},
                           {"Name", "%E7%95%AA%E8%8C%84"},
                           {"ParentID", 2},
                           {"ClassID", 2},
                           {"Imgurls", "crop/fq.png"},
                           {"CropID", "3"},
                           {"ImgUrls", "crop/fq.png"}}}}};

    auto [followed, e1] = load<MainCropList>("/api/pub/user/userfav.ashx", crops);
    auto mine = DataService::modelsAs<MainCropList>(followed);
    ASSERT_EQ(mine.size(), 1u);
    // The row holds the name percent-encoded; the model must hand out the decoded text.
    EXPECT_EQ(mine[0]->name, "番茄");
    EXPECT_EQ(mine[0]->cropId, "3");
    EXPECT_EQ(mine[0]->imageName, "crop/fq.png");

    auto [classes, e2] = load<CropListModel>("/api/pub/cropclass.ashx", crops);
    auto list = DataService::modelsAs<CropListModel>(classes);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "番茄");
    // CropListModel keeps its ids as integers, while MainCropList above keeps cropId as text.
    EXPECT_EQ(list[0]->cropId, 3);
    EXPECT_EQ(list[0]->parentId, 2);

    auto [ofClass, e3] = load<CropClassifyListModel>("/api/pub/crop.ashx", crops);
    auto classified = DataService::modelsAs<CropClassifyListModel>(ofClass);
    ASSERT_EQ(classified.size(), 1u);
    EXPECT_EQ(classified[0]->name, "番茄");
    EXPECT_EQ(classified[0]->classId, 2);
    EXPECT_EQ(classified[0]->Imgurls, "crop/fq.png");

    // The rows are the good ones from above, so only the code differs. The result then holds the
    // number -100 itself in place of the models, and the error stays empty because the HTTP
    // exchange succeeded.
    auto [refused, e4] =
        load<MainCropList>("/api/pub/user/userfav.ashx", {{"code", -100}, {"datas", crops["datas"]}});
    ASSERT_TRUE(std::holds_alternative<int64_t>(refused));
    EXPECT_EQ(std::get<int64_t>(refused), -100);
    EXPECT_FALSE(e4);
}

TEST_F(SecondRequestPathTest, ARefusedListIsTheRefusalWithTheServersReasonNeverAnEmptyList) {
    const Json rows = {{{"ID", 3}, {"Name", "番茄"}, {"title", "番茄晚疫病"}}};
    struct Case {
        Json reply;
        bool refused;
        const char* reason;
    };
    // The code may be text or a number: "200" passes just as 200 does, while "500" and -1 refuse.
    // The reason comes from "message" or from "messge", spelled that way in the reply, and is
    // empty when neither is there. The first case carries rows to show that a refusal wins over
    // them.
    const Case cases[] = {
        {{{"code", "500"}, {"message", "服务器繁忙"}, {"datas", rows}}, true, "服务器繁忙"},
        {{{"code", -1}, {"messge", "参数错误"}}, true, "参数错误"},
        {{{"code", "404"}}, true, ""},
        {{{"code", "200"}, {"datas", Json::array()}}, false, ""},
        {{{"datas", rows}}, false, ""},  // no code: nothing refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        auto [articles, e1] = load<CropDetailModel>("/ASHX/ad/ad_Material.ashx", c.reply);
        auto [classes, e2] = load<CropListModel>("/api/pub/cropclass.ashx", c.reply);
        // Both models must give the same verdict on the same reply. Pointers avoid copying the
        // results into the list.
        for (const DataService::Result* result : {&articles, &classes}) {
            auto refusal = DataService::refusalOf(*result);
            EXPECT_EQ(refusal.has_value(), c.refused);
            // A result is either a refusal or a list here, never both and never neither.
            EXPECT_EQ(std::holds_alternative<DataService::Models>(*result), !c.refused);
            if (refusal) {
                EXPECT_EQ(refusal->message, c.reason);
            }
        }
        // A refusal travels in the result. The error is kept for requests that failed, such as the
        // 503 in a later test.
        EXPECT_FALSE(e1);
        EXPECT_FALSE(e2);
    }
}

TEST_F(SecondRequestPathTest, CropDetailAndPesticideModelsReadTheirOwnShapes) {
    // There is no code, which counts as accepted. The two rows differ on purpose: picCount is null
    // in one and missing in the other, and "ad" is an empty text in one and an object in the
    // other.
    const Json rows = {{"datas",
                        {{{"ID", 41},
                          {"title", "玉米螟防治"},
                          {"picCount", nullptr},
                          {"ReadCount", 230},
                          {"CommentCount", 5},
                          {"source", "植保站"},
                          {"ad", ""}},
                         {{"ID", 42}, {"title", "广告"}, {"ReadCount", 7}, {"ad", {{"ID", 9}}}}}}};
    auto [detail, e1] = load<CropDetailModel>("/ASHX/ad/ad_Material.ashx", rows);
    auto articles = DataService::modelsAs<CropDetailModel>(detail);
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(articles[0]->artId, "41");
    // Numbers become text, as 230 becomes "230", but null and missing part ways: null reads as "0"
    // and a missing key as "(null)". Code that shows or compares this field meets both.
    EXPECT_EQ(articles[0]->picCount, "0") << "null";
    EXPECT_EQ(articles[1]->picCount, "(null)") << "missing";
    EXPECT_EQ(articles[0]->readCount, "230");
    EXPECT_EQ(articles[0]->remarkCount, "5");
    EXPECT_EQ(articles[0]->from, "植保站");
    // Nothing in the reply sets this flag, so it must start out false.
    EXPECT_FALSE(articles[0]->isLoadData);
    EXPECT_EQ(articles[1]->ad, (Json{{"ID", 9}}));

    // The first name is percent-encoded and the second plain; both must come through exactly as
    // sent, unlike the crop names.
    const Json types = {
        {"datas", {{"ds", {{{"Name", "%E6%9D%80%E8%99%AB%E5%89%82"}}, {{"Name", "杀菌剂"}}}}}}};
    auto [pesticides, e2] = load<PesticideScienceModel>("/ashx/bk/bk_Pest.ashx", types);
    auto names = DataService::modelsAs<PesticideScienceModel>(pesticides);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->name, "%E6%9D%80%E8%99%AB%E5%89%82") << "pesticide names are not decoded";
    EXPECT_EQ(names[1]->name, "杀菌剂");

    // An empty "ds" is still a list, so the result holds Models with no entries.
    auto [empty, e3] = load<PesticideScienceModel>("/ashx/bk/bk_Pest.ashx",
                                                   {{"code", 200}, {"datas", {{"ds", Json::array()}}}});
    ASSERT_TRUE(std::holds_alternative<DataService::Models>(empty));
    EXPECT_TRUE(std::get<DataService::Models>(empty).empty());
    // A reply without the list is no list (AModelReplyWithoutItsListIsNoList).
    auto [none, e4] = load<PesticideScienceModel>("/ashx/bk/bk_Pest.ashx", {{"code", 200}});
    EXPECT_FALSE(std::holds_alternative<DataService::Models>(none));
}

TEST_F(SecondRequestPathTest, SentToTheBaseEveryReplyGivesNothingAndAFailureGivesTheError) {
    // DataService itself stands in the place of a model. The reply has a row, yet the result is
    // empty and no error is given.
    auto [nothing, noError] = load<DataService>("/api/pub/cropclass.ashx", {{"datas", {{{"ID", 1}}}}});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(nothing));
    EXPECT_FALSE(noError);

    // Replaces the reply that load() stored for the same path and action. The HTTP status must
    // come back as the error's code.
    server().setReply("/api/pub/cropclass.ashx", "list", sampleserver::Reply{503, ""});
    std::vector<std::optional<platform::Error>> errors;
    DataService::getWithUrl_param_modelClass_responseBlock<CropListModel>(
        ReplyOwner::signIn, url("/api/pub/cropclass.ashx"), {{"action", "list"}},
        [&](const auto& result, const auto& error) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
            errors.push_back(error);
        });
    ASSERT_TRUE(runUntil([&] { return !errors.empty(); }));
    // Runs whatever is still queued, so that a second call would be caught by the size check.
    // Online a failure calls the block once, unlike the two calls made offline.
    loop().runUntilIdle();
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_TRUE(errors[0]);
    EXPECT_EQ(errors[0]->code, 503);
}

TEST_F(SecondRequestPathTest, NumbersOutOfRangeLeaveTheModelFieldUnset) {
    // Each of these once reached a double-to-integer conversion with no defined result.
    server().setReply("/api/pub/user/userfav.ashx", "list",
                      R"({"code":66666666666666666666,"datas":[{"CropID":1,"Name":"a"}]})");
    // 1e30 and -1e300 lie far outside int64_t. In the second row the ID is exactly INT64_MAX and
    // must survive, while 18446744073709551615 fits only an unsigned 64-bit integer and must not
    // wrap to -1.
    server().setReply("/api/pub/cropclass.ashx", "list",
                      R"({"code":200,"datas":[{"ID":1e30,"ParentID":-1e300,"Name":"b"},)"
                      R"({"ID":9223372036854775807,"ParentID":18446744073709551615,"Name":"c"}]})");
    // Each request writes to its own slot, so the order of the replies does not matter.
    std::vector<DataService::Result> results(2);
    int done = 0;
    DataService::getWithUrl_param_modelClass_responseBlock<MainCropList>(
        ReplyOwner::signIn, url("/api/pub/user/userfav.ashx"), {{"action", "list"}},
        [&](const auto& result, const auto&) { results[0] = result, ++done; });
    DataService::getWithUrl_param_modelClass_responseBlock<CropListModel>(
        ReplyOwner::signIn, url("/api/pub/cropclass.ashx"), {{"action", "list"}},
        [&](const auto& result, const auto&) { results[1] = result, ++done; });
    ASSERT_TRUE(runUntil([&] { return done == 2; }));

    // Not the refusal code -100, but not 200 either: a refusal, from which nothing is read.
    EXPECT_TRUE(DataService::refusalOf(results[0]));
    EXPECT_TRUE(DataService::modelsAs<MainCropList>(results[0]).empty());

    auto crops = DataService::modelsAs<CropListModel>(results[1]);
    // A number that does not fit costs only its field; the row itself stays in the list.
    ASSERT_EQ(crops.size(), 2u);
    EXPECT_EQ(crops[0]->cropId, std::nullopt);
    EXPECT_EQ(crops[0]->parentId, std::nullopt);
    EXPECT_EQ(crops[1]->cropId, INT64_MAX);
    EXPECT_EQ(crops[1]->parentId, std::nullopt);
}

// Sent under one sign-in, ended under another: the request's kind says what its end still means,
// as on the service's own request path. A dropped end reaches neither block; everyone's list that
// carried the key is asked again under the sign-in now; an act's end is its doer's or nobody's.
TEST_F(SecondRequestPathTest, AnEndThatComesAfterItsSignInEndedFollowsTheRuleOfItsKind) {
    server().setReply("/api/pub/user/userfav.ashx", "ufavcrop", R"({"code":200,"datas":[{"CropID":9}]})");
    server().setReply("/api/pub/user/userfav.ashx", "addfavcrop", R"({"code":200})");
    using Key = std::optional<std::string>;
    // sentUnder is the login key when the request is made and answeredUnder the key when its reply
    // is let go; no value means signed out. keysSent has one entry for each request that reached
    // the server, so two entries mean it was asked again.
    struct Case {
        const char* what;
        ReplyOwner owner;
        Key sentUnder, answeredUnder;
        bool post;
        bool refused;  // the server answers HTTP 500
        std::vector<std::string> calls;
        std::vector<Key> keysSent;
    };
    const std::vector<std::string> reply = {"success:reply"}, failed = {"failure:500"}, dropped = {};
    using enum ReplyOwner;
    const Key a("key-a"), b("key-b"), none;
    // A request made while signed out sends an empty key, but one repeated after a sign-out
    // carries no key parameter at all, hence Key("") against none. A doer's failure still reaches
    // its block after a plain sign-out and is dropped once another sign-in has begun; a doersMark
    // reply is dropped even after the plain sign-out.
    const Case cases[] = {
        {"own list, signed out meanwhile", signIn, a, none, false, false, dropped, {a}},
        {"own list, another sign-in meanwhile", signIn, a, b, false, false, dropped, {a}},
        {"own list refused, another sign-in meanwhile", signIn, a, b, false, true, dropped, {a}},
        {"own list, the same sign-in", signIn, a, a, false, false, reply, {a}},
        {"own list sent signed out, signed in meanwhile", signIn, none, b, false, false, dropped, {Key("")}},
        {"everyone's, another sign-in meanwhile", everyone, a, b, false, false, reply, {a, b}},
        {"everyone's, signed out meanwhile", everyone, a, none, false, false, reply, {a, none}},
        {"everyone's sent signed out, signed in meanwhile",
         everyone,
         none,
         b,
         false,
         false,
         reply,
         {Key(""), b}},
        {"an act, another sign-in meanwhile", doer, a, b, true, false, dropped, {a}},
        {"an act refused, another sign-in meanwhile", doer, a, b, true, true, dropped, {a}},
        {"an act refused, signed out meanwhile", doer, a, none, true, true, failed, {a}},
        {"a mark, signed out meanwhile", doersMark, a, none, true, false, dropped, {a}},
        {"a mark, the same sign-in", doersMark, a, a, true, false, reply, {a}},
    };
    auto manager = RequestManager::shareWithMessagesManager();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settle();  // what came before is done: only what follows is held
        // The manager is shared and still holds the key from the case before, so each case sets
        // its own before sending.
        manager->setUid(c.sentUnder);
        manager->saveUid();
        const char* action = c.post ? "addfavcrop" : "ufavcrop";
        // This holds for one reply only. Later cases with the same action get the standing reply
        // again.
        if (c.refused)
            server().setNextReply("/api/pub/user/userfav.ashx", action, {.status = 500, .body = "{}"});
        // Holding the reply keeps the request in flight, which leaves room to change the sign-in
        // between sending and answering.
        server().holdReplies(true);
        // Taken before sending, so the wait below looks for one more held reply than there was and
        // does not rely on the count starting at zero.
        const size_t held = server().heldCount();
        std::vector<std::string> calls;
        HttpService::Success success = [&](const auto& reply) {
            calls.push_back(reply ? "success:reply" : "success:nil");
        };
        HttpService::Failure failure = [&](const auto& error) {
            calls.push_back(error ? "failure:" + std::to_string(error->code) : "failure:nil");
        };
        // Each case's requests are told apart by a crop id of their own.
        const std::string crop = std::to_string(++n);
        const platform::Parameters params = {{"cropid", crop}, {"key", c.sentUnder.value_or("")}};
        if (c.post)
            HttpService::postRequest_params_success_failure(
                c.owner, url("/api/pub/user/userfav.ashx?action=addfavcrop"), params, success, failure);
        else
            HttpService::getRequest_params_success_failure(
                c.owner, url("/api/pub/user/userfav.ashx?action=ufavcrop"), params, success, failure);
        // The request must have arrived under the old key before the key changes, or the case
        // would test a different order of events.
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // For the "same sign-in" cases this sets the same key again, which must not count as a
        // change.
        manager->setUid(c.answeredUnder);
        manager->saveUid();
        // Holding ends before the wait, because a request that is asked again needs its second
        // reply let through too.
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(calls, c.calls);
        // The server's log covers all cases so far, so it is filtered by crop id. For "everyone's,
        // another sign-in meanwhile" that leaves key-a, then key-b.
        std::vector<Key> keys;
        for (const auto& request : server().requestsTo("/api/pub/user/userfav.ashx", action))
            if (request.param("cropid") == crop) keys.push_back(request.param("key"));
        EXPECT_EQ(keys, c.keysSent);
    }
}

// A screen may make its request on a worker (the crop page does) while the main thread changes the
// login key (the key check, a sign-in). The key the request goes under, and every other piece of the
// guard's state, is read on the main thread; under ThreadSanitizer a read on the worker is a race.
TEST_F(SecondRequestPathTest, ARequestMadeOnAWorkerTakesItsKeyOnTheMainThread) {
    auto manager = RequestManager::shareWithMessagesManager();
    constexpr int kRequests = 12;
    const auto mainThread = std::this_thread::get_id();
    // Counts blocks that ran off the main thread. It is atomic because a wrong block would add to
    // it from another thread.
    std::atomic<int> offMain{0};
    std::atomic<bool> sent{false};
    std::thread worker([&] {
        for (int i = 0; i < kRequests; ++i)
            HttpService::getRequest_params_success_failure(
                ReplyOwner::everyone, url("/api/pub/crop.ashx?action=worker"), {{"n", std::to_string(i)}},
                [&](const auto&) { offMain += std::this_thread::get_id() != mainThread; },
                [&](const auto&) { offMain += std::this_thread::get_id() != mainThread; });
        // Set once the last request has been made, not once it has been answered.
        sent = true;
    });
    // Meanwhile the main thread signs in and out, running its loop as it goes.
    for (int i = 0; !sent || i < kRequests; ++i) {
        manager->setUid(i % 2 ? std::optional<std::string>("key-" + std::to_string(i)) : std::nullopt);
        manager->saveUid();
        loop().runUntilIdle();
    }
    worker.join();
    // At least, not exactly, 12: a request of this kind is asked again when the key changed while
    // it was under way.
    ASSERT_TRUE(
        runUntil([&] { return server().requestsTo("/api/pub/crop.ashx", "worker").size() >= kRequests; }));
    // The blocks refer to locals of this test, so they must all have run before the count is read
    // and the test returns.
    settleRequests();
    EXPECT_EQ(offMain, 0);
}
