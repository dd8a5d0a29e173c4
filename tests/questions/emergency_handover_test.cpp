// The ask-expert tab's crop strip, its appearance with a written question, its observers, its page
// addresses and the memory-warning purge.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/notification_names.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "questions/ask_view_cell.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;

namespace {

// items() reads the strip's live subviews, so showTab() must have run, and a list taken before
// initHeadView() rebuilds the strip should not be reused after it.
class EmergencyHandoverTest : public EmergencyTest {
  protected:
    // The crop items of the strip, in the order they were added.
    std::vector<std::shared_ptr<View>> items() { return tab_->cropScrollView()->subviews(); }
};

TEST_F(EmergencyHandoverTest, TheStripPagesTenCropsAndPlacesThemInRowsOfFive) {
    // insertCrop() gives lower indexes later dates, so with the newest first the strip's item
    // order equals the index order used below.
    for (int i = 0; i < 14; ++i) insertCrop(i);
    save();
    showTab();
    EXPECT_EQ(tab_->headView()->height(), 206);
    EXPECT_EQ(tab_->tableView()->tableHeaderView(), tab_->headView());
    // Ten crops fill a page, so 14 crops need two pages, the second holding four; the scroll
    // content is then two screen widths, 750 points.
    EXPECT_EQ(tab_->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(tab_->cropScrollView()->contentSize().width, 2 * 375);
    auto all = items();
    ASSERT_EQ(all.size(), 14u);
    // S 40 and gap 31.25 on 375: crop 13 on page 1, row 0, column 3; crop 7 on page 0, row 1, column 2.
    EXPECT_DOUBLE_EQ(all[13]->frame().minX(), 375 + 27 + 3 * (40 + 31.25));
    EXPECT_EQ(all[13]->frame().minY(), 10);
    // Crop 7 is the third of the second row: 27 + 2 * 71.25 = 169.5. The second row starts at y
    // 98, against 10 for the first.
    EXPECT_DOUBLE_EQ(all[7]->frame().minX(), 27 + 2 * (40 + 31.25));
    EXPECT_EQ(all[7]->frame().minY(), 40 + 58);
    EXPECT_TRUE(showsText("作物0"));
}

TEST_F(EmergencyHandoverTest, ElevenCropsGiveTwoPagesAndNoneGivesOne) {
    showTab();
    // An empty store still gives one page, not zero.
    EXPECT_EQ(tab_->pageControl()->numberOfPages(), 1);
    for (int i = 0; i < 11; ++i) insertCrop(i);
    save();
    // The crops were added after the tab loaded, so the list is fetched again and the strip
    // rebuilt from the callback. The next line checks the result at once, which relies on the
    // callback having run before this call returns.
    tab_->stratCropListFRCBlockHandleIsSuccess([&](bool) { tab_->initHeadView(); });
    EXPECT_EQ(tab_->pageControl()->numberOfPages(), 2);
    // Item 10 is the eleventh crop, the first on the second page, so it sits at 375 + 27 = 402.
    EXPECT_EQ(items()[10]->frame().minX(), 375 + 27);
    // The dots stand out on the white strip: green for the page shown, light grey for the other.
    const auto& dots = tab_->pageControl()->dots();
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0]->backgroundColor(), Color::rgb255(70, 188, 98));
    EXPECT_EQ(dots[1]->backgroundColor(), Color::lightGray());
    // An offset of one full width, 375 of 375, makes page 1 current and moves the green dot with
    // it; no tap on the page control is involved.
    tab_->cropScrollView()->setContentOffset(Point(375, 0));
    EXPECT_EQ(tab_->pageControl()->currentPage(), 1);
    EXPECT_EQ(dots[1]->backgroundColor(), Color::rgb255(70, 188, 98));
}

TEST_F(EmergencyHandoverTest, OpeningACropHandsItsIdOverAndReloadsTheQuestionsOnReturn) {
    useBundledData();
    insertCrop(0);
    save();
    showTab();
    // The icon is the first subview of a crop item; the tap has to land on this button, not on the
    // item around it.
    auto icon = std::dynamic_pointer_cast<Button>(items()[0]->subviews()[0]);
    ASSERT_TRUE(icon);
    ui().tap(icon);
    EXPECT_EQ(manager().cropID(), "100");
    EXPECT_EQ(top()->storyboardIdentifier(), "circle");
    // Opening the crop only sets this flag. The reload itself waits until the tab appears again,
    // which also clears the flag.
    EXPECT_TRUE(tab_->reloadTableView());
    // Going online and clearing the log must both come before the pop, so that the requests
    // counted below can only come from the return to the tab.
    setReachable(true);
    server().clearRequests();
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_FALSE(tab_->reloadTableView());
    EXPECT_TRUE(server().waitForRequests(1));
    // The first request to arrive need not be the question list, so the list request is awaited by
    // its own path and action.
    waitUntil([&] { return !server().requestsTo("/ashx/bbs_Card.ashx", "listios").empty(); });
}

TEST_F(EmergencyHandoverTest, AWrittenQuestionIsShownAndPostedWhenTheTabAppears) {
    useBundledData();
    manager().setUid(std::string("key-1"));
    manager().setCropID(std::string("4"));
    auto words = SomeEssentialWords::shareWords();
    words->setQuestinText(std::string("黄瓜叶子发黄怎么办"));
    bool stored = false;
    // Stores the question as a row built from the shared words, so the text has to be set before
    // this call. The flag set afterwards is what tells the appearing tab to post it; all of this
    // must precede showTab().
    manager().insertOneListModelBlockHandleIsSuccess([&](bool ok) { stored = ok; });
    ASSERT_TRUE(stored);
    words->setIsPostQuestion(true);

    showTab();  // the first appearance takes the hand-over
    EXPECT_TRUE(tab_->questionORarticle());
    EXPECT_FALSE(words->isPostQuestion()) << "cleared when the post starts";
    auto header = std::dynamic_pointer_cast<AskViewCell>(tab_->tableView()->headerViewForSection(0));
    ASSERT_TRUE(header);
    // Two waits because there are two stages: first the form reaches the server, then its reply is
    // handled and the row loses its mark. The rows are fetched afresh on every poll, since the
    // list may be rebuilt in between.
    waitUntil([&] { return !server().requestsTo("/ashx/bbs_Card.ashx", "add2andr").empty(); });
    waitUntil([&] {
        auto rows = objectsAs<ListModel>(tab_->fetchedResultsController()->fetchedObjects());
        return !rows.empty() && !rows.front()->otherKey1();
    });
    auto rows = objectsAs<ListModel>(tab_->fetchedResultsController()->fetchedObjects());
    EXPECT_EQ(rows.front()->text1(), "黄瓜叶子发黄怎么办");
    EXPECT_FALSE(words->questinText()) << "a sent draft is used up";
}

TEST_F(EmergencyHandoverTest, ARefusedQuestionSaysSoAndKeepsTheDraft) {
    manager().setUid(std::string("key-1"));
    User::shareUserInfo()->setUserID("301");
    auto words = SomeEssentialWords::shareWords();
    words->setQuestinText(std::string("番茄裂果"));
    // Two by two pixels of four bytes each make the 16 bytes. One picture is enough to force an
    // upload before the question form.
    words->imagesArr().push_back(Image::fromPixels(2, 2, std::vector<uint8_t>(16, 200), 1));
    manager().insertOneListModelBlockHandleIsSuccess([](bool) {});
    words->setIsPostQuestion(true);
    // The upload succeeds and only the form is refused, so the failure comes after a picture has
    // already been sent.
    server().setReply("/api/test/Upload.ashx", "app1", R"({"code":"200","datas":"upload/a.png"})");
    server().setReply("/ashx/bbs_Card.ashx", "add2andr", R"({"code":"500","message":"不允许"})");
    // Holding the replies has to start before showTab(), which triggers the post; otherwise the
    // answers could arrive before the test can order them.
    server().holdReplies(true);
    showTab();
    // The upload and the refused form are answered; the first-page load that follows waits.
    for (size_t i = 0; i < 2; ++i) {
        // The first pass waits for one held reply and releases index 0, the upload; the second
        // waits for two and releases index 1, the form. Released replies keep their place in the
        // count.
        waitUntil([&] { return server().heldCount() >= i + 1; });
        server().release(i);
    }
    // The list request is sent after the refusal, so once it shows up the toast can be checked
    // while the list's own reply is still held.
    waitUntil([&] { return !server().requestsTo("/ashx/bbs_Card.ashx", "listios").empty(); });
    EXPECT_TRUE(showsText("问题发送失败，请重新提问"));
    server().holdReplies(false);
    ui().runUntilIdle();
    auto rows = objectsAs<ListModel>(tab_->fetchedResultsController()->fetchedObjects());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows.front()->otherKey1(), "-1") << "the row no longer looks as if it were sending";
    // The post kept its draft, pictures included, for its writer's next compose screen.
    auto kept = manager().keptQuestionDraft();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.text, "番茄裂果");
    EXPECT_EQ(kept->draft.pictures.size(), 1u);
}

TEST_F(EmergencyHandoverTest, TheRefusalToastOutlastsTheFirstPageThatFollows) {
    useBundledData();
    manager().setUid(std::string("key-1"));
    auto words = SomeEssentialWords::shareWords();
    words->setQuestinText(std::string("番茄裂果"));
    manager().insertOneListModelBlockHandleIsSuccess([](bool) {});
    words->setIsPostQuestion(true);
    server().setReply("/ashx/bbs_Card.ashx", "add2andr", R"({"code":"500","message":"不允许"})");
    server().holdReplies(true);
    showTab();
    // The refused form is answered; the first page that follows waits.
    waitUntil([&] { return server().heldCount() >= 1; });
    // This question has no picture, so no upload comes first and the form is held reply 0.
    server().release(0);
    waitUntil([&] { return requestsTo("/ashx/bbs_Card.ashx", "listios") == 1; });
    ASSERT_TRUE(showsText("问题发送失败，请重新提问"));
    // The first page and its expert come back and rebuild the list: the toast stays.
    server().holdReplies(false);
    // The expert request follows the first page, so waiting for it and then for every answer makes
    // sure that both rebuilds of the list have happened before the toast is checked again.
    waitUntil([&] { return requestsTo("/ashx/bbs/bbs_RecommendedExpert.ashx", "list") == 1; });
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();
    EXPECT_TRUE(showsText("问题发送失败，请重新提问"));
    ui().advance(1);
    EXPECT_FALSE(showsText("问题发送失败，请重新提问")) << "gone after its own time";
}

TEST_F(EmergencyHandoverTest, EveryAppearanceTurnsTheModeratorRightsOff) {
    auto user = User::shareUserInfo();
    // Starting from "1" means that a "0" below can only have been written by the appearance.
    user->setDoctorManager(std::string("1"));
    user->setRePlyManager(std::string("1"));
    user->setArticleDelete(std::string("1"));
    showTab();
    EXPECT_EQ(user->doctorManager(), "0");
    EXPECT_EQ(user->rePlyManager(), "0");
    EXPECT_EQ(user->articleDelete(), "0");
    // Dropping the shared user makes the next access build a new one, so the value checked comes
    // from storage and not from memory.
    User::resetSharedForTesting();
    EXPECT_EQ(User::shareUserInfo()->doctorManager(), "0") << "saved";
}

TEST_F(EmergencyHandoverTest, ObserversStayRegisteredOnceWhenTheViewIsReleasedAndLoadedAgain) {
    auto& center = NotificationCenter::defaultCenter();
    showTab();
    // The counts are compared with this baseline, not with a fixed number, so observers owned by
    // other objects do not matter. A second load that registered again would raise them; a release
    // that unregistered for good would lower them.
    const size_t before = center.observerCount(notification::kReload);
    const size_t askBefore = center.observerCount(notification::kAskView);
    // A screen over the tab: its view leaves the window, and the warning releases it.
    nav_->pushViewController(ViewControllerBase::create<ViewControllerBase>(), false);
    ui().runUntilIdle();
    // The warning releases the view only while it is out of the window, hence the pushed screen
    // and the idle run before it.
    tab_->didReceiveMemoryWarning();
    EXPECT_FALSE(tab_->isViewLoaded());
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_TRUE(tab_->isViewLoaded());
    EXPECT_EQ(center.observerCount(notification::kReload), before);
    EXPECT_EQ(center.observerCount(notification::kAskView), askBefore);
    // Lets work started on the global queue finish before the fixture is torn down.
    waitForGlobalQueue();
}

TEST_F(EmergencyHandoverTest, TheMemoryPurgeStaysInsideTheCachesFolder) {
    namespace fs = std::filesystem;
    const fs::path caches = AppFolders::caches();
    const fs::path outside = home() / "keep";
    fs::create_directories(outside / "deep");
    std::ofstream(outside / "deep" / "photo.png") << "keep me";
    std::ofstream(outside / "note.txt") << "keep me";
    fs::create_directories(caches / "ImageCache" / "a");
    std::ofstream(caches / "ImageCache" / "a" / "x.png") << "cache";
    std::ofstream(caches / "top.tmp") << "cache";
    // Both links point out of the caches folder. The purge has to remove the links themselves and
    // never follow them, or the kept files would be lost.
    fs::create_directory_symlink(outside, caches / "linked-folder");
    fs::create_symlink(outside / "note.txt", caches / "linked-file");

    const size_t listed = EmergencyVC::purgeCachesFolder(caches);
    // The six are ImageCache, its folder a, x.png, top.tmp and the two links. Walking into the
    // linked folder would add deep, photo.png and note.txt and give nine.
    EXPECT_EQ(listed, 6u);
    // The folder itself stays; only its contents go.
    EXPECT_TRUE(fs::exists(caches));
    EXPECT_TRUE(fs::is_empty(caches));
    EXPECT_TRUE(fs::exists(outside / "deep" / "photo.png"));
    EXPECT_TRUE(fs::exists(outside / "note.txt"));
}

TEST_F(EmergencyHandoverTest, PageAddressesEncodeTheirValues) {
    const std::string host = Settings::shared().sharePageHost();
    EXPECT_EQ(EmergencyVC::otherPersonPageAddress("42"),
              host + "/v1/pages/user/other-person-msg.html?userId=42");
    // Left as they are, & would start a second parameter and # would cut the rest off as a
    // fragment; encoded as %26, %3D and %23, the whole text stays one userId.
    EXPECT_EQ(EmergencyVC::otherPersonPageAddress("1&admin=1#x"),
              host + "/v1/pages/user/other-person-msg.html?userId=1%26admin%3D1%23x");
    // The space becomes %20, and the "from=2" inside the crop ID stays part of that value, so the
    // address's own from=1 is the only such parameter.
    EXPECT_EQ(EmergencyVC::questionSharePageAddress("9 9", "4&from=2"),
              host + "/pages/share/topic.html?topicId=9%209&CropID=4%26from%3D2&from=1");
}

TEST_F(EmergencyHandoverTest, AUserPageOpensOnlyWhileTheTabIsOnTop) {
    showTab();
    NotificationCenter::defaultCenter().post(notification::kJumpToUserInfo, {{"personID", "77"}});
    ui().runUntilIdle();
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(top()->className(), "JumpViewController");
    // The user page now covers the tab, so the second post for person 78 must be ignored and the
    // stack stays at two screens.
    NotificationCenter::defaultCenter().post(notification::kJumpToUserInfo, {{"personID", "78"}});
    ui().runUntilIdle();
    EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

}  // namespace
