// Earning articles: the list cached in the real store file, the share statistics and the
// traffic-owner application, over real HTTP.

#include <gtest/gtest.h>

#include "service/store_entities.h"
#include "service/store_reads.h"
#include "tests/service/wallet_fixture.h"

namespace {

const char* const kEarningMaterial = "/ashx/ad/ad_Material.ashx";
// Differs from the path above only in the case of its first folder. The list is asked for here,
// the statistics and the application state there.
const char* const kMaterialList = "/ASHX/ad/ad_Material.ashx";

// Tests seed rows through the shared context, load through the manager and then check what reached
// the file. storedRows() therefore opens a store stack of its own: rows that the shared context
// merely holds in memory, unsaved, do not show up in it.
class EarningArticlesTest : public WalletServiceTest {
  protected:
    // The stored rows as a fresh context over the same file reads them, in the list's order.
    std::vector<std::shared_ptr<BringMoneyArticleModel>> storedRows(const std::string& cropID = "0") {
        StoreStack fresh;
        auto context = fresh.managedObjectContext();
        if (!context) return {};
        // The crop "0" selects the rows of every crop; the tests below store crop 12 and read it
        // back with this default.
        auto rows = context->executeFetchRequest(StoreReads::earningArticles(cropID));
        // The rows are used after `fresh` has gone out of scope, so the context they came from is
        // held until the fixture ends.
        keepAlive_.push_back(context);
        return rows ? platform::objectsAs<BringMoneyArticleModel>(*rows)
                    : std::vector<std::shared_ptr<BringMoneyArticleModel>>{};
    }
    // Puts one row in the file with nothing set but its ID and crop.
    void storeRow(const std::string& id, const std::string& crop) {
        auto row = context_->insertNewObject<BringMoneyArticleModel>();
        row->setArticleID(id);
        row->setArticleCropName(crop);
        ASSERT_TRUE(context_->save());
    }
    // Asks for page 1 and returns once the flag block has answered. The list block must stay
    // silent, since the rows are read from the store, and the flag must come exactly once.
    void loadList(const std::string& cropID, WalletCalls& calls) {
        bool listCalled = false;
        manager().requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
            cropID, std::string("1"), [&](const auto&) { listCalled = true; }, calls.flag());
        waitFor(calls);
        // Runs what is still queued, so that a late second flag or list call is noticed while
        // listCalled still exists.
        loop().runUntilIdle();
        EXPECT_FALSE(listCalled);
        EXPECT_EQ(calls.flags.size(), 1u);
    }
    std::vector<std::shared_ptr<platform::ManagedObjectContext>> keepAlive_;
};

}  // namespace

TEST_F(EarningArticlesTest, ListReplacesTheCacheOfEveryCrop) {
    storeRow("old-1", "12");
    storeRow("old-2", "7");
    server().setReply(kMaterialList, "listshare", R"({"code":200,"datas":{"ds":[
        {"ID":501,"CropID":12,"title":"番茄晚疫病的识别与防治","abs":"雨后高湿，叶片出现水渍状病斑……",
         "ShareCount":36,"ReadCount":1520,"MyReadCount":48,"TopFlag":1,"PutDate":"2016-05-03T08:15:30",
         "cover":"upload/ad/tomato1.jpg,upload/ad/tomato2.jpg"},
        {"ID":"502","CropID":"12","title":"黄瓜霜霉病用药指南","abs":"","ShareCount":0,"ReadCount":0,
         "MyReadCount":0,"TopFlag":0,"PutDate":"2016-05-04T09:00:00","cover":""}]}})");
    WalletCalls calls;
    loadList("12", calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});

    auto sent = server().requestsTo(kMaterialList, "listshare");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/ASHX/ad/ad_Material.ashx");
    EXPECT_EQ(
        sent[0].query,
        (platform::Parameters{
            {"pagsize", "20"}, {"CropID", "12"}, {"pagIndex", "1"}, {"action", "listshare"}, {"key", kKey}}));

    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 2u);  // the old rows of crops 12 and 7 are gone
    // 501 comes first although 502 is a day newer; it is the one with TopFlag 1.
    auto& top = rows[0];
    EXPECT_EQ(top->articleID(), "501");
    EXPECT_EQ(top->articleCropName(), "12");
    EXPECT_EQ(top->articleTitle(), "番茄晚疫病的识别与防治");
    EXPECT_EQ(top->articleABS(), "雨后高湿，叶片出现水渍状病斑……");
    EXPECT_EQ(top->articleTakeCount(), "36");
    EXPECT_EQ(top->articleReadCount(), "1520");
    EXPECT_EQ(top->articleMyReadCount(), "48");
    EXPECT_EQ(top->isTop(), "1");
    // Dates are stored with a space in place of the T, and the commas between covers become
    // asterisks. Two covers give the kind bringMoneyTwo.
    EXPECT_EQ(top->putDate(), "2016-05-03 08:15:30");
    EXPECT_EQ(top->photoStr(), "upload/ad/tomato1.jpg*upload/ad/tomato2.jpg");
    EXPECT_EQ(top->articleType(), "bringMoneyTwo");
    EXPECT_EQ(rows[1]->articleID(), "502");
    EXPECT_EQ(rows[1]->photoStr(), "");
    EXPECT_EQ(rows[1]->articleType(), "BringMoneyText");
    EXPECT_TRUE(storedRows("7").empty());
}

// 玉米 picked, then 全部 before 玉米's list has come: whichever order the two lists answer in, the
// store holds the list asked last (every crop's), never 玉米's alone; the list of the replaced load
// reads NO and changes nothing stored.
TEST_F(EarningArticlesTest, AListAskedBeforeAnotherOneChangesNothingStored) {
    const char* const kAll = R"({"code":200,"datas":{"ds":[
        {"ID":601,"CropID":3,"title":"番茄晚疫病的识别与防治","PutDate":"2016-05-11T08:15:30","cover":""},
        {"ID":602,"CropID":5,"title":"玉米螟的防治","PutDate":"2016-05-10T08:15:30","cover":""},
        {"ID":603,"CropID":4,"title":"黄瓜霜霉病用药指南","PutDate":"2016-05-09T08:15:30","cover":""}]}})";
    const char* const kCorn = R"({"code":200,"datas":{"ds":[
        {"ID":602,"CropID":5,"title":"玉米螟的防治","PutDate":"2016-05-10T08:15:30","cover":""}]}})";
    server().setReplyWhen(kMaterialList, "listshare", "CropID", "0", {200, kAll});
    server().setReplyWhen(kMaterialList, "listshare", "CropID", "5", {200, kCorn});
    for (const bool cornAnswersFirst : {false, true}) {
        SCOPED_TRACE(cornAnswersFirst ? "玉米 answers first" : "全部 answers first");
        // Seeded anew for each round. In the second round it joins the three rows left by the
        // first, and all four must give way to the new list.
        storeRow("old", "4");
        // Replies held before this round. The numbering runs on between rounds, so this round's 玉米
        // reply is number `held` and the 全部 reply `held + 1`.
        const size_t held = holdFromHere();
        WalletCalls corn, all;
        manager().requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
            std::string("5"), std::string("1"), nullptr, corn.flag());
        // The first request must have reached the server before the second is sent, or the two
        // numbers could be swapped.
        ASSERT_TRUE(server().waitForHeld(held + 1));
        manager().requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
            std::string("0"), std::string("1"), nullptr, all.flag());
        ASSERT_TRUE(server().waitForHeld(held + 2));
        // With cornAnswersFirst false this lets go `held + 1`, the list asked last; the outdated
        // 玉米 list then comes after it and must not overwrite it.
        server().release(cornAnswersFirst ? held : held + 1);
        waitFor(cornAnswersFirst ? corn : all);
        server().release(cornAnswersFirst ? held + 1 : held);
        waitFor(cornAnswersFirst ? all : corn);
        server().holdReplies(false);
        EXPECT_EQ(corn.flags, std::vector<bool>{false});
        EXPECT_EQ(all.flags, std::vector<bool>{true});
        std::vector<std::string> ids;
        for (const auto& row : storedRows()) ids.push_back(row->articleID().value_or(""));
        EXPECT_EQ(ids, (std::vector<std::string>{"601", "602", "603"}));
    }
}

// The kind follows from the cover text: two parts give Two, three or more give Three. A single
// part counts as a picture only from 10 characters on, so "a.jpg" with 5 stays text while
// "ad/123.jpg" with exactly 10 is One. The length is in characters, not bytes: nine Chinese
// characters take 27 bytes and are still text.
TEST_F(EarningArticlesTest, CoversGiveTheRowKind) {
    const struct {
        const char* cover;
        const char* photoStr;
        const char* kind;
    } cases[] = {
        {"", "", "BringMoneyText"},
        {"a.jpg", "a.jpg", "BringMoneyText"},
        {"ad/123.jpg", "ad/123.jpg", "bringMoneyOne"},  // exactly 10 characters
        {"ad/1234.jpg", "ad/1234.jpg", "bringMoneyOne"},
        {"玉米螟防治图片一二三四", "玉米螟防治图片一二三四", "bringMoneyOne"},  // 11 characters, more bytes
        {"玉米螟防治图片一二", "玉米螟防治图片一二", "BringMoneyText"},         // 9 characters, 27 bytes
        {"a,b", "a*b", "bringMoneyTwo"},
        {"a,b,c", "a*b*c", "bringMoneyThree"},
        {"a,b,c,d", "a*b*c*d", "bringMoneyThree"},
        {"a,b,c,d,e,f", "a*b*c*d*e*f", "bringMoneyThree"},
    };
    platform::Json list = platform::Json::array();
    int id = 1;
    // All rows share one crop and one date, so their order means nothing here; the loop below
    // finds each by its photoStr, which differs from case to case.
    for (const auto& c : cases)
        list.push_back({{"ID", id++}, {"CropID", 3}, {"cover", c.cover}, {"PutDate", "2016-05-03T08:15:30"}});
    manager().insertBringMoneyAricleListWithArr(list);

    auto rows = storedRows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const auto& c : cases) {
        auto row =
            std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r->photoStr() == c.photoStr; });
        ASSERT_NE(row, rows.end()) << c.cover;
        EXPECT_EQ((*row)->articleType(), c.kind) << c.cover;
    }
}

TEST_F(EarningArticlesTest, ElementsWithMissingKeysOrOfAnotherShape) {
    // Only the object becomes a row; the text and the number in the list are passed over without
    // spoiling it.
    platform::Json list = platform::Json::parse(R"([{"ID":9,"cover":null}, "不是文章", 17])");
    manager().insertBringMoneyAricleListWithArr(list);
    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->articleID(), "9");
    // A missing key and a JSON null are stored as two different texts. The one for null is a
    // single part of 6 characters, under the 10 a picture needs, so the row is of the text kind.
    EXPECT_EQ(rows[0]->articleTitle(), "(null)");
    EXPECT_EQ(rows[0]->photoStr(), "<null>");
    EXPECT_EQ(rows[0]->articleType(), "BringMoneyText");
}

// The one row is stored before the loop and must outlive all three replies in turn. The refusal
// comes with HTTP 200 and even carries a list with ID 1, so its code alone must keep that article
// out.
TEST_F(EarningArticlesTest, ARefusedOrFailedListKeepsTheCache) {
    storeRow("kept", "12");
    const struct {
        const char* name;
        sampleserver::Reply reply;
    } cases[] = {
        {"refused", {200, R"({"code":"-100","datas":{"ds":[{"ID":1}]}})"}},
        {"not JSON", {200, "<html></html>"}},
        {"HTTP 500", {500, "{}"}},
    };
    for (const auto& c : cases) {
        server().setReply(kMaterialList, "listshare", c.reply);
        WalletCalls calls;
        loadList("0", calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{false}) << c.name;
        auto rows = storedRows();
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0]->articleID(), "kept");
    }
}

// An empty list is a valid answer and replaces the cache like any other, while refused and failed
// replies leave it alone. The code is a text here and counts like the number 200.
TEST_F(EarningArticlesTest, AnEmptyListEmptiesTheCache) {
    storeRow("gone", "12");
    server().setReply(kMaterialList, "listshare", R"({"code":"200","datas":{"ds":[]}})");
    WalletCalls calls;
    loadList("0", calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_TRUE(storedRows().empty());
}

TEST_F(EarningArticlesTest, AListWhoseCacheCannotBeClearedSaysNoAndStoresNothing) {
    storeRow("kept", "12");
    server().setReply(kMaterialList, "listshare", R"({"code":200,"datas":{"ds":[{"ID":1,"cover":"a,b"}]}})");
    // Set after storeRow(), whose own save would otherwise use up the failure. The save that fails
    // is then the load's: the reply is good, but the old row stays, article 1 is not stored and
    // the flag is NO.
    context_->failNextSaveForTesting();
    WalletCalls calls;
    loadList("0", calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{false});
    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->articleID(), "kept");
}

TEST_F(EarningArticlesTest, StatisticsHandOnTheFirstRecord) {
    // The record is handed on as it came: numbers stay numbers, texts stay texts, a second record
    // is dropped, and an empty object is still a record.
    const struct {
        const char* body;
        const char* record;
    } cases[] = {
        {R"({"code":200,"datas":[{"wz":12,"yuedu":3580,"shouru":"45.60"},{"wz":1}]})",
         R"({"wz":12,"yuedu":3580,"shouru":"45.60"})"},
        {R"({"code":"200","datas":[{"wz":"0","yuedu":"0","shouru":"0"}]})",
         R"({"wz":"0","yuedu":"0","shouru":"0"})"},
        {R"({"code":200,"datas":[{}]})", "{}"},
    };
    for (const auto& c : cases) {
        server().setReply(kEarningMaterial, "sharetj", c.body);
        WalletCalls calls;
        manager().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(calls.payload(),
                                                                                    calls.flag());
        waitFor(calls);
        // `order` gathers one letter for each block that ran, p for payload and f for flag: the
        // data comes before the YES.
        EXPECT_EQ(calls.order, "pf") << c.body;
        EXPECT_EQ(calls.flags, std::vector<bool>{true});
        ASSERT_TRUE(calls.payloads[0]) << c.body;
        EXPECT_EQ(*calls.payloads[0], platform::Json::parse(c.record)) << c.body;
    }
    EXPECT_EQ(server().requestsTo(kEarningMaterial, "sharetj").at(0).param("key"), kKey);
}

// A "200" without the record of statistics read none: a failed read, never totals of 0. Without a
// failure block it says NO; with one, it goes there as a reply that did not come.
TEST_F(EarningArticlesTest, StatisticsWithoutTheirRecordAreAFailedRead) {
    // The code is 200 in each, but `datas` is missing, null, empty, an object instead of a list, a
    // list whose first element is no object, or a text.
    const char* bodies[] = {
        R"({"code":200})",
        R"({"code":200,"datas":null})",
        R"({"code":200,"datas":[]})",
        R"({"code":200,"datas":{"wz":1,"yuedu":2,"shouru":"3"}})",
        R"({"code":200,"datas":["x"]})",
        R"({"code":"200","datas":"无数据"})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        server().setReply(kEarningMaterial, "sharetj", body);
        WalletCalls calls;
        manager().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(calls.payload(),
                                                                                    calls.flag());
        waitFor(calls);
        EXPECT_EQ(calls.order, "f");
        EXPECT_EQ(calls.flags, std::vector<bool>{false});

        WalletCalls told;
        std::vector<RequestFailure> failures;
        // The same reply is asked for again, now with a failure block. That block takes the whole
        // report, so neither payload nor flag may run.
        manager().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(
            told.payload(), told.flag(), [&](const RequestFailure& failure) { failures.push_back(failure); });
        ASSERT_TRUE(runUntil([&] { return !failures.empty(); }));
        loop().runUntilIdle();
        EXPECT_TRUE(told.order.empty());
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_FALSE(failures[0].isRefusal());
    }
}

// Unlike the statistics, this request hands on the reply with its code and not a part of it, so
// the caller finds the state under `datas`.
TEST_F(EarningArticlesTest, ApplicationStateHandsOnTheWholeReply) {
    server().setReply(kEarningMaterial, "applystatus", R"({"code":200,"datas":0})");
    WalletCalls calls;
    manager().requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(calls.payload(),
                                                                                      calls.flag());
    waitFor(calls);
    EXPECT_EQ(calls.order, "pf");
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(*calls.payloads[0], platform::Json::parse(R"({"code":200,"datas":0})"));
    EXPECT_EQ(server().requestsTo(kEarningMaterial, "applystatus").at(0).method, "GET");
}

TEST_F(EarningArticlesTest, ARefusedOrUnreadableStatisticsOrStateIsAFailureNotData) {
    // Handed on, a refusal's missing members would show as "(null)" and its state as a rejection.
    const char* bodies[] = {
        R"({"code":"-1","message":"未登录","datas":[{"wz":"0","yuedu":"0","shouru":"0"}]})",
        R"({"code":"500","datas":"-1"})",
        R"({"message":"没有 code"})",
        "服务器忙",
        R"([{"code":200}])",
    };
    // The first body even holds a complete record, which its code "-1" must keep back; the last
    // has a good code, but inside a list rather than an object.
    for (const char* body : bodies) {
        server().setReply(kEarningMaterial, "sharetj", body);
        server().setReply(kEarningMaterial, "applystatus", body);
        WalletCalls stats, state;
        manager().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(stats.payload(),
                                                                                    stats.flag());
        manager().requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(state.payload(),
                                                                                          state.flag());
        for (auto* calls : {&stats, &state}) {
            waitFor(*calls);
            loop().runUntilIdle();
            EXPECT_EQ(calls->order, "f") << body;
            EXPECT_EQ(calls->flags, std::vector<bool>{false}) << body;
        }
    }
}

TEST_F(EarningArticlesTest, StatisticsStateAndApplicationSayNoWithoutAReply) {
    server().setReply(kEarningMaterial, "sharetj", {500, "{}"});
    server().setReply(kEarningMaterial, "applystatus", {500, "{}"});
    server().setReply("/ashx/sys/sys_ApplyShare.ashx", "apply", {500, "{}"});
    WalletCalls stats, state, apply;
    manager().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(stats.payload(),
                                                                                stats.flag());
    manager().requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(state.payload(),
                                                                                      state.flag());
    manager().requestToBecomeBossBlockHandelSuccess(apply.flag());
    for (auto* calls : {&stats, &state, &apply}) {
        waitFor(*calls);
        loop().runUntilIdle();
        EXPECT_EQ(calls->order, "f");
        EXPECT_EQ(calls->flags, std::vector<bool>{false});
    }
    auto applied = server().requestsTo("/ashx/sys/sys_ApplyShare.ashx", "apply");
    ASSERT_EQ(applied.size(), 1u);
    // The application is a POST with an empty body, so the key travels in the address.
    EXPECT_EQ(applied[0].method, "POST");
    EXPECT_TRUE(applied[0].body.empty());
    EXPECT_EQ(applied[0].param("key"), kKey);
}
