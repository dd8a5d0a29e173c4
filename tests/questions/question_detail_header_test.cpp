// The question screen's first row (VKProblemTextCell, VKProblemImageCell) and the want-to-know row
// above the answers (VKWantKnowCell): fill, photo strip, follow and the owner's delete, following
// the question.

#include <gtest/gtest.h>

#include "common/vk_answer_count_table_view_cell.h"
#include "platform/ui/storyboard.h"
#include "questions/vk_problem_image_cell.h"
#include "questions/vk_problem_text_cell.h"
#include "questions/vk_want_know_cell.h"
#include "service/some_essential_words.h"
#include "tests/questions/question_detail_fixture.h"

using namespace platform;

namespace {

// Adds ways to reach the two rows under test and to look at what the store still holds. The rows
// are looked up afresh on each call, because a reload can put another cell in their place.
class QuestionDetailHeaderTest : public QuestionDetailTest {
  protected:
    // Returns the base type shared by the text and image cells, so a test can work with either;
    // null when the first row is something else.
    std::shared_ptr<VKProblemHeaderCell> header(const std::shared_ptr<AnswersForQuestion>& detail) {
        return std::dynamic_pointer_cast<VKProblemHeaderCell>(
            ui().scrollToRow(detail->tableView(), IndexPath{0, 0}));
    }
    // The want-to-know row is the header view of section 1, the answers, so it is not reached by
    // scrolling to a row.
    std::shared_ptr<VKWantKnowCell> want(const std::shared_ptr<AnswersForQuestion>& detail) {
        return std::dynamic_pointer_cast<VKWantKnowCell>(detail->tableView()->headerViewForSection(1));
    }
    // Taps the control while its reply is held, leaves the screen (it is released), then lets the
    // reply come: the act's answer meets no screen.
    void tapThenLeaveBeforeTheAnswer(std::shared_ptr<AnswersForQuestion>& detail,
                                     const std::shared_ptr<platform::View>& control) {
        server().holdReplies(true);
        ui().tap(control);
        // A failed assertion leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(server().waitForHeld(1));
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        // `detail` is a reference, so this drops the caller's own pointer; with a copy the screen
        // would live on and still receive the reply.
        detail.reset();
        server().holdReplies(false);
        settle();
    }
    // The fetch has no sort order, so comparing the result with a list is reliable for a single
    // remaining row. A failed fetch looks like an empty store.
    std::vector<std::string> storedIDs() {
        std::vector<std::string> ids;
        if (auto rows = context_->executeFetchRequest(FetchRequest(ListModel::kEntityName)))
            for (const auto& row : *rows) ids.push_back(row->valueForKey("questionID").value_or(""));
        return ids;
    }
};

TEST_F(QuestionDetailHeaderTest, TextQuestionShowsTheAskerAndTheText) {
    auto row = storeQuestion("1101");
    row->setText1(std::string("叶片发黄，\n背面有霉层 怎么办？"));
    row->setIcon1(std::string(""));
    row->setConfirm1(std::string("黄瓜霜霉病"));
    row->setOtherKey2(std::string("101&1"));
    auto detail = open(row);
    settle();
    auto cell = std::dynamic_pointer_cast<VKProblemTextCell>(header(detail));
    ASSERT_TRUE(cell) << "a question without photos shows in the prototype \"text\"";
    // The line break is taken out of the text while the inner space stays.
    EXPECT_EQ(cell->text()->text(), "叶片发黄，背面有霉层 怎么办？");
    EXPECT_EQ(cell->name()->text(), "李建国");
    EXPECT_EQ(cell->shangjia()->text(), "地主");
    EXPECT_FALSE(cell->qiuzhang()->isHidden());
    EXPECT_EQ(cell->qiuzhang()->text(), "种植户");
    EXPECT_EQ(cell->text()->font(), Font::systemFont(15));
    EXPECT_DOUBLE_EQ(cell->concernWidth()->constant(), 34);
    EXPECT_EQ(cell->confirmLabel()->text(), "专家确诊：黄瓜霜霉病");
    ASSERT_TRUE(cell->confirmImageView());
    // Without a head picture the placeholder stays and nothing is asked for.
    EXPECT_EQ(cell->icon()->imageURL(), "");

    // The tap pushes a further page, so the question screen is no longer on top.
    ui().tap(cell->confirmSLV());
    auto page = top();
    EXPECT_NE(page, detail);
    EXPECT_EQ(page->className(), "JumpViewController");
}

TEST_F(QuestionDetailHeaderTest, PhotoStripHasAPageAPhotoAndIsRebuiltOnEachFill) {
    const std::string a = url("static/upload/bbs/cucumber-leaf-mildew.png");
    const std::string b = url("static/upload/bbs/cucumber-leaf-back.png");
    // Each address ends with "*", the last one too, and the closing mark must not count as a third
    // photo.
    auto detail = open(storeQuestion("1101", "image2", a + "*" + b + "*"));
    settle();
    auto cell = std::dynamic_pointer_cast<VKProblemImageCell>(header(detail));
    ASSERT_TRUE(cell) << "a question with photos shows in the prototype \"image\"";
    ASSERT_EQ(cell->imageViews().size(), 2u);
    EXPECT_EQ(cell->imageIndexLabel()->text(), "1 /2图");
    // One screen width for each photo: 2 * 375 = 750 points, with a height of 0.75 * 375 = 281.25.
    EXPECT_DOUBLE_EQ(cell->scrollView()->contentSize().width, 2 * 375.0);
    EXPECT_DOUBLE_EQ(cell->scrollView()->frame().height(), 0.75 * 375);
    EXPECT_EQ(cell->imageViews()[1]->imageURL(), b + "@1e_1c_800w");
    // An offset of 375 is one full width, so the label moves from page 1 to page 2.
    cell->scrollView()->setContentOffset(Point(375, 0));
    EXPECT_EQ(cell->imageIndexLabel()->text(), "2 /2图");

    auto other = storeQuestion("1102", "image", a + "*");
    // Fills the same cell a second time, as a table does when it reuses one.
    cell->setCellInfoWithModel(other);
    EXPECT_EQ(cell->imageViews().size(), 1u);
    // Counts the views inside the strip itself, because imageViews() could be right while old
    // pictures still hang in the scroll view.
    size_t pictures = 0;
    for (const auto& v : cell->scrollView()->subviews())
        if (std::dynamic_pointer_cast<ImageView>(v) && v->isUserInteractionEnabled()) ++pictures;
    EXPECT_EQ(pictures, 1u) << "the pictures of the earlier fill are gone";
    EXPECT_EQ(cell->imageIndexLabel()->text(), "1 /1图");

    other->setPhotoStr1(std::string(""));
    cell->setCellInfoWithModel(other);
    EXPECT_TRUE(cell->imageViews().empty());
    // The page number stays at 1 even when there are no photos, hence 1 of 0.
    EXPECT_EQ(cell->imageIndexLabel()->text(), "1 /0图");
}

TEST_F(QuestionDetailHeaderTest, TappingAPhotoOpensTheBrowserOnIt) {
    const std::string a = url("static/upload/bbs/cucumber-leaf-mildew.png");
    const std::string b = url("static/upload/bbs/cucumber-leaf-back.png");
    auto detail = open(storeQuestion("1101", "image2", a + "*" + b + "*"));
    settle();
    auto cell = std::dynamic_pointer_cast<VKProblemImageCell>(header(detail));
    ASSERT_TRUE(cell);
    // The second photo has to be scrolled into view before it can be tapped.
    cell->scrollView()->setContentOffset(Point(375, 0));
    ui().tap(cell->imageViews()[1]);
    ASSERT_TRUE(cell->imageViewer());
    // The browser counts from 0, so 1 is the second photo.
    EXPECT_EQ(cell->imageViewer()->currentIndex(), 1u);
    EXPECT_EQ(cell->imageViewer()->photos().size(), 2u);
}

TEST_F(QuestionDetailHeaderTest, TheOwnerDeletesTheQuestionAndTheScreenLeaves) {
    signIn();
    auto row = storeQuestion("1101");
    // "-1" marks the question as the user's own, which makes the follow button ask about deleting.
    row->setIsConcemed(std::string("-1"));
    // A second question shows that the delete takes the rows of 1101 and no others.
    storeQuestion("1090");
    auto detail = open(row);
    settle();
    auto cell = header(detail);
    ASSERT_TRUE(cell);
    // "珍惜一下" keeps everything.
    ui().tap(cell->followButton());
    ui().pressAlertAction("珍惜一下");
    settle();
    EXPECT_TRUE(server().requestsTo(kCard, "mydel").empty());

    ui().tap(cell->followButton());
    ui().pressAlertAction("残忍删除");
    settle();
    const auto deletes = server().requestsTo(kCard, "mydel");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].method, "POST");
    EXPECT_EQ(deletes[0].param("ID"), "1101");
    EXPECT_EQ(deletes[0].param("key"), "key-19");
    EXPECT_EQ(storedIDs(), (std::vector<std::string>{"1090"}));
    EXPECT_TRUE(SomeEssentialWords::shareWords()->isSelfDeleteSomeThing());
    // The screen leaves after a short delay, so the clock has to move before the root is on top.
    ui().advance(1);
    EXPECT_EQ(top(), root_);
}

TEST_F(QuestionDetailHeaderTest, FollowingTheAskerNeedsASignIn) {
    auto detail = open(storeQuestion("1101"));
    settle();
    auto cell = header(detail);
    ui().tap(cell->followButton());
    EXPECT_TRUE(showsText("未登录"));
    signIn();
    ui().tap(cell->followButton());
    settle();
    const auto follows = server().requestsTo("/ashx/sys/sys_concern.ashx", "add");
    // One request for two taps: the tap made while signed out sent nothing.
    ASSERT_EQ(follows.size(), 1u);
    // The follow names the asker, whose id storeQuestion() sets to 10001, and not the question.
    EXPECT_EQ(follows[0].param("ConcemedUserID"), "10001");
    EXPECT_TRUE(cell->isCover());
}

TEST_F(QuestionDetailHeaderTest, WantToKnowFollowsTheQuestionAndTurnsGrey) {
    signIn();
    auto row = storeQuestion("1101");
    auto detail = open(row);
    settle();
    auto wantRow = want(detail);
    ASSERT_TRUE(wantRow);
    // The 3 comes from the loaded answers; the stored row still says "0" when the screen opens.
    EXPECT_EQ(wantRow->answerLabel()->text(), "回答 (3)");
    EXPECT_EQ(wantRow->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("想知道答案"));
    // Here isCover() is true while the question is not yet followed, the reverse of the header
    // cell, where true means the asker is followed.
    EXPECT_TRUE(wantRow->isCover());
    ui().tap(wantRow->wantKnowBTN());
    settle();
    const auto sent = server().requestsTo("/ashx/bbs_card.ashx", "getanswer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("CardID"), "1101");
    EXPECT_EQ(sent[0].param("CropID"), "4");
    EXPECT_EQ(wantRow->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("已关注问题"));
    EXPECT_EQ(wantRow->wantKnowBTN()->backgroundColor(),
              Color::rgba(228 / 255.0, 228 / 255.0, 228 / 255.0, 1));
    EXPECT_FALSE(wantRow->isCover());
    // The row has to change along with the button, since a rebuilt header is filled from the row.
    EXPECT_EQ(row->isAnswer(), "1");
    // The header built again keeps the followed state.
    detail->tableView()->reloadData();
    ui().runUntilIdle();
    EXPECT_EQ(want(detail)->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("已关注问题"));
}

TEST_F(QuestionDetailHeaderTest, AFollowAnsweredAfterTheListReloadedReachesTheRowShownNow) {
    signIn();
    auto row = storeQuestion("1101");
    auto detail = open(row);
    settle();
    // Held weakly so that the test does not keep the tapped cell alive after the table drops it.
    std::weak_ptr<VKWantKnowCell> tapped = want(detail);
    ASSERT_TRUE(tapped.lock());
    server().holdReplies(true);
    ui().tap(tapped.lock()->wantKnowBTN());
    // The request must have reached the server before the reload, or the reply would not arrive
    // late.
    ASSERT_TRUE(server().waitForHeld(1));
    // The list reloads while the request is out (a pull, the advertisement coming late): the row
    // that sent it is dropped and another one shows the question.
    detail->tableView()->reloadData();
    ui().runUntilIdle();
    auto shown = want(detail);
    ASSERT_TRUE(shown);
    ASSERT_NE(shown, tapped.lock());
    // With the sending cell gone, the reply has to reach the new cell by way of the screen.
    EXPECT_TRUE(tapped.expired());
    server().holdReplies(false);
    settle();
    EXPECT_EQ(shown->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("已关注问题"));
    EXPECT_FALSE(shown->isCover()) << "a second tap stops following";
    EXPECT_EQ(row->isAnswer(), "1");
    EXPECT_FALSE(context_->hasChanges()) << "the new state is saved";
}

TEST_F(QuestionDetailHeaderTest, AFollowAnsweredAfterTheUserLeftIsStoredAndShownNextTime) {
    signIn();
    auto row = storeQuestion("1101");
    auto detail = open(row);
    settle();
    ASSERT_NO_FATAL_FAILURE(tapThenLeaveBeforeTheAnswer(detail, want(detail)->wantKnowBTN()));
    // The screen is gone, so the reply itself must lead to the stored row being changed.
    EXPECT_EQ(row->isAnswer(), "1");
    auto again = open(row);
    settle();
    EXPECT_EQ(want(again)->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("已关注问题"));
}

TEST_F(QuestionDetailHeaderTest, WantRowFillByFlag) {
    auto cell = VKWantKnowCell::create();
    // A negative count shows as 0, and so does text that is no number below.
    cell->setLabelTextWithStr_IsAnswer("-3", std::string("1"));
    EXPECT_EQ(cell->answerLabel()->text(), "回答 (0)");
    EXPECT_FALSE(cell->isCover());
    cell->setLabelTextWithStr_IsAnswer("abc", std::string("-1"));
    EXPECT_EQ(cell->answerLabel()->text(), "回答 (0)");
    EXPECT_EQ(cell->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("邀请专家回答"));
    // The fill before set the state to false; a fill with "-1" changes the title and leaves that
    // value.
    EXPECT_FALSE(cell->isCover()) << "the invite flag leaves the state as it was";
}

TEST_F(QuestionDetailHeaderTest, CommentCountHeaderShowsTheCount) {
    auto cell = std::make_shared<VKAnswerCountTableViewCell>();
    cell->setCellInfo(std::string("12"));
    EXPECT_EQ(cell->ansWerCountLabel()->text(), "热门评论（ 12 ）");
    // A missing count is printed as the text "(null)", which differs from a count of 0.
    cell->setCellInfo(std::nullopt);
    EXPECT_EQ(cell->ansWerCountLabel()->text(), "热门评论（ (null) ）");
}

}  // namespace

// --- the screen's row and acts confirmed elsewhere ---

namespace {

// What a first page of a feed does to the stored rows: every row of the question goes and is
// written again, as a new row of the same question.
std::shared_ptr<ListModel> writeQuestionRowAgain(platform::ManagedObjectContext& context,
                                                 const std::shared_ptr<ListModel>& old) {
    // Copies the listed fields and leaves the rest unset, so the new row has no photos, for
    // example. The old row is deleted after its values are read, and a screen that was handed it
    // keeps pointing at a row the store has dropped.
    auto row = context.insertNewObject<ListModel>();
    for (const auto& key : {ListModel::Key::questionID, ListModel::Key::type1, ListModel::Key::cropID,
                            ListModel::Key::text1, ListModel::Key::name1, ListModel::Key::isConcemed,
                            ListModel::Key::isAnswer, ListModel::Key::personID1, ListModel::Key::timeText1})
        row->setValue_forKey(old->valueForKey(key), key);
    context.deleteObject(old);
    EXPECT_TRUE(context.save());
    return row;
}

// A screen whose row no page holds any more (its circle's first page came without the question) still
// shows what was confirmed for its question: the next tap takes the want-to-know back, not sends it
// again.
TEST_F(QuestionDetailHeaderTest, AWantToKnowReachesTheScreensRowThatNoPageHoldsAnyMore) {
    signIn();
    auto detail = open(storeQuestion("1101"));
    settle();
    // Holds the screen's row, whose crop id names the rows to delete next.
    const auto kept = detail->question().model();
    manager().deleMessagesModelWithCropID_BlockHandleIsSuccess(kept->cropID(), nullptr);
    ui().tap(want(detail)->wantKnowBTN());
    settle();
    detail->tableView()->reloadData();
    ui().runUntilIdle();
    // Read from the screen's own row, as the store holds none for this question now.
    EXPECT_EQ(detail->question().model()->isAnswer(), "1");
    EXPECT_EQ(want(detail)->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("已关注问题"));
    EXPECT_FALSE(want(detail)->isCover()) << "the next tap takes the follow back, not sends it again";
}

// One's own question deleted on a screen that was left before the answer came: the question's rows go
// and every other screen of it leaves, wherever it stands.
TEST_F(QuestionDetailHeaderTest,
       AQuestionDeleteAnsweredAfterItsScreenWasLeftDropsItsRowsAndClosesEveryScreenOfIt) {
    signIn();
    auto row = storeQuestion("1101");
    row->setIsConcemed(std::string("-1"));
    storeQuestion("1090");
    // Two screens of one question stand on the stack, so the one left behind can be watched after
    // the other is popped.
    auto first = open(row);
    settle();
    auto second = open(row);
    settle();
    ui().tap(header(second)->followButton());
    // Held from here because the tap above just opens the alert; the delete request goes out when
    // the alert is confirmed.
    server().holdReplies(true);
    ui().pressAlertAction("残忍删除");
    ASSERT_TRUE(server().waitForHeld(1));
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    // Drops the last pointer the test holds, so the answer finds the sending screen gone.
    second.reset();
    ASSERT_EQ(top(), first);
    server().holdReplies(false);
    settle();
    // Closing the other screen must not send a second delete.
    EXPECT_EQ(server().requestsTo(kCard, "mydel").size(), 1u);
    EXPECT_EQ(storedIDs(), (std::vector<std::string>{"1090"}));
    ui().advance(1);
    EXPECT_EQ(top(), root_) << "the question's other screen left too";
}

}  // namespace

TEST_F(QuestionDetailHeaderTest, AWantToKnowAfterAPageWroteTheRowAgainReachesTheRowTheStoreHolds) {
    signIn();
    auto detail = open(storeQuestion("1101"));
    settle();
    // A circle's first page, opened over the question and left, deleted the row the screen was
    // handed and wrote the question's row again.
    auto written = writeQuestionRowAgain(*context_, detail->question().model());
    ui().tap(want(detail)->wantKnowBTN());
    settle();
    EXPECT_EQ(written->isAnswer(), "1") << "the stored row takes the act";
    // A refresh fills the header from the screen's row again.
    detail->tableView()->reloadData();
    ui().runUntilIdle();
    EXPECT_EQ(want(detail)->wantKnowBTN()->titleForState(ControlStateNormal),
              std::optional<std::string>("已关注问题"));
    EXPECT_FALSE(want(detail)->isCover()) << "the next tap takes the follow back, not sends it again";
    // The screen has changed over to the new row, so later fills and acts use the one that is
    // stored.
    EXPECT_EQ(detail->question().model(), written);
}

TEST_F(QuestionDetailHeaderTest, AFollowOfTheAskerReachesTheQuestionScreenUnderneath) {
    signIn();
    // Two questions of the same asker; the first screen's row was written again by a page.
    auto under = open(storeQuestion("1101"));
    settle();
    writeQuestionRowAgain(*context_, under->question().model());
    // Makes sure the followed state seen at the end comes from the other screen and was not there
    // before.
    ASSERT_FALSE(header(under)->isCover());
    auto over = open(storeQuestion("1102"));
    settle();
    // Both questions carry the asker id 10001, which is what ties this follow to the screen
    // underneath.
    ui().tap(header(over)->followButton());
    settle();
    ASSERT_TRUE(header(over)->isCover());
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    ASSERT_EQ(top(), under);
    EXPECT_TRUE(header(under)->isCover()) << "the asker followed on the other screen shows 已关注";
    // The row is checked as well as the cell, because the next fill reads the state from it.
    EXPECT_EQ(under->question().model()->isConcemed(), "1");
}

TEST_F(QuestionDetailHeaderTest, AFollowOfTheAskerAnsweredAfterTheScreenWasLeftReachesTheStoredRows) {
    signIn();
    auto row = storeQuestion("1101");
    // Never opened on a screen, so its change can come only from an update of all the asker's
    // stored rows.
    auto other = storeQuestion("1102");
    auto detail = open(row);
    settle();
    ASSERT_NO_FATAL_FAILURE(tapThenLeaveBeforeTheAnswer(detail, header(detail)->followButton()));
    // Every row of the asker, not just the question the follow was made on.
    EXPECT_EQ(row->isConcemed(), "1");
    EXPECT_EQ(other->isConcemed(), "1");
    EXPECT_FALSE(context_->hasChanges()) << "the follow is saved";
    // A new screen has nothing but the stored row to show the follow from.
    auto again = open(row);
    settle();
    EXPECT_TRUE(header(again)->isCover()) << "the next tap stops following";
}
