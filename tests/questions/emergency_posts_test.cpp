// One post per "发布": the ask-expert tab starts only a post a writer handed over, once, whatever
// its appearances and whoever signs in meanwhile; a post's end is said to its writer or to nobody,
// and its row shows to nobody else.

#include <gtest/gtest.h>

#include <functional>

#include "platform/image/image.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;

namespace {

constexpr const char* kPostsUploadRoute = "/api/test/Upload.ashx";
constexpr const char* kPostsCardRoute = "/ashx/bbs_Card.ashx";
constexpr const char* kPostsNewsRoute = "/ashx/news/sys_FriendNews.ashx";
constexpr const char* kPostsTitleOfA = "甲写的大棚番茄整枝";
constexpr const char* kPostsQuestionOfA = "甲问：番茄叶片卷曲发黄";

class EmergencyPostsTest : public EmergencyTest {
  protected:
    void SetUp() override {
        EmergencyTest::SetUp();
        server().setReply(kPostsUploadRoute, "app1", R"({"code":"200","datas":"upload/art/p.png"})");
        server().setReply(kPostsNewsRoute, "addios", R"({"code":200,"datas":9301})");
        server().setReply(kPostsCardRoute, "add2andr", R"({"code":"200","datas":{"ID":7401}})");
    }
    void signInAs(const std::optional<std::string>& key, const std::optional<std::string>& account) {
        manager().setUid(key);
        manager().setUID(account);
        manager().saveUid();
    }
    SomeEssentialWords& words() { return *SomeEssentialWords::shareWords(); }
    static ImagePtr picture(uint8_t shade) { return Image::filled(4, 3, {shade, 120, 60, 255}); }
    // What the editor leaves at "发布": a cover already uploaded, one body picture.
    void writeArticleWords() {
        words().setArticleTitle(std::string(kPostsTitleOfA));
        words().setArticleText(std::string("主干留一根，侧枝及时打掉"));
        words().setArticlePleaceHolderText(std::string("主干留一根，侧枝及时打掉【图片1】"));
        words().setArticleUpLoadImageArr({std::string("upload/art/cover.jpg")});
        words().setArticleCoverImageArr(ImageList{picture(1)});
        words().setArticleTextImageArr(PictureList{picture(2)});
        words().setIsSendArticleInfo(true);
    }
    void handOverArticle() {
        writeArticleWords();
        bool stored = false;
        manager().insertOneArticleModelBlockHandelSuccess([&](bool ok) { stored = ok; });
        ASSERT_TRUE(stored);
    }
    // What the compose screen leaves at "提交问题": the text and one photo.
    void writeQuestionWords() {
        words().setQuestinText(std::string(kPostsQuestionOfA));
        words().imagesArr().push_back(picture(3));
        words().setIsPostQuestion(true);
    }
    void handOverQuestion() {
        manager().setCropID(std::string("4"));
        writeQuestionWords();
        bool stored = false;
        manager().insertOneListModelBlockHandleIsSuccess([&](bool ok) { stored = ok; });
        ASSERT_TRUE(stored);
    }
    // The user goes to another tab and comes back: the tab appears again.
    void leaveAndComeBack(const std::function<void()>& meanwhile = {}) {
        tabs_->setSelectedIndex(0);
        ui().runUntilIdle();
        if (meanwhile) meanwhile();
        tabs_->setSelectedIndex(1);
        ui().runUntilIdle();
    }
    void answerEverything() {
        server().releaseAll();
        server().holdReplies(false);
        waitUntil(allRequestsAnswered);
        ui().runUntilIdle();
    }
    std::vector<std::string> keysOfArticleForms() {
        std::vector<std::string> keys;
        for (const auto& form : server().requestsTo(kPostsNewsRoute, "addios"))
            keys.push_back(form.param("key").value_or("(none)"));
        return keys;
    }
    size_t storedRowsWithText(const char* entity, const char* key, const char* text) {
        auto rows = context_->executeFetchRequest([&] {
            FetchRequest request(entity);
            request.predicate = Predicate::where(key, std::string(text));
            return request;
        }());
        return rows ? rows->size() : 0;
    }
};

}  // namespace

TEST_F(EmergencyPostsTest, ComingBackToTheTabWhileAnArticleIsOutStartsNoSecondPost) {
    struct Case {
        const char* name;
        bool anotherAccount;  // B signs in while A is away from the tab
        std::vector<std::string> formKeys;
    };
    const Case cases[] = {
        {"the writer comes back", false, {"key-a"}},
        // The writer's post gives up at its next step; nothing goes out under B's key.
        {"another account comes back", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        signInAs("key-a", "10001");
        handOverArticle();
        server().holdReplies(true);
        const size_t held = server().heldCount();
        showTab();
        ASSERT_TRUE(server().waitForHeld(held + 1));  // the body picture goes up
        leaveAndComeBack([&] {
            if (c.anotherAccount) signInAs("key-b", "20002");
        });
        answerEverything();
        EXPECT_EQ(server().requestsTo(kPostsUploadRoute, "app1").size(), 1u) << "the picture went up twice";
        EXPECT_EQ(keysOfArticleForms(), c.formKeys);
        EXPECT_FALSE(showsText("文章发送失败，请重新发表")) << "A's failure said to B";
        EXPECT_EQ(storedRowsWithText(ArticleModel::kEntityName, "textTitle", kPostsTitleOfA),
                  c.anotherAccount ? 0u : 1u);
        signInAs(std::nullopt, std::nullopt);
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, {});
    }
}

TEST_F(EmergencyPostsTest, AFlagRaisedWithoutAHandOverStartsNoPost) {
    // The compose screen's or the editor's words and flag are there, but no tap handed a post over
    // (its row could not be stored): the tab's appearance sends nothing.
    signInAs("key-a", "10001");
    writeQuestionWords();
    writeArticleWords();
    showTab();
    leaveAndComeBack();
    waitUntil(allRequestsAnswered);
    EXPECT_EQ(requestsTo(kPostsCardRoute, "add2andr"), 0u);
    EXPECT_EQ(requestsTo(kPostsNewsRoute, "addios"), 0u);
    EXPECT_EQ(requestsTo(kPostsUploadRoute, "app1"), 0u);
}

TEST_F(EmergencyPostsTest, AQuestionWhoseWriterLeftIsShownAndSaidToNobodyElse) {
    struct Case {
        const char* name;
        std::optional<std::string> nextKey;  // signed in when the upload ends; none: signed out
        std::optional<std::string> nextAccount;
        bool failureSaid;  // to nobody it may be said, never to another account
    };
    const Case cases[] = {
        {"another account signed in", "key-b", "20002", false},
        {"nobody signed in", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        signInAs("key-a", "10001");
        handOverQuestion();
        server().holdReplies(true);
        const size_t held = server().heldCount();
        showTab();
        ASSERT_TRUE(server().waitForHeld(held + 1));  // the photo goes up
        signInAs(c.nextKey, c.nextAccount);
        ui().runUntilIdle();
        EXPECT_EQ(storedRowsWithText(ListModel::kEntityName, "text1", kPostsQuestionOfA), 0u)
            << "A's question being sent shown to the next viewer";
        answerEverything();
        EXPECT_EQ(requestsTo(kPostsCardRoute, "add2andr"), 0u) << "A's question asked for the next viewer";
        EXPECT_EQ(showsText("问题发送失败，请重新提问"), c.failureSaid);
        EXPECT_EQ(storedRowsWithText(ListModel::kEntityName, "text1", kPostsQuestionOfA), 0u)
            << "A's failed question shown to the next viewer";
        ui().advance(2);  // the toast's time
        // A's draft waits for A.
        EXPECT_FALSE(manager().keptQuestionDraft());
        signInAs("key-a", "10001");
        auto kept = manager().keptQuestionDraft();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->draft.text, kPostsQuestionOfA);
        manager().discardKeptDraft(kept->id);
        signInAs(std::nullopt, std::nullopt);
    }
}
