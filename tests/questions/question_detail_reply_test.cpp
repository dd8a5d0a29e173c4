// The question screen's reply bar: the sign-in gate, the growth of the bar, a reply to the question
// or to an answerer with its form and local row, and a reply that fails to go.

#include <gtest/gtest.h>

#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/unsent_replies.h"
#include "common/vk_super_text_view.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "questions/vk_more_view_key_board.h"
#include "service/vk_location_manager.h"
#include "tests/questions/question_detail_fixture.h"

using namespace platform;

namespace {

class QuestionDetailReplyTest : public QuestionDetailTest {
  protected:
    std::shared_ptr<AnswersForQuestion> openSignedIn() {
        signIn();
        server().setReply(kCard, "replylist", answersReply(2));
        auto detail = open(storeQuestion("1101"));
        settle();
        return detail;
    }
    void type(const std::shared_ptr<AnswersForQuestion>& detail, const std::string& text) {
        ui().tap(detail->textView());
        detail->textView()->setText(text);
        detail->textViewDidChange(*detail->textView());
    }
};

TEST_F(QuestionDetailReplyTest, SignedOutTheBarDoesNotEdit) {
    auto detail = open(storeQuestion("1101"));
    settle();
    ui().tap(detail->textView());
    EXPECT_FALSE(detail->textView()->isEditing());
    EXPECT_TRUE(showsText("未登录"));
    EXPECT_FALSE(detail->backButton());
}

TEST_F(QuestionDetailReplyTest, AReplyTypedBeforeTheKeyCheckEndedTheSignInIsNotSentAndStaysInTheBar) {
    auto detail = openSignedIn();
    const size_t rows = detail->array().size();
    type(detail, "药名是什么？");
    // The key check ends the sign-in with the words in the bar.
    manager().setUid(std::nullopt);
    manager().saveUid();
    ui().runUntilIdle();
    server().clearRequests();
    ui().tap(detail->pressBtn());
    settle();
    EXPECT_TRUE(server().requestsTo(kCard, "reply").empty()) << "nothing goes out without a key";
    EXPECT_TRUE(showsText("未登录"));
    EXPECT_EQ(detail->textView()->text(), "药名是什么？");
    EXPECT_EQ(detail->array().size(), rows) << "no local row";
}

TEST_F(QuestionDetailReplyTest, EditingDimsTheScreenUnderTheBar) {
    auto detail = openSignedIn();
    ui().tap(detail->textView());
    ASSERT_TRUE(detail->textView()->isEditing());
    ASSERT_TRUE(detail->backButton());
    EXPECT_DOUBLE_EQ(detail->backButton()->alpha(), 0.3);
    const auto& subviews = detail->view()->subviews();
    EXPECT_EQ(subviews.back(), detail->backView()) << "the bar stays in front of the cover";
    // The keyboard pushes the bar up by its height.
    EXPECT_GT(detail->transformValue(), 0);
    EXPECT_NEAR(detail->backView()->frame().maxY(),
                detail->view()->bounds().height() - detail->transformValue(), 0.5);

    ui().tap(detail->backButton());
    EXPECT_FALSE(detail->textView()->isEditing());
    EXPECT_FALSE(detail->backButton());
    EXPECT_DOUBLE_EQ(detail->transformValue(), 0);
}

TEST_F(QuestionDetailReplyTest, TheBarGrowsWithTheTextUpToTwoHundredPoints) {
    auto detail = openSignedIn();
    const double H = detail->view()->bounds().height();
    EXPECT_DOUBLE_EQ(detail->backView()->frame().height(), AnswersForQuestion::kBarHeight);

    type(detail, "");
    EXPECT_DOUBLE_EQ(detail->textView()->frame().height(), 64);
    EXPECT_DOUBLE_EQ(detail->backView()->frame().height(), 86);
    EXPECT_DOUBLE_EQ(detail->backView()->frame().maxY(), H - detail->transformValue());
    EXPECT_DOUBLE_EQ(detail->textView()->center().y, 43);
    EXPECT_DOUBLE_EQ(detail->pressBtn()->center().y, 43);

    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "黄瓜霜霉病用药后叶片还在发黄，怎么回事？\n";
    type(detail, longText);
    EXPECT_DOUBLE_EQ(detail->textView()->frame().height(), 200);
    EXPECT_DOUBLE_EQ(detail->backView()->frame().height(), 222);
    EXPECT_DOUBLE_EQ(detail->pressBtn1()->center().y, 111);

    type(detail, "一行");
    EXPECT_GT(detail->textView()->frame().height(), 31);
    EXPECT_LT(detail->textView()->frame().height(), 64);
}

TEST_F(QuestionDetailReplyTest, SpacesAndLineBreaksOnlyAreNoReply) {
    auto detail = openSignedIn();
    for (const char* blank : {"    ", "\n  \n", "\u3000\t"}) {
        SCOPED_TRACE(blank);
        type(detail, blank);
        ui().tap(detail->pressBtn());
        EXPECT_TRUE(showsText("请输入回复内容"));
        settle();
        EXPECT_TRUE(server().requestsTo(kCard, "reply").empty());
        EXPECT_EQ(detail->array().size(), 3u);
        ui().advance(3);
    }
}

TEST_F(QuestionDetailReplyTest, AReplyToAnAnswererShowsAtOnceAndSendsTheForm) {
    auto detail = openSignedIn();
    manager().locationManager()->setCounty(std::string("寿光"));
    ASSERT_EQ(detail->array().back()->type, "VKAD");
    NotificationCenter::defaultCenter().post(notification::kAnswer, {{"key", "20001"}, {"name", "张卫东"}});
    ASSERT_TRUE(detail->textView()->isEditing());
    EXPECT_EQ(detail->toUserID(), "20001");
    type(detail, "谢谢，\n 明天就去打药");
    server().holdReplies(true);
    ui().tap(detail->pressBtn());

    // The local row goes before the advertisement; the bar is cleared at once.
    ASSERT_EQ(detail->array().size(), 4u);
    const auto& local = detail->array()[2];
    EXPECT_EQ(local->text, "回复@张卫东：谢谢，\n 明天就去打药");
    EXPECT_EQ(local->name, "王小明");
    EXPECT_EQ(local->answerID, "0");
    EXPECT_TRUE(local->isAnswerSomeOne);
    EXPECT_EQ(detail->array()[3]->type, "VKAD");
    EXPECT_EQ(detail->answerCount(), 3u);
    EXPECT_EQ(detail->textView()->text(), "");
    EXPECT_EQ(detail->toUserID(), "");
    EXPECT_FALSE(detail->textView()->isEditing());

    ASSERT_TRUE(server().waitForHeld(1));
    const auto sent = server().requestsTo(kCard, "reply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("key"), "key-19");
    EXPECT_EQ(sent[0].form, (Parameters{{"ID", "1101"},
                                        {"content", "回复@张卫东：谢谢，\n 明天就去打药"},
                                        {"Province", "山东省"},
                                        {"City", "寿光市"},
                                        {"District", "寿光"},
                                        {"ToUserID", "20001"}}));
    server().holdReplies(false);
    settle();
    // Page 1 again: the server's list takes the local row's place.
    EXPECT_EQ(server().requestsTo(kCard, "replylist").size(), 2u);
    EXPECT_EQ(detail->array().size(), 3u);
}

TEST_F(QuestionDetailReplyTest, AReplyToTheQuestionGoesToNobody) {
    auto detail = openSignedIn();
    type(detail, "同问");
    ui().tap(detail->pressBtn());
    settle();
    const auto sent = server().requestsTo(kCard, "reply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("content"), "同问");
    EXPECT_EQ(sent[0].param("ToUserID"), "");
    EXPECT_EQ(sent[0].param("District"), "");
}

TEST_F(QuestionDetailReplyTest, AReplyThatFailsGivesTheTextBack) {
    auto detail = openSignedIn();
    NotificationCenter::defaultCenter().post(notification::kAnswer, {{"key", "20001"}, {"name", "张卫东"}});
    type(detail, "药名是什么？");
    server().setReply(kCard, "reply", R"({"code":"500","messge":"发布失败"})");
    ui().tap(detail->pressBtn());
    settle();
    EXPECT_TRUE(showsText("回复失败，请重试"));
    EXPECT_EQ(detail->textView()->text(), "药名是什么？");
    EXPECT_EQ(detail->toUserID(), "20001");
    EXPECT_EQ(detail->toUserName(), "张卫东");
    // The list is the server's again: the local row went.
    EXPECT_EQ(detail->array().size(), 3u);

    // No reply at all is a failure too.
    server().setReply(kCard, "reply", sampleserver::Reply{503, "busy"});
    ui().tap(detail->pressBtn());
    settle();
    EXPECT_EQ(detail->textView()->text(), "药名是什么？");
}

TEST_F(QuestionDetailReplyTest, AFailedReplyWhoseReloadFailsTooLeavesNoRowAndNoRaisedCount) {
    auto detail = openSignedIn();
    const auto question = manager().model();
    const size_t rows = detail->array().size();
    ASSERT_EQ(detail->answerCount(), 2u);
    type(detail, "药名是什么？");
    server().setReply(kCard, "reply", R"({"code":"500","messge":"发布失败"})");
    server().setReply(kCard, "replylist", sampleserver::Reply{503, "busy", "text/plain"});
    server().holdReplies(true);  // the local row is seen before the refusal comes back
    ui().tap(detail->pressBtn());
    ASSERT_EQ(detail->answerCount(), 3u) << "the reply shows at once";
    server().holdReplies(false);
    settle();
    ASSERT_EQ(server().requestsTo(kCard, "replylist").size(), 2u) << "the reload was asked for";
    EXPECT_EQ(detail->array().size(), rows);
    EXPECT_EQ(detail->answerCount(), 2u);
    EXPECT_EQ(detail->textView()->text(), "药名是什么？");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(question->replayCount1(), "2");
}

TEST_F(QuestionDetailReplyTest, AReplyRefusedAfterTheUserLeftIsSaidAndItsTextWaitsInThatQuestionsBar) {
    auto detail = openSignedIn();
    const auto question = manager().model();
    NotificationCenter::defaultCenter().post(notification::kAnswer, {{"key", "20001"}, {"name", "张卫东"}});
    type(detail, "药名是什么？");
    server().setReply(kCard, "reply", R"({"code":"500","messge":"发布失败"})");
    server().holdReplies(true);
    ui().tap(detail->pressBtn());
    ASSERT_TRUE(server().waitForHeld(1));
    // The user leaves before the answer: the count written back leaves out the reply on its way.
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(question->replayCount1(), "2");
    std::weak_ptr<AnswersForQuestion> gone = detail;
    detail.reset();
    ASSERT_TRUE(gone.expired()) << "the screen is gone when the answer comes";

    server().holdReplies(false);
    settle();
    EXPECT_TRUE(showsText("回复失败，请重试")) << "said over the screen the user is on";
    EXPECT_EQ(question->replayCount1(), "2");

    // Another question's bar stays empty; this question's bar has the text and its answerer back.
    auto other = open(storeQuestion("1102"));
    settle();
    EXPECT_EQ(other->textView()->text(), "");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    auto again = open(question);
    settle();
    EXPECT_EQ(again->textView()->text(), "药名是什么？");
    EXPECT_EQ(again->toUserID(), "20001");
    EXPECT_EQ(again->toUserName(), "张卫东");
}

TEST_F(QuestionDetailReplyTest, AReplyRefusedUnderAnotherScreenIsSaidOnTopAndComesBackToItsBar) {
    auto detail = openSignedIn();
    type(detail, "同问，怎么防？");
    server().setReply(kCard, "reply", R"({"code":"500","messge":"发布失败"})");
    server().holdReplies(true);
    ui().tap(detail->pressBtn());
    ASSERT_TRUE(server().waitForHeld(1));
    auto above = ViewControllerBase::create<ViewControllerBase>();
    nav_->pushViewController(above, false);
    ui().runUntilIdle();
    server().holdReplies(false);
    settle();
    ASSERT_EQ(top(), above);
    EXPECT_TRUE(showsText("回复失败，请重试"));
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(detail->textView()->text(), "同问，怎么防？");
}

TEST_F(QuestionDetailReplyTest, AnUnsentReplyIsShownOnlyToTheAccountThatWroteIt) {
    auto detail = openSignedIn();
    type(detail, "药名是什么？");
    server().setReply(kCard, "reply", R"({"code":"500","messge":"发布失败"})");
    server().holdReplies(true);
    ui().tap(detail->pressBtn());
    ASSERT_TRUE(server().waitForHeld(1));
    const auto question = manager().model();
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    detail.reset();
    server().holdReplies(false);
    settle();

    // Another account on the same phone opens the question: not its text.
    User::shareUserInfo()->setUserID(std::string("30020"));
    auto theirs = open(question);
    settle();
    EXPECT_EQ(theirs->textView()->text(), "");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    User::shareUserInfo()->setUserID(std::string("30019"));
    auto mine = open(question);
    settle();
    EXPECT_EQ(mine->textView()->text(), "药名是什么？");
}

TEST_F(QuestionDetailReplyTest, AReplyRefusedAfterAnotherAccountSignedInWaitsForItsWriter) {
    // The key check signed the writer out and another account signed in while the reply was out;
    // then the server refused it (a code, or HTTP 500). The other account is told nothing and its
    // bar stays empty; the text is the writer's and comes back in the writer's bar of the question.
    struct Case {
        const char* name;
        sampleserver::Reply refusal;
    };
    const Case cases[] = {{"a refusing code", {200, R"({"code":"500","messge":"发布失败"})"}},
                          {"HTTP 500", {500, "{}"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentReplies::shared().clear();
        auto detail = openSignedIn();
        const auto question = manager().model();
        type(detail, "药名是什么？");
        server().setReply(kCard, "reply", c.refusal);
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        ui().tap(detail->pressBtn());
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        manager().setUid(std::string("key-of-another"));
        User::shareUserInfo()->setUserID(std::string("30020"));
        server().holdReplies(false);
        settle();
        EXPECT_FALSE(showsText("回复失败，请重试")) << "nothing of it is said to the other account";
        EXPECT_EQ(detail->textView()->text(), "");
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        detail.reset();
        auto theirs = open(question);
        settle();
        EXPECT_EQ(theirs->textView()->text(), "");
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        theirs.reset();

        // The writer signs in again.
        signIn();
        auto mine = open(question);
        settle();
        EXPECT_EQ(mine->textView()->text(), "药名是什么？");
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        server().setReply(kCard, "reply", R"({"code":"200"})");
    }
}

TEST_F(QuestionDetailReplyTest, AReplyOutWhenAnotherAccountSignsInLeavesNoRowOrCountOnTheScreenThatStayed) {
    // The reply is out when the key check signs its writer out; another account signs in and is back
    // on the same question screen. Whatever the server answers, that account sees no row of the
    // writer's reply and no count raised by it, nor what the writer had typed in the bar since; the
    // writer's next bar of the question gives back what the server did not take, once.
    struct Case {
        const char* name;
        sampleserver::Reply answer;
        // What the writer's next two bars of the question show, in turn.
        const char* givenBack;
    };
    const Case cases[] = {
        {"refused", {200, R"({"code":"500","messge":"发布失败"})"}, "再问一句|药名是什么？"},
        {"taken", {200, R"({"code":"200"})"}, "再问一句|"}};
    const auto signInAs = [&](std::optional<std::string> key, std::optional<std::string> uid) {
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentReplies::shared().clear();
        signInAs("key-19", "30019");
        auto detail = openSignedIn();
        const auto question = manager().model();
        ASSERT_EQ(detail->answerCount(), 2u);
        type(detail, "药名是什么？");
        server().setReply(kCard, "reply", c.answer);
        server().setReply(kCard, "replylist", sampleserver::Reply{503, "busy", "text/plain"});
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        ui().tap(detail->pressBtn());
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        ASSERT_EQ(detail->answerCount(), 3u) << "the reply shows at once";
        type(detail, "再问一句");

        signInAs(std::nullopt, std::nullopt);
        EXPECT_EQ(detail->answerCount(), 3u) << "nobody in front: the writer may sign in again";
        signInAs("key-of-another", "30020");
        EXPECT_EQ(detail->answerCount(), 2u) << "the writer's row in front of another account";
        EXPECT_EQ(detail->textView()->text(), "");
        server().holdReplies(false);
        settle();
        EXPECT_FALSE(showsText("回复失败，请重试")) << "nothing of it is said to the other account";
        EXPECT_EQ(detail->answerCount(), 2u);
        EXPECT_EQ(detail->textView()->text(), "");
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        detail.reset();

        signInAs("key-19", "30019");
        signIn();
        server().setReply(kCard, "replylist", answersReply(2));
        std::string shown;
        for (int bar = 0; bar < 2; ++bar) {
            auto mine = open(question);
            settle();
            shown += (bar ? "|" : "") + mine->textView()->text();
            nav_->popViewControllerAnimated(false);
            ui().runUntilIdle();
        }
        EXPECT_EQ(shown, c.givenBack);
        server().setReply(kCard, "reply", R"({"code":"200"})");
    }
}

TEST_F(QuestionDetailReplyTest,
       WordsTypedAndNeverSentLeaveTheBarWhenAnotherAccountSignsInAndComeBackToTheirWriter) {
    // The writer types a reply and sends nothing. The key check signs the writer out: the bar keeps
    // the words (the writer may sign in again). Another account signs in and is back on the same
    // question screen: the bar is empty and its send posts nothing of the writer's. The writer's
    // next bar of the question gives the words back, once.
    const auto signInAs = [&](std::optional<std::string> key, std::optional<std::string> uid) {
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
    };
    UnsentReplies::shared().clear();
    signInAs("key-19", "30019");
    auto detail = openSignedIn();
    const auto question = manager().model();
    type(detail, "药名是什么？");
    signInAs(std::nullopt, std::nullopt);
    EXPECT_EQ(detail->textView()->text(), "药名是什么？");
    signInAs("key-of-another", "30020");
    EXPECT_EQ(detail->textView()->text(), "");
    const size_t sentBefore = server().requestsTo(kCard, "reply").size();
    ui().tap(detail->pressBtn());
    settle();
    EXPECT_EQ(server().requestsTo(kCard, "reply").size(), sentBefore) << "an empty bar sends nothing";
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    detail.reset();

    signInAs("key-19", "30019");
    signIn();
    server().setReply(kCard, "replylist", answersReply(2));
    std::string shown;
    for (int bar = 0; bar < 2; ++bar) {
        auto mine = open(question);
        settle();
        shown += (bar ? "|" : "") + mine->textView()->text();
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
    EXPECT_EQ(shown, "药名是什么？|");
}

TEST_F(QuestionDetailReplyTest,
       WordsItsWriterLeftWithTheBackButtonAreKeptByNoChangeOfSignInBeforeTheScreenIsGone) {
    // The writer taps 返回 with words in the bar: they go with the screen. Another account signing
    // in while the screen still slides away keeps nothing of them for the writer's next bar.
    const auto signInAs = [&](std::optional<std::string> key, std::optional<std::string> uid) {
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
    };
    UnsentReplies::shared().clear();
    signInAs("key-19", "30019");
    auto detail = openSignedIn();
    const auto question = manager().model();
    type(detail, "药名是什么？");
    detail->callBack();
    signInAs("key-of-another", "30020");
    ui().runUntilIdle();
    ui().advance(1);
    ASSERT_NE(nav_->topViewController(), detail);
    detail.reset();

    signInAs("key-19", "30019");
    signIn();
    server().setReply(kCard, "replylist", answersReply(2));
    auto mine = open(question);
    settle();
    EXPECT_EQ(mine->textView()->text(), "") << "the words the writer left are back";
}

TEST_F(QuestionDetailReplyTest, WordsLeftWhileTheirWriterIsSignedOutComeBackInTheWritersNextBar) {
    // The key check signs the writer out with a reply typed; the question screen offers no sign-in,
    // so the writer leaves it: by 返回 (from the top), or taken off from beneath a screen over it.
    // Signed in again, the writer's next bar of the question has the words, once; another account's
    // bar never shows them.
    const auto signInAs = [&](std::optional<std::string> key, std::optional<std::string> uid) {
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
        ui().runUntilIdle();
    };
    const struct {
        const char* name;
        bool fromBeneath;
    } cases[] = {{"返回", false}, {"from beneath", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentReplies::shared().clear();
        signInAs("key-19", "30019");
        auto detail = openSignedIn();
        const auto question = manager().model();
        type(detail, "药名是什么？");
        signInAs(std::nullopt, std::nullopt);
        ui().tap(detail->pressBtn());
        EXPECT_TRUE(showsText("未登录"));
        if (c.fromBeneath) {
            nav_->pushViewController(ViewControllerBase::create<ViewControllerBase>(), false);
            ui().runUntilIdle();
            nav_->popToRootViewControllerAnimated(false);
        } else {
            detail->callBack();
        }
        ui().runUntilIdle();
        ui().advance(1);
        detail.reset();

        signInAs("key-of-another", "30020");
        server().setReply(kCard, "replylist", answersReply(2));
        auto other = open(question);
        settle();
        EXPECT_EQ(other->textView()->text(), "") << "another account's bar";
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        other.reset();

        signInAs("key-19", "30019");
        signIn();
        std::string shown;
        for (int bar = 0; bar < 2; ++bar) {
            auto mine = open(question);
            settle();
            shown += (bar ? "|" : "") + mine->textView()->text();
            nav_->popViewControllerAnimated(false);
            ui().runUntilIdle();
        }
        EXPECT_EQ(shown, "药名是什么？|");
    }
}

TEST_F(QuestionDetailReplyTest, AReplyIsKeptForTheSignedInAccountWhenItsProfileNeverCame) {
    // The sign-in named its account but its profile never came. The writer leaves the question
    // while the reply is out, and the server refuses it. Signed out, the question's bar shows
    // nothing of it; the writer, signed in again (with a profile this time), has it back.
    manager().setUid(std::string("key-19"));
    manager().setUID(std::string("30019"));
    User::shareUserInfo()->forgetAccount();
    server().setReply(kCard, "replylist", answersReply(2));
    const auto question = storeQuestion("1101");
    auto detail = open(question);
    settle();
    type(detail, "药名是什么？");
    server().setReply(kCard, "reply", sampleserver::Reply{500, "{}"});
    server().holdReplies(true);
    const size_t heldBefore = server().heldCount();
    ui().tap(detail->pressBtn());
    ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    detail.reset();
    server().holdReplies(false);
    settle();

    manager().setUid(std::nullopt);
    manager().setUID(std::nullopt);
    auto signedOut = open(question);
    settle();
    EXPECT_EQ(signedOut->textView()->text(), "");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    signedOut.reset();

    signIn();
    manager().setUID(std::string("30019"));
    auto mine = open(question);
    settle();
    EXPECT_EQ(mine->textView()->text(), "药名是什么？");
}

TEST_F(QuestionDetailReplyTest, LocalRowGoesBeforeTheAdvertisementAndTheNoDataRow) {
    auto detail = openSignedIn();
    detail->loadMoreData();  // [answer, answer, advertisement, no data]
    ui().advance(1);         // the toast "已无更多数据" goes
    type(detail, "第一条");
    server().holdReplies(true);  // the list as it is until the reply's answer comes
    ui().tap(detail->pressBtn());
    ASSERT_EQ(detail->array().size(), 5u);
    EXPECT_EQ(detail->array()[2]->text, "第一条");
    EXPECT_EQ(detail->array()[3]->type, "VKAD");
    EXPECT_EQ(detail->array()[4]->identities, "无数据");
    server().holdReplies(false);
    settle();
}

TEST_F(QuestionDetailReplyTest, TheMoreButtonSwapsThePanelInAndOut) {
    auto detail = openSignedIn();
    ui().tap(detail->pressBtn1());
    ASSERT_TRUE(detail->textView()->isEditing());
    EXPECT_EQ(detail->textView()->inputView(), detail->moreKeyBoard());
    ui().tap(detail->pressBtn1());
    ui().advance(0.3);
    EXPECT_EQ(detail->textView()->inputView(), nullptr);
    ui().tap(detail->pressBtn1());
    EXPECT_EQ(detail->textView()->inputView(), detail->moreKeyBoard());
}

// A formula chosen on a 配方 page joins the text of the question whose page chose it, and only that
// question's: question X's formula page leads to question Y, whose own formula page chooses one;
// X's unsent answer stays as X's user wrote it. Back on X's page, a formula goes to X alone.
TEST_F(QuestionDetailReplyTest, TheFormulaJoinsTheTextOfTheQuestionWhosePageChoseItOnly) {
    const auto openFormulaPage = [&](const std::shared_ptr<AnswersForQuestion>& question) {
        auto button =
            std::dynamic_pointer_cast<Button>(question->moreKeyBoard()->faceScrollView()->viewWithTag(100));
        EXPECT_TRUE(button);
        if (button) button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        ui().advance(1);
        auto page = std::dynamic_pointer_cast<JumpViewController>(top());
        EXPECT_TRUE(page) << "no 配方 page on top";
        return page;
    };
    const auto choose = [&](const std::shared_ptr<JumpViewController>& page, const std::string& formula) {
        page->webView()->postScriptMessage("yzt", Json{{"name", "receiveFormulaMessage"}, {"msg", formula}},
                                           page->htmlAddress());
        ui().runUntilIdle();
    };
    auto x = openSignedIn();
    type(x, "用");
    auto formulaOfX = openFormulaPage(x);
    ASSERT_TRUE(formulaOfX);
    server().setReply(kCard, "replylist", answersReply(1, 7100));
    auto y = open(storeQuestion("1102"));
    settle();
    ASSERT_EQ(top(), y);
    type(y, "试试");
    auto formulaOfY = openFormulaPage(y);
    ASSERT_TRUE(formulaOfY);
    choose(formulaOfY, "【配方：霜霉威600倍】");
    EXPECT_EQ(y->textView()->text(), "试试【配方：霜霉威600倍】");
    EXPECT_EQ(x->textView()->text(), "用");

    nav_->popToViewController(formulaOfX, false);
    ui().advance(1);
    choose(formulaOfX, "【配方：代森锰锌500倍】");
    EXPECT_EQ(x->textView()->text(), "用【配方：代森锰锌500倍】");
    // Y was taken off from beneath the page: its words wait for their writer's next bar of Y.
    EXPECT_EQ(y->textView()->text(), "");
    const auto keptOfY = UnsentReplies::shared().take(
        UnsentReplies::To::question, RequestManager::shareWithMessagesManager()->signedInAccount(),
        std::string("1102"));
    ASSERT_TRUE(keptOfY);
    EXPECT_EQ(keptOfY->text, "试试【配方：霜霉威600倍】");
    // A formula that names no page that chose it goes to no question.
    NotificationCenter::defaultCenter().post(notification::kSendFormulaMessage,
                                             {{"formula", "【配方：无】"}});
    EXPECT_EQ(x->textView()->text(), "用【配方：代森锰锌500倍】");
}

TEST_F(QuestionDetailReplyTest, PanelButtonsAreSizedByTheScreen) {
    for (const double width : {320.0, 375.0, 414.0}) {
        Screen::setSize(Size(width, 667));
        auto panel = VKMoreViewKeyBoard::initWithFrame(Rect(0, 0, width, 120));
        auto first = std::dynamic_pointer_cast<Button>(panel->faceScrollView()->viewWithTag(100));
        auto second = std::dynamic_pointer_cast<Button>(panel->faceScrollView()->viewWithTag(101));
        ASSERT_TRUE(first && second);
        EXPECT_DOUBLE_EQ(first->frame().width(), (width - 174) / 4) << width;
        EXPECT_DOUBLE_EQ(second->frame().minX(), (width - 174) / 4 + 69) << width;
        long tapped = -1;
        panel->setDidTapBlockhandle([&](long index) { tapped = index; });
        second->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        EXPECT_EQ(tapped, 1);
    }
}

}  // namespace
