// The input text views and the reply bar of the article info screen: placeholder, caret, the bar
// following the keyboard and the text, sending a comment and what a failed one keeps.

#include <gtest/gtest.h>

#include "common/unsent_replies.h"
#include "common/vk_super_text_view.h"
#include "common/vk_text_view.h"
#include "platform/ui/busy.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "tests/articles/article_info_fixture.h"
#include "tests/support/scoped_offline.h"

namespace {

using platform::Rect;
using platform::testing::Query;

// --- VKTextView and VKSuperTextView ---

class InputTextViewsTest : public AppScreenTest {};

// The label's hidden flag is checked after typing, a backward delete, setText and
// setAttributedText, since text can change by each of these ways and the placeholder must follow
// them all. The plain text view beside it is there to be typed into while this one holds text.
TEST_F(InputTextViewsTest, ThePlaceholderHidesWhileThereIsText) {
    auto root = platform::ViewControllerBase::create<platform::ViewControllerBase>();
    launch(root);
    auto words = platform::View::create<VKTextView>(Rect(10, 80, 300, 120));
    auto other = platform::View::create<platform::TextView>(Rect(10, 220, 300, 60));
    words->setMyPlaceholder(std::string("说点什么吧"));
    root->view()->addSubview(words);
    root->view()->addSubview(other);
    ui().runUntilIdle();
    ASSERT_TRUE(words->placeholderLabel());
    EXPECT_FALSE(words->placeholderLabel()->isHidden());

    // One character typed and then deleted brings the field back to empty, so the label must come
    // back as well as go.
    ui().type(words, "a");
    EXPECT_TRUE(words->placeholderLabel()->isHidden());
    words->deleteBackward();
    EXPECT_FALSE(words->placeholderLabel()->isHidden());

    // Another view's changes leave it alone.
    words->setText("字");
    ui().type(other, "x");
    EXPECT_TRUE(words->placeholderLabel()->isHidden());
    words->setText("");
    EXPECT_FALSE(words->placeholderLabel()->isHidden());
    // The field was emptied just above, so only the attributed text can hide the label here.
    words->setAttributedText(platform::AttributedString("带格式"));
    EXPECT_TRUE(words->placeholderLabel()->isHidden());
}

TEST_F(InputTextViewsTest, ThePlaceholderWrapsInsideTheViewAndFollowsTheFont) {
    // Both the label and the expected height below are measured while this measurer is in place,
    // so the two can be compared exactly.
    platform::ScopedTextMeasurer metric(std::make_shared<platform::FixedMetricMeasurer>());
    auto words = platform::View::create<VKTextView>(Rect(0, 0, 110, 100));
    words->layoutSubviews();
    EXPECT_EQ(words->placeholderLabel()->frame().height(), 0) << "no placeholder, no height";
    words->setMyPlaceholder(std::string("一二三四五六七八九十一二三四五"));
    words->layoutSubviews();
    const Rect frame = words->placeholderLabel()->frame();
    EXPECT_EQ(frame.origin, platform::Point(5, 8));
    // The view is 110 wide and the label keeps 5 points free on either side: 110 - 5 - 5 = 100.
    // The expected height is measured at the same 100, because another width would wrap the text
    // elsewhere.
    EXPECT_EQ(frame.width(), 100);
    // No font has been set on the view yet, so 15 points is the size the label starts with. The
    // height is kept to compare with the one after the change to 20.
    const double oneFont =
        platform::TextMeasurer::shared()
            .boundingSize(std::string("一二三四五六七八九十一二三四五"), platform::Font::systemFont(15), 100)
            .height;
    EXPECT_EQ(frame.height(), oneFont);
    EXPECT_GT(frame.height(), platform::Font::systemFont(15).lineHeight()) << "a long placeholder wraps";
    words->setFont(platform::Font::systemFont(20));
    words->layoutSubviews();
    EXPECT_EQ(words->placeholderLabel()->font().pointSize(), 20);
    EXPECT_GT(words->placeholderLabel()->frame().height(), oneFont);
}

// The caret keeps the origin that the plain text view gives it; only its size is replaced, by a
// fixed width of 2 and the font's line height less 1.
TEST_F(InputTextViewsTest, TheCaretIsTwoPointsWideAndOneLineLessOne) {
    auto field = platform::View::create<VKSuperTextView>(Rect(0, 0, 200, 40));
    field->setFont(platform::Font::named("Arial", 15));
    field->setText("种番茄");
    // The qualified call runs the base class's version and not the override, which gives the
    // origin to compare with. Position 2 lies between the second and the third character.
    const Rect plain = field->TextView::caretRectForPosition(2);
    const Rect caret = field->caretRectForPosition(2);
    EXPECT_EQ(caret.origin, plain.origin);
    EXPECT_EQ(caret.width(), 2);
    EXPECT_EQ(caret.height(), field->font().lineHeight() - 1);
}

// --- the reply bar ---

class ReplyBarTest : public ArticleInfoTest {
  protected:
    // Types into the bar of the screen opened last, so open() must have succeeded first. A line
    // break typed this way acts as the return key and adds nothing to the text.
    void write(const std::string& text) { ui().type(screen_->textView(), text); }
};

// signIn() is left out on purpose: open() works without it, and only writing is refused.
TEST_F(ReplyBarTest, WritingNeedsSignIn) {
    ASSERT_TRUE(open("1208"));
    screen_->answerThisArticle();
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    // The text view's question whether editing may begin is a second way into the bar, besides
    // answerThisArticle, so it has to refuse on its own. As editing never begins, no backdrop is
    // laid over the screen.
    EXPECT_FALSE(screen_->textViewShouldBeginEditing(*screen_->textView()));
    EXPECT_FALSE(screen_->backButton());
}

TEST_F(ReplyBarTest, ACommentIsSentAsTypedAndTheListIsAskedForAgain) {
    signIn();
    ASSERT_TRUE(open("1208"));
    screen_->answerThisArticle();
    ui().runUntilIdle();
    EXPECT_EQ(screen_->view()->subviews().back(), screen_->inputView())
        << "the new bar is in front of the bottom bar";
    // The space before and after the words is part of the check: the form below must carry both,
    // so trimming the text before sending would fail here.
    write(" 谢谢王工 ");
    ASSERT_TRUE(screen_->backButton());
    EXPECT_TRUE(screen_->holderLabel()->isHidden());
    ui().tap(screen_->pressButton());
    // Checked before settle(), so it is the tap that removes the backdrop and not the server's
    // answer.
    EXPECT_FALSE(screen_->backButton()) << "the backdrop goes at once";
    settle();
    const auto adds = server().requestsTo(kCommentRoute, "add");
    ASSERT_EQ(adds.size(), 1u);
    // The whole form is compared, so a field too many fails as surely as a missing one. CommentID
    // is the ID of the article that was opened.
    EXPECT_EQ(
        adds[0].form,
        (platform::Parameters{
            {"Content", " 谢谢王工 "}, {"CommentID", "1208"}, {"CommentFlag", "201"}, {"targetID", "0"}}));
    // Opening the article asked for the list once and the sent comment asks for it again, which
    // makes two.
    EXPECT_EQ(server().requestsTo(kCommentRoute, "list").size(), 2u);
    EXPECT_EQ(screen_->textView()->text(), "");
    EXPECT_FALSE(screen_->holderLabel()->isHidden());
}

TEST_F(ReplyBarTest, AFailedCommentSaysWhyAndKeepsTheTypedText) {
    // A case without a reply leaves the server's answer as it is, because offline the request is
    // not meant to get that far.
    const struct {
        const char* name;
        std::optional<sampleserver::Reply> reply;
        bool offline;
        const char* toast;
    } cases[] = {
        // An error status: the comment went out and no answer came, so it may be posted.
        {"HTTP 502", sampleserver::Reply{502, ""}, false, "未收到回应，可能已发出，请先在列表中查看"},
        {"refused", sampleserver::Reply{200, R"({"code":"500","datas":""})"}, false, "评论失败，请稍后再试"},
        {"refused with a reason", sampleserver::Reply{200, R"({"code":-3,"message":"您已被禁言"})"}, false,
         "您已被禁言"},
        {"offline", std::nullopt, true, "网络异常！"},
    };
    signIn();
    ASSERT_TRUE(open("1208"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) server().setReply(kCommentRoute, "add", *c.reply);
        // Held in an optional so that the connection is cut only for the case that asks for it,
        // and comes back when the pass of the loop ends.
        std::optional<testsupport::ScopedOffline> offline;
        if (c.offline) offline.emplace();
        // Forgets the list request made when the article opened; otherwise the count of 0 after
        // the failure could not hold.
        server().clearRequests();
        write("烯酰吗啉几天一次？");
        ui().tap(screen_->pressButton());
        settle();
        EXPECT_TRUE(ui().exists(Query::text(c.toast)));
        EXPECT_EQ(screen_->textView()->text(), "烯酰吗啉几天一次？");
        EXPECT_EQ(server().requestsTo(kCommentRoute, "list").size(), 0u) << "no reload after a failure";
        EXPECT_FALSE(platform::isBusy(*screen_->pressButton()));
        ui().advance(2);
        // The same screen serves all the cases. The text kept by this failure would still be in
        // the bar when the next case types, and the comparison with the bare sentence would fail.
        screen_->textView()->setText("");
    }
}

TEST_F(ReplyBarTest, ACommentRefusedAfterAnotherAccountSignedInWaitsForItsWriter) {
    // The key check signed the writer out and another account signed in while the comment was out;
    // then the server refused it (a code, or HTTP 500). The other account is told nothing and its
    // bar stays empty; the text is the writer's and comes back in the writer's bar of the article.
    struct Case {
        // Names the case in a failure's trace.
        const char* name;
        sampleserver::Reply refusal;
    };
    const Case cases[] = {{"a refusing code", {200, R"({"code":"500","datas":""})"}},
                          {"HTTP 500", {500, "{}"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by the whole program, so a text left by an earlier case or test
        // could otherwise turn up in this one's bar.
        UnsentReplies::shared().clear();
        signIn();
        ASSERT_TRUE(open("1208"));
        server().setReply(kCommentRoute, "add", c.refusal);
        write("烯酰吗啉几天一次？");
        server().holdReplies(true);
        // Counted before the tap, so that the wait is for one reply more than there were, whatever
        // the number has grown to by the second case.
        const size_t heldBefore = server().heldCount();
        ui().tap(screen_->pressButton());
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        // The reply is still held here, so the bar empties before the outcome is known. A text
        // found in the bar after a failure has therefore been put back, and putting it back needs
        // to know whose it was.
        EXPECT_EQ(screen_->textView()->text(), "") << "the bar is cleared at once";
        // The key and the account's ID are both replaced while the reply is held. Done after the
        // release, the refusal would reach the writer and the test would show nothing.
        manager().setUid(std::string("key-of-another"));
        manager().setUID(std::string("30999"));
        server().holdReplies(false);
        settle();
        EXPECT_FALSE(ui().exists(Query::text("评论失败，请稍后再试")))
            << "nothing of it is said to the other account";
        EXPECT_EQ(screen_->textView()->text(), "");
        EXPECT_FALSE(platform::isBusy(*screen_->pressButton()));
        // A new screen for the same article, still under the other account: the kept text must not
        // be offered by the article's ID alone.
        ASSERT_TRUE(open("1208"));
        EXPECT_EQ(screen_->textView()->text(), "") << "not the other account's text";

        // The writer signs in again.
        signIn();
        // Same article and same writer as when the text was typed, which is what brings it back.
        ASSERT_TRUE(open("1208"));
        EXPECT_EQ(screen_->textView()->text(), "烯酰吗啉几天一次？");
        ui().advance(2);
    }
}

TEST_F(ReplyBarTest, ACommentTypedBeforeTheKeyCheckEndedTheSignInIsNotSentAndStaysInTheBar) {
    signIn();
    ASSERT_TRUE(open("1208"));
    write("烯酰吗啉几天一次？");
    // The key check ends the sign-in with the words in the bar.
    manager().setUid(std::nullopt);
    // The words were typed while signed in, so the check made when editing began has already
    // passed. The send button has to look for the key again at the tap.
    manager().saveUid();
    ui().runUntilIdle();
    server().clearRequests();
    ui().tap(screen_->pressButton());
    settle();
    EXPECT_TRUE(server().requestsTo(kCommentRoute, "add").empty()) << "nothing goes out without a key";
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    EXPECT_EQ(screen_->textView()->text(), "烯酰吗啉几天一次？");
}

TEST_F(ReplyBarTest, SpacesAndLineBreaksOnlyAreNotSent) {
    signIn();
    ASSERT_TRUE(open("1208"));
    // The last case is made of ideographic spaces, U+3000, which a check for ASCII blanks alone
    // would take for text.
    for (const char* blank : {"   ", " \n \n", "\u3000\u3000\n"}) {
        SCOPED_TRACE(blank);
        // Set directly, because a typed line break would be taken as the return key.
        screen_->textView()->setText(blank);
        ui().tap(screen_->pressButton());
        settle();
        EXPECT_TRUE(ui().exists(Query::text("请输入回复内容")));
        EXPECT_TRUE(server().requestsTo(kCommentRoute, "add").empty());
        // All the cases raise the same words, so this toast gets time to go; the next pass could
        // otherwise find it and pass without one of its own.
        ui().advance(3);
    }
}

TEST_F(ReplyBarTest, TheReturnKeyClosesTheKeyboardAndKeepsTheBackdrop) {
    signIn();
    ASSERT_TRUE(open("1208"));
    write("好文");
    ASSERT_TRUE(screen_->textView()->isEditing());
    write("\n");
    EXPECT_FALSE(screen_->textView()->isEditing());
    EXPECT_EQ(screen_->textView()->text(), "好文");
    auto backdrop = screen_->backButton();
    ASSERT_TRUE(backdrop);
    // Typing starts the editing again with the first backdrop still up. The pointer kept above
    // tells that one from a new one.
    write("!");
    EXPECT_EQ(screen_->backButton(), backdrop) << "no second backdrop";
    ui().tap(backdrop);
    EXPECT_FALSE(screen_->backButton());
    EXPECT_EQ(screen_->textView()->text(), "") << "the backdrop discards the text";
}

TEST_F(ReplyBarTest, TheBarRidesOnTheKeyboardAndGrowsWithTheText) {
    platform::ScopedTextMeasurer metric(std::make_shared<platform::FixedMetricMeasurer>());
    signIn();
    ASSERT_TRUE(open("1208"));
    const double viewHeight = screen_->view()->bounds().height();
    // At rest the bar is 49 high and touches the bottom of the view.
    EXPECT_EQ(screen_->inputView()->frame(), Rect(0, viewHeight - 49, 375, 49));
    write("好");
    const double keys = platform::Keyboard::frame().height();
    // The keyboard has to be a tall one: the test below shows that one of 200 points does not move
    // the bar.
    ASSERT_GT(keys, 220);
    EXPECT_EQ(screen_->keyboardHeight(), keys);
    // One line: the field stays 33 high and the bar 49, right above the keyboard.
    EXPECT_EQ(screen_->textView()->frame().height(), 33);
    // The field and the bar differ by 16 points, here 33 and 49 and at the end of the test 64 and
    // 80.
    EXPECT_EQ(screen_->inputView()->frame(), Rect(0, viewHeight - 49 - keys, 375, 49));
    // Many lines: the bar grows upwards.
    write(std::string(60, 'x'));
    EXPECT_GT(screen_->inputView()->frame().height(), 49);
    // The lower edge stays on the keyboard while the height changes, so the growth goes to the top
    // edge alone.
    EXPECT_EQ(screen_->inputView()->frame().maxY(), viewHeight - keys);
    // The tap also discards the text, which is why the heights that follow are those of an empty
    // field.
    ui().tap(screen_->backButton());
    ui().advance(0.3);
    EXPECT_EQ(screen_->keyboardHeight(), 0);
    // An empty text measures nothing: the field is 64 high and the bar 80, at the bottom.
    EXPECT_EQ(screen_->textView()->frame().height(), 64);
    EXPECT_EQ(screen_->inputView()->frame(), Rect(0, viewHeight - 80, 375, 80));
}

TEST_F(ReplyBarTest, AShortKeyboardLeavesTheBarInPlace) {
    // The height is set for the keyboard as a whole and not for this screen, so it is given back
    // at the end; left in place it would change the tests that run later.
    platform::Keyboard::setKeysHeight(200);
    signIn();
    ASSERT_TRUE(open("1208"));
    const Rect before = screen_->inputView()->frame();
    // Nothing is typed, so the keyboard coming up is the only thing that could move the bar.
    screen_->textView()->becomeFirstResponder();
    ui().runUntilIdle();
    EXPECT_EQ(screen_->inputView()->frame(), before);
    platform::Keyboard::setKeysHeight(std::nullopt);
}

}  // namespace
