// Advertisements of the feeds: stored as question or article rows, handed over as an answer row,
// and dismissed.

#include <gtest/gtest.h>

#include "service/answer_model.h"
#include "tests/service/operations_fixture.h"

using platform::Json;

namespace {

// One address serves all the advertisement requests; the `action` in the query tells them apart:
// listad, cardad, remove and wzad.
constexpr const char* kAds = "/ashx/ad/ad_Send.ashx";

// A null showType leaves the ShowType key out altogether, which is not the same as 0: the stored
// row gets another type (see the VKAD2 count below).
Json adReply(Json showType) {
    Json ad = {{"ID", 88},
               {"AdID", 9},
               {"CreateDate", "2016-05-10T08:00:00"},
               {"cover", "http://img.example/ad/shuangmeiwei.jpg"},
               {"link", "http://ad.example/p/88"},
               {"ProductName", "霜霉威盐酸盐"},
               {"abs", "黄瓜霜霉病特效药"}};
    if (!showType.is_null()) ad["ShowType"] = showType;
    return {{"code", "200"}, {"datas", ad}};
}

class FeedAdsTest : public OperationsTest {};

}  // namespace

TEST_F(FeedAdsTest, OneAdvertisementBecomesARowOfTheFeedItWasAskedFor) {
    signIn();
    server().setReply(kAds, "listad", adReply(0).dump());
    FlagCalls question;
    // The first argument picks the table: true stores the advertisement as a ListModel row, false
    // as an ArticleModel row.
    manager().requestOneADQuestionOrArticle_BlockHandelSuccess(true, question.block());
    // The first answer must be in before the reply is changed, as both requests go to the same
    // address with the same action.
    waitForCall(question);
    server().setReply(kAds, "listad", adReply(3).dump());
    FlagCalls article;
    manager().requestOneADQuestionOrArticle_BlockHandelSuccess(false, article.block());
    waitForCall(article);
    EXPECT_EQ(question.flags, std::vector<bool>{true});
    EXPECT_EQ(article.flags, std::vector<bool>{true});

    auto lists = storedRows<ListModel>(ListModel::kEntityName);
    ASSERT_EQ(lists.size(), 1u);
    // ShowType 0 gives the type VKAD; the article's 3 gives VKAD2.
    EXPECT_EQ(lists[0]->type1(), "VKAD");
    EXPECT_EQ(lists[0]->questionID(), "88");
    EXPECT_EQ(lists[0]->contenKey1(), "0");
    EXPECT_FALSE(lists[0]->cropID());
    auto articles = storedRows<ArticleModel>(ArticleModel::kEntityName);
    ASSERT_EQ(articles.size(), 1u);
    const auto& a = *articles[0];
    EXPECT_EQ(a.type(), "VKAD2");
    EXPECT_EQ(a.articleID(), "88");
    EXPECT_EQ(a.personID(), "9");
    // Kept with its T, as the server sent it.
    EXPECT_EQ(a.timeText(), "2016-05-10T08:00:00");
    EXPECT_EQ(a.photoStr(), "http://img.example/ad/shuangmeiwei.jpg");
    EXPECT_EQ(a.adress(), "http://ad.example/p/88");
    EXPECT_EQ(a.textTitle(), "霜霉威盐酸盐");
    EXPECT_EQ(a.textArticle(), "黄瓜霜霉病特效药");
    EXPECT_EQ(server().requestsTo(kAds, "listad")[0].param("key"), "key-7");
}

// A reply the server did not refuse is YES, and only an advertisement in it adds a row; a refusal is
// no loaded row of the feed's load, as for every request of a feed (NO, nothing added).
TEST_F(FeedAdsTest, EveryReadableReplyIsYesButOnlyAnAdvertisementAddsARow) {
    struct Case {
        std::string reply;
        // Counted over the whole loop: rows stay from one case to the next, so a case that adds
        // none repeats the number before it.
        size_t rowsAfter;
        bool loaded = true;
    };
    const Case cases[] = {
        {adReply(nullptr).dump(), 1},
        {adReply(0).dump(), 2},  // a second reply adds, never replaces
        {R"({"code":"200","datas":{}})", 2},
        {R"({"code":"200","datas":""})", 2},
        {R"({"code":"500","datas":{"ID":1}})", 2, false},
    };
    for (const auto& c : cases) {
        server().setReply(kAds, "listad", c.reply);
        FlagCalls calls;
        manager().requestOneADQuestionOrArticle_BlockHandelSuccess(true, calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{c.loaded}) << c.reply;
        EXPECT_EQ(storedRows<ListModel>(ListModel::kEntityName).size(), c.rowsAfter) << c.reply;
    }
    // The one VKAD2 row is from the first case, whose ShowType was missing; the second case had
    // ShowType 0 and so the type VKAD.
    EXPECT_EQ(
        storedRows<ListModel>(ListModel::kEntityName, platform::Predicate::where("type1", "VKAD2")).size(),
        1u);

    // No reply to read, as an HTTP error or a body that is no JSON object: NO, and no row.
    for (const sampleserver::Reply& reply :
         {sampleserver::Reply{500, "x", "text/plain"}, sampleserver::Reply{200, "not json", "text/html"}}) {
        server().setReply(kAds, "listad", reply);
        FlagCalls failed;
        manager().requestOneADQuestionOrArticle_BlockHandelSuccess(true, failed.block());
        waitForCall(failed);
        EXPECT_EQ(failed.flags, std::vector<bool>{false}) << reply.body;
        // Still the 2 rows from the loop above, after either kind of unreadable reply.
        EXPECT_EQ(storedRows<ListModel>(ListModel::kEntityName).size(), 2u) << reply.body;
    }
}

TEST_F(FeedAdsTest, AnswerAdvertisementIsHandedOverAsAnAnswerRow) {
    struct Case {
        std::string reply;
        // 1 means a list with one row and 0 an empty list: a good reply without an advertisement
        // still calls the block.
        int models;  // -1: the model block is not called
    };
    const Case cases[] = {
        {adReply(0).dump(), 1}, {R"({"code":200,"datas":{}})", 0}, {R"({"code":"404"})", -1}};
    for (const auto& c : cases) {
        server().setReply(kAds, "cardad", c.reply);
        std::vector<std::vector<std::shared_ptr<AnswerModel>>> handed;
        FlagCalls calls;
        manager().requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(
            [&](const auto& list) {
                // The list must be handed over before the flag reports the end of the call.
                EXPECT_FALSE(calls.called());
                handed.push_back(list);
            },
            calls.block());
        waitForCall(calls);
        // Even the reply with code "404" is YES, with no list handed over, where the request for a
        // feed row says NO to a refusal. An HTTP 404, below, is NO.
        EXPECT_EQ(calls.flags, std::vector<bool>{true}) << c.reply;
        if (c.models < 0) {
            EXPECT_TRUE(handed.empty()) << c.reply;
            // No list came, so there is no handed[0] to look at.
            continue;
        }
        ASSERT_EQ(handed.size(), 1u) << c.reply;
        ASSERT_EQ(handed[0].size(), size_t(c.models)) << c.reply;
        if (c.models == 1) {
            const AnswerModel& ad = *handed[0][0];
            EXPECT_EQ(ad.type, "VKAD");
            EXPECT_EQ(ad.answerID, "88");
            EXPECT_EQ(ad.personID, "9");
            EXPECT_EQ(ad.iconStr, "http://img.example/ad/shuangmeiwei.jpg");
            EXPECT_EQ(ad.name, "霜霉威盐酸盐");
            EXPECT_EQ(ad.text, "黄瓜霜霉病特效药");
            EXPECT_EQ(ad.adress, "http://ad.example/p/88");
            // The reply has a CreateDate, yet the answer row gets no time.
            EXPECT_FALSE(ad.time);
            EXPECT_FALSE(ad.isAllowAnswer);
            EXPECT_FALSE(ad.isBeeInvite);
        }
    }
    server().setReply(kAds, "cardad", {404, "gone", "text/plain"});
    FlagCalls failed;
    manager().requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess({}, failed.block());
    waitForCall(failed);
    EXPECT_EQ(failed.flags, std::vector<bool>{false});
}

TEST_F(FeedAdsTest, DismissingPassesOnlyOnTheNumber200) {
    signIn();
    struct Case {
        sampleserver::Reply reply;
        bool ok;
    };
    // This request is stricter than the one for a feed row: the text "200", which is accepted
    // there, does not count as dismissed here.
    const Case cases[] = {{{200, R"({"code":200,"message":"ok"})"}, true},
                          {{200, R"({"code":"200","message":"ok"})"}, false},
                          {{500, "x", "text/plain"}, false}};
    for (const auto& c : cases) {
        server().setReply(kAds, "remove", c.reply);
        FlagCalls calls;
        manager().ignoreAdWithADID_BlockHandelSuccess("88", calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{c.ok}) << c.reply.body;
    }
    auto sent = server().requestsTo(kAds, "remove");
    EXPECT_EQ(sent[0].method, "GET");
    // The ID goes in the query of a GET, along with the key of the signed-in user.
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "remove"}, {"ID", "88"}, {"key", "key-7"}}));
}

TEST_F(FeedAdsTest, ArticleDetailAdvertisementHandsOverTheReplyOrTheError) {
    server().setReply(kAds, "wzad", R"({"code":"200","datas":{"ID":5}})");
    // Stays empty until the success block runs. A block that runs without a reply stores "none",
    // so it can be told from one that never ran.
    std::optional<Json> got;
    manager().requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure(
        [&](const std::optional<Json>& reply) { got = reply.value_or(Json("none")); },
        [&](const platform::Error&) { ADD_FAILURE(); });
    waitUntil([&] { return got.has_value(); });
    EXPECT_EQ((*got)["datas"]["ID"], 5);
    auto sent = server().requestsTo(kAds, "wzad");
    ASSERT_EQ(sent.size(), 1u);
    // The whole target is compared: only the action is sent, with no key, in a test that has not
    // signed in.
    EXPECT_EQ(sent[0].target, "/ashx/ad/ad_Send.ashx?action=wzad");

    server().setReply(kAds, "wzad", {503, "down", "text/plain"});
    bool failed = false;
    // Only one of the two blocks may run: the success block for the reply above, the error block
    // for HTTP 503 here. The other one fails the test if it is called.
    manager().requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure(
        [&](const auto&) { ADD_FAILURE(); }, [&](const platform::Error&) { failed = true; });
    waitUntil([&] { return failed; });
}
