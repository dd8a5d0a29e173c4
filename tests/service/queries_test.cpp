// The pesticide encyclopedia and the registration queries, over real HTTP.

#include <gtest/gtest.h>

#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

// Checks the encyclopedia and registration queries of RequestManager from both ends: what reaches
// the server and what comes back to the caller's blocks. A test sets a reply for a path and
// action, makes the call, waits on its BlockLog and then reads the log, the recorded requests or
// both. The log names the outcome: "payload", "no reply", or "refused:" followed by the server's
// reason. Replies have to be set before the call that needs them, and signIn has to come first
// where a key is expected in the query.
const char* kCert = "/ashx/Cert.ashx";
const char* kPest = "/ashx/bk/bk_Pest.ashx";

using QueriesTest = ContentTest;

// How often a name appears among the query's parameters.
size_t count(const platform::Parameters& query, const std::string& name) {
    // Adds a bool, so a matching name counts 1 whatever its value. A key sent twice gives 2, which
    // a lookup of one value would not show.
    size_t n = 0;
    for (const auto& [key, value] : query) n += key == name;
    return n;
}

}  // namespace

TEST_F(QueriesTest, FertiliserSearchEscapesChineseAndAmpersandsAndSendsTheFlagFirst) {
    signIn("key-8");
    // The rows sit under datas.ds, and the payload block gets that inner array itself, so index 0
    // below is the first row.
    server().setReply(kCert, "fertiliz", R"({"datas":{"ds":[{"ID":5,"productionname":"硫酸钾复合肥"}]}})");
    BlockLog log;
    // The values hold characters with a meaning in an address: unescaped, & and = would split the
    // product name into further parameters, and # would cut off the rest as a fragment.
    manager()
        .requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("硫酸钾&复合肥=15-15-15"), std::string("2"), std::string("史丹利 #1 农业?"),
            std::string(""), log.payload(), log.failed());
    waitFor(log);
    ASSERT_EQ(log.calls, std::vector<std::string>{"payload"});
    EXPECT_EQ((*log.payloads[0])[0]["productionname"], "硫酸钾复合肥");

    auto searches = server().requestsTo(kCert, "fertiliz");
    ASSERT_EQ(searches.size(), 1u);
    const auto& search = searches[0];
    EXPECT_EQ(search.method, "GET");
    // Compared as an ordered list, so a missing, repeated or moved parameter fails. The empty
    // registerid is still sent, and page size 50 and page 1 are filled in without the caller
    // giving them.
    const platform::Parameters expected = {{"action", "fertiliz"},
                                           {"pagSize", "50"},
                                           {"pagIndex", "1"},
                                           {"flag", "2"},
                                           {"productionname", "硫酸钾&复合肥=15-15-15"},
                                           {"companyname", "史丹利 #1 农业?"},
                                           {"registerid", ""},
                                           {"key", "key-8"}};
    EXPECT_EQ(search.query, expected) << search.target;
    EXPECT_EQ(count(search.query, "key"), 1u);
    EXPECT_EQ(search.target.find("硫酸钾"), std::string::npos)
        << "Chinese goes percent-encoded: " << search.target;
    // The UTF-8 bytes of the first three characters, E7 A1 AB, E9 85 B8 and E9 92 BE, then %26 for
    // the ampersand that follows them.
    EXPECT_NE(search.target.find("%E7%A1%AB%E9%85%B8%E9%92%BE%26"), std::string::npos) << search.target;
    EXPECT_LT(search.target.find("flag="), search.target.find("productionname="));
}

TEST_F(QueriesTest, EachQueryAsksItsHandlerAndHandsOverItsPayload) {
    // These replies carry the code as a string, as a number or not at all, and all three forms
    // count as success. For the list queries the payload is the ds array; for an entry or a record
    // it is datas itself.
    server().setReply(kPest, "list",
                      R"({"datas":{"ds":[{"ID":1,"Name":"吡虫啉","RowNumber":1,"RecordCount":1}]}})");
    server().setReply(kPest, "show", R"({"datas":{"Name":"吡虫啉","UseFeature":"防治蚜虫"}})");
    server().setReply(kCert, "pesticide", R"({"code":"200","datas":{"ds":[{"ID":71}]}})");
    server().setReply(kCert, "seed", R"({"datas":{"ds":[{"BreedName":"郑单958"}]}})");
    server().setReply(kCert, "seedshow", R"({"code":200,"datas":{"BreedName":"郑单958"}})");

    struct Case {
        std::string name;
        std::function<void(RequestManager&, BlockLog&)> call;
        const char* path;
        const char* action;
        std::string method;
        // The parameters looked up by name; others sent beside them, such as action, do not fail
        // the lookup.
        std::vector<std::pair<std::string, std::string>> params;
        std::optional<Json> payload;
    };
    const std::vector<Case> cases = {
        {"pesticide list",
         [](RequestManager& m, BlockLog& log) {
             m.requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
                 std::string("杀虫剂"), std::string("新烟碱类"), log.payload(), log.failed());
         },
         kPest,
         "list",
         "POST",
         {{"type", "杀虫剂"}, {"type1", "新烟碱类"}, {"pagSize", "10000"}, {"pagIndex", "1"}},
         Json::parse(R"([{"ID":1,"Name":"吡虫啉","RowNumber":1,"RecordCount":1}])")},
        {"pesticide entry",
         [](RequestManager& m, BlockLog& log) {
             m.requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
                 std::string("1"), log.payload(), log.failed());
         },
         kPest,
         "show",
         "POST",
         {{"ID", "1"}},
         Json::parse(R"({"Name":"吡虫啉","UseFeature":"防治蚜虫"})")},
        {"pesticide registration",
         [](RequestManager& m, BlockLog& log) {
             // The index passed is 3 but pagIndex below is 1: the argument does not choose the
             // page that is asked for.
             m.requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
                 std::string("吡虫啉"), std::string(""), std::string("PD2013"), std::string("小麦"),
                 std::string("蚜虫"), 3, log.payload(), log.failed());
         },
         kCert,
         "pesticide",
         "GET",
         {{"content", "吡虫啉"},
          {"companyname", ""},
          {"registerid", "PD2013"},
          {"crop", "小麦"},
          {"ControlObject", "蚜虫"},
          {"pagIndex", "1"},
          {"pagSize", "50"}},
         Json::parse(R"([{"ID":71}])")},
        {"seed registration",
         [](RequestManager& m, BlockLog& log) {
             // Fields left blank are passed as empty strings and expected in the query as empty
             // parameters, not dropped.
             m.requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
                 std::string("玉米"), std::string("郑单958"), std::string(""), std::string(""), log.payload(),
                 log.failed());
         },
         kCert,
         "seed",
         "GET",
         {{"crop", "玉米"}, {"BreedName", "郑单958"}, {"AuditNo", ""}, {"EntName", ""}},
         Json::parse(R"([{"BreedName":"郑单958"}])")},
        {"record by id",
         [](RequestManager& m, BlockLog& log) {
             // The type argument becomes the action, so one method fetches records of different
             // kinds: "seedshow" here, "pesticideshow" in the tests below.
             m.requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
                 std::string("71"), std::string("seedshow"), log.payload(), log.failed());
         },
         kCert,
         "seedshow",
         "GET",
         {{"ID", "71"}},
         Json::parse(R"({"BreedName":"郑单958"})")},
    };
    // No two cases share a path and action, so each must find exactly one request of its own,
    // though the server is the same throughout.
    for (const auto& c : cases) {
        BlockLog log;
        c.call(manager(), log);
        waitFor(log);
        // Ends the test when no payload came, since payloads[0] would then read past the end.
        ASSERT_EQ(log.payloads.size(), 1u) << c.name;
        EXPECT_EQ(log.payloads[0], c.payload) << c.name;
        auto requests = server().requestsTo(c.path, c.action);
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].method, c.method) << c.name;
        EXPECT_TRUE(requests[0].form.empty()) << c.name << ": values go in the address";
        for (const auto& [name, value] : c.params)
            EXPECT_EQ(requests[0].param(name), value) << c.name << " " << name;
        // Signed out, no query sends a key, nor "(null)" for one.
        EXPECT_FALSE(requests[0].param("key")) << c.name;
        EXPECT_EQ(requests[0].target.find("(null)"), std::string::npos) << requests[0].target;
    }
}

TEST_F(QueriesTest, ASignedInRegistrationQueryCarriesTheKeyOnceAndLast) {
    signIn("key-9");
    server().setReply(kCert, "seed", R"({"datas":{"ds":[]}})");
    server().setReply(kCert, "pesticideshow", R"({"datas":{"ID":71}})");
    // Two logs, because both requests are started before either is waited for and may end in
    // either order.
    BlockLog search, record;
    manager()
        .requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("玉米"), std::string(""), std::string(""), std::string(""), search.payload(),
            search.failed());
    manager()
        .requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("71"), std::string("pesticideshow"), record.payload(), record.failed());
    waitFor(search);
    waitFor(record);
    for (const char* action : {"seed", "pesticideshow"}) {
        auto sent = server().requestsTo(kCert, action);
        ASSERT_EQ(sent.size(), 1u) << action;
        ASSERT_FALSE(sent[0].query.empty()) << action;
        EXPECT_EQ(sent[0].query.back(), (std::pair<std::string, std::string>{"key", "key-9"})) << action;
        // Checked apart from the position: a query with the key in it twice could also end with
        // it.
        EXPECT_EQ(count(sent[0].query, "key"), 1u) << action;
    }
}

TEST_F(QueriesTest, AFailedQueryReachesTheFailureBlock) {
    // An HTTP 500 with an empty body has no reason to hand on, so it is reported like a reply that
    // never came.
    server().setReply(kCert, "seed", sampleserver::Reply{500, ""});
    BlockLog log;
    manager()
        .requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("水稻"), std::string(""), std::string(""), std::string(""), log.payload(),
            log.failed());
    waitFor(log);
    EXPECT_EQ(log.calls, std::vector<std::string>{"no reply"});
}

TEST_F(QueriesTest, ARegistrationSearchOrRecordTheServerRefusesIsAFailureNotAnEmptyAnswer) {
    // Only a search the server answered with its list may say that nothing was found; a refusal is a
    // failure, with the server's reason in either spelling, and a reply without the list (or the
    // record) read nothing: a failure as a reply that did not come, never an empty answer.
    const struct {
        // A code other than 200, as string or number, is a refusal; a missing code counts as 200.
        // A search then needs an array at datas.ds, while a record needs just an object at datas.
        // So {"ds":null} is "no reply" for a search but "payload" for the record, and datas given
        // as an array or a string is "no reply" for both.
        const char* reply;
        // The log's wording: the reason follows "refused:", which stands bare when the reply gives
        // none, as with code "404".
        const char* outcome;
        const char* recordOutcome;  // the record's, where it differs from the searches'
    } cases[] = {
        {R"({"code":"500","message":"查询服务维护中"})", "refused:查询服务维护中", nullptr},
        {R"({"code":-1,"messge":"参数错误"})", "refused:参数错误", nullptr},
        {R"({"code":"404"})", "refused:", nullptr},
        {R"({"code":"200","datas":{"ds":[]}})", "payload", nullptr},
        {R"({"code":200})", "no reply", nullptr},
        {R"({"code":"200","datas":null})", "no reply", nullptr},
        {R"({"code":"200","datas":"无数据"})", "no reply", nullptr},
        {R"({"code":"200","datas":{"ds":null}})", "no reply", "payload"},
        {R"({"code":"200","datas":{"ds":{"ID":71}}})", "no reply", "payload"},
        {R"({"code":"200","datas":[{"ID":71}]})", "no reply", nullptr},
        {R"({"datas":{"ds":[]}})", "payload", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        for (const char* action : {"pesticide", "fertiliz", "seed", "pesticideshow"})
            server().setReply(kCert, action, c.reply);
        BlockLog pesticides, fertilisers, seeds, record;
        manager()
            .requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("吡虫啉"), std::string(""), std::string(""), std::string(""), std::string(""), 1,
                pesticides.payload(), pesticides.failed());
        manager()
            .requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("复合肥"), std::string("1"), std::string(""), std::string(""),
                fertilisers.payload(), fertilisers.failed());
        manager()
            .requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("玉米"), std::string(""), std::string(""), std::string(""), seeds.payload(),
                seeds.failed());
        manager()
            .requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("71"), std::string("pesticideshow"), record.payload(), record.failed());
        // Pointers, since a braced list of the logs themselves would copy them before their blocks
        // have run. Waiting on one after another works whatever order the replies come in.
        for (BlockLog* log : {&pesticides, &fertilisers, &seeds}) {
            waitFor(*log);
            EXPECT_EQ(log->calls, std::vector<std::string>{c.outcome});
        }
        waitFor(record);
        EXPECT_EQ(record.calls, std::vector<std::string>{c.recordOutcome ? c.recordOutcome : c.outcome});
    }
}

// The encyclopedia's list and entry answer by the same rule: a refusal is a failure with the
// server's reason, and a reply without the list or the entry is no list and no entry (a blank
// record, "毒性:" with nothing after it, or an empty screen without a word), never an answer.
TEST_F(QueriesTest, TheEncyclopediasListOrEntryTheServerRefusesIsAFailureNotABlankAnswer) {
    const struct {
        // A code other than 200 wins over the data beside it: -1 with a list is still refused.
        // Code 200 without datas is "refused:" here, where the registration queries above report
        // "no reply".
        const char* reply;
        int status;
        // An empty ds is a valid list, and the object holding it passes as an entry as well; the
        // row with both ds and Name suits either query.
        const char* list;
        const char* entry;
    } cases[] = {
        {R"({"code":"500","message":"百科维护中"})", 200, "refused:百科维护中", "refused:百科维护中"},
        {R"({"code":-1,"messge":"参数错误","datas":{"ds":[]}})", 200, "refused:参数错误", "refused:参数错误"},
        {R"({"code":"404"})", 200, "refused:", "refused:"},
        {R"({"code":200})", 200, "refused:", "refused:"},
        {R"({"code":"200","datas":{"ds":[]}})", 200, "payload", "payload"},
        {R"({"code":"200","datas":{"ds":[{"ID":1,"Name":"吡虫啉"}],"Name":"吡虫啉"}})", 200, "payload",
         "payload"},
        {"busy", 500, "no reply", "no reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        for (const char* action : {"list", "show"}) server().setReply(kPest, action, {c.status, c.reply});
        BlockLog list, entry;
        manager()
            .requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("杀虫剂"), std::string("新烟碱类"), list.payload(), list.failed());
        manager().requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("1"), entry.payload(), entry.failed());
        waitFor(list);
        waitFor(entry);
        EXPECT_EQ(list.calls, std::vector<std::string>{c.list});
        EXPECT_EQ(entry.calls, std::vector<std::string>{c.entry});
    }
}
