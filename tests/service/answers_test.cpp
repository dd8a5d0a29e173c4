// The question screen's requests: the answer list, want-to-know, deleting own answers and
// questions, votes and collecting an answer.

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "service/answer_model.h"
#include "tests/service/operations_fixture.h"

using platform::Json;

namespace {

// Want-to-know is tested against the lower-case /ashx/bbs_card.ashx, and its test compares the
// recorded path letter for letter, so the two spellings must not be merged under this constant.
constexpr const char* kCard = "/ashx/bbs_Card.ashx";

// Builds one entry of a reply's `datas`. `toUser` and `user` are taken as Json rather than as an
// id and an object, so a case can pass 0 or "0", or put a plain text where the person belongs.
Json answer(int id, Json toUser, Json user) {
    return {{"ID", id},
            {"Province", "河北省"},
            {"City", "河北省石家庄市"},
            {"CreateTime", "2016-05-12T10:30:00"},
            {"contents", "喷施 霜霉威 ，隔7天一次"},
            {"ToUserID", toUser},
            {"zan", 12},
            {"cai", 1},
            {"iszancai", "1"},
            {"keyword", Json::array({{{"keyword", "霜霉威"}, {"keyvalue", "31"}, {"type", "zbbh"}}})},
            {"user", user}};
}

// The person most cases start from: not silenced, recommended, with a nickname and a picture. It
// returns a fresh value, so a test changes or erases one field of its copy and leaves the other
// cases as they were.
Json answerer() {
    return {{"ID", 601},
            {"NickName", "张专家"},
            {"HeadImage", "head/zhang.png"},
            {"identities", "2"},
            {"identitiesName", "植保专家"},
            {"IsConcemed", "1"},
            {"ForbiddenFlag", 0},
            {"IsRecommended", 1}};
}

class AnswersTest : public OperationsTest {
  protected:
    // The base runs first, then the stored row becomes the manager's current question. The list,
    // delete and collect requests below take the question id 1001 from this row, not from their
    // callers; without it the expected ID and CardID would have no source.
    void SetUp() override {
        OperationsTest::SetUp();
        current_ = insertRow<ListModel>({{"type1", "text"}, {"questionID", "1001"}, {"cropID", "3"}});
        manager().setModel(current_);
    }
    // Sends one page request and returns once the flag has come. The wait is needed because both
    // blocks work on the local `calls`. `handed` is written only if the list block runs, so a
    // caller sets it to nullptr beforehand.
    FlagCalls loadAnswers(const std::string& page,
                          std::vector<std::shared_ptr<AnswerModel>>** handed = nullptr) {
        FlagCalls calls;
        manager().requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(
            page,
            [&, handed](std::vector<std::shared_ptr<AnswerModel>>& list) {
                // Keeps the address of the list, not a copy, so that tests can check which vector
                // was handed over and look at it again after a later load.
                if (handed) *handed = &list;
                EXPECT_FALSE(calls.called()) << "the list comes before the flag";
            },
            calls.block());
        waitForCall(calls);
        return calls;
    }
    std::shared_ptr<ListModel> current_;
};

}  // namespace

TEST_F(AnswersTest, AnswerListFillsTheSharedListFromTheReply) {
    signIn();
    // Still carries the nickname 张专家, but the id "0" alone makes the expected name 岚禾网友.
    Json anonymous = answerer();
    anonymous["ID"] = "0";
    // ForbiddenFlag 1 gives isAllowAnswer false, while the erased IsRecommended still reads as
    // recommended. The next person turns both round: no ForbiddenFlag reads as not allowed, and
    // IsRecommended 0 as not recommended.
    Json silenced = answerer();
    silenced["ForbiddenFlag"] = 1;
    silenced.erase("IsRecommended");
    Json unknown = answerer();
    unknown.erase("ForbiddenFlag");
    unknown["IsRecommended"] = 0;
    unknown["NickName"] = "";
    // ToUserID comes in four shapes: "0" and 0 both mean that nobody is being answered, 601 and
    // "77" that somebody is, so number and text have to read alike.
    Json reply = {{"datas", Json::array({answer(1, "0", answerer()), answer(2, 0, anonymous),
                                         answer(3, 601, silenced), answer(4, "77", unknown)})}};
    server().setReply(kCard, "replylist", reply.dump());

    std::vector<std::shared_ptr<AnswerModel>>* handed = nullptr;
    EXPECT_EQ(loadAnswers("1", &handed).flags, std::vector<bool>{true});
    // Compares addresses: the block receives the manager's own vector, so what a screen keeps from
    // it changes with the next load.
    EXPECT_EQ(handed, &manager().answersArr());
    auto& answers = manager().answersArr();
    // Stops the test here on a wrong count, because the loop below indexes four entries without
    // checking.
    ASSERT_EQ(answers.size(), 4u);

    struct Expect {
        bool answersSomeone;
        bool allowed;
        bool invited;
        const char* name;
    };
    const Expect expected[] = {{false, true, true, "张专家"},
                               {false, true, true, "岚禾网友"},
                               {true, false, true, "张专家"},
                               {true, false, false, "岚禾网友"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(answers[i]->isAnswerSomeOne, expected[i].answersSomeone) << i;
        EXPECT_EQ(answers[i]->isAllowAnswer, expected[i].allowed) << i;
        EXPECT_EQ(answers[i]->isBeeInvite, expected[i].invited) << i;
        EXPECT_EQ(answers[i]->name, expected[i].name) << i;
        EXPECT_EQ(answers[i]->type, "problem");
    }
    const auto& first = *answers[0];
    EXPECT_EQ(first.answerID, "1");
    // The City field repeats the province. 河北省 is taken off the front of 河北省石家庄市 and the two parts
    // are joined with a space, which keeps the province from showing twice.
    EXPECT_EQ(first.adress, "河北省 石家庄市");
    EXPECT_EQ(first.text, "喷施 霜霉威 ，隔7天一次");
    EXPECT_EQ(first.time, "2016-05-12T10:30:00");
    // The reply has the counts as the numbers 12 and 1; the model holds them as text.
    EXPECT_EQ(first.agreeCount, "12");
    EXPECT_EQ(first.disAgreeCount, "1");
    EXPECT_EQ(first.isZanCai, "1");
    EXPECT_EQ(first.isCover, "1");
    EXPECT_EQ(first.personID, "601");
    EXPECT_EQ(first.identities, "2");
    EXPECT_EQ(first.identityName, "植保专家");
    EXPECT_EQ(first.iconStr, platform::Settings::shared().staticResourceAddress() + "head/zhang.png");
    ASSERT_EQ(first.keyWords.size(), 1u);
    EXPECT_EQ(first.keyWords[0]["keyword"], "霜霉威");
    EXPECT_FALSE(first.isFollwHe);
    EXPECT_FALSE(first.shangjia);

    auto sent = server().requestsTo(kCard, "replylist");
    ASSERT_EQ(sent.size(), 1u);
    // The whole query is compared, so an added or dropped field fails too. The caller gives the
    // page alone: the question id comes from the current row, the page size 100 from the manager
    // and the key from signIn().
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "replylist"},
                                                   {"ID", "1001"},
                                                   {"pagSize", "100"},
                                                   {"pagIndex", "1"},
                                                   {"key", "key-7"}}));
}

// Of the eight entries in `datas`, null, 7, "答" and [] are dropped and four answers remain. Answer
// 3 has a text in place of its user and still counts: a bad person costs the picture, not the
// answer.
TEST_F(AnswersTest, AnAnswererWithoutAHeadPictureGetsNoAddressAndJunkEntriesMakeNoAnswer) {
    Json noHead = answerer();
    noHead.erase("HeadImage");
    Json nullHead = answerer();
    nullHead["HeadImage"] = nullptr;
    Json reply = {{"code", "200"},
                  {"datas", Json::array({answer(1, "0", noHead), nullptr, 7, "答", Json::array(),
                                         answer(2, "0", nullHead), answer(3, "0", "张专家"),
                                         answer(4, "0", answerer())})}};
    server().setReply(kCard, "replylist", reply.dump());
    EXPECT_EQ(loadAnswers("1").flags, std::vector<bool>{true});
    const auto& answers = manager().answersArr();
    ASSERT_EQ(answers.size(), 4u);
    // Without a head picture the address must be empty. Joining the static address with nothing
    // would leave a bare server address that looks like a picture to load.
    const std::string icons[] = {"", "", "",
                                 platform::Settings::shared().staticResourceAddress() + "head/zhang.png"};
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i]->iconStr, icons[i]) << i;
}

TEST_F(AnswersTest, EachLoadRefillsTheSameListAndABadReplyKeepsIt) {
    server().setReply(
        kCard, "replylist",
        Json{{"datas", Json::array({answer(1, "0", answerer()), answer(2, "0", answerer())})}}.dump());
    std::vector<std::shared_ptr<AnswerModel>>* first = nullptr;
    loadAnswers("1", &first);
    ASSERT_EQ(manager().answersArr().size(), 2u);

    server().setReply(kCard, "replylist", Json{{"datas", Json::array({answer(3, "0", answerer())})}}.dump());
    std::vector<std::shared_ptr<AnswerModel>>* second = nullptr;
    loadAnswers("2", &second);
    // Page 2 replaces the content instead of adding to it, and does so in the same vector:
    // `first`, taken at page 1, now shows the single answer 3.
    EXPECT_EQ(first, second);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0]->answerID, "3");

    server().setReply(kCard, "replylist", {502, "<html>Bad Gateway</html>", "text/html"});
    // The question screen's refresh indicators wait for the flag: no reply answers NO and keeps the list.
    FlagCalls failed;
    manager().requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess("1", {}, failed.block());
    // Three requests in all by now: the two loads above and this one.
    settle(3);
    EXPECT_EQ(failed.flags, std::vector<bool>{false});
    ASSERT_EQ(manager().answersArr().size(), 1u);

    // Status 200 is not enough for a success: a body that is not JSON is reported as NO, just like
    // the 502 before it.
    server().setReply(kCard, "replylist", {200, "<html>维护中</html>", "text/html"});
    EXPECT_EQ(loadAnswers("1").flags, std::vector<bool>{false});
    ASSERT_EQ(manager().answersArr().size(), 1u);
    EXPECT_EQ(manager().answersArr()[0]->answerID, "3");

    // Only a readable page is a list: a refusal or a reply without a list of answers keeps it.
    for (const char* body :
         {R"({"code":"200"})", R"({"code":"500","datas":[]})", R"({"code":"200","datas":{}})"}) {
        // The three bodies fail for different reasons: no `datas` at all, a refusal although its
        // `datas` is a list, and an object where the list belongs. Answer 3 from the second load
        // has to survive each of them.
        server().setReply(kCard, "replylist", body);
        EXPECT_EQ(loadAnswers("1").flags, std::vector<bool>{false}) << body;
        ASSERT_EQ(manager().answersArr().size(), 1u) << body;
    }

    // The counterpart of the failures above: an empty list under code 200 is a valid page, so here
    // the kept answer does go and the flag is YES.
    server().setReply(kCard, "replylist", R"({"code":"200","datas":[]})");
    EXPECT_EQ(loadAnswers("1").flags, std::vector<bool>{true});
    EXPECT_TRUE(manager().answersArr().empty());
}

TEST_F(AnswersTest, VotesGoOnlyWithAKeyToTheAddressOfTheirFlag) {
    FlagCalls signedOut;
    manager().postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess("601", "1", "1", signedOut.block());
    // No request is expected, hence the count 0. Signed out, a vote is dropped without a word:
    // neither the server nor the caller's block hears of it.
    settle(0);
    EXPECT_FALSE(signedOut.called());
    EXPECT_EQ(server().requestCount(), 0u);

    signIn();
    // One success code is a number and the other a text, and both must count as 200.
    server().setReply("/ashx/sys/sys_zan2cai.ashx", "zan", R"({"code":200})");
    server().setReply("/ashx/sys/sys_zan2cai.ashx", "cai", R"({"code":"200"})");
    for (const char* flag : {"1", "2"}) {
        FlagCalls calls;
        // The flag picks the action as well as being sent: "1" goes to zan and "2" to cai. One
        // request found under each action afterwards proves that the votes were not mixed up.
        manager().postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess("601", "11", flag,
                                                                              calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{true});
    }
    auto zan = server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "zan");
    auto cai = server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "cai");
    ASSERT_EQ(zan.size(), 1u);
    ASSERT_EQ(cai.size(), 1u);
    // The form holds exactly these three fields, yet the key is found on the request, so it
    // travels outside the form.
    EXPECT_EQ(cai[0].form, (platform::Parameters{{"UserID", "601"}, {"ZanID", "11"}, {"flag", "2"}}));
    EXPECT_EQ(cai[0].param("key"), "key-7");
    EXPECT_EQ(zan[0].method, "POST");

    server().setReply("/ashx/sys/sys_zan2cai.ashx", "zan", R"({"code":"300"})");
    FlagCalls refused;
    manager().postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess("601", "11", "1", refused.block());
    // The signed-out vote sent nothing, so this is the third request. A refused vote leaves the
    // block uncalled, which can be checked only after the reply has had its time.
    settle(3);
    EXPECT_FALSE(refused.called());
}

TEST_F(AnswersTest, WantToKnowPostsAndTakingItBackGets) {
    signIn();
    server().setReply("/ashx/bbs_card.ashx", "getanswer", R"({"code":200})");
    server().setReply("/ashx/bbs_card.ashx", "delanswer", R"({"code":"201"})");
    FlagCalls want;
    // The bool chooses the request: true posts getanswer, false gets delanswer. The flag follows
    // the reply's code, YES for 200 and NO for 201.
    manager().postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess("1001", true, "3",
                                                                                   want.block());
    waitForCall(want);
    FlagCalls back;
    manager().postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess("1001", false, "3",
                                                                                   back.block());
    waitForCall(back);
    EXPECT_EQ(want.flags, std::vector<bool>{true});
    EXPECT_EQ(back.flags, std::vector<bool>{false});

    auto gets = server().requestsTo("/ashx/bbs_card.ashx", "getanswer");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].method, "POST");
    EXPECT_EQ(gets[0].path, "/ashx/bbs_card.ashx");
    // Unlike a vote, want-to-know carries its key inside the form, and the exact comparison holds
    // it there.
    EXPECT_EQ(gets[0].form, (platform::Parameters{{"CardID", "1001"}, {"CropID", "3"}, {"key", "key-7"}}));
    auto dels = server().requestsTo("/ashx/bbs_card.ashx", "delanswer");
    ASSERT_EQ(dels.size(), 1u);
    EXPECT_EQ(dels[0].method, "GET");
    EXPECT_EQ(dels[0].query,
              (platform::Parameters{
                  {"action", "delanswer"}, {"CardID", "1001"}, {"CropID", "3"}, {"key", "key-7"}}));
}

TEST_F(AnswersTest, AnswerDeleteAndCollectActOnTheQuestionOnScreen) {
    signIn();
    server().setReply(kCard, "mydelreply", R"({"code":"200"})");
    server().setReply(kCard, "fav", R"({"code":"500"})");
    FlagCalls deleted;
    // The caller says question 9999, but the CardID checked below is 1001: both operations use the
    // manager's current question and take only the answer id 11 from their arguments.
    manager().postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess("9999", "11", deleted.block());
    waitForCall(deleted);
    FlagCalls collected;
    manager().postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess("9999", "11",
                                                                                collected.block());
    waitForCall(collected);
    EXPECT_EQ(deleted.flags, std::vector<bool>{true});
    // A refused collect reports NO, whereas a refused delete stays silent, as the next test shows.
    EXPECT_EQ(collected.flags, std::vector<bool>{false});

    auto del = server().requestsTo(kCard, "mydelreply");
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(del[0].method, "POST");
    // The delete is a POST whose fields all stand in the query, so the query is compared here and
    // not the form.
    EXPECT_EQ(
        del[0].query,
        (platform::Parameters{{"action", "mydelreply"}, {"ID", "11"}, {"CardID", "1001"}, {"key", "key-7"}}));
    auto fav = server().requestsTo(kCard, "fav");
    ASSERT_EQ(fav.size(), 1u);
    EXPECT_EQ(fav[0].method, "GET");
    EXPECT_EQ(fav[0].param("CardID"), "1001");
    EXPECT_EQ(fav[0].param("ReplyID"), "11");
}

TEST_F(AnswersTest, OwnDeletesReportOnlySuccess) {
    server().setReply(kCard, "mydel", R"({"code":"403"})");
    server().setReply(kCard, "mydelreply", R"({"code":"403"})");
    FlagCalls question;
    FlagCalls reply;
    manager().postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess("1001", question.block());
    // No question id is given, and the request still goes out, since the current question supplies
    // it.
    manager().postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess(std::nullopt, "11",
                                                                             reply.block());
    settle(2);
    EXPECT_FALSE(question.called());
    EXPECT_FALSE(reply.called());
    auto mydel = server().requestsTo(kCard, "mydel");
    ASSERT_EQ(mydel.size(), 1u);
    // Compares the raw target, which also fixes the order of the fields. This test does not sign
    // in, so no key follows them.
    EXPECT_EQ(mydel[0].target, "/ashx/bbs_Card.ashx?ID=1001&action=mydel");
}

// An answerer's ForbiddenFlag and IsRecommended read as every flag does: 0, "0", false and 0.0 alike,
// so a "0" never offers 取消禁言 or 取消推荐 for a person who is neither. A flag that is missing keeps
// the reading the panel has always had (not allowed to answer, recommended).
TEST(AnswerFlagsTest, ForbiddenAndRecommendedReadAlikeInEveryShape) {
    const struct {
        const char* flag;  // the JSON of both flags
        bool allowed;      // isAllowAnswer: not silenced
        bool invited;      // isBeeInvite: recommended
    } cases[] = {
        {"0", true, false},         {"\"0\"", true, false}, {"false", true, false}, {"0.0", true, false},
        {"\"false\"", true, false}, {"1", false, true},     {"\"1\"", false, true}, {"true", false, true},
        {"1.0", false, true},       {"null", false, true},  {"\"x\"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // Parsed from text so that 0, "0", false and 0.0 keep the distinct JSON types a reply
        // could bring. The result is dereferenced unchecked, so each case has to be valid JSON.
        const Json flag = *platform::parseJson(c.flag);
        // One value fills both flags, and its effect is opposite in each: 0 gives allowed and not
        // recommended, 1 the reverse. null and "x" cannot be read as off, so they end up where 1
        // does.
        const Json element = {{"ID", 5},
                              {"user", {{"ID", 9}, {"ForbiddenFlag", flag}, {"IsRecommended", flag}}}};
        const auto answer = AnswerModel::answerFromReply(element);
        EXPECT_EQ(answer->isAllowAnswer, c.allowed);
        EXPECT_EQ(answer->isBeeInvite, c.invited);
    }
    const auto missing = AnswerModel::answerFromReply(Json{{"ID", 5}, {"user", {{"ID", 9}}}});
    EXPECT_FALSE(missing->isAllowAnswer);
    EXPECT_TRUE(missing->isBeeInvite);
}
