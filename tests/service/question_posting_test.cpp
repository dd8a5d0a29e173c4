// The background question post (pictures, then the form, then the pending row), replies, and the
// experts that can be invited to the open question.

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "platform/image/image.h"
#include "service/question_post_marks.h"
#include "service/some_essential_words.h"
#include "service/vk_expert_model.h"
#include "service/vk_location_manager.h"
#include "tests/service/operations_fixture.h"

using platform::Json;
using platform::Predicate;

namespace {

constexpr const char* kPostingCard = "/ashx/bbs_Card.ashx";
// Pictures go to this address first, and the paths it answers are written into the form. An empty
// request list here or at the card address therefore shows how far a post got.
constexpr const char* kPostingUpload = "/api/test/Upload.ashx";

// Tests hand a draft over with handOver(), start the post and, where timing matters, hold the
// server's replies and release them by index. Reading back the form, the row and the kept draft
// shows whether each answer reached its own question.
class QuestionPostingTest : public OperationsTest {
  protected:
    // The base has to be set up first, since the values below go into the objects it prepares.
    // Account 501, key-7, circle 3 and the place names come back in the expected forms, rows and
    // drafts.
    void SetUp() override {
        OperationsTest::SetUp();
        auto user = User::shareUserInfo();
        user->setName("老王种菜");
        user->setUserID("501");
        user->setProvience("山东省");
        user->setCity("寿光市");
        VKLocationManager::shareLocaion()->setCounty("古城街道");
        signIn("key-7");
        manager().setCropID("3");
    }

    SomeEssentialWords& words() { return *SomeEssentialWords::shareWords(); }

    // The compose screen's hand-over: the draft and its pending row.
    std::shared_ptr<ListModel> handOver(const std::string& text, size_t pictures) {
        words().setQuestinText(text);
        words().imagesArr().clear();
        // Each picture gets another shade (40 times its index), so that two pictures of one draft
        // are not equal.
        for (size_t i = 0; i < pictures; ++i)
            words().imagesArr().push_back(platform::Image::filled(2, 2, {uint8_t(40 * i), 150, 40, 255}));
        words().setIsChooseImage(pictures > 0);
        words().setIsPostQuestion(true);
        FlagCalls inserted;
        // Has to come after the text, the pictures and the flags, because this call takes the
        // compose state as the draft and then empties it.
        manager().insertOneListModelBlockHandleIsSuccess(inserted.block());
        EXPECT_EQ(inserted.flags, std::vector<bool>{true});
        auto rows = context().executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
        std::shared_ptr<ListModel> newest;
        // Compares the text, so each test gives its questions different wording. With equal texts
        // the last one fetched would win, and with none the result is null.
        for (const auto& row : platform::objectsAs<ListModel>(*rows))
            if (row->text1() == text) newest = row;
        return newest;
    }
    // Null for no row as well as for several, so asserting the result also shows that a question
    // was not stored twice.
    std::shared_ptr<ListModel> storedRowWithText(const std::string& text) {
        auto rows = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("text1", text));
        return rows.size() == 1 ? rows[0] : nullptr;
    }
    // Returns what the form with this index said, counting from 0 in the order of arrival. The
    // form carries the question as JSON text in its `data` member, hence the second parse. Without
    // such a form the result is null, and the comparison fails instead of the test crashing.
    Json postedQuestion(size_t index = 0) {
        auto forms = server().requestsTo(kPostingCard, "add2andr");
        if (forms.size() <= index) return nullptr;
        auto data = forms[index].param("data");
        return data ? Json::parse(*data) : Json();
    }
};

}  // namespace

// The shortest way through a post: no pictures, so the form is the only request, and its answer
// turns the pending row into a finished one.
TEST_F(QuestionPostingTest, AQuestionWithoutPicturesPostsItsFormAndFinishesItsRow) {
    handOver("黄瓜叶片有黄色角斑，背面有灰黑色霉层", 0);
    server().setReply(kPostingCard, "add2andr", R"({"code":200,"datas":{"ID":3001}})");
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    EXPECT_FALSE(posted.called()) << "the post runs later on the main queue";
    waitForCall(posted);
    EXPECT_EQ(posted.flags, std::vector<bool>{true});

    settle();  // done before looking for what must not have happened
    EXPECT_TRUE(server().requestsTo(kPostingUpload, "app1").empty());
    auto forms = server().requestsTo(kPostingCard, "add2andr");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].method, "POST");
    EXPECT_EQ(forms[0].target, "/ashx/bbs_Card.ashx");
    // Three members: the key, the action and the question as JSON text. Only the place of the
    // action is fixed by the check below it; the other two are looked up by name.
    ASSERT_EQ(forms[0].form.size(), 3u);
    EXPECT_EQ(forms[0].form[1], (std::pair<std::string, std::string>{"action", "add2andr"}));
    EXPECT_EQ(forms[0].param("key"), "key-7");
    EXPECT_NE(forms[0].param("data")->find('\n'), std::string::npos) << "written with indentation";
    // The circle, the words and the region come from the hand-over, the county goes out as
    // District. An empty photolist is sent for a question without pictures, and the object is
    // compared whole, so an extra member fails too.
    EXPECT_EQ(postedQuestion(), (Json{{"CropID", "3"},
                                      {"tmpid", "123"},
                                      {"photolist", ""},
                                      {"CardContent", "黄瓜叶片有黄色角斑，背面有灰黑色霉层"},
                                      {"ClassID", "0"},
                                      {"Province", "山东省"},
                                      {"City", "寿光市"},
                                      {"District", "古城街道"}}));

    auto row = storedRowWithText("黄瓜叶片有黄色角斑，背面有灰黑色霉层");
    ASSERT_TRUE(row);
    // The mark "-1" of a pending row is removed, not overwritten. An absent otherKey1 is what
    // tells a finished question from one that is waiting or has failed.
    EXPECT_FALSE(row->otherKey1());
    EXPECT_EQ(row->questionID(), "3001");
    EXPECT_EQ(row->photoStr1(), "");
    EXPECT_EQ(row->type1(), "text");
    EXPECT_FALSE(manager().keptQuestionDraft()) << "a question the server took keeps no draft";
}

// Lets the third upload end first, then the first, then the second. The form must list the
// pictures by their place in the draft; collecting the paths as they arrive would give p3, p1, p2.
TEST_F(QuestionPostingTest, PicturesFinishingInTheOrderThreeOneTwoKeepTheirOrder) {
    handOver("番茄果实有褐色斑点", 3);
    for (const char* name : {"test0.png", "test1.png", "test2.png"}) {
        // The digit in the file name is raised by one, so "test0.png" is answered with
        // "bbs/p1.png". The answer depends on the name, not on the order of arrival, which keeps
        // the expectation fixed.
        std::string path = std::string("bbs/p") + char(name[4] + 1) + ".png";
        server().setReplyWhen(kPostingUpload, "app1", "File", name,
                              {200, R"({"code":"200","datas":")" + path + "\"}"});
    }
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":"3002"}})");
    // Holding starts before the post so that no upload can be answered ahead of the order chosen
    // below.
    server().holdReplies(true);
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    loop().runUntilIdle();  // the post starts on the main queue
    releaseUploadsInOrder({"test2.png", "test0.png", "test1.png"});
    server().holdReplies(false);  // the question itself
    waitForCall(posted);
    EXPECT_EQ(posted.flags, std::vector<bool>{true});

    EXPECT_EQ(postedQuestion()["photolist"], "bbs/p1.png,bbs/p2.png,bbs/p3.png");
    const std::string base = platform::Settings::shared().staticResourceAddress();
    auto row = storedRowWithText("番茄果实有褐色斑点");
    ASSERT_TRUE(row);
    // The form separates the paths with commas, while the row holds full addresses, each closed by
    // a star.
    EXPECT_EQ(row->photoStr1(), base + "bbs/p1.png*" + base + "bbs/p2.png*" + base + "bbs/p3.png*");
    EXPECT_EQ(row->questionID(), "3002");
    EXPECT_EQ(row->type1(), "image3");
    EXPECT_TRUE(words().imagesArr().empty());
    EXPECT_FALSE(words().isChooseImage());
}

// Two pending rows exist at once when the first answer comes. Finishing the newest one would put
// 4001 on the second question, so an answer has to find the row of its own post.
TEST_F(QuestionPostingTest, TwoPostsInFlightFinishTheirOwnRows) {
    // The forms get their ids in the order they arrive.
    server().setNextReply(kPostingCard, "add2andr", {200, R"({"code":"200","datas":{"ID":4001}})"});
    server().setNextReply(kPostingCard, "add2andr", {200, R"({"code":"200","datas":{"ID":4002}})"});
    server().holdReplies(true);

    signIn("key-first");
    handOver("第一个问题：玉米叶片卷曲", 0);
    FlagCalls first;
    manager().postTherdQuestionBlockHandelSuccess(first.block());
    loop().runUntilIdle();  // the post starts on the main queue
    ASSERT_TRUE(server().waitForHeld(1));

    advance(5);  // the second question is written later, so its row is the newest
    handOver("第二个问题：小麦蚜虫怎么防", 0);
    FlagCalls second;
    manager().postTherdQuestionBlockHandelSuccess(second.block());
    loop().runUntilIdle();  // the post starts on the main queue
    // Both forms are now waiting at the server. Index 0 is the first question's form and index 1
    // the second's.
    ASSERT_TRUE(server().waitForHeld(2));

    server().release(0);  // the first question's reply comes first
    waitForCall(first);
    // A released reply keeps its place in the count, so the second form is still number 1 after
    // number 0 has gone.
    server().release(1);
    waitForCall(second);
    EXPECT_EQ(first.flags, std::vector<bool>{true});
    EXPECT_EQ(second.flags, std::vector<bool>{true});

    auto a = storedRowWithText("第一个问题：玉米叶片卷曲");
    auto b = storedRowWithText("第二个问题：小麦蚜虫怎么防");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->questionID(), "4001");
    EXPECT_EQ(b->questionID(), "4002");
    EXPECT_FALSE(a->otherKey1());
    EXPECT_FALSE(b->otherKey1());
    server().holdReplies(false);
}

// Two posts with one photo each overlap: the second photo is uploaded while the first form is
// still unanswered. Paths kept in one shared place would then be mixed up.
TEST_F(QuestionPostingTest, TwoQuestionsWithPhotosInARowKeepThePathsOfTheirOwnUploads) {
    server().setNextReply(kPostingUpload, "app1", {200, R"({"code":"200","datas":"bbs/first.png"})"});
    server().setNextReply(kPostingUpload, "app1", {200, R"({"code":"200","datas":"bbs/second.png"})"});
    server().setNextReply(kPostingCard, "add2andr", {200, R"({"code":"200","datas":{"ID":7101}})"});
    server().setNextReply(kPostingCard, "add2andr", {200, R"({"code":"200","datas":{"ID":7102}})"});
    // With this order of steps the held replies are numbered 0 for the first photo, 1 for the
    // first form, 2 for the second photo and 3 for the second form.
    server().holdReplies(true);

    handOver("第一个问题：黄瓜白粉病", 1);
    FlagCalls first;
    manager().postTherdQuestionBlockHandelSuccess(first.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(1));
    server().release(0);  // the first photo is up; its form waits
    // The count includes the reply already released, so 2 means that the first form has been sent
    // and is waiting.
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == 2; }));

    advance(5);
    handOver("第二个问题：辣椒疫病", 1);
    FlagCalls second;
    manager().postTherdQuestionBlockHandelSuccess(second.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(3));
    server().release(2);  // the second photo is up before the first question is answered
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == 4; }));

    // The first form is answered only now, after the second path is known. Its row must still get
    // bbs/first.png.
    server().release(1);
    waitForCall(first);
    server().release(3);
    waitForCall(second);
    server().holdReplies(false);
    EXPECT_EQ(first.flags, std::vector<bool>{true});
    EXPECT_EQ(second.flags, std::vector<bool>{true});

    const std::string base = platform::Settings::shared().staticResourceAddress();
    auto a = storedRowWithText("第一个问题：黄瓜白粉病");
    auto b = storedRowWithText("第二个问题：辣椒疫病");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->questionID(), "7101");
    EXPECT_EQ(a->photoStr1(), base + "bbs/first.png*");
    EXPECT_EQ(b->questionID(), "7102");
    EXPECT_EQ(b->photoStr1(), base + "bbs/second.png*");
}

// The answer decides, not who is signed in when it comes. A question the server took is finished
// and its draft dropped; a refused one keeps its draft for the writer.
TEST_F(QuestionPostingTest, AQuestionTheServerTookAfterItsLoginEndedIsSentAndItsDraftGoes) {
    struct Case {
        const char* name;
        const char* reply;
        std::optional<std::string> otherAccount;  // signed in when the answer comes; none: signed out
        bool taken;
    };
    const Case cases[] = {
        {"taken, signed out", R"({"code":"200","datas":{"ID":7201}})", std::nullopt, true},
        {"taken, another account", R"({"code":200,"datas":{"ID":7202}})", "777", true},
        {"refused, signed out", R"({"code":"500"})", std::nullopt, false},
        {"refused, another account", R"({"code":"500"})", "777", false},
    };
    for (const auto& c : cases) {
        settle();  // what came before is done: only what follows is held
        server().clearReplies();
        server().setReply(kPostingCard, "add2andr", c.reply);
        const std::string text = std::string("问题 ") + c.name;
        handOver(text, 0);
        server().holdReplies(true);
        // The count of held replies goes on growing from case to case, so its value before the
        // post is the index of this post's form.
        const size_t held = server().heldCount();
        FlagCalls posted;
        manager().postTherdQuestionBlockHandelSuccess(posted.block());
        loop().runUntilIdle();
        ASSERT_TRUE(server().waitForHeld(held + 1)) << c.name;
        // The writer signs out (and another account signs in) while the form waits for its answer.
        manager().setUid(std::nullopt);
        // The account is changed together with the key. A key alone would leave the writer's id in
        // place and make this look like the same person signing in again.
        if (c.otherAccount) {
            User::shareUserInfo()->setUserID(*c.otherAccount);
            signIn("key-other");
        }
        server().release(held);
        waitForCall(posted);
        server().holdReplies(false);

        EXPECT_EQ(posted.flags, std::vector<bool>{c.taken}) << c.name;
        auto row = storedRowWithText(text);
        ASSERT_TRUE(row) << c.name;
        // A question that was taken has no mark left, and a refused one carries the failed mark.
        // The row itself is still there, because this sign-out only clears the key; the next test
        // ends the sign-in through keepSignIn() and finds the row gone.
        EXPECT_EQ(row->otherKey1(),
                  c.taken ? std::nullopt : std::optional<std::string>(kQuestionSendFailedMark))
            << c.name;
        EXPECT_EQ(row->questionID().has_value(), c.taken) << c.name;
        // The writer again: a question the server took is not offered to be asked again.
        User::shareUserInfo()->setUserID("501");
        // Drafts are offered only to their own account, so the writer has to be back before the
        // lookup says anything about the draft.
        signIn("key-7");
        auto kept = manager().keptQuestionDraft();
        EXPECT_EQ(kept.has_value(), !c.taken) << c.name;
        if (kept) {
            EXPECT_EQ(kept->draft.text, text) << c.name;
            // Removed here, or the next case would find this draft and not its own.
            manager().discardKeptDraft(kept->id);
        }
    }
}

TEST_F(QuestionPostingTest, AQuestionOutWhenItsWritersSignInEndedLeavesTheNextViewerNoRowOfIt) {
    // A's question is out (its photo going up, or its form) when A's sign-in ends, and its answer
    // comes after. Its row, A's text and A's own marks, is A's alone: neither the next account nor a
    // signed-out viewer gets it, in the file either, whether the post is refused or taken.
    struct Case {
        const char* name;
        size_t pictures;  // 1: held at the photo's upload; 0: at the form
        std::optional<std::string> nextAccount;
        bool taken;
    };
    const Case cases[] = {
        {"photo out, another account", 1, "20002", false},
        {"photo out, signed out", 1, std::nullopt, false},
        {"form out and taken, another account", 0, "20002", true},
        {"form out and taken, signed out", 0, std::nullopt, true},
    };
    // Each case stops the post at one of its two steps, switches the viewer and only then lets the
    // answer through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle();  // what came before is done: only what follows is held
        server().clearReplies();
        server().setReply(kPostingUpload, "app1", R"({"code":"200","datas":"bbs/a.png"})");
        server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":7301}})");
        keepSignIn("key-7", "501");
        const std::string text = std::string("问题 ") + c.name;
        handOver(text, c.pictures);
        server().holdReplies(true);
        const size_t held = server().heldCount();
        // Counted before the post, because the requests of earlier cases stay in the server's
        // list.
        const size_t forms = server().requestsTo(kPostingCard, "add2andr").size();
        FlagCalls posted;
        manager().postTherdQuestionBlockHandelSuccess(posted.block());
        loop().runUntilIdle();
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // Unlike clearing the key alone, this changes key and account together and takes the old
        // viewer's rows out of the list.
        keepSignIn(c.nextAccount ? std::optional<std::string>("key-b") : std::nullopt, c.nextAccount);
        server().release(held);
        waitForCall(posted);
        server().holdReplies(false);

        EXPECT_EQ(posted.flags, std::vector<bool>{c.taken});
        settle();  // every request the steps started is in before counting
        // With a photo the post is stopped between its steps: the upload is answered, but no form
        // follows once its writer has gone. Without one the form was already out, so exactly one
        // more is counted.
        EXPECT_EQ(server().requestsTo(kPostingCard, "add2andr").size(), forms + (c.pictures ? 0 : 1));
        auto shown = context().executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
        ASSERT_TRUE(shown);
        for (const auto& row : platform::objectsAs<ListModel>(*shown)) {
            EXPECT_NE(row->text1(), text) << "A's question shown to the next viewer";
            // "-1" in this field marks a question as the viewer's own. A leftover row would show
            // the next account a stranger's question as if it were theirs.
            EXPECT_NE(row->isConcemed(), "-1") << "a row marked as the next viewer's own";
        }
        // Looks in the store as well as in the context, since a row hidden only in memory would
        // come back at the next start.
        EXPECT_TRUE(storedRows<ListModel>(ListModel::kEntityName, Predicate::where("text1", text)).empty())
            << "in the file";
        // A's draft of a refused post waits for A.
        EXPECT_FALSE(manager().keptQuestionDraft());
        // The same lookup that found nothing for the next viewer must find the draft now, and only
        // for the posts that did not get through.
        keepSignIn("key-7", "501");
        auto kept = manager().keptQuestionDraft();
        EXPECT_EQ(kept.has_value(), !c.taken);
        if (kept) manager().discardKeptDraft(kept->id);
    }
}

// The post works on questions that were handed over, not on the compose state. Words and a set
// flag without a hand-over therefore end in NO, with no request.
TEST_F(QuestionPostingTest, APostSendsOnlyAQuestionHandedOverAndEachOnce) {
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":7501}})");
    // The compose state and its flag stand, but nothing was handed over (the row was not stored).
    words().setQuestinText(std::string("没有交出的问题"));
    words().setIsPostQuestion(true);
    FlagCalls nothing;
    manager().postTherdQuestionBlockHandelSuccess(nothing.block());
    waitForCall(nothing);
    EXPECT_EQ(nothing.flags, std::vector<bool>{false});
    handOver("交出的问题", 0);
    FlagCalls first;
    manager().postTherdQuestionBlockHandelSuccess(first.block());
    // Both posts are started before the main queue runs. The first takes the waiting question, the
    // second finds none left and answers NO, so a double tap cannot ask the question twice.
    FlagCalls again;
    manager().postTherdQuestionBlockHandelSuccess(again.block());
    waitForCall(first);
    waitForCall(again);
    EXPECT_EQ(first.flags, std::vector<bool>{true});
    EXPECT_EQ(again.flags, std::vector<bool>{false});
    settle();  // every request the steps started is in before counting
    ASSERT_EQ(server().requestsTo(kPostingCard, "add2andr").size(), 1u);
    EXPECT_EQ(postedQuestion()["CardContent"], "交出的问题");
}

// A question is handed over and its post is never begun, as when the app ends in between. The
// count tells how many such questions the present viewer should hear about.
TEST_F(QuestionPostingTest, APostNeverStartedIsToBeSaidOnlyToItsWriterOrToNobody) {
    struct Case {
        const char* name;
        std::optional<std::string> key;  // signed in when the app comes back
        std::optional<std::string> account;
        size_t said;
    };
    const Case cases[] = {
        {"its writer", "key-7", "501", 1},
        {"nobody", std::nullopt, std::nullopt, 1},
        {"another account", "key-b", "20002", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keepSignIn("key-7", "501");
        const std::string text = std::string("没开始的问题 ") + c.name;
        handOver(text, 0);
        keepSignIn(c.key, c.account);
        // The writer and a signed-out viewer are told of one question, another account of none.
        // Telling that account would reveal that someone else had been writing on this device.
        EXPECT_EQ(manager().keepPostsNeverStarted().questions, c.said);
        // Its draft waits for its writer, whoever was told.
        keepSignIn("key-7", "501");
        // Found in all three cases, so keeping the draft does not depend on whether anyone was
        // told.
        auto kept = manager().keptQuestionDraft();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->draft.text, text);
        manager().discardKeptDraft(kept->id);
    }
}

// Breaks the post at the upload or at the form, by a refusal, a dead server or an unreadable body.
// Each of them must end in a single NO, a marked row and a draft that still has its pictures.
TEST_F(QuestionPostingTest, AFailedPostReportsNoOnceAndKeepsTheDraft) {
    struct Case {
        const char* name;
        size_t pictures;
        // An empty optional means that this step has no prepared reply, because the case either
        // ends before it or has no pictures to upload.
        std::optional<sampleserver::Reply> upload;
        std::optional<sampleserver::Reply> form;
        size_t requests;
    };
    const Case cases[] = {
        // The first refusal stops the other picture, which may or may not reach the server.
        {"uploads refused", 2, sampleserver::Reply{200, R"({"code":"500"})"}, std::nullopt, 1},
        {"upload unreachable", 1, sampleserver::Reply{503, "down", "text/plain"}, std::nullopt, 1},
        {"form refused", 1, sampleserver::Reply{200, R"({"code":"200","datas":"bbs/a.png"})"},
         sampleserver::Reply{200, R"({"code":"401","messge":"请先登录"})"}, 2},
        {"form unreachable", 0, std::nullopt, sampleserver::Reply{500, "error", "text/plain"}, 1},
        {"form not JSON", 0, std::nullopt, sampleserver::Reply{200, "<html>", "text/html"}, 1},
    };
    // Replies and requests are cleared in each round, so a reply of the case before cannot let
    // this one through and the requests can be counted from zero.
    for (const auto& c : cases) {
        server().clearReplies();
        server().clearRequests();
        if (c.upload) server().setReply(kPostingUpload, "app1", *c.upload);
        if (c.form) server().setReply(kPostingCard, "add2andr", *c.form);
        const std::string text = std::string("问题 ") + c.name;
        handOver(text, c.pictures);

        FlagCalls posted;
        manager().postTherdQuestionBlockHandelSuccess(posted.block());
        waitForCall(posted);
        settle(c.requests);
        EXPECT_EQ(posted.flags, std::vector<bool>{false}) << c.name;
        // A form is expected exactly in the cases that prepared an answer for it. A failed upload
        // must not lead to a question posted without its pictures.
        EXPECT_EQ(server().requestsTo(kPostingCard, "add2andr").size(), c.form ? 1u : 0u) << c.name;
        // The draft stays with its writer, pictures included; the compose state stays empty.
        auto kept = manager().keptQuestionDraft();
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->draft.text, text) << c.name;
        EXPECT_EQ(kept->draft.pictures.size(), c.pictures) << c.name;
        EXPECT_EQ(kept->draft.account, "501") << c.name;
        manager().discardKeptDraft(kept->id);
        EXPECT_FALSE(words().questinText()) << c.name;
        EXPECT_TRUE(words().imagesArr().empty()) << c.name;
        auto row = storedRowWithText(text);
        ASSERT_TRUE(row) << c.name;
        // The row stays in the list with the failed mark and without an id, so the writer can see
        // that the question did not get out.
        EXPECT_EQ(row->otherKey1(), kQuestionSendFailedMark) << c.name;
        EXPECT_FALSE(row->questionID()) << c.name;
    }
}

// Draft values that are absent are sent as "" and the members stay in the form, so the server
// receives the same set of members for every question.
TEST_F(QuestionPostingTest, AbsentDraftValuesAreSentAsEmptyText) {
    manager().setCropID(std::nullopt);
    User::shareUserInfo()->setProvience(std::nullopt);
    User::shareUserInfo()->setCity(std::nullopt);
    VKLocationManager::shareLocaion()->setCounty(std::nullopt);
    words().setQuestinText(std::nullopt);
    FlagCalls inserted;
    // Called directly instead of through handOver(), which would set a text and look the row up by
    // it.
    manager().insertOneListModelBlockHandleIsSuccess(inserted.block());
    ASSERT_EQ(inserted.flags, std::vector<bool>{true});
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":5001}})");
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    waitForCall(posted);
    Json sent = postedQuestion();
    // A member left out of the form would read as null and not as "", so this also shows that all
    // five were sent.
    for (const char* member : {"CropID", "CardContent", "Province", "City", "District"})
        EXPECT_EQ(sent[member], "") << member;
}

TEST_F(QuestionPostingTest, AHandedOverQuestionSendsWhatItsScreenShowedWhateverAnotherScreenDoes) {
    handOver("第一个问题：辣椒落花", 1);
    // The compose state empties at once: a compose screen opened now starts empty.
    EXPECT_FALSE(words().questinText());
    EXPECT_TRUE(words().imagesArr().empty());
    EXPECT_FALSE(words().isChooseImage());
    server().setReply(kPostingUpload, "app1", R"({"code":"200","datas":"bbs/l1.png"})");
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":6001}})");
    // The photo is held so that the other compose screen can change the shared state while the
    // first question is between its two requests.
    server().holdReplies(true);
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(1));
    // Meanwhile another circle's compose screen opens, takes a photo and is left with "返回".
    manager().setCropID("9");
    // This photo and the circle 9 set just above belong to the second screen. One upload, CropID
    // "3" and bbs/l1.png in the form show that neither got into the question already handed over.
    words().imagesArr().push_back(platform::Image::filled(2, 2, {9, 9, 9, 255}));
    words().setQuestinText(std::nullopt);
    words().imagesArr().clear();
    server().holdReplies(false);
    waitForCall(posted);
    EXPECT_EQ(posted.flags, std::vector<bool>{true});
    settle();  // every request the steps started is in before counting
    EXPECT_EQ(server().requestsTo(kPostingUpload, "app1").size(), 1u);
    Json sent = postedQuestion();
    EXPECT_EQ(sent["CardContent"], "第一个问题：辣椒落花");
    EXPECT_EQ(sent["CropID"], "3");
    EXPECT_EQ(sent["photolist"], "bbs/l1.png");
    EXPECT_EQ(server().requestsTo(kPostingCard, "add2andr").size(), 1u);
}

// The compose state is shared by all screens. If the end of a post cleared it, the photo that the
// next screen has just taken would vanish.
TEST_F(QuestionPostingTest, ASecondQuestionKeepsItsPhotoWhenTheFirstPostEnds) {
    handOver("第一个问题：茄子裂果", 1);
    server().setReply(kPostingUpload, "app1", R"({"code":"200","datas":"bbs/q.png"})");
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":6101}})");
    server().holdReplies(true);
    FlagCalls first;
    manager().postTherdQuestionBlockHandelSuccess(first.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(1));
    // The second question's screen shows its photo in its grid while the first goes out.
    const auto second = platform::Image::filled(5, 5, {1, 2, 3, 255});
    words().imagesArr().push_back(second);
    words().setIsChooseImage(true);
    server().holdReplies(false);
    waitForCall(first);
    // Checked before the second question is handed over, since the hand-over itself empties the
    // grid.
    ASSERT_EQ(words().imagesArr().size(), 1u) << "the first post's end leaves the second screen's photo";
    EXPECT_EQ(words().imagesArr()[0], second);
    EXPECT_TRUE(words().isChooseImage());

    words().setQuestinText(std::string("第二个问题：西瓜蔓枯"));
    FlagCalls inserted, posted;
    manager().insertOneListModelBlockHandleIsSuccess(inserted.block());
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    waitForCall(posted);
    settle();  // every request the steps started is in before counting
    // One upload for each question. Had the end of the first post emptied the grid, the count
    // would stay at 1 and the second form would go out with an empty photolist.
    EXPECT_EQ(server().requestsTo(kPostingUpload, "app1").size(), 2u)
        << "the second question sends its photo";
    // Index 1 picks the second form; index 0 is the question posted first.
    EXPECT_EQ(postedQuestion(1)["photolist"], "bbs/q.png");
}

// The account is compared again between the photo and the form. The photo may already be up, but
// the question itself must not be posted under the next person's key.
TEST_F(QuestionPostingTest, AQuestionGoesOutOnlyUnderItsWritersName) {
    handOver("我的问题：葡萄霜霉病", 1);
    server().setReply(kPostingUpload, "app1", R"({"code":"200","datas":"bbs/g.png"})");
    server().holdReplies(true);
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(1));
    // The writer signs out and another account signs in while the photo goes up.
    User::shareUserInfo()->setUserID("777");
    signIn("key-other");
    server().holdReplies(false);
    waitForCall(posted);
    EXPECT_EQ(posted.flags, std::vector<bool>{false});
    settle();  // done before looking for what must not have happened
    EXPECT_TRUE(server().requestsTo(kPostingCard, "add2andr").empty());
    EXPECT_FALSE(manager().keptQuestionDraft()) << "not shown to the other account";
    User::shareUserInfo()->setUserID("501");
    // Only the account has been set back, the key is still the other one's. The draft is found all
    // the same, so it is looked up by account and not by key.
    auto kept = manager().keptQuestionDraft();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.text, "我的问题：葡萄霜霉病");
}

// Calls the store update and the form operation by themselves, outside a whole post. With no post
// to name its row, the update finishes the pending row with the latest time.
TEST_F(QuestionPostingTest, TheStoreUpdateAloneFinishesTheNewestPendingRow) {
    insertRow<ListModel>({{"text1", "早"}, {"otherKey1", "-1"}, {"timeText1", "2016-05-12T08:00:00"}});
    insertRow<ListModel>({{"text1", "晚"}, {"otherKey1", "-1"}, {"timeText1", "2016-05-12T09:00:00"}});
    FlagCalls calls;
    manager().changeQuestionTureWithImageUploadStr_QuestionID_BlockHandelSuccess("http://img/a.png*", "6001",
                                                                                 calls.block());
    // The flag is checked without waiting, so the update runs to its end inside the call.
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(storedRowWithText("晚")->questionID(), "6001");
    EXPECT_EQ(storedRowWithText("晚")->photoStr1(), "http://img/a.png*");
    EXPECT_EQ(storedRowWithText("早")->otherKey1(), "-1");

    // The form operation on its own reports only an accepted question.
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":6002}})");
    // "晚" is finished by now, which leaves "早" as the newest pending row, and the accepted form
    // gives it the id 6002.
    FlagCalls accepted;
    manager().postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        {{"data", "{}"}, {"action", "add2andr"}}, [](const auto&) { ADD_FAILURE(); }, accepted.block());
    waitForCall(accepted);
    EXPECT_EQ(storedRowWithText("早")->questionID(), "6002");

    server().setReply(kPostingCard, "add2andr", R"({"code":"500"})");
    FlagCalls refused;
    manager().postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        {{"data", "{}"}, {"action", "add2andr"}}, {}, refused.block());
    // The refusal calls no block on this path, so there is nothing to wait for. A whole post does
    // report NO, which means that its NO does not come from this operation's block.
    settle(2);
    EXPECT_FALSE(refused.called());
}

// A reply to a question reports every outcome: accepted, refused and unreachable each call the
// block once, so the test can wait for the call in all three cases.
TEST_F(QuestionPostingTest, ReplyReportsNoOnARefusalAndOnNoReply) {
    struct Case {
        sampleserver::Reply reply;
        bool ok;
    };
    const Case cases[] = {{{200, R"({"code":"200"})"}, true},
                          {{200, R"({"code":"300"})"}, false},
                          {{500, "x", "text/plain"}, false}};
    for (const auto& c : cases) {
        server().setReply(kPostingCard, "reply", c.reply);
        FlagCalls calls;
        manager().postReplayQusetionWithDic_BlockHandleIsSuccess({{"ID", "1001"},
                                                                  {"content", "用 吡虫啉 1500倍 喷雾"},
                                                                  {"Province", "山东省"},
                                                                  {"City", "寿光市"},
                                                                  {"District", "古城街道"},
                                                                  {"ToUserID", ""}},
                                                                 calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{c.ok}) << c.reply.body;
    }
    auto sent = server().requestsTo(kPostingCard, "reply");
    ASSERT_EQ(sent.size(), 3u);
    // The action and the key go into the query, while the six members given by the caller make up
    // the form unchanged. The empty ToUserID is sent too, as the size below shows.
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "reply"}, {"key", "key-7"}}));
    EXPECT_EQ(sent[0].param("content"), "用 吡虫啉 1500倍 喷雾");
    EXPECT_EQ(sent[0].form.size(), 6u);
}

// Two lists give the same kind of model from records of the same shape, but each reads the
// expert's id from another member. Taking the wrong one would invite a different person.
TEST_F(QuestionPostingTest, ExpertListsTakeTheIdOfTheirList) {
    // The open question supplies the CardID of both requests, so it has to be set before either
    // list is asked for.
    manager().setModel(insertRow<ListModel>({{"questionID", "1001"}}));
    // ID and UserID differ on purpose: the list of experts to invite takes 601 and the list of
    // followed experts takes 602.
    Json expert = {{"ID", 601},
                   {"UserID", 602},
                   {"NickName", "张专家"},
                   {"HeadImage", "head/zhang.png"},
                   {"Identities", 2},
                   {"Scoresp", 88},
                   {"zan", 56},
                   {"FenSi", 120},
                   {"IsInvited", 0},
                   {"crops", "番茄,黄瓜"}};
    Json noPicture = expert;
    noPicture["HeadImage"] = nullptr;
    noPicture["IsInvited"] = 1;
    // The list sits under `ds` inside `datas` here, while the followed experts come directly as
    // the `datas` array.
    server().setReply(kPostingCard, "expert",
                      Json{{"code", 200}, {"datas", {{"ds", {expert, noPicture}}}}}.dump());
    server().setReply("/ashx/sys/sys_concern.ashx", "myexpert",
                      Json{{"code", "200"}, {"datas", Json::array({expert})}}.dump());

    std::vector<std::shared_ptr<VKExpertModel>> invitable;
    FlagCalls first;
    manager().requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto& list) { invitable = list; }, first.block());
    waitForCall(first);
    std::vector<std::shared_ptr<VKExpertModel>> followed;
    FlagCalls second;
    manager().requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto& list) { followed = list; }, second.block());
    waitForCall(second);

    ASSERT_EQ(invitable.size(), 2u);
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(invitable[0]->personID, "601");
    EXPECT_EQ(followed[0]->personID, "602");
    EXPECT_EQ(invitable[0]->isInvited, "0");
    EXPECT_EQ(invitable[1]->isInvited, "1");
    EXPECT_EQ(invitable[0]->iconImageUrlStr,
              platform::Settings::shared().staticResourceAddress() + "head/zhang.png");
    // Without a picture the address is absent, not the static prefix alone and not an empty text
    // as in the question rows.
    EXPECT_FALSE(invitable[1]->iconImageUrlStr);
    EXPECT_EQ(invitable[0]->expert, "2");
    EXPECT_EQ(invitable[0]->levalCount, "88");
    EXPECT_EQ(invitable[0]->zanCount, "56");
    EXPECT_EQ(invitable[0]->fansCount, "120");
    EXPECT_EQ(invitable[0]->ExpertForCrops, "番茄,黄瓜");
    // The reply does not carry these two values, so they stay absent instead of turning into empty
    // texts.
    EXPECT_FALSE(invitable[0]->identitiesName);
    EXPECT_FALSE(invitable[0]->isReCommended);

    auto toInvite = server().requestsTo(kPostingCard, "expert");
    ASSERT_EQ(toInvite.size(), 1u);
    EXPECT_EQ(
        toInvite[0].query,
        (platform::Parameters{{"action", "expert"}, {"CropID", "3"}, {"CardID", "1001"}, {"key", "key-7"}}));
    auto mine = server().requestsTo("/ashx/sys/sys_concern.ashx", "myexpert");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].param("pagSize"), "10");
    EXPECT_EQ(mine[0].param("identities"), "2");
    EXPECT_EQ(mine[0].param("CardID"), "1001");

    server().setReply(kPostingCard, "expert", R"({"code":"500","datas":{"ds":[]}})");
    // The invitation screen waits for a list: a refusal answers NO without a list.
    FlagCalls refused;
    manager().requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto&) { ADD_FAILURE(); }, refused.block());
    server().setReply("/ashx/sys/sys_concern.ashx", "myexpert", R"({"code":"-100"})");
    // Both refused calls report into one recorder, so two NO flags are expected, and the list
    // blocks fail the test if they are called.
    manager().requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto&) { ADD_FAILURE(); }, refused.block());
    settle(4);
    EXPECT_EQ(refused.flags, (std::vector<bool>{false, false}));

    // A "200" that carries no list read no experts: NO as well, never an empty list to invite from.
    server().setReply(kPostingCard, "expert", R"({"code":"200","datas":null})");
    FlagCalls noList;
    manager().requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto&) { ADD_FAILURE(); }, noList.block());
    // A single record in place of a list is refused like null, even though it has the id of an
    // expert.
    server().setReply("/ashx/sys/sys_concern.ashx", "myexpert", R"({"code":"200","datas":{"UserID":602}})");
    manager().requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        [&](const auto&) { ADD_FAILURE(); }, noList.block());
    settle(6);
    EXPECT_EQ(noList.flags, (std::vector<bool>{false, false}));
}

// The code passes as text or as number. A refusal calls no block at all, unlike the two expert
// lists, which answer NO.
TEST_F(QuestionPostingTest, InvitationPassesOnEitherFormOfTheCode) {
    manager().setModel(insertRow<ListModel>({{"questionID", "1001"}}));
    for (const char* reply : {R"({"code":"200"})", R"({"code":200})"}) {
        server().setReply(kPostingCard, "invite", reply);
        FlagCalls calls;
        manager().postInviteToExpert_BlockHandleIsSuccess("601", calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{true}) << reply;
    }
    auto sent = server().requestsTo(kPostingCard, "invite");
    // The key is part of the form here, whereas a reply to a question sends it in the query.
    EXPECT_EQ(sent[0].form,
              (platform::Parameters{
                  {"InvitedUserID", "601"}, {"CardID", "1001"}, {"CropID", "3"}, {"key", "key-7"}}));

    server().setReply(kPostingCard, "invite", R"({"code":"201"})");
    FlagCalls refused;
    manager().postInviteToExpert_BlockHandleIsSuccess("601", refused.block());
    // The block is not expected to run, so the request is given time to finish before the silence
    // is checked.
    settle(3);
    EXPECT_FALSE(refused.called());
}

// Covers both ways of being without a key: at the hand-over, which is then refused, and between
// hand-over and post, where the question is already waiting.
TEST_F(QuestionPostingTest, NothingOfAQuestionGoesOutWhileNobodyIsSignedIn) {
    // Signed out, the hand-over stores and queues nothing. A question handed over under a key that
    // named no account (writer "") whose key the check then refused sends nothing either: no photo,
    // no form without a key.
    server().setReply(kPostingUpload, "app1", R"({"code":"200","datas":"bbs/a.png"})");
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":7601}})");
    struct Case {
        const char* name;
        size_t pictures;
    };
    for (const Case& c : {Case{"without a photo", 0}, Case{"with a photo", 1}}) {
        SCOPED_TRACE(c.name);
        settle();
        // The number of requests to any address before the case. It must be the same at the end,
        // which rules out a photo as well as a form.
        const size_t sent = server().requests().size();

        manager().setUid(std::nullopt);
        words().setQuestinText(std::string("没人登录时的问题"));
        // Assigning zero pictures also empties the grid, so the first case starts without
        // leftovers.
        words().imagesArr().assign(c.pictures, platform::Image::filled(2, 2, {1, 2, 3, 255}));
        FlagCalls inserted;
        manager().insertOneListModelBlockHandleIsSuccess(inserted.block());
        EXPECT_EQ(inserted.flags, std::vector<bool>{false});
        EXPECT_FALSE(storedRowWithText("没人登录时的问题"));
        EXPECT_EQ(words().questinText(), "没人登录时的问题") << "the words stay for the screen";
        FlagCalls nothing;
        // The refused hand-over left nothing waiting, so the post ends in NO although the words
        // are still in the compose state.
        manager().postTherdQuestionBlockHandelSuccess(nothing.block());
        waitForCall(nothing);
        EXPECT_EQ(nothing.flags, std::vector<bool>{false});

        // A key without a known account hands over for writer "", then the key goes.
        User::shareUserInfo()->setUserID(std::nullopt);
        signIn("key-nameless");
        const std::string text = std::string("无名的问题 ") + c.name;
        // This hand-over succeeds, since a key is enough for it even when the account is unknown.
        handOver(text, c.pictures);
        manager().setUid(std::nullopt);
        FlagCalls posted;
        manager().postTherdQuestionBlockHandelSuccess(posted.block());
        waitForCall(posted);
        // The missing writer and the signed-out viewer both have no account, so comparing accounts
        // alone would let the post through. The key has to be checked as well.
        EXPECT_EQ(posted.flags, std::vector<bool>{false});
        settle();
        EXPECT_EQ(server().requests().size(), sent) << "nothing sent without a key";
        // Puts the account and key of the fixture back for the next round.
        User::shareUserInfo()->setUserID("501");
        signIn("key-7");
    }
}

// The pending row vanishes while the form is out, by two different ways. The accepted answer then
// has no row to finish and must write a finished one from what was handed over.
TEST_F(QuestionPostingTest, AQuestionTakenAfterItsRowWentShowsForItsSignedInWriter) {
    // The question's form is out when its row goes (its writer signs out and back in, or a first
    // page replaces the list); the server then takes it. The writer, signed in, sees it in the list
    // once, finished, with the server's id.
    // A first page of one other question.
    server().setReply(kPostingCard, "listios",
                      Json{{"code", "200"},
                           {"datas", Json::array({Json{{"ID", 6900},
                                                       {"CropID", 3},
                                                       {"contents", "别人的问题"},
                                                       {"photo", Json::array()},
                                                       {"CreateTime", "2016-05-01T08:00:00"},
                                                       {"user", {{"ID", 600}, {"NickName", "老李"}}}}})}}
                          .dump());
    // Each case brings the step that removes the row, run while the post's form is held at the
    // server.
    struct Case {
        const char* name;
        std::function<void()> rowGoes;
    };
    const Case cases[] = {
        {"sign-out and in",
         [&] {
             keepSignIn(std::nullopt, std::nullopt);
             User::shareUserInfo()->setUserID("501");
             keepSignIn("key-7", "501");
         }},
        {"a first page",
         [&] {
             // The post's form is already held, so the count before the page request is the index
             // of the page's reply. Only that reply is released, and the form goes on waiting.
             const size_t held = server().heldCount();
             FlagCalls page;
             manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
                 1, std::string("3"), {}, page.block());
             loop().runUntilIdle();
             ASSERT_TRUE(server().waitForHeld(held + 1));
             server().release(held);
             waitForCall(page);
         }},
    };
    int id = 7700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        // The id is raised before it is used, so the cases get 7701 and 7702, and `id` still holds
        // the current one when the row is checked.
        server().setReply(kPostingCard, "add2andr",
                          R"({"code":"200","datas":{"ID":)" + std::to_string(++id) + "}}");
        keepSignIn("key-7", "501");
        User::shareUserInfo()->setUserID("501");
        const std::string text = std::string("问题 ") + c.name;
        handOver(text, 0);
        // Returns how many replies were held before, which is the index that the form will get.
        const size_t held = holdFromHere();
        FlagCalls posted;
        manager().postTherdQuestionBlockHandelSuccess(posted.block());
        loop().runUntilIdle();
        ASSERT_TRUE(server().waitForHeld(held + 1));
        c.rowGoes();
        // Without this check a row that had simply stayed would satisfy everything below, and the
        // rewriting would go untested.
        EXPECT_FALSE(storedRowWithText(text)) << "the pending row went";
        server().release(held);
        waitForCall(posted);
        server().holdReplies(false);
        EXPECT_EQ(posted.flags, std::vector<bool>{true});
        auto row = storedRowWithText(text);
        ASSERT_TRUE(row) << "shown to its writer, once";
        EXPECT_EQ(row->questionID(), std::to_string(id));
        EXPECT_FALSE(row->otherKey1()) << "finished, not pending";
        // Writer and circle are those of the hand-over, although the row that carried them no
        // longer exists.
        EXPECT_EQ(row->personID1(), "501");
        EXPECT_EQ(row->cropID(), "3");
        EXPECT_FALSE(manager().keptQuestionDraft()) << "sent: not offered to be asked again";
    }
}

// The opposite of the test above: the row is gone because a page has already brought the same
// question. The answer has to look for its id in the store before it writes a row.
TEST_F(QuestionPostingTest, AQuestionAPageBroughtBeforeItsPostsAnswerIsNotWrittenAgain) {
    // The server took the question, and a first page asked after that carries it: the page comes
    // before the post's own answer and replaces the pending row. The answer then finds the question
    // stored and writes no second row of it.
    const std::string text = "问题 一页先到";
    server().setReply(kPostingCard, "listios",
                      Json{{"code", "200"},
                           {"datas", Json::array({Json{{"ID", 7800},
                                                       {"CropID", 3},
                                                       {"contents", text},
                                                       {"photo", Json::array()},
                                                       {"CreateTime", "2016-05-01T08:00:00"},
                                                       {"user", {{"ID", 501}, {"NickName", "我"}}}}})}}
                          .dump());
    // The form is answered with the id that the page's question carries. This shared 7800 is the
    // only thing by which the two can be recognised as one question.
    server().setReply(kPostingCard, "add2andr", R"({"code":"200","datas":{"ID":7800}})");
    keepSignIn("key-7", "501");
    User::shareUserInfo()->setUserID("501");
    handOver(text, 0);
    const size_t held = holdFromHere();
    FlagCalls posted;
    manager().postTherdQuestionBlockHandelSuccess(posted.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(held + 1));
    FlagCalls page;
    manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
        1, std::string("3"), {}, page.block());
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(held + 2));
    // The form is number `held` and the page is the next one. Releasing the page first puts its
    // row in the store before the post learns its id.
    server().release(held + 1);
    waitForCall(page);
    server().release(held);
    waitForCall(posted);
    server().holdReplies(false);
    EXPECT_EQ(posted.flags, std::vector<bool>{true});
    platform::FetchRequest sameQuestion(ListModel::kEntityName);
    // Searches by id and not by text, so a second row of the question would be counted even if its
    // words had been stored differently.
    sameQuestion.predicate = platform::Predicate::where(ListModel::Key::questionID, std::string("7800"));
    auto rows = context().executeFetchRequest(sameQuestion);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u) << "the question once";
}
