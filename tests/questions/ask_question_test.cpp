// The question compose screen: the photo grid, the preview, the text height and sending.

#include <gtest/gtest.h>

#include "platform/foundation/full_disk.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "questions/vk_ask_quetion_view_controller.h"
#include "service/question_post_marks.h"
#include "service/some_essential_words.h"
#include "service/store_reads.h"
#include "service/user.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;

namespace {

// The upload route takes one request per photo and the card route takes the form with the
// question's text, so the tests tell the two halves of a post apart by counting requests on each.
constexpr const char* kAskUploadRoute = "/api/test/Upload.ashx";
constexpr const char* kAskCardRoute = "/ashx/bbs_Card.ashx";

// Each test sets the sign-in and any kept draft first, then calls compose(), because the screen
// takes its photos and a kept draft when it opens. After that it drives screen_ through the UI
// driver and checks three places: the views, the shared SomeEssentialWords, and the rows in
// context_ or the requests the server saw.
class AskQuestionTest : public EmergencyTest {
  protected:
    // The compose screen pushed over the tab, with `photos` in the draft.
    std::shared_ptr<VKAskQuetionViewController> compose(size_t photos, Size screen = {375, 667}) {
        // The photos go into the shared words before the screen exists, since the grid is built
        // from them. They are appended, not replaced: a second compose() in the same test adds to
        // what is still there, so tests that loop with photos empty or reset the words first.
        auto words = SomeEssentialWords::shareWords();
        for (size_t i = 0; i < photos; ++i) words->imagesArr().push_back(photo());
        words->setIsChooseImage(photos > 0);
        showTab(screen);
        screen_ = std::dynamic_pointer_cast<VKAskQuetionViewController>(
            Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("askQ"));
        nav_->pushViewController(screen_, false);
        ui().runUntilIdle();
        return screen_;
    }
    // The 64 bytes are 4 x 4 pixels of four bytes each, all 120. The content does not matter, only
    // that the image counts as a photo.
    static ImagePtr photo() { return Image::fromPixels(4, 4, std::vector<uint8_t>(64, 120), 1); }
    // The tiles of the grid (not the delete buttons, the add button or the prompt).
    std::vector<std::shared_ptr<View>> tiles() {
        std::vector<std::shared_ptr<View>> out;
        // The camera tile passes this filter too, so one photo gives two tiles. The width test is
        // strict because the delete buttons are exactly 40 wide, while a tile on the narrowest
        // screen used here, 320, is (320 - 40) / 3 = 93.3 wide.
        for (const auto& v : screen_->backImagesView()->subviews())
            if (!v->isHidden() && v != screen_->pickiImageBTN() && v->className() == "Button" &&
                v->width() > 40)
                out.push_back(v);
        return out;
    }
    // Only a signed-in writer hands a question over.
    void signIn() {
        // The user id and the key are set together. The manager's own account id is a separate
        // value, set with setUID, which differs from setUid only in case; tests where the account
        // changes set it themselves.
        User::shareUserInfo()->setUserID("501");
        manager().setUid(std::string("key-501"));
    }
    std::shared_ptr<VKAskQuetionViewController> screen_;
};

TEST_F(AskQuestionTest, TheGridFollowsTheNumberOfPhotos) {
    // Three tiles share the width left after four gaps of 10: (375 - 40) / 3 = 111.67. One row is
    // then S + 20 = 131.67 high, and two rows with the gap between them are 2 * S + 30 = 253.33.
    const double S = (375.0 - 40) / 3;
    struct Case {
        size_t photos;
        size_t tiles;
        double height;
        bool camera;
    };
    // The camera tile takes a place in the grid, so three photos already need a second row. At six
    // photos, the limit, it goes away and the count stays at six. With none, the add button stands
    // in for the grid, hence no tiles and no camera.
    for (const Case& c :
         {Case{0, 0, S + 20, false}, Case{1, 2, S + 20, true}, Case{2, 3, S + 20, true},
          Case{3, 4, 2 * S + 30, true}, Case{5, 6, 2 * S + 30, true}, Case{6, 6, 2 * S + 30, false}}) {
        SCOPED_TRACE(c.photos);
        // Without a fresh instance the photos of earlier passes would add up, and the pass for two
        // photos would show three.
        SomeEssentialWords::resetSharedForTesting();
        compose(c.photos);
        auto all = tiles();
        EXPECT_EQ(all.size(), c.tiles);
        EXPECT_DOUBLE_EQ(screen_->backViewHeight()->constant(), c.height);
        EXPECT_EQ(screen_->pickiImageBTN()->isHidden(), c.photos > 0);
        EXPECT_EQ(
            screen_->backImagesView()->viewWithTag(VKAskQuetionViewController::kCameraTileTag) != nullptr,
            c.camera);
    }
}

TEST_F(AskQuestionTest, TheThirdTileOfTheFirstRowStartsAt243On375) {
    compose(3);
    auto all = tiles();
    ASSERT_GE(all.size(), 3u);
    // Two tiles and three gaps lie to the left of the third one: 2 * 111.67 + 30 = 243.33. The
    // fourth tile opens the second row, below the top gap, one tile and one more gap: 111.67 + 20
    // = 131.67.
    EXPECT_NEAR(all[2]->frame().minX(), 243.33, 0.01);
    EXPECT_NEAR(all[2]->width(), 111.67, 0.01);
    EXPECT_NEAR(all[3]->frame().minY(), 111.67 + 20, 0.01);
}

TEST_F(AskQuestionTest, DeletingFromTheGridAndThePreview) {
    compose(2);
    // The delete button of photo 0 (40 wide, tag 0).
    std::shared_ptr<View> remove;
    // Both conditions are needed: the delete button of photo 1 is also 40 wide, and the tag is
    // what ties a button to its photo.
    for (const auto& v : screen_->backImagesView()->subviews())
        if (v->width() == 40 && v->tag() == 0) remove = v;
    ASSERT_TRUE(remove);
    ui().tap(remove);
    EXPECT_EQ(SomeEssentialWords::shareWords()->imagesArr().size(), 1u);
    // One photo is left, plus the camera tile.
    EXPECT_EQ(tiles().size(), 2u);

    // The preview is opened and emptied by direct calls. Its title counts the photos left against
    // the limit of six, and deleting there changes the same photos the grid shows, so the form
    // falls back to its empty state of one row and the add button.
    screen_->showBigImagesOnScreenwithButtonTag(nullptr);
    ASSERT_TRUE(screen_->imageVCountBTN());
    EXPECT_EQ(screen_->imageVCountBTN()->currentTitle(), "确定(1/6)");
    screen_->deleteScrollViewOfImage();
    EXPECT_FALSE(screen_->scrollView()) << "the last photo closes the preview";
    EXPECT_FALSE(screen_->pickiImageBTN()->isHidden());
    EXPECT_DOUBLE_EQ(screen_->backViewHeight()->constant(), (375.0 - 40) / 3 + 20);
}

TEST_F(AskQuestionTest, TheTextHeightFollowsTheText) {
    compose(0);
    auto text = screen_->textView();
    EXPECT_FALSE(screen_->holderLabel()->isHidden());
    ui().type(text, "黄");
    EXPECT_TRUE(screen_->holderLabel()->isHidden());
    const double oneLine = screen_->textViewHeight()->constant();
    EXPECT_GE(oneLine, 36);
    // Text set from code does not notify the delegate the way typing does, so textViewDidChange is
    // called by hand here and again after the text is emptied. Without it the height and the
    // prompt would keep their old state.
    text->setText(std::string(400, 'a') + "叶子发黄");
    screen_->textViewDidChange(*text);
    EXPECT_GT(screen_->textViewHeight()->constant(), oneLine);
    text->setText("");
    screen_->textViewDidChange(*text);
    // An empty text gets the fixed height 64 rather than a measured one, so the field can be
    // taller empty than with a single line, for which only 36 is required.
    EXPECT_EQ(screen_->textViewHeight()->constant(), 64);
    EXPECT_FALSE(screen_->holderLabel()->isHidden());
}

TEST_F(AskQuestionTest, TheTextBeingTypedStaysInSightWithTheKeyboardAndTheFormComesBackWhenItHides) {
    for (Size size : {Size{320, 568}, Size{375, 667}, Size{414, 736}}) {
        SCOPED_TRACE(size.width);
        compose(0, size);
        auto text = screen_->textView();
        // Both rectangles are taken in window coordinates before the keyboard shows. Comparing in
        // the window catches a shift of any parent view, which the text view's own frame would not
        // show.
        const Rect before = text->convertRectTo(text->bounds(), nullptr);
        const Rect form = screen_->view()->convertRectTo(screen_->view()->bounds(), nullptr);
        ui().type(text, "黄瓜叶子发黄");
        // The 0.3 seconds let the keyboard and the form finish moving; measured earlier, the
        // rectangles would be those of a movement under way.
        advance(0.3);
        ASSERT_TRUE(Keyboard::isVisible());
        const Rect typing = text->convertRectTo(text->bounds(), nullptr);
        EXPECT_GE(typing.minY(), NavigationBar::kHeight) << "not under the navigation bar";
        EXPECT_LE(typing.maxY(), Keyboard::frame().minY()) << "not under the keyboard";
        text->resignFirstResponder();
        advance(0.3);
        EXPECT_FALSE(Keyboard::isVisible());
        EXPECT_EQ(text->convertRectTo(text->bounds(), nullptr).origin, before.origin) << "back in its place";
        EXPECT_EQ(screen_->view()->convertRectTo(screen_->view()->bounds(), nullptr), form)
            << "the form fills the screen below the bar again: no band";
        // The screen is popped so that the next size starts without this one on the stack.
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(AskQuestionTest, AQuestionLongerThanTheScreenKeepsItsCaretInSightAndCanBeGivenPhotosAndSent) {
    signIn();
    server().setReply(kAskUploadRoute, "app1", R"({"code":"200","datas":"upload/a.png"})");
    server().setReply(kAskCardRoute, "add2andr", R"({"code":"200","datas":{"ID":7402}})");
    // Far taller than the view at any width.
    std::string question;
    // The sentence has 27 characters, so the question is 810 characters long.
    for (int i = 0; i < 30; ++i) question += "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层。";
    struct Case {
        Size screen;
        size_t photos;
    };
    // Three photos are used because, with the camera tile, they fill four places and so two rows.
    // That is the taller form, in which the send button is harder to keep in reach.
    for (const Case& c : {Case{{320, 568}, 0}, Case{{320, 568}, 3}, Case{{375, 667}, 0}, Case{{375, 667}, 3},
                          Case{{414, 736}, 0}, Case{{414, 736}, 3}}) {
        SCOPED_TRACE(std::to_string(int(c.screen.width)) + " wide, " + std::to_string(c.photos) + " photos");
        // The compose state empties in place: the manager holds the same shared words as the screen
        // (a fresh shared instance would leave the manager reading the old one's empty text).
        auto words = SomeEssentialWords::shareWords();
        // This must come before compose(), which appends its photos to whatever the words hold and
        // would otherwise open on the text of the case before.
        words->imagesArr().clear();
        words->setQuestinText(std::nullopt);
        words->setIsPostQuestion(false);
        ASSERT_EQ(manager().words(), words);
        compose(c.photos, c.screen);
        auto text = screen_->textView();
        // The short ending is typed after the long text so that the caret sits at the very end,
        // below many screens' worth of lines. From here on the expected text is the question plus
        // this ending.
        ui().type(text, question, platform::testing::TypeMode::Whole);
        ui().type(text, "末尾");
        advance(0.3);
        ASSERT_TRUE(Keyboard::isVisible());
        const double keysTop = Keyboard::frame().minY();
        const Rect caret = text->convertRectTo(text->caretRect(), nullptr);
        EXPECT_GE(caret.minY(), NavigationBar::kHeight) << "the caret is not under the navigation bar";
        EXPECT_LE(caret.maxY(), keysTop) << "the caret is not under the keys";

        // The form shows between the text and the keys; a touch on it closes them.
        const Rect typing = text->convertRectTo(text->bounds(), nullptr);
        // The point lies 5 right of and 5 below the text's lower left corner. It has to be above
        // the keys, or the tap would land on the keyboard and prove nothing about the form.
        const Point beside(typing.minX() + 5, typing.maxY() + 5);
        ASSERT_LT(beside.y, keysTop) << "no room above the keys beside the text";
        ui().window()->tap(beside);
        advance(0.3);
        EXPECT_FALSE(Keyboard::isVisible());

        // Keys down: adding a photo and sending are in reach, whole, below the bar.
        auto add = c.photos == 0
                       ? screen_->pickiImageBTN()
                       : screen_->backImagesView()->viewWithTag(VKAskQuetionViewController::kCameraTileTag);
        ASSERT_TRUE(add);
        for (const std::shared_ptr<View>& control : {add, std::static_pointer_cast<View>(screen_->askQ())}) {
            const Rect shown = control->convertRectTo(control->bounds(), nullptr);
            EXPECT_GE(shown.minY(), NavigationBar::kHeight) << control->className();
            EXPECT_LE(shown.maxY(), Screen::height()) << control->className();
            // Being within the screen's bounds is not enough: the visible part must equal the
            // whole rectangle, so a control partly clipped by a parent view fails here.
            EXPECT_EQ(ui().visibleRect(*control), shown) << control->className();
        }
        // The server's request list runs on through all six cases, so the counts are taken just
        // before sending and the checks below look at the growth.
        const size_t formsBefore = server().requestsTo(kAskCardRoute, "add2andr").size();
        const size_t uploads = server().requestsTo(kAskUploadRoute, "app1").size();
        ui().tap(screen_->askQ());
        EXPECT_EQ(nav_->viewControllers().size(), 1u) << "sent, back on the tab";
        EXPECT_FALSE(words->questinText()) << "the post took the words";
        auto rows = context_->executeFetchRequest(StoreReads::questionList());
        ASSERT_TRUE(rows);
        bool stored = false;
        // The kind of a row carries its photo count: "text" without photos, "image3" with three.
        // Matching it together with the full text shows that neither was cut on the way to the
        // store.
        for (const auto& row : platform::objectsAs<ListModel>(*rows))
            stored = stored || (row->text1() == question + "末尾" &&
                                row->type1() == (c.photos == 0 ? "text" : "image3"));
        EXPECT_TRUE(stored) << "the whole question is handed over, with its photos";
        // Back on the tab (the pop's animation ends), whose appearance starts the post.
        advance(0.5);
        // The post goes out: each photo uploaded, then the form with the whole question; accepted, it
        // leaves no draft behind for the next case.
        waitUntil([&] { return server().requestsTo(kAskCardRoute, "add2andr").size() > formsBefore; });
        const auto forms = server().requestsTo(kAskCardRoute, "add2andr");
        EXPECT_NE(forms.back().param("data").value_or("").find(question + "末尾"), std::string::npos);
        EXPECT_EQ(server().requestsTo(kAskUploadRoute, "app1").size(), uploads + c.photos)
            << "one upload per photo";
        // The wait above ends when the form reaches the server. Its reply still has to be handled
        // before the draft is dropped, so the draft is checked only after this.
        settle();
        EXPECT_FALSE(manager().postDrafts().newestQuestion("501")) << "a sent question keeps no draft";
    }
}

// Empty, or spaces and line breaks only: no question, refused with the same words.
TEST_F(AskQuestionTest, AnEmptyOrBlankQuestionIsRefused) {
    signIn();
    // The last entry starts with the full-width space of Chinese keyboards, which has to count as
    // blank like the ordinary one.
    for (const char* typed : {"", "  ", " \n\n ", "\u3000\t\n"}) {
        SCOPED_TRACE(typed);
        compose(0);
        screen_->textView()->setText(typed);
        ui().tap(screen_->askQ());
        EXPECT_TRUE(showsText("请输入问题详情！"));
        EXPECT_FALSE(SomeEssentialWords::shareWords()->isPostQuestion());
        EXPECT_EQ(nav_->viewControllers().size(), 2u) << "the screen stays";
        // The message gets time to go away, so that the one found in the next pass belongs to that
        // pass.
        ui().advance(3);
    }
}

TEST_F(AskQuestionTest, SendingStoresThePendingRowAndGoesBackToTheTab) {
    signIn();
    // The crop is chosen before the screen opens, and the pending row must carry it along as "4".
    manager().setCropID(std::string("4"));
    compose(2);
    ui().type(screen_->textView(), "  叶子发黄 ");  // sent as typed, its spaces too
    ui().tap(screen_->askQ());
    auto words = SomeEssentialWords::shareWords();
    EXPECT_TRUE(words->isPostQuestion() || tab_->fetchedResultsController());
    // The post owns the text and photos now: the next compose screen starts empty.
    EXPECT_FALSE(words->questinText());
    // The words are shared by all compose screens, so a photo left here would turn up in the next
    // question.
    EXPECT_TRUE(words->imagesArr().empty());
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    auto rows = context_->executeFetchRequest(StoreReads::questionList());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    auto row = std::dynamic_pointer_cast<ListModel>(rows->front());
    EXPECT_EQ(row->type1(), "image2");
    EXPECT_EQ(row->cropID(), "4");
    EXPECT_EQ(row->text1(), "  叶子发黄 ");
}

TEST_F(AskQuestionTest, OnAFullDiskTheQuestionIsHandedOverWithOneRowWrittenOnceThereIsRoom) {
    signIn();
    manager().setCropID(std::string("4"));
    compose(0);
    ui().type(screen_->textView(), "叶子发黄");
    {
        // The scope's closing brace is what gives the disk room again, so it has to end before the
        // clock is moved on. Inside it the row is already found by a fetch although its save is
        // put off: the context holds it in memory.
        platform::FullDiskScope full;
        ui().tap(screen_->askQ());
        EXPECT_EQ(nav_->viewControllers().size(), 1u) << "handed over, back on the tab";
        // The tab sends it (tests/questions/refused_question_disk_full.yzt shows it going out).
        auto rows = context_->executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), 1u);
        EXPECT_TRUE(context_->hasPutOffSave());
    }
    // Moving the clock by the retry interval lets the put-off save run; no changes left means that
    // the row has been written.
    ui().advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_FALSE(context_->hasChanges());
}

TEST_F(AskQuestionTest, AQuestionWhoseRowTheStoreCouldNotKeepStaysAndSaysSo) {
    signIn();
    compose(1);
    ui().type(screen_->textView(), "叶子发黄");
    // Only the next save fails, which is why the second tap below goes through with no further
    // setup. Unlike a full disk, where the save is put off and the question still goes out, this
    // failure refuses the question and takes its row back out of the context.
    context_->failNextSaveForTesting();
    ui().tap(screen_->askQ());
    EXPECT_TRUE(showsText("问题保存失败，请重试"));
    EXPECT_EQ(nav_->topViewController(), screen_) << "the screen stays with the question";
    EXPECT_EQ(screen_->textView()->text(), "叶子发黄");
    EXPECT_EQ(SomeEssentialWords::shareWords()->imagesArr().size(), 1u);
    EXPECT_FALSE(SomeEssentialWords::shareWords()->isPostQuestion());
    auto rows = context_->executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty()) << "no unsaved row left pending";

    ui().advance(3);
    ui().tap(screen_->askQ());
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << "the next tap sends it";
    rows = context_->executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
    ASSERT_TRUE(rows);
    // One row, not two: the refused attempt left nothing behind that the second save could have
    // written with it.
    EXPECT_EQ(rows->size(), 1u);
    EXPECT_FALSE(context_->hasChanges());
}

TEST_F(AskQuestionTest, SignedOutSendingSaysNotSignedInAndKeepsTheQuestionForItsWriter) {
    // 501's kept draft is open when the key check ends the sign-in (the user left the app and came
    // back): "提交问题" hands nothing over and sends nothing; the words, the photo and the kept draft
    // stay, and 501 signed in again sends them from the same screen.
    auto& drafts = manager().postDrafts();
    // Ending the post with false marks it as not accepted, which leaves the question as a kept
    // draft. It is made before compose(0), so the text and the single photo on the screen come
    // from the draft.
    drafts.postEnded(drafts.keepQuestion({"501", "番茄裂果", {photo()}, std::string("4")}), false);
    signIn();
    compose(0);
    ASSERT_EQ(screen_->textView()->text(), "番茄裂果");
    ui().type(screen_->textView(), "，怎么办");
    // The sign-in ends while the screen is open, as the key is cleared and saved. The requests are
    // counted only after things settle, so that traffic from the sign-out itself is not taken for
    // a sent question.
    manager().setUid(std::nullopt);
    manager().saveUid();
    ui().runUntilIdle();
    settle();
    const size_t requests = server().requests().size();
    ui().tap(screen_->askQ());
    EXPECT_TRUE(showsText("未登录"));
    EXPECT_EQ(nav_->topViewController(), screen_) << "the screen stays with the question";
    EXPECT_EQ(screen_->textView()->text(), "番茄裂果，怎么办");
    EXPECT_EQ(tiles().size(), 2u) << "its photo and the camera tile";
    auto words = SomeEssentialWords::shareWords();
    EXPECT_FALSE(words->isPostQuestion());
    EXPECT_EQ(words->imagesArr().size(), 1u);
    auto rows = context_->executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty()) << "no pending row";
    settle();
    EXPECT_EQ(server().requests().size(), requests) << "nothing sent without a key";
    EXPECT_TRUE(manager().postDrafts().newestQuestion("501")) << "the kept draft stays for its writer";

    ui().advance(3);
    // The same screen is used again without being reopened, so what gets sent is the text with its
    // unsent addition, not the older text of the kept draft.
    signIn();
    ui().tap(screen_->askQ());
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << "sent, back on the tab";
    auto sent = context_->executeFetchRequest(StoreReads::questionList());
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<ListModel>(sent->front())->text1(), "番茄裂果，怎么办");
}

TEST_F(AskQuestionTest, AKeptQuestionLeftWhileItsWriterIsNotSignedInStaysForTheWriter) {
    // 501's kept question is open when the key check ends the sign-in; leaving is the way to sign in
    // again, and leaving throws away no account's kept question, nor does it under another account.
    // Left by its writer, it goes.
    auto& drafts = manager().postDrafts();
    drafts.postEnded(drafts.keepQuestion({"501", "番茄裂果", {photo()}, std::string("4")}), false);
    // One draft serves both passes and the part after the loop: it must outlive being left by
    // nobody signed in, then by another account, before its writer leaves it and it goes.
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another account" : "nobody");
        signIn();
        manager().setUID(std::string("501"));
        compose(0);
        ASSERT_EQ(screen_->textView()->text(), "番茄裂果");
        // The key and the account id change together before the save, so the manager is not seen
        // with one account's key and the other's id.
        manager().setUid(another ? std::optional<std::string>("key-of-another") : std::nullopt);
        manager().setUID(another ? std::optional<std::string>("777") : std::nullopt);
        manager().saveUid();
        ui().runUntilIdle();
        // Going back normally discards a kept draft. Here the account is no longer the draft's
        // writer at that moment, and that decides whether it stays.
        screen_->callBack();
        ui().runUntilIdle();
        EXPECT_TRUE(manager().postDrafts().newestQuestion("501")) << "the kept question is its writer's";
    }
    signIn();
    manager().setUID(std::string("501"));
    compose(0);
    ASSERT_EQ(screen_->textView()->text(), "番茄裂果");
    EXPECT_EQ(tiles().size(), 2u) << "its photo and the camera tile";
    screen_->callBack();
    ui().runUntilIdle();
    EXPECT_FALSE(manager().postDrafts().newestQuestion("501")) << "left by its writer";
}

TEST_F(AskQuestionTest, WordsNeverSentLeaveWithTheScreenWhenAnotherAccountSignsInAndWaitForTheirWriter) {
    // 501 types a question with a photo and sends nothing. The key check signs 501 out: the screen
    // stays (501 may sign in again). Another account signs in on the same stack: the screen opened
    // for 501 is gone with its words and photo, nothing of them is left for 777 to send, and 501's
    // next compose screen offers them, once.
    const auto signInAs = [&](std::optional<std::string> key, std::optional<std::string> uid) {
        // Both values are set before saveUid, and the loop then runs until idle so that the
        // screens have reacted to the change when the caller checks them.
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
        ui().runUntilIdle();
    };
    const std::string typed = "番茄叶子发黄卷曲，怎么办";
    manager().setUid(std::string("key-501"));
    manager().setUID(std::string("501"));
    compose(1);
    // compose() puts a new screen into screen_, so the first one is held here to be checked after
    // it has left the stack.
    auto written = screen_;
    written->textView()->setText(typed);
    written->textViewDidChange(*written->textView());

    // Signing out alone clears nothing. Only the arrival of a different account, below, removes
    // the screen and empties it, as until then 501 could still come back to it.
    signInAs(std::nullopt, std::nullopt);
    EXPECT_EQ(nav_->topViewController(), written);
    EXPECT_EQ(written->textView()->text(), typed);

    signInAs("key-of-another", "777");
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << "the screen opened for 501 is gone";
    EXPECT_EQ(written->textView()->text(), "");
    EXPECT_TRUE(SomeEssentialWords::shareWords()->imagesArr().empty()) << "501's photo is nobody's to send";
    EXPECT_FALSE(manager().postDrafts().newestQuestion("777"));
    // The other account opens and leaves a compose screen in between, to show that neither step
    // reveals 501's words or uses them up.
    compose(0);
    EXPECT_EQ(screen_->textView()->text(), "") << "777's own compose screen";
    screen_->callBack();
    ui().runUntilIdle();

    signInAs("key-501", "501");
    compose(0);
    EXPECT_EQ(screen_->textView()->text(), typed);
    EXPECT_EQ(tiles().size(), 2u) << "its photo and the camera tile";
    // The words were handed over when the screen opened, and leaving it as their writer drops
    // them, so the next screen is empty.
    screen_->callBack();
    ui().runUntilIdle();
    compose(0);
    EXPECT_EQ(screen_->textView()->text(), "") << "given back once";
}

TEST_F(AskQuestionTest, LeavingWithoutSendingDropsTheDraft) {
    compose(2);
    // The text is put straight into the shared words, so the checks below show that going back
    // clears them and not only the text view.
    SomeEssentialWords::shareWords()->setQuestinText(std::string("旧的问题"));
    screen_->callBack();
    ui().runUntilIdle();
    auto words = SomeEssentialWords::shareWords();
    EXPECT_TRUE(words->imagesArr().empty());
    EXPECT_FALSE(words->isChooseImage());
    EXPECT_FALSE(words->questinText());
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(AskQuestionTest, AKeptDraftComesBackWithItsTextAndPhotosToItsWriterOnly) {
    // A refused post of account 501 kept its draft.
    auto& drafts = manager().postDrafts();
    drafts.postEnded(drafts.keepQuestion({"501", "番茄裂果", {photo()}, std::string("4")}), false);
    User::shareUserInfo()->setUserID("501");
    manager().setUid(std::string("key-501"));
    compose(0);
    EXPECT_EQ(screen_->textView()->text(), "番茄裂果");
    EXPECT_TRUE(screen_->holderLabel()->isHidden());
    EXPECT_EQ(tiles().size(), 2u) << "its photo and the camera tile";
    // The screen is popped directly instead of through callBack(), which would discard the draft
    // that the second half still needs.
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();

    // Another account's compose screen starts empty.
    SomeEssentialWords::shareWords()->imagesArr().clear();
    SomeEssentialWords::shareWords()->setIsChooseImage(false);
    User::shareUserInfo()->setUserID("777");
    manager().setUid(std::string("key-777"));
    compose(0);
    EXPECT_EQ(screen_->textView()->text(), "");
    EXPECT_TRUE(tiles().empty());
    EXPECT_TRUE(manager().postDrafts().newestQuestion("501")) << "still kept for its writer";
}

TEST_F(AskQuestionTest, LeavingAKeptDraftWithBackDiscardsIt) {
    auto& drafts = manager().postDrafts();
    // This draft has neither photos nor a crop; the text alone is enough for it to be kept and
    // offered.
    drafts.postEnded(drafts.keepQuestion({"501", "番茄裂果", {}, std::nullopt}), false);
    User::shareUserInfo()->setUserID("501");
    manager().setUid(std::string("key-501"));
    compose(0);
    EXPECT_EQ(screen_->textView()->text(), "番茄裂果");
    screen_->callBack();
    ui().runUntilIdle();
    EXPECT_FALSE(manager().keptQuestionDraft());
}

TEST_F(AskQuestionTest, TheAddButtonOffersCameraLibraryAndCancel) {
    compose(0);
    ui().tap(screen_->pickiImageBTN());
    // The flag is set by the tap on the add button, before a source is picked. Picking the library
    // then marks the choice as one for a question and sets the limit of six that the grid and the
    // preview also use.
    EXPECT_TRUE(SomeEssentialWords::shareWords()->isChooseImage());
    ui().pressAlertAction("相册");
    EXPECT_TRUE(SomeEssentialWords::shareWords()->isChooseQuestionImage());
    EXPECT_EQ(SomeEssentialWords::shareWords()->numberOfSelectImages(), 6);
}

}  // namespace
