// The bundled sample replies of the account and question routes read back through their operations,
// and the pictures they name are served.

#include <gtest/gtest.h>

#include <set>

#include "platform/image/image.h"
#include "platform/net/http_client.h"
#include "service/answer_model.h"
#include "service/some_essential_words.h"
#include "service/store_reads.h"
#include "service/stored_text.h"
#include "service/vk_expert_model.h"
#include "tests/service/operations_fixture.h"

using platform::Predicate;

namespace {

// The names, IDs and counts expected in these tests are those of the bundled replies, so a change
// to that data has to be matched here.
class QuestionsSampleDataTest : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        useBundledData();
    }
    // The picture at an address the app would load, decoded.
    platform::ImagePtr fetchPicture(const std::string& address) {
        // Only the success handler fills this, so after a failed request it is still unset and the
        // method returns null.
        std::optional<std::string> bytes;
        bool done = false;
        platform::HttpClient::shared().get(
            address, {},
            [&](const platform::HttpResponse& response) {
                bytes = response.body;
                done = true;
            },
            [&](const platform::Error&) { done = true; });
        // Both handlers set the flag, so a failed request ends the wait too. They write to locals
        // by reference, and those exist only until this method returns.
        waitUntil([&] { return done; });
        return bytes ? platform::Image::decode(*bytes) : nullptr;
    }
    std::shared_ptr<ListModel> row(const std::string& questionID) {
        auto rows = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("questionID", questionID));
        return rows.empty() ? nullptr : rows[0];
    }
};

}  // namespace

TEST_F(QuestionsSampleDataTest, SignInLoadsTheSampleGrowersProfile) {
    FlagCalls login;
    manager().requestWithTel_PassWord_BlockHandleIsSuccess("13805361234", "sample", login.block());
    waitForCall(login);
    // Comparing the whole vector checks the number of calls as well as the value: two calls, or
    // one with false, would not equal {true}.
    ASSERT_EQ(login.flags, std::vector<bool>{true});
    FlagCalls rights;
    manager().requestManagerInfoWithCropID_BlockHandleIsSuccess("0", rights.block());
    waitForCall(rights);

    auto user = User::shareUserInfo();
    EXPECT_EQ(user->name(), "李建国");
    EXPECT_EQ(user->adress(), "山东省 寿光市");
    EXPECT_EQ(user->doctorManager(), "0");
    ASSERT_TRUE(user->icon());
    // The picture is fetched with a suffix added to the stored address, so the suffixed form has
    // to be served as well.
    EXPECT_TRUE(fetchPicture(*user->icon() + "@1e_1c_100w_100h"));
}

TEST_F(QuestionsSampleDataTest, FeedPagesShowQuestionsWithPicturesAnAdvertisementAndTheExpert) {
    signIn("sample-login-key-10001");
    FlagCalls first;
    manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(1, "", {},
                                                                                             first.block());
    waitForCall(first);
    // The expert row comes from a request of its own, not from the page request. Both have to end
    // before the list is read, since one reading is checked for all six kinds.
    FlagCalls expert;
    manager().requestExpertBlockHandleIsSuccess(expert.block());
    waitForCall(expert);

    auto rows = storedRows<ListModel>(StoreReads::questionList());
    ASSERT_GE(rows.size(), 8u);
    std::set<std::string> kinds;
    for (const auto& r : rows) kinds.insert(r->type1().value_or(""));
    for (const char* kind : {"text", "image", "image2", "image3", "VKAD", "expert"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_EQ(rows[0]->questionID(), "1101") << "the pinned question leads";
    EXPECT_EQ(rows[0]->confirm1(), "黄瓜霜霉病");

    auto pictures = pictureAddresses(*row("1101")->photoStr1());
    ASSERT_EQ(pictures.size(), 2u);
    for (const auto& address : pictures) EXPECT_TRUE(fetchPicture(address)) << address;
    auto ad = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("type1", "VKAD"));
    ASSERT_EQ(ad.size(), 1u);
    EXPECT_TRUE(fetchPicture(ad[0]->photoStr1().value_or("")));

    FlagCalls second;
    manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(2, "", {},
                                                                                             second.block());
    waitForCall(second);
    FlagCalls third;
    manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(3, "", {},
                                                                                             third.block());
    waitForCall(third);
    // Pages 2 and 3 together bring exactly two more rows, counted against the list as it was read
    // before either was requested.
    EXPECT_EQ(storedRows<ListModel>(StoreReads::questionList()).size(), rows.size() + 2);

    FlagCalls circle;
    manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(1, "4", {},
                                                                                             circle.block());
    waitForCall(circle);
    auto cucumbers = storedRows<ListModel>(StoreReads::circleQuestions("4"));
    // An empty list has to stop the test here, because the loop below would then pass without
    // checking a single row.
    ASSERT_FALSE(cucumbers.empty());
    for (const auto& r : cucumbers) EXPECT_NE(r->text1()->find("黄瓜"), std::string::npos) << *r->text1();
}

TEST_F(QuestionsSampleDataTest, AQuestionOpensWithItsAnswersAndCanBeAnsweredAndAsked) {
    signIn("sample-login-key-10001");
    FlagCalls opened;
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess("1101", opened.block());
    waitForCall(opened);
    // The answer request below takes an index but no question ID, so the question has to be opened
    // first and be held by the manager.
    ASSERT_TRUE(manager().model());
    FlagCalls loaded;
    manager().requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess("1", {}, loaded.block());
    waitForCall(loaded);
    const auto& answers = manager().answersArr();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]->name, "张卫东");
    EXPECT_EQ(answers[0]->identities, "2");
    EXPECT_FALSE(answers[0]->keyWords.empty());
    EXPECT_TRUE(answers[2]->isAnswerSomeOne);
    EXPECT_TRUE(fetchPicture(*answers[0]->iconStr));

    FlagCalls ad;
    std::vector<std::shared_ptr<AnswerModel>> adRows;
    // The rows come through one block and the end through another. Waiting for the flag alone is
    // enough as long as the payload is handed over first, the order the request path tests check
    // for deliver().
    manager().requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(
        [&](const auto& list) { adRows = list; }, ad.block());
    waitForCall(ad);
    ASSERT_EQ(adRows.size(), 1u);
    EXPECT_TRUE(fetchPicture(*adRows[0]->iconStr));

    std::vector<std::shared_ptr<VKExpertModel>> experts;
    FlagCalls listed;
    manager().requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto& list) { experts = list; }, listed.block());
    waitForCall(listed);
    EXPECT_EQ(experts.size(), 2u);

    // Ask a question with a picture: it is uploaded, posted, and its row finished.
    manager().setCropID("4");
    // The posting calls take neither text nor pictures as arguments. Both are put into the shared
    // words object, and the crop ID into the manager, before the row is inserted.
    SomeEssentialWords::shareWords()->setQuestinText("黄瓜下部叶片发黄，是缺镁吗？");
    SomeEssentialWords::shareWords()->imagesArr() = {platform::Image::filled(8, 8, {90, 160, 60, 255})};
    FlagCalls inserted;
    // The row is inserted before the post that finishes it. Only the post is waited for; the flag
    // of the insert is not checked.
    manager().insertOneListModelBlockHandleIsSuccess(inserted.block());
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    waitForCall(posted);
    EXPECT_EQ(posted.flags, std::vector<bool>{true});
    // The test sets no ID for its question, so finding the row under this one shows that the row
    // was given it along the way.
    auto sent = row("1102");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->text1(), "黄瓜下部叶片发黄，是缺镁吗？");
    auto pictures = pictureAddresses(sent->photoStr1().value_or(""));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(fetchPicture(pictures[0]));
}
