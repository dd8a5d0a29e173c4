// The question feed: pages stored as ListModel rows, the pending row of a question being sent, one
// question loaded by id, the question check and the recommended-expert row.

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/image/image.h"
#include "service/some_essential_words.h"
#include "service/store_reads.h"
#include "tests/service/operations_fixture.h"

using platform::Json;
using platform::Predicate;

namespace {

// The sample server chooses a reply by path plus action, so the list ("listios") and the single
// question ("show") share this address and still get separate answers.
constexpr const char* kFeedCard = "/ashx/bbs_Card.ashx";

// Builds one feed element as the server sends it, with plain defaults that a test overwrites
// member by member. IDs and counts are numbers here although the stored rows hold text, so CropID
// 3 is expected back as "3". An empty `photo`, a null `confirm` and an empty `ad` stand for a
// question without pictures, confirmed disease or advertisement.
Json question(int id, const std::string& time, const std::string& upper = "0") {
    return {{"ID", id},
            {"CropID", 3},
            {"Province", "山东省"},
            {"City", "寿光市"},
            {"contents", "番茄 叶片 发黄"},
            {"photo", Json::array()},
            {"ReplyCount", 2},
            {"isanswer", "0"},
            {"UpperFlag", upper},
            {"CreateTime", time},
            {"confirm", nullptr},
            {"ad", ""},
            {"user",
             {{"ID", 501},
              {"NickName", "老王种菜"},
              {"HeadImage", "head/wang.png"},
              {"IsConcemed", "0"},
              {"IsRecommended", 0},
              {"ForbiddenFlag", 0},
              {"identities", "0"},
              {"identitiesName", "种植户"}}}};
}

// Wraps an advertisement the way the feed carries it: the outer element has ID 0 and the real data
// sits under `ad`. The stored row takes its questionID from the inner ID, which is why the tests
// look it up as "88".
Json advertisement(Json showType) {
    Json ad = {{"ID", 88},
               {"AdID", 9},
               {"CreateDate", "2016-05-10T08:00:00"},
               {"cover", "http://img/ad.jpg"},
               {"link", "http://ad/page"},
               {"ProductName", "霜霉威"},
               {"abs", "专治黄瓜霜霉病"}};
    // A null argument leaves ShowType out of the record altogether instead of sending a null, so
    // one table of cases can also cover an advertisement without that member.
    if (!showType.is_null()) ad["ShowType"] = showType;
    return {{"ID", 0}, {"ad", ad}};
}

// A reply of the feed holding these elements (a list, also of one element).
std::string page(std::vector<Json> items) {
    return Json{{"code", "200"}, {"datas", Json(std::move(items))}}.dump();
}

// Drives the feed operations against the sample server and then reads the rows back from the
// store. Tests set a reply, run the operation to its end and compare rows, so the helpers wait for
// the block before anything is read.
class QuestionFeedTest : public OperationsTest {
  protected:
    // Runs one list request to its end and returns the recorded flags. The messages block reports
    // a test failure if it is called, so each test that loads a page this way also checks that
    // rows reach the caller only through the store.
    FlagCalls loadPage(int64_t index, const RequestManager::Text& cropID) {
        FlagCalls calls;
        manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
            index, cropID, [](const auto&) { ADD_FAILURE() << "the messages block is never called"; },
            calls.block());
        waitForCall(calls);
        return calls;
    }
    // Sorted by timeText1 from the oldest to the newest, the reverse of the order in which the
    // pages below list their questions.
    std::vector<std::shared_ptr<ListModel>> rows() {
        return storedRows<ListModel>(ListModel::kEntityName, {}, "timeText1");
    }
    // Returns a row only when exactly one has this id. Null therefore means none or several, and
    // an ASSERT_TRUE on the result also catches a question that was stored twice.
    std::shared_ptr<ListModel> rowOf(const std::string& questionID) {
        auto found =
            storedRows<ListModel>(ListModel::kEntityName, Predicate::where("questionID", questionID));
        return found.size() == 1 ? found[0] : nullptr;
    }
    // The prefix that relative picture paths get when they are stored. Reading it from the
    // settings keeps the expected addresses right whichever server is configured.
    std::string staticAddress() { return platform::Settings::shared().staticResourceAddress(); }
};

}  // namespace

// Loads page one signed out and page two signed in, then compares whole queries. Parameters is a
// sequence of pairs, so an added, dropped or moved parameter fails the comparison as well.
TEST_F(QuestionFeedTest, FeedRequestCarriesKeyAndLastTimeOnlyWhenSignedIn) {
    // The empty page leaves no last question behind, which is why the request for page two still
    // carries lastid "0".
    server().setReply(kFeedCard, "listios", page({}));
    loadPage(1, "");
    signIn("key-7");
    loadPage(2, "12");

    auto sent = server().requestsTo(kFeedCard, "listios");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "listios"},
                                                   {"pagsize", "20"},
                                                   {"pagindex", "1"},
                                                   {"Crop", ""},
                                                   {"status", "1"},
                                                   {"lastid", "0"}}));
    EXPECT_EQ(sent[1].query, (platform::Parameters{{"action", "listios"},
                                                   {"pagsize", "20"},
                                                   {"pagindex", "2"},
                                                   {"key", "key-7"},
                                                   {"Crop", "12"},
                                                   {"status", "0"},
                                                   {"lastid", "0"},
                                                   {"lasttime", "0"}}));
}

// Stores one row of each kind (question, expert, advertisement, pending) and checks that page one
// clears them all together or not at all. An empty answer must leave the list on screen as it was.
TEST_F(QuestionFeedTest, PageOneReplacesEveryRowOnlyWhenItIsNotEmpty) {
    insertRow<ListModel>({{"type1", "text"}, {"questionID", "1"}, {"cropID", "9"}});
    insertRow<ListModel>({{"type1", "expert"}, {"personID1", "77"}});
    insertRow<ListModel>({{"type1", "VKAD"}, {"questionID", "88"}});
    insertRow<ListModel>({{"type1", "image"}, {"otherKey1", "-1"}});

    // An empty page is YES; a body that is no JSON object is no page at all: NO. Neither changes a row.
    const std::pair<const char*, bool> emptyPages[] = {
        {R"({"code":"200","datas":[]})", true},
        {R"({"code":"200"})", true},
        {R"({"code":"200","datas":null})", true},
        {R"({"code":"200","datas":""})", true},
        {"<html>busy</html>", false},
        {R"({"code":"200","datas":[{"ID":1e999}]})", false},
    };
    // The cases run one after another over the same four rows, so a reply that removed or added
    // anything fails at once. In the last body 1e999 lies beyond the range of a double; the whole
    // body then counts as unreadable and gives NO, although its outline looks like a page.
    for (const auto& [reply, flag] : emptyPages) {
        server().setReply(kFeedCard, "listios", reply);
        EXPECT_EQ(loadPage(1, "").flags, std::vector<bool>{flag}) << reply;
        EXPECT_EQ(rows().size(), 4u) << reply;
    }

    server().setReply(kFeedCard, "listios",
                      page({question(301, "2016-05-12T09:00:00"), question(300, "2016-05-12T08:00:00")}));
    // The page is asked for circle 5 while the stored question belongs to circle 9 and the other
    // rows name no circle. All four go, so the replacement does not look at the circle.
    EXPECT_EQ(loadPage(1, "5").flags, std::vector<bool>{true});
    auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    // The reply lists 301 (09:00) before 300 (08:00); sorted by time, 300 comes first.
    EXPECT_EQ(stored[0]->questionID(), "300");
    EXPECT_EQ(stored[1]->questionID(), "301");
}

// One page with three questions that differ in author, pictures, confirmed disease and place, so
// each rule for turning a reply into row texts shows up in one of them.
TEST_F(QuestionFeedTest, QuestionRowsAreWrittenAsTheListShowsThem) {
    Json anonymous = question(401, "2016-05-12T10:00:00", "1");
    // The id is a text here and a number in the builder. The nickname stays filled in, which shows
    // that the id alone switches the row to the default name.
    anonymous["user"]["ID"] = "0";
    // Four pictures probe the upper end of the picture kinds: the row keeps all four addresses,
    // while its kind is "image3".
    anonymous["photo"] = Json::array({{{"PhotoPath", "q/1.jpg"}},
                                      {{"PhotoPath", "q/2.jpg"}},
                                      {{"PhotoPath", "q/3.jpg"}},
                                      {{"PhotoPath", "q/4.jpg"}}});
    Json confirmed = question(402, "2016-05-12T11:00:00");
    confirmed["confirm"] = {
        {"Name", "番茄早疫病"}, {"DiseaseID", 31}, {"flag", "zbbh"}, {"contents", "叶片出现同心轮纹"}};
    // The long name of the region is stored as "广西", so the address becomes "广西 南宁市"; "山东省" in the
    // first question is kept as it came.
    confirmed["Province"] = "广西壮族自治区";
    confirmed["City"] = "南宁市";
    // Province and city are joined by a space. With both empty only that space would be left, and
    // the row is expected to hold the default text instead of a blank address.
    Json oneSpace = question(403, "2016-05-12T12:00:00");
    oneSpace["Province"] = "";
    oneSpace["City"] = "";
    oneSpace["photo"] = Json::array({{{"PhotoPath", "q/9.jpg"}}});
    server().setReply(kFeedCard, "listios", page({anonymous, confirmed, oneSpace}));
    loadPage(1, "");

    auto a = rowOf("401");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name1(), "岚禾网友");  // author id "0", whatever the nickname
    EXPECT_EQ(a->type1(), "image3");
    // Each address is closed by a star, the last one too. A reader that splits at the stars gets
    // an empty piece at the end.
    EXPECT_EQ(a->photoStr1(), staticAddress() + "q/1.jpg*" + staticAddress() + "q/2.jpg*" + staticAddress() +
                                  "q/3.jpg*" + staticAddress() + "q/4.jpg*");
    // The list drops the spaces inside the question's words. A question loaded alone keeps them,
    // as the test of the single question shows.
    EXPECT_EQ(a->text1(), "番茄叶片发黄");
    EXPECT_EQ(a->contenKey1(), "1");
    EXPECT_EQ(a->timeText1(), "2016-05-12T10:00:00");
    EXPECT_EQ(a->adress1(), "山东省 寿光市");
    EXPECT_EQ(a->icon1(), staticAddress() + "head/wang.png");
    EXPECT_EQ(a->replayCount1(), "2");
    EXPECT_EQ(a->cropID(), "3");
    EXPECT_EQ(a->attribute1(), "0");
    EXPECT_EQ(a->identitiesName(), "种植户");
    // Without a confirmed disease these fields are absent rather than empty, so a caller can tell
    // "nothing confirmed" from a confirmation whose name is blank.
    EXPECT_FALSE(a->confirm1());
    EXPECT_FALSE(a->otherKey2());

    auto c = rowOf("402");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name1(), "老王种菜");
    EXPECT_EQ(c->type1(), "text");
    EXPECT_EQ(c->photoStr1(), "");
    EXPECT_EQ(c->confirm1(), "番茄早疫病");
    // DiseaseID and flag are packed into one field with "&" between them: 31 and "zbbh" give
    // "31&zbbh".
    EXPECT_EQ(c->otherKey2(), "31&zbbh");
    EXPECT_EQ(c->otherKey3(), "叶片出现同心轮纹");
    EXPECT_EQ(c->adress1(), "广西 南宁市");

    auto s = rowOf("403");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->adress1(), "岚禾网友");
    EXPECT_EQ(s->type1(), "image");
}

// Sends pictures in shapes the app cannot use and expects an empty address for each. Were the
// prefix added regardless, the row would hold the bare static address and ask for a picture that
// does not exist.
TEST_F(QuestionFeedTest, APictureTheReplyDoesNotNameGetsNoAddress) {
    // The asker's head picture, by the shape of `user` or of its `HeadImage`.
    const Json users[] = {
        "老王",
        nullptr,
        Json::array({{{"HeadImage", "head/wang.png"}}}),
        Json::object(),
        {{"ID", 501}, {"HeadImage", nullptr}},
        {{"ID", 501}, {"HeadImage", ""}},
        {{"ID", 501}, {"HeadImage", 5}},
        {{"ID", 501}, {"HeadImage", Json::array({"head/wang.png"})}},
    };
    std::vector<Json> questions;
    int id = 700;
    // The eight shapes get ids 700 to 707. The loop leaves `id` at 708, which the question with
    // the odd photos takes, so `id` is both the end of the checking loop below and the id of that
    // last row.
    for (const Json& user : users) {
        Json q = question(id++, "2016-05-12T10:00:00");
        q["user"] = user;
        questions.push_back(q);
    }
    // The photos: only the records that name a picture make one.
    Json photos = question(id, "2016-05-12T10:00:00");
    // Eight entries, of which only {"PhotoPath": "q/1.jpg"} names a picture. Bare texts, numbers,
    // lists and blank paths are skipped without dropping the question, so one address and the kind
    // "image" are left.
    photos["photo"] = Json::array({nullptr,
                                   5,
                                   "q/0.jpg",
                                   Json::object(),
                                   {{"PhotoPath", nullptr}},
                                   {{"PhotoPath", ""}},
                                   {{"PhotoPath", "q/1.jpg"}},
                                   Json::array({"q/2.jpg"})});
    questions.push_back(photos);
    server().setReply(kFeedCard, "listios", page(questions));
    loadPage(1, "");

    // Inside this loop `question` is the number and hides the builder function of the same name.
    // Subtracting 700 gives the index of the shape that produced the row.
    for (int question = 700; question < id; ++question) {
        auto row = rowOf(std::to_string(question));
        ASSERT_TRUE(row) << question;
        EXPECT_EQ(row->icon1(), "") << users[question - 700].dump();
    }
    auto row = rowOf(std::to_string(id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->photoStr1(), staticAddress() + "q/1.jpg*");
    EXPECT_EQ(row->type1(), "image");
    EXPECT_EQ(row->icon1(), staticAddress() + "head/wang.png");

    // The question opened alone and the recommended expert: the same.
    Json alone = question(801, "2016-05-12T10:00:00");
    alone["user"] = "老王";
    server().setReply(kFeedCard, "show", page({alone}));
    FlagCalls shown;
    // This path and the expert's below do not go through the page request, so each has to show on
    // its own that it leaves the address empty.
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(std::string("801"), shown.block());
    waitForCall(shown);
    ASSERT_TRUE(manager().model());
    EXPECT_EQ(manager().model()->icon1(), "");
    server().setReply(
        "/ashx/bbs/bbs_RecommendedExpert.ashx", "list",
        R"({"code":"200","message":"ok","datas":{"ID":77,"NickName":"李专家","HeadImage":null}})");
    FlagCalls expert;
    manager().requestExpertBlockHandleIsSuccess(expert.block());
    waitForCall(expert);
    auto experts = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("type1", "expert"));
    ASSERT_EQ(experts.size(), 1u);
    EXPECT_EQ(experts[0]->icon1(), "");
}

// Objects, lists and false in places where a text belongs are stored as empty texts, not as their
// JSON spelling, and the question itself is still stored.
TEST_F(QuestionFeedTest, ValuesWithoutTextAreKeptAsEmptyTextsAndHugeCountsAsTheirDigits) {
    Json odd = question(404, "2016-05-12T13:00:00");
    odd["contents"] = {{"x", {1, 2}}};
    odd["confirm"] = {
        {"Name", Json::array({"番茄早疫病"})}, {"DiseaseID", 31}, {"flag", "zbbh"}, {"contents", false}};
    odd["user"]["identitiesName"] = {{"name", "种植户"}};
    // The largest value of an unsigned 64-bit number, 2^64 - 1. Read as a signed number it would
    // become -1 and as a double it would lose its last digits, so the expected text shows that the
    // count takes neither way.
    odd["ReplyCount"] = 18446744073709551615ULL;
    server().setReply(kFeedCard, "listios", page({odd}));
    loadPage(1, "");
    auto row = rowOf("404");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text1(), "");
    EXPECT_EQ(row->confirm1(), "");
    EXPECT_EQ(row->otherKey3(), "");
    EXPECT_EQ(row->identitiesName(), "");
    EXPECT_EQ(row->replayCount1(), "18446744073709551615");
}

TEST_F(QuestionFeedTest, AdvertisementsInTheFeedTakeTheirKindFromShowType) {
    struct Case {
        Json showType;
        const char* kind;
    };
    // Only the number 0 gives "VKAD". 1, 2, a record without ShowType and even the text "0" give
    // "VKAD2", so the value is compared by type as well as by size.
    const Case cases[] = {{0, "VKAD"}, {1, "VKAD2"}, {2, "VKAD2"}, {nullptr, "VKAD2"}, {"0", "VKAD2"}};
    // Every round loads page one again, which replaces the rows of the round before. Without that,
    // rowOf("88") would find several advertisements and return null.
    for (const auto& c : cases) {
        server().setReply(kFeedCard, "listios",
                          page({question(500, "2016-05-12T09:00:00"), advertisement(c.showType)}));
        loadPage(1, "");
        auto ad = rowOf("88");
        ASSERT_TRUE(ad) << c.showType.dump();
        EXPECT_EQ(ad->type1(), c.kind) << c.showType.dump();
        EXPECT_EQ(ad->contenKey1(), "0");
        // An advertisement reuses the question's fields: AdID goes to personID1, the link to
        // adress1, the product name to text1 and the summary to name1.
        EXPECT_EQ(ad->personID1(), "9");
        // The cover is already a full address, so it gets neither the static prefix nor a closing
        // star.
        EXPECT_EQ(ad->photoStr1(), "http://img/ad.jpg");
        EXPECT_EQ(ad->adress1(), "http://ad/page");
        EXPECT_EQ(ad->text1(), "霜霉威");
        EXPECT_EQ(ad->name1(), "专治黄瓜霜霉病");
        EXPECT_EQ(ad->timeText1(), "2016-05-10T08:00:00");
    }
}

// Loads three pages in turn and follows the id that each request hands to the next as lastid. The
// cursor must name a question, since an advertisement has an id from another series.
TEST_F(QuestionFeedTest, CursorSkipsATrailingAdvertisementAndRestartsOnPageOne) {
    server().setReply(kFeedCard, "listios",
                      page({question(600, "2016-05-12T09:00:00"), question(599, "2016-05-12T08:00:00")}));
    // Replies bound to a pagindex apply to that page; the general reply set before them answers
    // page one.
    server().setReplyWhen(kFeedCard, "listios", "pagindex", "2",
                          {200, page({question(580, "2016-05-11T09:00:00"), advertisement(0)})});
    server().setReplyWhen(
        kFeedCard, "listios", "pagindex", "3",
        {200, page({question(560, "2016-05-10T09:00:00"), question(559, "2016-05-10T08:00:00")})});
    loadPage(1, "");
    EXPECT_EQ(manager().questionLastModelID(), "599");
    loadPage(2, "");
    // Page two ends with the advertisement, whose ids are 0 outside and 88 inside. The cursor goes
    // back to 580, the last real question of that page.
    EXPECT_EQ(manager().questionLastModelID(), "580");
    loadPage(3, "");
    auto sent = server().requestsTo(kFeedCard, "listios");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].param("lastid"), "599");
    EXPECT_EQ(sent[2].param("lastid"), "580");
    // Later pages add their rows.
    EXPECT_EQ(rows().size(), 6u);
}

// The expert row has no time of its own in the reply. It borrows the sort keys that the last page
// one of the whole feed left in the manager, so the feed has to be loaded before the expert.
TEST_F(QuestionFeedTest, ExpertRowTakesTheTimeAndPinOfPageOnesFirstQuestion) {
    signIn();
    // Question 700 is pinned and comes first, so it supplies the expert's time (09:00) and pin
    // ("1"). The time of the newest question comes from 699, the first one that is not pinned
    // (08:00).
    server().setReply(
        kFeedCard, "listios",
        page({question(700, "2016-05-12T09:00:00", "1"), question(699, "2016-05-12T08:00:00", "0"),
              question(698, "2016-05-12T07:00:00", "0")}));
    // The blank nickname is replaced by the default name. The figures are spread over fields that
    // mean something else in a question row, such as FenSi in confirm1 and zan in bestReplay1.
    server().setReply(
        "/ashx/bbs/bbs_RecommendedExpert.ashx", "list",
        R"({"code":"200","message":"ok","datas":{"ID":77,"NickName":"","HeadImage":"head/li.png",
                          "identities":"2","identitiesName":"植保专家","FenSi":120,"Scoresp":88,"zan":56}})");
    loadPage(1, "");
    EXPECT_EQ(manager().expertQuestionTime(), "2016-05-12T09:00:00");
    EXPECT_EQ(manager().expertQuestionContentKey(), "1");
    EXPECT_EQ(manager().theTopNewQuestionTime(), "2016-05-12T08:00:00");

    FlagCalls calls;
    manager().requestExpertBlockHandleIsSuccess(calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    auto experts = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("type1", "expert"));
    ASSERT_EQ(experts.size(), 1u);
    EXPECT_EQ(experts[0]->timeText1(), "2016-05-12T09:00:00");
    EXPECT_EQ(experts[0]->contenKey1(), "1");
    EXPECT_EQ(experts[0]->name1(), "岚禾网友");
    EXPECT_EQ(experts[0]->text1(), "植保专家");
    EXPECT_EQ(experts[0]->confirm1(), "120");
    EXPECT_EQ(experts[0]->replayCount1(), "88");
    EXPECT_EQ(experts[0]->bestReplay1(), "56");
    EXPECT_EQ(experts[0]->personID1(), "77");
    EXPECT_EQ(server().requestsTo("/ashx/bbs/bbs_RecommendedExpert.ashx", "list")[0].param("key"), "key-7");

    // In the store's order the expert row stands right beside that question.
    auto list = context().executeFetchRequest(StoreReads::questionList());
    ASSERT_TRUE(list);
    auto ordered = platform::objectsAs<ListModel>(*list);
    ASSERT_EQ(ordered.size(), 4u);
    // The expert and question 700 have equal time and pin, so their order between themselves is
    // open. Either of the first two places is right, a later one is not.
    EXPECT_TRUE(ordered[0]->type1() == "expert" || ordered[1]->type1() == "expert");

    // A circle's page 1 keeps the sort keys; only pinned questions keep the top time.
    server().setReply(kFeedCard, "listios", page({question(800, "2016-05-13T09:00:00", "0")}));
    // Page one of circle 3 brings a newer question that is not pinned. Neither the expert's time
    // nor the top time may follow it, and the last check of this test still finds 08:00 of the day
    // before.
    loadPage(1, "3");
    EXPECT_EQ(manager().expertQuestionTime(), "2016-05-12T09:00:00");
    // Back in the whole feed the only question is pinned: the expert's time moves to it, while the
    // top time has no unpinned question to take and keeps its value.
    server().setReply(kFeedCard, "listios", page({question(900, "2016-05-14T09:00:00", "1")}));
    loadPage(1, "");
    EXPECT_EQ(manager().expertQuestionTime(), "2016-05-14T09:00:00");
    EXPECT_EQ(manager().theTopNewQuestionTime(), "2016-05-12T08:00:00");
}

// A reply with a further member beside the usual three is answered with YES and leaves the store
// empty. An unreachable server gives NO, so the flag tells whether the read went through, not
// whether there is an expert.
TEST_F(QuestionFeedTest, ExpertReplyOfAnotherShapeStoresNothing) {
    server().setReply("/ashx/bbs/bbs_RecommendedExpert.ashx", "list",
                      R"({"code":"200","message":"ok","datas":{"ID":77},"extra":1})");
    FlagCalls calls;
    manager().requestExpertBlockHandleIsSuccess(calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_TRUE(rows().empty());

    server().setReply("/ashx/bbs/bbs_RecommendedExpert.ashx", "list", {503, "down", "text/plain"});
    FlagCalls failed;
    manager().requestExpertBlockHandleIsSuccess(failed.block());
    waitForCall(failed);
    EXPECT_EQ(failed.flags, std::vector<bool>{false});
}

// A recommended-expert reply of the expert's shape without the expert's record (`datas` null, a
// text, a list) read nothing: a failed read, and the stored expert row stays, never replaced by one of
// the default name and blank figures. The article feed's expert reads the same way.
TEST_F(QuestionFeedTest, AnExpertReplyWithoutItsRecordKeepsTheStoredExpert) {
    const char* kExperts = "/ashx/bbs/bbs_RecommendedExpert.ashx";
    const char* kStored =
        R"({"code":"200","message":"ok","datas":{"ID":77,"NickName":"李专家","FenSi":120}})";
    server().setReply(kExperts, "list", kStored);
    FlagCalls question, article;
    manager().requestExpertBlockHandleIsSuccess(question.block());
    waitForCall(question);
    server().setReply(kExperts, "list", kStored);
    manager().requestArticleExpertBlockHandleIsSuccess(article.block());
    waitForCall(article);
    // The three bodies run over the same stored experts, so the row must survive all of them. Both
    // feeds are asked each time because they keep their expert in different entities, ListModel
    // and ArticleModel.
    for (const char* body :
         {R"({"code":"200","message":"ok","datas":null})", R"({"code":"200","message":"ok","datas":""})",
          R"({"code":"200","message":"ok","datas":[]})"}) {
        SCOPED_TRACE(body);
        server().setReply(kExperts, "list", body);
        FlagCalls again;
        manager().requestExpertBlockHandleIsSuccess(again.block());
        waitForCall(again);
        EXPECT_EQ(again.flags, std::vector<bool>{false});
        auto experts = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("type1", "expert"));
        ASSERT_EQ(experts.size(), 1u);
        EXPECT_EQ(experts[0]->name1(), "李专家");
        EXPECT_EQ(experts[0]->confirm1(), "120");

        server().setReply(kExperts, "list", body);
        FlagCalls articleAgain;
        manager().requestArticleExpertBlockHandleIsSuccess(articleAgain.block());
        waitForCall(articleAgain);
        EXPECT_EQ(articleAgain.flags, std::vector<bool>{false});
        auto articleExperts =
            storedRows<ArticleModel>(ArticleModel::kEntityName, Predicate::where("type", "artexpert"));
        ASSERT_EQ(articleExperts.size(), 1u);
        EXPECT_EQ(articleExperts[0]->name(), "李专家");
        EXPECT_EQ(articleExperts[0]->confirm(), "120");
    }
}

TEST_F(QuestionFeedTest, FeedTransportFailureReportsNo) {
    server().setReply(kFeedCard, "listios", {500, "oops", "text/plain"});
    EXPECT_EQ(loadPage(1, "").flags, std::vector<bool>{false});
}

TEST_F(QuestionFeedTest, PageOneWhoseDeleteCannotBeSavedReportsNoAndStoresNothing) {
    insertRow<ListModel>({{"type1", "text"}, {"questionID", "1"}});
    server().setReply(kFeedCard, "listios", page({question(301, "2016-05-12T09:00:00")}));
    FlagCalls calls;
    // The messages block is left empty here, so the request has to work without one.
    manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(1, "", {},
                                                                                             calls.block());
    // The save failure is set up after the request has reached the server and before its answer is
    // waited for. The next save is then the one that clears the old rows; new rows added after a
    // failed clearing would stand beside the old ones.
    ASSERT_TRUE(server().waitForRequests(1));
    context().failNextSaveForTesting();
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{false});
    EXPECT_FALSE(rowOf("301"));
}

// Fills the user, the draft and the circle as the compose screen would, and checks the placeholder
// row that the list shows until the server has answered.
TEST_F(QuestionFeedTest, PendingRowCarriesTheDraftAndTheSendingMark) {
    signIn();  // only a signed-in writer hands a question over
    auto user = User::shareUserInfo();
    user->setName("老王种菜");
    user->setIcon("http://img/head/wang.png");
    user->setAdress("山东省 寿光市");
    user->setIdentities("0");
    user->setUserID("501");
    auto words = SomeEssentialWords::shareWords();
    words->setQuestinText("黄瓜叶子背面有霉层 怎么办");
    // Two pictures give the kind "image2" although photoStr1 stays empty: the kind counts the
    // draft's pictures, and addresses exist only after the upload.
    words->imagesArr() = {platform::Image::filled(4, 4, {0, 128, 0, 255}),
                          platform::Image::filled(4, 4, {0, 0, 0, 255})};
    manager().setCropID("12");

    FlagCalls calls;
    manager().insertOneListModelBlockHandleIsSuccess(calls.block());
    EXPECT_EQ(calls.flags, std::vector<bool>{true});  // before the call returns

    auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    auto row = stored[0];
    EXPECT_EQ(row->otherKey1(), "-1");
    EXPECT_EQ(row->isAnswer(), "-1");
    EXPECT_EQ(row->isConcemed(), "-1");
    // The pending row carries the mark of a pinned question, which places it among the pinned ones
    // at the top of the list.
    EXPECT_EQ(row->contenKey1(), "1");
    EXPECT_EQ(row->replayCount1(), "0");
    EXPECT_EQ(row->type1(), "image2");
    EXPECT_EQ(row->cropID(), "12");
    EXPECT_EQ(row->text1(), "黄瓜叶子背面有霉层 怎么办");
    EXPECT_EQ(row->name1(), "老王种菜");
    EXPECT_EQ(row->personID1(), "501");
    EXPECT_EQ(row->photoStr1(), "");
    EXPECT_EQ(row->identitiesName(), "");
    // The time has the form "2016-05-12T09:00:00", 19 characters with the T at index 10, the same
    // as the server's times. Times are sorted as texts, so another form would put the row in the
    // wrong place.
    ASSERT_EQ(platform::utf16Length(*row->timeText1()), 19u);
    EXPECT_EQ(row->timeText1()->at(10), 'T');
    // Handing over a question also moves the expert's sort time to the new row, so that an expert
    // stored afterwards stands beside it.
    EXPECT_EQ(row->timeText1(), manager().expertQuestionTime());
}

TEST_F(QuestionFeedTest, SingleQuestionUpdatesItsStoredRowAndBecomesCurrent) {
    Json loaded = question(1001, "2016-05-12T09:00:00");
    loaded["user"]["ID"] = "0";
    loaded["user"]["Province"] = "河南省";
    loaded["user"]["City"] = "周口市";
    // Three pictures, and the stored row said "image3", yet a question loaded alone ends with the
    // kind "image". The kind is not taken from the count on this path.
    loaded["photo"] =
        Json::array({{{"PhotoPath", "q/a.jpg"}}, {{"PhotoPath", "q/b.jpg"}}, {{"PhotoPath", "q/c.jpg"}}});
    server().setReplyWhen(kFeedCard, "show", "ID", "1001", {200, page({loaded})});
    insertRow<ListModel>({{"type1", "image3"}, {"questionID", "1001"}, {"text1", "旧"}});
    insertRow<ListModel>({{"type1", "text"}, {"questionID", "1002"}});

    FlagCalls calls;
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess("1001", calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});

    auto row = rowOf("1001");
    ASSERT_TRUE(row) << "one row of the question, not two";
    EXPECT_EQ(row->type1(), "image");
    EXPECT_EQ(row->text1(), "番茄 叶片 发黄");
    EXPECT_EQ(row->name1(), "老王种菜");  // only an empty name is replaced here
    // Here the place comes from the author's record, not from the question's, and is joined
    // without a space. The list would write "山东省 寿光市" for the same question.
    EXPECT_EQ(row->adress1(), "河南省周口市");
    ASSERT_TRUE(manager().model());
    EXPECT_EQ(manager().model()->questionID(), "1001");
    EXPECT_EQ(rows().size(), 2u);

    // Signed out, the key is left out; an unknown question adds a row.
    server().setReply(kFeedCard, "show", page({question(1003, "2016-05-12T10:00:00")}));
    FlagCalls other;
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess("1003", other.block());
    waitForCall(other);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_FALSE(server().requestsTo(kFeedCard, "show").back().param("key"));

    server().setReply(kFeedCard, "show", R"({"code":"404","datas":[]})");
    FlagCalls refused;
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess("1004", refused.block());
    waitForCall(refused);
    EXPECT_EQ(refused.flags, std::vector<bool>{false});
    // The refused load of 1004 leaves the question opened before it in place.
    EXPECT_EQ(manager().model()->questionID(), "1003");
}

// Only another code says the question is gone. A "200" that carries no record of it read nothing:
// the failure block hears a failed read, and the block no "deleted".
TEST_F(QuestionFeedTest, ASingleQuestionReplyWithoutItsRecordIsAFailedReadNotADeletedQuestion) {
    // The last two bodies do hold something in `datas`: a list whose element is no record, and a
    // record that is not inside a list. Neither counts as the question, even though the second one
    // carries the id that was asked for.
    for (const char* body : {R"({"code":"200","datas":null})", R"({"code":200})",
                             R"({"code":"200","datas":""})", R"({"code":"200","datas":[]})",
                             R"({"code":"200","datas":[5]})", R"({"code":"200","datas":{"ID":1004}})"}) {
        SCOPED_TRACE(body);
        server().setReply(kFeedCard, "show", body);
        FlagCalls question;
        bool failed = false;
        manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(
            "1004", question.block(), [&](const RequestFailure& failure) { failed = !failure.isRefusal(); });
        // Either block may end the wait. Waiting for the flag alone would hang on the right
        // outcome, in which the failure block is called and the flag block stays silent.
        waitUntil([&] { return failed || !question.flags.empty(); });
        EXPECT_TRUE(failed);
        EXPECT_TRUE(question.flags.empty()) << "said deleted";
    }
}

TEST_F(QuestionFeedTest, QuestionCheckPassesOnTheTextCode) {
    struct Case {
        const char* reply;
        std::vector<bool> flags;  // none: the reply says nothing about the question
    };
    // The code passes as text or number. Any other code means NO, and a body without a readable
    // code calls nothing, since it tells nothing about the question.
    const Case cases[] = {{R"({"code":"200"})", {true}},
                          {R"({"code":200})", {true}},
                          {R"({"code":"201"})", {false}},
                          {R"({"code":404,"datas":""})", {false}},
                          {"<html>", {}},
                          {R"(["code",404])", {}},
                          {R"({"datas":""})", {}}};
    for (const auto& c : cases) {
        server().setReply(kFeedCard, "show", c.reply);
        // Clearing in every round means that the list read after the loop holds the request of the
        // last case only.
        server().clearRequests();
        FlagCalls calls;
        manager().requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess("1001", calls.block());
        // Some cases must not call the block, so the test lets the work run out instead of waiting
        // for a call that will not come.
        settle(1);
        EXPECT_EQ(calls.flags, c.flags) << c.reply;
    }
    auto sent = server().requestsTo(kFeedCard, "show");
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("lasttime"), "0");
    EXPECT_EQ(sent[0].param("ID"), "1001");
}

TEST_F(QuestionFeedTest, FollowingAnAuthorPostsToAddOrDelete) {
    signIn();
    server().setReply("/ashx/sys/sys_concern.ashx", "add", R"({"code":200})");
    server().setReply("/ashx/sys/sys_concern.ashx", "delete", R"({"code":"500"})");
    FlagCalls follow;
    manager().postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(true, "501", follow.block());
    waitForCall(follow);
    EXPECT_EQ(follow.flags, std::vector<bool>{true});
    FlagCalls leave;
    manager().postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(false, "501", leave.block());
    // A refused unfollow is not reported at all. The test gives both requests time to finish and
    // then checks that the block stayed silent.
    settle(2);
    EXPECT_FALSE(leave.called());
    auto sent = server().requestsTo("/ashx/sys/sys_concern.ashx", "delete");
    ASSERT_EQ(sent.size(), 1u);
    // The person travels in the body, while the action and the key go into the query.
    EXPECT_EQ(sent[0].form, (platform::Parameters{{"ConcemedUserID", "501"}}));
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "delete"}, {"key", "key-7"}}));
}
