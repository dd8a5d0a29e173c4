// The publish menu, the article editor and publishing from it, on the ask-expert tab's stack with
// the sample server behind the uploads and a real store file behind the pending rows.

#include <gtest/gtest.h>

#include <tuple>

#include "articles/article_editor_scenes.h"
#include "articles/publish_view_controller.h"
#include "articles/reprinted_articl_vc.h"
#include "articles/vk_new_article_view_controller.h"
#include "common/app_links.h"
#include "common/failure_text.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/unsent_replies.h"
#include "common/vk_text_view.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/gesture.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/testing/text_measure_record.h"
#include "platform/ui/text/text_blocks.h"
#include "platform/ui/text_view.h"
#include "service/post_drafts.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "shell/custom_tab_bar_controller.h"
#include "shell/my_navigation_controller.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

class Plain : public ViewControllerBase {
  public:
    std::string className() const override { return "Plain"; }
};

constexpr const char* kUpload = "api/test/Upload.ashx";
const std::string kMark = AttributedString::kAttachmentCharacter;

// A picture of side `side` in one colour (different sides give different upload bytes).
ImagePtr photo(int side = 4, uint8_t shade = 120) {
    return Image::fromPixels(side, side, std::vector<uint8_t>(size_t(side) * side * 4, shade), 1);
}

AttributedString picture() {
    TextAttachment attachment;
    attachment.image = photo();
    attachment.bounds = Rect{10, -3, 100, 100};
    return AttributedString::withAttachment(attachment);
}

class ArticleEditorTest : public EmergencyTest {
  protected:
    void SetUp() override {
        EmergencyTest::SetUp();
        useBundledData();
        registerArticleEditorScenes();
        ClassRegistry::registerClass("LLLocalImageViewController",
                                     [](const Json&) { return ViewControllerBase::create<Plain>(); });
        dismissals_ = NotificationCenter::defaultCenter().addObserver(
            notification::kDismissPresentViewController, [this](const Notification&) { ++dismissCount_; });
    }
    void TearDown() override {
        CustomTabBarController::resetSharedForTesting();
        EmergencyTest::TearDown();
    }

    std::shared_ptr<VKNewArticleViewController> openEditor(Size screen = {375, 667}) {
        showTab(screen);
        return pushEditor();
    }
    // A new editor on top of the tab already shown.
    std::shared_ptr<VKNewArticleViewController> pushEditor() {
        editor_ = std::dynamic_pointer_cast<VKNewArticleViewController>(
            Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt"));
        nav_->pushViewController(editor_, false);
        ui().runUntilIdle();
        return editor_;
    }
    // "编辑" on article 1208: the editor gets the article as the server has it, a picture in its text
    // (under the static-resource address) and one cover; its stored pictures are the caller's.
    std::shared_ptr<VKEditArticleManager> reEditArticle1208() {
        auto edit = VKEditArticleManager::shareEditArticleManager();
        edit->setIsReEditArticle(true);
        edit->setArticleID(std::string("1208"));
        edit->setArticleTitle(std::string("黄瓜霜霉病"));
        edit->setArticleInfoHTML("叶背发黄，早上有水珠。<img src=\"" +
                                 Settings::shared().staticResourceAddress() +
                                 "upload/art/leaf.jpg@1e_1c_1000w\">");
        edit->setCoverImageArr({Json{{"PhotoPath", "upload/bbs/cucumber-leaf-mildew.png"}}});
        return edit;
    }
    SomeEssentialWords& words() { return *SomeEssentialWords::shareWords(); }
    // Only a signed-in writer hands an article over.
    void signIn() { manager().setUid(std::string("sample-login-key-10001")); }

    // A tap on the first slot, the picker hands back `images`, and the editor comes back.
    void pickCovers(const std::vector<ImagePtr>& images) {
        ui().tap(editor_->firstCoverButton());
        ASSERT_EQ(nav_->topViewController()->className(), "Plain") << "the picker is open";
        for (const auto& image : images) words().imagesArr().push_back(image);
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
    // Entries of the shared cover upload list that are paths.
    std::vector<std::string> uploadedPaths() {
        std::vector<std::string> paths;
        for (const auto& entry : words().articleUpLoadImageArr())
            if (const auto* path = std::get_if<std::string>(&entry)) paths.push_back(*path);
        return paths;
    }
    void writeTitleAndBody(const AttributedString& body) {
        editor_->titleFild()->setText("番茄晚疫病的防治");
        editor_->articleTextView()->setAttributedText(body);
    }
    // Nobody signed in (nothing of a sign-in kept either), the editor opened on the tab and an article
    // written in it.
    void writeSignedOut() {
        manager().setUid(std::nullopt);
        manager().setUID(std::nullopt);
        manager().saveUid();
        openEditor();
        writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    }
    // The editor left for the tab, and no longer held by the test.
    void leaveEditor() {
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        editor_.reset();
    }
    // Back on the tab, which starts the post; returns once the post has ended and its replies shown.
    // An editor on the tab's stack goes back to its root by itself at "发布", animated.
    void backToTheTabUntilThePostEnds() {
        ui().advance(1);
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
        waitUntil([&] { return !words().isSendArticleInfo(); });
        ui().runUntilIdle();
    }
    // A sign-in (or, with no key, a sign-out) as the app makes it, its announcements run.
    void signInAs(std::optional<std::string> key, std::optional<std::string> uid) {
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
        ui().runUntilIdle();
    }
    std::vector<std::shared_ptr<ArticleModel>> articleRows() {
        FetchRequest request(ArticleModel::kEntityName);
        auto rows = context_->executeFetchRequest(request);
        return rows ? objectsAs<ArticleModel>(*rows) : std::vector<std::shared_ptr<ArticleModel>>{};
    }

    std::shared_ptr<VKNewArticleViewController> editor_;
    ObserverToken dismissals_;
    int dismissCount_ = 0;
};

// --- the publish menu ---

class PublishMenuTest : public ArticleEditorTest {
  protected:
    std::shared_ptr<PublishViewController> openMenu(Size screen = {375, 667}) {
        root_ = ViewControllerBase::create<Plain>();
        launch(root_, screen);
        menu_ = ViewControllerBase::create<PublishViewController>();
        root_->present(CustomTabBarController::creatNavigationControllerWithViewController(menu_), false);
        ui().runUntilIdle();
        return menu_;
    }
    std::shared_ptr<NavigationController> menuNav() { return menu_->navigationController(); }

    std::shared_ptr<Plain> root_;
    std::shared_ptr<PublishViewController> menu_;
};

TEST_F(PublishMenuTest, ButtonsSitInFourEqualGapsAtHalfTheHeight) {
    struct Case {
        Size screen;
        double x[3];
    };
    for (const Case& c : {Case{{320, 568}, {37.25, 131.5, 225.75}}, Case{{375, 667}, {51, 159, 267}},
                          Case{{414, 736}, {60.75, 178.5, 296.25}}}) {
        SCOPED_TRACE(c.screen.width);
        openMenu(c.screen);
        for (int i = 0; i < 3; ++i) {
            auto button = menu_->view()->viewWithTag(PublishViewController::kFirstTag + i);
            ASSERT_TRUE(button);
            EXPECT_DOUBLE_EQ(button->frame().minX(), c.x[i]);
            EXPECT_DOUBLE_EQ(button->frame().minY(), c.screen.height / 2);
            EXPECT_DOUBLE_EQ(button->width(), 57);
        }
        EXPECT_TRUE(ui().exists(Query::text("我要提问")));
        EXPECT_TRUE(ui().exists(Query::text("撰写文章")));
        EXPECT_TRUE(ui().exists(Query::text("添加配方")));
        root_->dismiss(false);
        ui().runUntilIdle();
    }
}

TEST_F(PublishMenuTest, SignedOutEveryChoiceShowsNotSignedIn) {
    openMenu();
    words().setIsPostQuestion(true);
    words().setIsSendArticleInfo(true);
    for (int tag = 10; tag <= 12; ++tag) {
        SCOPED_TRACE(tag);
        ui().tap(Query::tag(tag));
        EXPECT_TRUE(ui().exists(Query::text("未登录")));
        EXPECT_EQ(menuNav()->viewControllers().size(), 1u);
        ui().advance(2);
    }
}

TEST_F(PublishMenuTest, APendingPostBlocksOnlyItsOwnChoice) {
    ClassRegistry::registerClass("ChooseGroupVC",
                                 [](const Json&) { return ViewControllerBase::create<Plain>(); });
    signIn();
    openMenu();
    words().setIsPostQuestion(true);
    ui().tap(Query::tag(10));
    EXPECT_TRUE(ui().exists(Query::text("正在发送问题，请稍后！")));
    EXPECT_EQ(menuNav()->viewControllers().size(), 1u);
    ui().advance(2);
    // The formula page is never refused.
    words().setIsSendArticleInfo(true);
    ui().tap(Query::tag(12));
    auto page = std::dynamic_pointer_cast<JumpViewController>(menuNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->htmlAddress(), Settings::shared().sharePageHost() + "/v1/pages/user/add-my-formula.html");
    menuNav()->popViewControllerAnimated(false);
    ui().runUntilIdle();
    ui().tap(Query::tag(11));
    EXPECT_TRUE(ui().exists(Query::text("正在发送文章，请稍后！")));
    EXPECT_EQ(menuNav()->viewControllers().size(), 1u);
    ui().advance(2);
    // With nothing pending the question path opens the circle picker.
    words().setIsPostQuestion(false);
    ui().tap(Query::tag(10));
    EXPECT_EQ(menuNav()->topViewController()->className(), "Plain");
}

TEST_F(PublishMenuTest, WriteAnArticleAlwaysStartsANewOne) {
    signIn();
    VKEditArticleManager::shareEditArticleManager()->setIsReEditArticle(true);
    VKEditArticleManager::shareEditArticleManager()->setArticleTitle(std::string("旧文章"));
    openMenu();
    ui().tap(Query::tag(11));
    auto editor = std::dynamic_pointer_cast<VKNewArticleViewController>(menuNav()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(VKEditArticleManager::shareEditArticleManager()->isReEditArticle());
    EXPECT_EQ(editor->titleFild()->text(), "");
    EXPECT_FALSE(menuNav()->isNavigationBarHidden()) << "the editor shows the bar";
}

TEST_F(PublishMenuTest, TheNotificationDismissesAtOnceAndTheCloseButtonAnimated) {
    openMenu();
    NotificationCenter::defaultCenter().post(notification::kDismissPresentViewController);
    EXPECT_FALSE(root_->presentedViewController());
    openMenu();
    ui().tap(
        menu_->callBack()->superview()->subviews()[menu_->callBack()->superview()->subviews().size() - 2]);
    ui().advance(1);
    EXPECT_FALSE(root_->presentedViewController());
}

// --- the editor: covers ---

TEST_F(ArticleEditorTest, ThreeCoversAreTheMostAndTwoLeaveOneToPick) {
    openEditor();
    pickCovers({photo(), photo()});
    ui().tap(editor_->firstCoverButton());
    EXPECT_EQ(words().numberOfSelectImages(), 1);
    EXPECT_FALSE(words().isChooseQuestionImage()) << "the picker scales to the screen width";
    words().imagesArr().push_back(photo());
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    ASSERT_EQ(editor_->coverSlots().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(editor_->deleButton(i)->isHidden());

    ui().tap(editor_->thirdCOverButton());
    EXPECT_TRUE(showsText("最多选择三张封面"));
    EXPECT_EQ(nav_->topViewController(), editor_) << "no picker";
}

TEST_F(ArticleEditorTest, ACoverUploadReplacesItsSlotsEntryWithThePath) {
    openEditor();
    pickCovers({photo()});
    ASSERT_TRUE(server().waitForRequests(1));
    waitUntil([&] { return uploadedPaths().size() == 1; });
    auto uploads = server().requestsTo(kUpload, "app1");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    ASSERT_TRUE(uploads[0].file("File"));
    EXPECT_EQ(uploads[0].file("File")->fileName, "test0.png");
    EXPECT_EQ(uploadedPaths(), std::vector<std::string>{"upload/bbs/cucumber-leaf-mildew.png"});
}

TEST_F(ArticleEditorTest, AReplyForADeletedCoverIsDropped) {
    openEditor();
    server().holdReplies(true);
    // Cover 1 (small) alone first: its upload answers with a path of its own.
    server().setNextReply(kUpload, "app1",
                          sampleserver::Reply{200, R"({"code":"200","datas":"upload/art/first.png"})"});
    pickCovers({photo(2, 10)});
    ASSERT_TRUE(server().waitForHeld(1));
    // Cover 2 (large): both covers go up again.
    pickCovers({photo(40, 200)});
    ASSERT_TRUE(server().waitForHeld(3));
    std::optional<size_t> large;
    for (const auto& request : server().requestsTo(kUpload, "app1")) {
        ASSERT_TRUE(request.heldIndex && request.file("File"));
        if (request.file("File")->bytes.size() > 100) large = request.heldIndex;
    }
    ASSERT_TRUE(large);
    // Cover 1 goes while its uploads wait; cover 2 moves into slot 1.
    ui().tap(editor_->deleButton(0));
    ASSERT_EQ(editor_->coverSlots().size(), 1u);
    server().release(0);
    waitUntil([&] { return !server().isWaiting(0); });
    server().release(*large);
    waitUntil([&] { return !uploadedPaths().empty(); });
    EXPECT_EQ(uploadedPaths(), std::vector<std::string>{"upload/bbs/cucumber-leaf-mildew.png"})
        << "the deleted cover's path must not stand for cover 2";
    EXPECT_EQ(words().articleUpLoadImageArr().size(), 1u);
    server().holdReplies(false);
}

TEST_F(ArticleEditorTest, DeletingCoverTwoOfThreeMovesCoverThreeUp) {
    openEditor();
    auto third = photo(6, 30);
    pickCovers({photo(), photo(), third});
    ui().tap(editor_->deleButton(1));
    ASSERT_EQ(editor_->coverSlots().size(), 2u);
    EXPECT_EQ(editor_->coverSlots()[1].image, third);
    EXPECT_EQ(editor_->secoundCoverButton()->imageForState(ControlStateNormal), third);
    EXPECT_TRUE(editor_->deleButton(2)->isHidden());
    EXPECT_FALSE(editor_->deleButton(1)->isHidden());
}

// --- the editor: a sent article to re-edit ---

TEST_F(ArticleEditorTest, AReEditKeepsThreeCoversInOrderAndSizesPicturesForTheScreen) {
    const std::string base = Settings::shared().staticResourceAddress();
    auto edit = VKEditArticleManager::shareEditArticleManager();
    edit->setIsReEditArticle(true);
    edit->setArticleTitle(std::string("黄瓜霜霉病"));
    edit->setArticleInfoHTML("叶背\n发黄<img src=\"" + base + "upload/art/leaf.jpg@1e_1c_1000w\">");
    edit->setCoverImageArr({Json{{"PhotoPath", "upload/bbs/cucumber-leaf-mildew.png"}},
                            Json{{"PhotoPath", "upload/bbs/missing-cover.png"}},
                            Json{{"PhotoPath", "upload/bbs/cucumber-leaf-back.png"}},
                            Json{{"PhotoPath", "upload/bbs/tomato-fruit-spots.png"}}});
    openEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "黄瓜霜霉病");
    const auto& body = *editor_->articleTextView()->attributedText();
    EXPECT_NE(body.string().find("叶背\n发黄"), std::string::npos);
    std::string imageName;
    for (const auto& run : body.runs())
        if (run.attributes.attachment) imageName = run.attributes.attachment->imageName;
    EXPECT_EQ(imageName, base + "upload/art/leaf.jpg@1e_1c_375w");

    const std::vector<std::string> paths = {"upload/bbs/cucumber-leaf-mildew.png",
                                            "upload/bbs/missing-cover.png",
                                            "upload/bbs/cucumber-leaf-back.png"};
    EXPECT_EQ(uploadedPaths(), paths);
    ASSERT_EQ(editor_->coverImageUrlStrArr().size(), 3u);
    EXPECT_EQ(editor_->coverImageUrlStrArr()[2], base + "upload/bbs/cucumber-leaf-back.png@1e_1c_400w_300h");
    // The loads end in any order; each picture stays with its slot, and the one that fails keeps its path.
    waitUntil([&] { return editor_->coverSlots()[0].image && editor_->coverSlots()[2].image; });
    ui().advance(1);
    EXPECT_FALSE(editor_->coverSlots()[1].image);
    EXPECT_EQ(uploadedPaths(), paths);
    EXPECT_FALSE(editor_->deleButton(1)->isHidden());
}

// 编辑 on an article of 100,000 lines, or of one letter and 1 MB of combining marks: the editor lays
// out what its body shows, however often it measures, and the whole article is there to edit: the
// caret reaches its end, and what is typed there follows it. Before, it laid the whole article out
// several times, 26 s for the lines and minutes for the marks; and it read only the first 512 kB of
// the HTML, so the lines' end was not there (and publishing sent the cut article).
struct LongReEdit {
    const char* what;
    std::string html;
    std::string end;  // the lines' last paragraph ends in its line break, after which the caret goes
};

std::vector<LongReEdit> longReEdits() {
    std::string lines, marks = "x";
    for (int i = 0; i < 100000; ++i) lines += "<p>第" + std::to_string(i) + "行</p>";
    lines += "<p>末尾</p>";
    for (int i = 0; i < 500000; ++i) marks += "\xCC\x81";
    marks += "末尾";
    return {{"100,000 lines", lines, "第99999行\n末尾\n"}, {"1 MB of marks", marks, "\xCC\x81末尾"}};
}

class ArticleEditorLongReEditTest : public ArticleEditorTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ArticleEditorLongReEditTest, AReEditedArticleOfAnyLengthOpensLayingOutWhatShowsAndIsEditedWhole) {
    const auto [what, html, end] = longReEdits()[GetParam()];
    SCOPED_TRACE(what);
    showTab();
    ui().runUntilIdle();
    auto edit = VKEditArticleManager::shareEditArticleManager();
    edit->setIsReEditArticle(true);
    edit->setArticleID(std::string("1208"));
    edit->setArticleTitle(std::string("长文"));
    edit->setArticleInfoHTML(html);
    edit->setCoverImageArr({});
    platform::testing::TextMeasureRecord record;
    pushEditor();
    EXPECT_LE(record.total(), 12 * kMostBlockUnits) << "what the screen shows, and its short texts";
    const auto body = editor_->articleTextView();
    ASSERT_TRUE(hasSuffix(body->text(), end)) << "the whole article";
    const size_t whole = body->text().size();
    // Its end, reached and typed at.
    record.reset();
    ui().tap(body);
    ASSERT_TRUE(body->isEditing());
    body->setSelectedRange({utf16Length(body->text()), 0});
    body->scrollCaretToVisible();
    ui().type(body, "再补一句");
    ui().runUntilIdle();
    EXPECT_TRUE(hasSuffix(body->text(), end + "再补一句"));
    EXPECT_EQ(body->text().size(), whole + std::string("再补一句").size());
    EXPECT_LE(body->caretRect().maxY(), body->bounds().maxY()) << "the end shows";
    EXPECT_LE(record.total(), 12 * kMostBlockUnits);
}

INSTANTIATE_TEST_SUITE_P(LinesAndMarks, ArticleEditorLongReEditTest, ::testing::Values(0, 1));

TEST_F(ArticleEditorTest, AReEditedBodyShowsItsPicturesWhenTheyArrive) {
    const std::string base = Settings::shared().staticResourceAddress();
    auto edit = VKEditArticleManager::shareEditArticleManager();
    edit->setIsReEditArticle(true);
    edit->setArticleTitle(std::string("黄瓜霜霉病"));
    edit->setArticleInfoHTML("叶背<img src=\"" + base +
                             "upload/bbs/cucumber-leaf-back.png@1e_1c_1000w\">发黄");
    openEditor();
    auto picture = [&]() -> std::shared_ptr<const void> {
        for (const auto& run : editor_->articleTextView()->attributedText()->runs())
            if (run.attributes.attachment) return run.attributes.attachment->image;
        return nullptr;
    };
    waitUntil([&] { return picture() != nullptr; });
    EXPECT_NE(editor_->articleTextView()->attributedText()->string().find("叶背"), std::string::npos);
}

// --- the editor: how it opens and goes ---

TEST_F(ArticleEditorTest, TheBackSwipeIsOffWhileTheEditorIsOnTheStack) {
    openEditor();
    auto swipe = nav_->interactivePopGestureRecognizer();
    EXPECT_FALSE(swipe->isEnabled());
    pickCovers({});
    EXPECT_FALSE(swipe->isEnabled()) << "the picker covers the editor, it does not end it";
    editor_->callBack();
    ui().advance(1);
    EXPECT_TRUE(swipe->isEnabled());
}

TEST_F(ArticleEditorTest, ItRefusesToOpenWhileAnArticleIsBeingPosted) {
    words().setIsSendArticleInfo(true);
    words().setArticleUpLoadImageArr(PictureList{std::string("upload/bbs/cucumber-leaf-mildew.png")});
    // Opened from a page's stack (not the ask-expert tab, which would start the post when it shows).
    auto nav = ViewControllerBase::create<NavigationController>(ViewControllerBase::create<Plain>());
    launch(nav);
    nav->pushViewController(Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt"),
                            true);
    ui().advance(0.4);
    EXPECT_TRUE(showsText("正在发送文章，请稍后！"));
    ui().advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ASSERT_EQ(words().articleUpLoadImageArr().size(), 1u) << "the pending post's covers stay";
    EXPECT_EQ(std::get<std::string>(words().articleUpLoadImageArr()[0]),
              "upload/bbs/cucumber-leaf-mildew.png");
    EXPECT_TRUE(nav->interactivePopGestureRecognizer()->isEnabled());
}

// 编辑 on an article whose import leaves something out (101 pictures: the import keeps 100) opens no
// editor: publishing it would replace the server's article with the cut one. The user is told, and
// nothing of the article, its covers or the pending upload list is touched. Before, the editor opened
// with 100 pictures and 发布 sent that as the whole article.
TEST_F(ArticleEditorTest, AnArticleItCannotReadWholeIsNotOpenedForEditing) {
    const std::string base = Settings::shared().staticResourceAddress();
    std::string html = "叶背发黄，早上有水珠。";
    for (int i = 0; i < 101; ++i)
        html += "<img src=\"" + base + "upload/art/leaf" + std::to_string(i) + ".jpg@1e_1c_1000w\">";
    auto edit = reEditArticle1208();
    edit->setArticleInfoHTML(html);
    showTab();
    ui().runUntilIdle();
    const size_t below = nav_->viewControllers().size();
    pushEditor();
    ui().advance(0.4);
    EXPECT_TRUE(showsText("文章过长，无法在应用内编辑"));
    ui().advance(1);
    EXPECT_EQ(nav_->viewControllers().size(), below) << "the editor left";
    EXPECT_TRUE(words().articleUpLoadImageArr().empty());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_TRUE(nav_->interactivePopGestureRecognizer()->isEnabled());
    // One picture fewer is read whole, and opens as before.
    html = html.substr(0, html.rfind("<img"));
    edit->setArticleInfoHTML(html);
    pushEditor();
    ui().advance(1.4);
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_EQ(editor_->titleFild()->text(), "黄瓜霜霉病");
}

// 编辑, 返回, then 编辑 again on the same screen: a tap on the second editor's body starts editing,
// the keyboard comes and what is typed goes into that body.
TEST_F(ArticleEditorTest, ASecondEditorAfterTheFirstWasLeftTakesATapAndTyping) {
    auto edit = VKEditArticleManager::shareEditArticleManager();
    auto reEdit = [&] {
        edit->setIsReEditArticle(true);
        edit->setArticleID(std::string("1208"));
        edit->setArticleTitle(std::string("黄瓜霜霉病"));
        edit->setArticleInfoHTML("<p>叶背发黄，早上有水珠。</p>");
        edit->setCoverImageArr({});
    };
    reEdit();
    openEditor();
    auto first = editor_;
    ui().tap(first->articleTextView());
    ASSERT_TRUE(first->articleTextView()->isEditing());
    ui().type(first->articleTextView(), "一");
    first->callBack();
    ui().advance(1);
    ASSERT_NE(nav_->topViewController(), first);
    EXPECT_FALSE(first->articleTextView()->isEditing());
    reEdit();
    pushEditor();
    ASSERT_NE(editor_, first);
    const auto body = editor_->articleTextView();
    ui().tap(body);
    ASSERT_TRUE(body->isEditing());
    EXPECT_TRUE(Keyboard::isVisible());
    body->setSelectedRange({utf16Length(body->text()), 0});
    ui().type(body, "再补一句");
    ui().runUntilIdle();
    EXPECT_TRUE(hasSuffix(body->text(), "再补一句"));
    EXPECT_EQ(first->articleTextView()->text().find("再补一句"), std::string::npos);
}

TEST_F(ArticleEditorTest, AnAbandonedEditorLeavesNoCoversForTheNext) {
    openEditor();
    // The cover's upload answers only once the next editor is open.
    server().holdReplies(true);
    pickCovers({photo()});
    editor_->callBack();
    ui().advance(1);
    auto next = std::dynamic_pointer_cast<VKNewArticleViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt"));
    nav_->pushViewController(next, false);
    ui().runUntilIdle();
    EXPECT_TRUE(words().articleUpLoadImageArr().empty());
    server().holdReplies(false);
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();
    EXPECT_TRUE(words().articleUpLoadImageArr().empty());
    EXPECT_TRUE(next->coverSlots().empty());
}

// --- the body ---

TEST_F(ArticleEditorTest, PicturesGoAtTheCaretAndTheBodyTakesTheNewStyle) {
    openEditor();
    AttributedString body("番茄");
    editor_->articleTextView()->setAttributedText(body);
    ui().tap(editor_->articleTextView());
    EXPECT_TRUE(editor_->articleTextView()->isEditable()) << "text only: no alert";
    editor_->articleTextView()->setSelectedRange({1, 0});
    editor_->textViewDidChange(*editor_->articleTextView());
    ui().tap(editor_->chooseImageButton());
    EXPECT_EQ(words().numberOfSelectImages(), 6);
    words().imagesArr().push_back(photo());
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    const auto& text = *editor_->articleTextView()->attributedText();
    EXPECT_EQ(text.string(), "番 \n" + kMark + "\n茄");
    const auto attributes = text.attributesAt(0);
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 7);
    const auto picture = text.attributesAt(3).attachment;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bounds.width(), editor_->articleTextView()->width());
    EXPECT_FALSE(editor_->articleTextView()->isEditable());
}

// A picture on a line of its own takes the line break before it along; a picture right after text
// on the same line (as an imported article's may stand) takes nothing of that text.
TEST_F(ArticleEditorTest, DeletingAPictureTakesItsOwnLineBreakAndNothingOfTheText) {
    const struct {
        const char* before;
        const char* after;
        size_t at;  // the picture's place, in UTF-16 units
        const char* left;
    } cases[] = {
        {"ab\n", "", 3, "ab"},   {"ab\n", "\ncd", 3, "ab\ncd"}, {"ab", "cd", 2, "abcd"},
        {"番茄", "", 2, "番茄"}, {"", "\n番茄", 0, "\n番茄"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + "|" + c.after);
        openEditor();
        AttributedString body(c.before);
        body.append(picture());
        body.append(AttributedString(c.after));
        editor_->articleTextView()->setAttributedText(body);
        editor_->textView_shouldInteractWithTextAttachment_inRange(*editor_->articleTextView(), {},
                                                                   {c.at, 1});
        ui().pressAlertAction("删除图片");
        EXPECT_EQ(editor_->articleTextView()->attributedText()->string(), c.left);
        ui().advance(1);
    }
}

TEST_F(ArticleEditorTest, TheKeyboardMovesTheContentByTheDistanceForTheWidth) {
    openEditor();
    EXPECT_DOUBLE_EQ(editor_->ViewWillChangeDistance(), 127.75);
    ui().tap(editor_->articleTextView());
    EXPECT_DOUBLE_EQ(editor_->ViewWillChangeDistance(), 177.75);
}

// At every width the bar with "插入图片" and "发布" sits right above the keyboard while the user types
// (at 320 points the keyboard is only 216 high), and the body ends above the bar.
TEST_F(ArticleEditorTest, TheBarStaysAboveTheKeyboardAtEveryWidth) {
    for (const Size screen : {Size{320, 568}, Size{375, 667}, Size{414, 736}}) {
        openEditor(screen);
        auto inWindow = [](const std::shared_ptr<View>& v) { return v->convertRectTo(v->bounds(), nullptr); };
        const Rect resting = inWindow(editor_->buttomView());
        for (const auto& field : {std::shared_ptr<View>(editor_->titleFild()),
                                  std::shared_ptr<View>(editor_->articleTextView())}) {
            ui().advance(1);  // two taps, not a double tap
            ui().tap(field);
            ui().runUntilIdle();
            ASSERT_TRUE(Keyboard::isVisible()) << screen.width;
            EXPECT_TRUE(field->isFirstResponder()) << screen.width;
            const Rect bar = inWindow(editor_->buttomView());
            EXPECT_DOUBLE_EQ(bar.maxY(), Keyboard::frame().minY()) << screen.width;
            EXPECT_TRUE(ui().isVisible(*editor_->pressArticleButton())) << screen.width;
            EXPECT_TRUE(ui().isVisible(*editor_->chooseImageButton())) << screen.width;
        }
        EXPECT_LE(inWindow(editor_->articleTextView()).maxY(), inWindow(editor_->buttomView()).minY())
            << screen.width;
        editor_->handleSingleTap();
        ui().runUntilIdle();
        EXPECT_FALSE(Keyboard::isVisible());
        EXPECT_EQ(inWindow(editor_->buttomView()), resting) << screen.width;
    }
}

TEST_F(ArticleEditorTest, ReturnInTheTitleOrATapOutsideTheFieldsClosesTheKeyboardAndBringsTheCoversBack) {
    openEditor();
    auto cover = editor_->firstCoverButton();
    auto inWindow = [](const std::shared_ptr<View>& v) { return v->convertRectTo(v->bounds(), nullptr); };
    const Rect shown = inWindow(cover);
    ASSERT_GE(shown.minY(), NavigationBar::kHeight);

    // Return in the title.
    ui().tap(editor_->titleFild());
    ASSERT_TRUE(Keyboard::isVisible());
    EXPECT_LE(inWindow(cover).maxY(), NavigationBar::kHeight) << "the covers make room for the keyboard";
    editor_->titleFild()->pressReturn();
    ui().runUntilIdle();
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_FALSE(editor_->titleFild()->isFirstResponder());
    EXPECT_EQ(inWindow(cover), shown) << "the covers come back";

    // A tap inside the body keeps editing; one beside the fields ends it.
    ui().tap(editor_->articleTextView());
    ASSERT_TRUE(editor_->articleTextView()->isFirstResponder());
    ui().tap(editor_->articleTextView());
    EXPECT_TRUE(editor_->articleTextView()->isFirstResponder());
    const Rect body = inWindow(editor_->articleTextView());
    ui().window()->tap(Point(body.minX() / 2, body.midY()));
    ui().runUntilIdle();
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_FALSE(editor_->articleTextView()->isFirstResponder());
    EXPECT_EQ(inWindow(cover), shown);
    EXPECT_TRUE(ui().isVisible(*cover));
}

// --- publishing ---

TEST_F(ArticleEditorTest, TheChecksComeInOrder) {
    signIn();
    openEditor();
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("标题不能为空"));
    ui().advance(2);
    editor_->titleFild()->setText("番茄");
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("文章内容不能为空"));
    ui().advance(2);
    editor_->articleTextView()->setAttributedText(AttributedString("一二三四五六七八九十"));
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("至少选择一张封面"));
    ui().advance(2);
    pickCovers({photo()});
    editor_->articleTextView()->setAttributedText(AttributedString("一二三四五六七八九"));
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("输入文本内容太少！"));
    EXPECT_FALSE(words().isSendArticleInfo());
}

TEST_F(ArticleEditorTest, ATitleOfSpacesOrLineBreaksOnlyIsRefusedAndNothingIsHandedOver) {
    signIn();
    openEditor();
    pickCovers({photo()});
    editor_->articleTextView()->setAttributedText(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    for (const char* title : {" ", "   ", "\n", " \n ", "\t"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(title)));
        editor_->titleFild()->setText(title);
        ui().tap(editor_->pressArticleButton());
        EXPECT_TRUE(showsText("标题不能为空"));
        EXPECT_FALSE(words().isSendArticleInfo());
        EXPECT_TRUE(articleRows().empty());
        EXPECT_EQ(nav_->topViewController(), editor_) << "the editor stays with the article";
        ui().advance(2);
    }
    // A title with a word among the spaces is a title.
    editor_->titleFild()->setText(" 番茄 ");
    server().holdReplies(true);
    ui().tap(editor_->pressArticleButton());
    EXPECT_FALSE(showsText("标题不能为空"));
    EXPECT_EQ(articleRows().size(), 1u);
    server().holdReplies(false);
}

TEST_F(ArticleEditorTest, ABodyOfSpacesOrLineBreaksOnlyIsRefusedAsABlankTitleIs) {
    signIn();
    openEditor();
    pickCovers({photo()});
    editor_->titleFild()->setText("番茄晚疫病");
    // Long enough for the length check, and nothing to read: spaces, full-width spaces, line breaks.
    for (const char* body : {"            ", "\n\n\n\n\n\n\n\n\n\n\n",
                             "\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000",
                             " \u3000\n \u3000\n \u3000\n \u3000\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(body)));
        editor_->articleTextView()->setAttributedText(AttributedString(body));
        ui().tap(editor_->pressArticleButton());
        EXPECT_TRUE(showsText("文章内容不能为空"));
        EXPECT_FALSE(words().isSendArticleInfo());
        EXPECT_TRUE(articleRows().empty());
        EXPECT_EQ(nav_->topViewController(), editor_) << "the editor stays with the article";
        ui().advance(2);
    }
}

TEST_F(ArticleEditorTest, AnEditorLeftWhileItsWriterIsNotSignedInKeepsTheWordsForTheWriter) {
    // The key check signs the writer out while the editor is open; "发布" says "未登录", and leaving
    // is the way to sign in again: the title and the body wait for the writer's next editor. Left by
    // its writer, the kept draft it offered stays (it goes when sent).
    manager().setUid(std::string("sample-login-key-10001"));
    manager().setUID(std::string("10001"));
    openEditor();
    writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    manager().setUid(std::nullopt);
    manager().setUID(std::nullopt);
    manager().saveUid();
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("未登录"));
    leaveEditor();

    manager().setUid(std::string("sample-login-key-10001"));
    manager().setUID(std::string("10001"));
    auto kept = manager().keptArticleDraft();
    ASSERT_TRUE(kept) << "the writer's words were thrown away";
    EXPECT_EQ(kept->draft.title, "番茄晚疫病的防治");
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "番茄晚疫病的防治");
    EXPECT_EQ(editor_->articleTextView()->text(), "大棚番茄晚疫病怎么防？先通风降湿。");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_TRUE(manager().keptArticleDraft()) << "a kept draft goes only when sent";
}

TEST_F(ArticleEditorTest, AnArticleWrittenSignedOutIsKeptForTheAccountThatSignsInNext) {
    // A page opens the editor while nobody is signed in. "发布" says "未登录", and the only way to sign
    // in is to leave: the title and the body wait for the account that signs in next.
    writeSignedOut();
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("未登录"));
    leaveEditor();

    manager().setUid(std::string("sample-login-key-10001"));
    manager().setUID(std::string("10001"));
    manager().saveUid();
    ui().runUntilIdle();
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "番茄晚疫病的防治") << "the words written signed out were lost";
    EXPECT_EQ(editor_->articleTextView()->text(), "大棚番茄晚疫病怎么防？先通风降湿。");
}

TEST_F(ArticleEditorTest, AnArticleWrittenSignedOutIsTakenAtTheNextSignInAndNeverShownToALaterOne) {
    // Written signed out and left. The account that signs in next (10001) opens no editor and signs
    // out; another (777) signs in and opens 写文章: nothing of it is 777's. 10001's next editor has it.
    writeSignedOut();
    leaveEditor();

    signInAs("sample-login-key-10001", "10001");
    signInAs(std::nullopt, std::nullopt);
    signInAs("key-of-another", "777");
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "") << "a later account was shown the article";
    leaveEditor();

    signInAs("sample-login-key-10001", "10001");
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "番茄晚疫病的防治");
    EXPECT_EQ(editor_->articleTextView()->text(), "大棚番茄晚疫病怎么防？先通风降湿。");
}

TEST_F(ArticleEditorTest, AnArticleWrittenSignedOutIsTheFirstAccountsThatSignedInOverTheEditor) {
    // Written signed out; 10001 signs in over the editor and out again, then 777 signs in: the
    // editor leaves, and its words are 10001's, not 777's.
    writeSignedOut();
    signInAs("sample-login-key-10001", "10001");
    signInAs(std::nullopt, std::nullopt);
    signInAs("key-of-another", "777");
    EXPECT_EQ(nav_->topViewController(), tab_);
    editor_.reset();
    EXPECT_FALSE(manager().keptArticleDraft()) << "nothing of it is 777's";
    signInAs("sample-login-key-10001", "10001");
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "番茄晚疫病的防治");
}

TEST_F(ArticleEditorTest, AKeptArticleComesBackExactlyAsItWasWhateverCharactersItsWordsHold) {
    // The body holds an object character the user pasted (copied text leaves one where a picture
    // stood) and one picture at its end. Kept, it comes back with the pasted character as words and
    // the picture in its own place.
    manager().setUid(std::string("sample-login-key-10001"));
    manager().setUID(std::string("10001"));
    const std::string object = AttributedString::kAttachmentCharacter;
    ArticleDraft draft;
    draft.account = "10001";
    draft.title = "番茄晚疫病的防治";
    draft.text = "先看" + object + "这里，大棚要通风：" + object;
    draft.bodyPictures.emplace_back(photo(30));
    draft.bodyPictureAt = {utf16Length("先看" + object + "这里，大棚要通风：")};
    draft.covers.push_back({photo(8), std::nullopt});
    ASSERT_TRUE(
        manager().postDrafts().isWritten(manager().postDrafts().keepArticle(draft, PostDrafts::Sending::no)));
    const auto picturesShown = [&] {
        const AttributedString body =
            editor_->articleTextView()->attributedText().value_or(AttributedString{});
        EXPECT_EQ(body.string(), draft.text);
        std::vector<size_t> at;
        for (const auto& run : body.runs())
            if (run.attributes.attachment)
                for (size_t k = 0; k < run.range.length; ++k) at.push_back(run.range.location + k);
        return at;
    };
    openEditor();
    EXPECT_EQ(picturesShown(), draft.bodyPictureAt) << "the pasted character took the picture's place";

    // Kept again by the editor itself (another account comes in front), and back for the writer.
    for (auto [key, uid] :
         {std::pair{"key-of-another", "777"}, std::pair{"sample-login-key-10001", "10001"}}) {
        manager().setUid(std::string(key));
        manager().setUID(std::string(uid));
        manager().saveUid();
        ui().runUntilIdle();
    }
    editor_.reset();
    pushEditor();
    EXPECT_EQ(picturesShown(), draft.bodyPictureAt);
}

TEST_F(ArticleEditorTest, AnotherAccountInFrontTakesTheEditorAwayAndItsWordsWaitForTheWriter) {
    // The writer's editor stays through the key check (the writer may sign in again); another
    // account signing in on the same stack finds it gone, with nothing of the writer's to publish,
    // and the writer's next editor has the words.
    manager().setUid(std::string("sample-login-key-10001"));
    manager().setUID(std::string("10001"));
    openEditor();
    editor_->titleFild()->setText("番茄晚疫病的防治");
    editor_->articleTextView()->setAttributedText(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    signInAs(std::nullopt, std::nullopt);
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_EQ(editor_->titleFild()->text(), "番茄晚疫病的防治");

    signInAs("key-of-another", "777");
    EXPECT_EQ(nav_->topViewController(), tab_) << "the editor opened for the writer is gone";
    EXPECT_EQ(editor_->titleFild()->text(), "");
    EXPECT_FALSE(manager().keptArticleDraft()) << "nothing of the writer's for 777";
    editor_.reset();
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "");
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();

    signInAs("sample-login-key-10001", "10001");
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "番茄晚疫病的防治");
    EXPECT_EQ(editor_->articleTextView()->text(), "大棚番茄晚疫病怎么防？先通风降湿。");
}

TEST_F(ArticleEditorTest, WordsItsWriterLeftWithTheBackButtonAreKeptByNoChangeOfSignInBeforeTheEditorIsGone) {
    // The writer taps 返回: the words go with the editor. A change of sign-in that comes while the
    // editor is still sliding away (another account in front, or the key check ending the sign-in)
    // keeps nothing of them for the writer's next editor.
    struct Change {
        const char* name;
        std::optional<std::string> key, uid;
    };
    showTab({375, 667});
    for (const Change& change :
         {Change{"another account", "key-of-another", "777"}, Change{"nobody", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(change.name);
        manager().setUid(std::string("sample-login-key-10001"));
        manager().setUID(std::string("10001"));
        manager().saveUid();
        ui().runUntilIdle();
        pushEditor();
        editor_->titleFild()->setText("番茄晚疫病的防治");
        editor_->articleTextView()->setAttributedText(AttributedString("写了一半，不要了。"));
        editor_->callBack();
        manager().setUid(change.key);
        manager().setUID(change.uid);
        manager().saveUid();
        ui().runUntilIdle();
        ui().advance(1);
        ASSERT_EQ(nav_->topViewController(), tab_);

        manager().setUid(std::string("sample-login-key-10001"));
        manager().setUID(std::string("10001"));
        manager().saveUid();
        ui().runUntilIdle();
        EXPECT_FALSE(manager().keptArticleDraft()) << "the words the writer left are kept";
        pushEditor();
        EXPECT_EQ(editor_->titleFild()->text(), "");
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(ArticleEditorTest, EachPictureGetsItsNumberedMarkInTextOrder) {
    signIn();
    openEditor();
    pickCovers({photo()});
    AttributedString body("abc");
    body.append(picture());
    body.append("de");
    body.append(picture());
    body.append("     ");
    writeTitleAndBody(body);
    ui().tap(editor_->pressArticleButton());
    EXPECT_EQ(words().articlePleaceHolderText(), "abc【图片1】" + kMark + "de【图片2】" + kMark + "     ");
    ASSERT_TRUE(words().articleTextImageArr());
    EXPECT_EQ(words().articleTextImageArr()->size(), 2u);
    EXPECT_EQ(words().articleText(), body.string());
}

TEST_F(ArticleEditorTest, TheTenthPictureIsMarkedTen) {
    signIn();
    openEditor();
    pickCovers({photo()});
    AttributedString body("\n\n\n\n\n\n\n\n\n\n\n\n");
    for (int i = 0; i < 12; ++i) body.append(picture());
    writeTitleAndBody(body);
    ui().tap(editor_->pressArticleButton());
    const std::string text = words().articlePleaceHolderText().value_or("");
    EXPECT_EQ(text.rfind("\n\n【图片1】", 0), 0u) << "ten leading newlines go, two stay";
    EXPECT_NE(
        text.find("【图片9】" + kMark + "【图片10】" + kMark + "【图片11】" + kMark + "【图片12】" + kMark),
        std::string::npos);
    EXPECT_EQ(words().articleTextImageArr()->size(), 12u);
}

TEST_F(ArticleEditorTest, ANewArticleStoresAPendingRowAndShowsTheTab) {
    signIn();
    openEditor();
    pickCovers({photo(), photo()});
    writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    // The app's tab bar with the home tab selected, linked as the application delegate links it.
    auto tabs = CustomTabBarController::shareWithMessagesManager();
    AppLinks::setTabBarSource([] { return CustomTabBarController::shareWithMessagesManager(); });
    tabs->setViewControllers({ViewControllerBase::create<Plain>(), ViewControllerBase::create<Plain>()});
    ASSERT_EQ(tabs->selectedIndex(), 0u);
    // The post the tab starts once the editor is gone waits for its uploads.
    server().holdReplies(true);
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(words().isSendArticleInfo());
    ASSERT_TRUE(words().articleCoverImageArr());
    EXPECT_EQ(words().articleCoverImageArr()->size(), 2u);
    EXPECT_EQ(words().articleTitle(), "番茄晚疫病的防治");
    auto rows = articleRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->frompersonID(), "1");
    EXPECT_EQ(rows[0]->articleID(), "0");
    EXPECT_EQ(rows[0]->type(), "artimage2");
    EXPECT_EQ(CustomTabBarController::shareWithMessagesManager()->selectedIndex(), 1u);
    EXPECT_EQ(dismissCount_, 1);
    // Pushed on a stack of another tab (as a page's message pushes it on 圈子), the editor leaves it:
    // nothing is left there holding the article handed over.
    EXPECT_EQ(nav_->topViewController(), tab_);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    server().holdReplies(false);
}

// "发布" never fails silently: on a full disk the row's save is put off and the article goes; a save
// the store fails leaves no row, keeps the editor with its words, says why, and the next tap goes.
TEST_F(ArticleEditorTest, PublishingOnAFullDiskGoesAndAFailedSaveSaysSoLeavingNoRow) {
    signIn();
    openEditor();
    pickCovers({photo()});
    writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    server().holdReplies(true);
    context_->failNextSaveForTesting();
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("文章保存失败，请重试"));
    EXPECT_FALSE(words().isSendArticleInfo()) << "no article is being sent";
    EXPECT_TRUE(articleRows().empty()) << "no unsaved row left pending";
    EXPECT_EQ(nav_->topViewController(), editor_);

    ui().advance(3);
    {
        platform::FullDiskScope full;
        ui().tap(editor_->pressArticleButton());
        EXPECT_TRUE(words().isSendArticleInfo());
        EXPECT_EQ(articleRows().size(), 1u) << "handed over";
    }
    server().holdReplies(false);
}

TEST_F(ArticleEditorTest, AnEditorAPageOpenedOnTheAskTabLeavesAtPublishAndTheArticleGoesOutAtOnce) {
    // A page's message pushed the editor on the ask tab's own stack, over the page. "发布" takes the
    // editor and the page off, back to the tab, which shows the pending row and starts the post at
    // once: nothing waits for the user to go back, and no editor is left standing.
    signIn();
    auto tabs = CustomTabBarController::shareWithMessagesManager();
    AppLinks::setTabBarSource([] { return CustomTabBarController::shareWithMessagesManager(); });
    tabs->setViewControllers({ViewControllerBase::create<Plain>(), ViewControllerBase::create<Plain>()});
    tabs->setSelectedIndex(1);
    showTab();
    nav_->pushViewController(ViewControllerBase::create<Plain>(), false);
    ui().runUntilIdle();
    pushEditor();
    pickCovers({photo()});
    writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    ui().tap(editor_->pressArticleButton());
    ASSERT_EQ(articleRows().size(), 1u);
    ASSERT_TRUE(words().isSendArticleInfo());
    ui().advance(1);
    EXPECT_EQ(nav_->topViewController(), tab_);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // The post ends by itself, its pictures and its form sent once.
    waitUntil([&] { return !words().isSendArticleInfo(); });
    EXPECT_EQ(server().requestsTo("/ashx/news/sys_FriendNews.ashx", "addios").size(), 1u);
    EXPECT_FALSE(server().requestsTo("/api/test/Upload.ashx", "app1").empty());
}

TEST_F(ArticleEditorTest, AFailedPostSaysSoTakesItsRowAndTheNextEditorHasTheDraft) {
    manager().setUid(std::string("sample-login-key-10001"));
    User::shareUserInfo()->setUserID("10001");
    server().setReply("ashx/news/sys_FriendNews.ashx", "addios", R"({"code":"500","message":"标题重复"})");
    openEditor();
    pickCovers({photo(4), photo(6)});
    AttributedString body("大棚番茄");
    body.append(picture());
    body.append("晚疫病怎么防？先通风降湿。");
    writeTitleAndBody(body);
    ui().tap(editor_->pressArticleButton());
    ASSERT_TRUE(words().isSendArticleInfo());
    backToTheTabUntilThePostEnds();
    EXPECT_TRUE(showsText("文章发送失败，请重新发表"));
    for (const auto& row : articleRows())
        EXPECT_NE(row->frompersonID(), "1") << "no row says it is uploading";

    auto next = std::dynamic_pointer_cast<VKNewArticleViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt"));
    nav_->pushViewController(next, false);
    ui().runUntilIdle();
    EXPECT_EQ(next->titleFild()->text(), "番茄晚疫病的防治");
    const auto& text = *next->articleTextView()->attributedText();
    EXPECT_EQ(text.string(), body.string());
    EXPECT_TRUE(text.attributesAt(4).attachment) << "the picture is back in its place";
    ASSERT_EQ(next->coverSlots().size(), 2u);
    EXPECT_EQ(next->coverSlots()[1].image->width(), 6);
    EXPECT_EQ(words().articleUpLoadImageArr().size(), 2u);
}

TEST_F(ArticleEditorTest, AKeptDraftKeepsItsOwnCoversAfterAnotherArticleWasOpenedForEditing) {
    manager().setUid(std::string("sample-login-key-10001"));
    User::shareUserInfo()->setUserID("10001");
    server().setReply("ashx/news/sys_FriendNews.ashx", "addios", R"({"code":"500","message":"标题重复"})");
    openEditor();
    pickCovers({photo(5)});
    writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    ui().tap(editor_->pressArticleButton());
    backToTheTabUntilThePostEnds();
    std::optional<std::string> ownPath;
    {
        auto kept = manager().keptArticleDraft();
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->draft.covers.size(), 1u);
        ownPath = kept->draft.covers[0].path;
    }

    // One of the user's own articles is opened for editing and left.
    auto edit = VKEditArticleManager::shareEditArticleManager();
    edit->setIsReEditArticle(true);
    edit->setArticleID(std::string("1208"));
    edit->setArticleTitle(std::string("黄瓜霜霉病"));
    edit->setCoverImageArr({Json{{"PhotoPath", "upload/bbs/tomato-fruit-spots.png"}}});
    auto reEdit = Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt");
    nav_->pushViewController(reEdit, false);
    ui().runUntilIdle();
    nav_->popToRootViewControllerAnimated(false);
    ui().runUntilIdle();
    edit->setIsReEditArticle(false);

    auto next = std::dynamic_pointer_cast<VKNewArticleViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt"));
    nav_->pushViewController(next, false);
    ui().runUntilIdle();
    ASSERT_EQ(next->coverSlots().size(), 1u);
    EXPECT_EQ(next->coverSlots()[0].image->width(), 5);
    EXPECT_EQ(next->coverSlots()[0].path, ownPath)
        << "its picture with its own path, not the other article's";
    EXPECT_NE(next->coverSlots()[0].path, "upload/bbs/tomato-fruit-spots.png");
}

TEST_F(ArticleEditorTest, AReEditedPictureMapsToItsStoredPathOrStopsThePublish) {
    signIn();
    const std::string base = Settings::shared().staticResourceAddress();
    auto edit = reEditArticle1208();
    // No stored picture by that name: the publish stops.
    edit->setArticleInfoDic(
        Json{{"photo", Json::array({Json{{"PhotoPath", base + "upload/art/other.jpg"}}})}});
    openEditor();
    ui().tap(editor_->pressArticleButton());
    EXPECT_TRUE(showsText("有图片无法识别，请删除后重新添加"));
    EXPECT_FALSE(words().isSendArticleInfo());
    ui().advance(2);

    // An editor opened on the article as the server has it now. The record it publishes against is the
    // one it was opened with: another editor's opener filling the manager meanwhile changes nothing.
    edit->setArticleInfoDic(
        Json{{"photo", Json::array({Json{{"PhotoPath", base + "upload/art/other.jpg"}},
                                    Json{{"PhotoPath", base + "upload/art/leaf.jpg"}}})}});
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    pushEditor();
    edit->setArticleInfoDic(
        Json{{"photo", Json::array({Json{{"PhotoPath", base + "upload/art/other.jpg"}}})}});
    ui().tap(editor_->pressArticleButton());
    ASSERT_TRUE(words().isSendArticleInfo());
    ASSERT_EQ(words().articleTextImageArr()->size(), 1u);
    EXPECT_EQ(std::get<std::string>(words().articleTextImageArr()->front()), "upload/art/leaf.jpg");
    EXPECT_NE(words().articlePleaceHolderText()->find("【图片1】" + kMark), std::string::npos);
}

TEST_F(ArticleEditorTest, AFailedReEditIsKeptForEditOnItsArticleAndSentAgainWithTheArticlesId) {
    const std::string base = Settings::shared().staticResourceAddress();
    manager().setUid(std::string("sample-login-key-10001"));
    User::shareUserInfo()->setUserID("10001");
    auto edit = VKEditArticleManager::shareEditArticleManager();
    // "编辑" on the article, its one picture stored under its own name.
    auto editOnTheArticle = [&] {
        reEditArticle1208()->setArticleInfoDic(
            Json{{"photo", Json::array({Json{{"PhotoPath", base + "upload/art/leaf.jpg"}}})}});
    };
    // Publishes, and the tab comes back and posts the article.
    auto publishAndPost = [&] {
        ui().tap(editor_->pressArticleButton());
        ASSERT_TRUE(words().isSendArticleInfo());
        backToTheTabUntilThePostEnds();
    };
    showTab();
    server().setReply("ashx/news/sys_FriendNews.ashx", "addios", R"({"code":"500","message":"含有敏感词"})");
    editOnTheArticle();
    pushEditor();
    editor_->titleFild()->setText("黄瓜霜霉病（改）");
    AttributedString body = *editor_->articleTextView()->attributedText();
    body.insert(0, AttributedString("补充："));
    editor_->articleTextView()->setAttributedText(body);
    publishAndPost();
    EXPECT_TRUE(showsText("文章发送失败，请重新发表"));
    ui().advance(2);

    // The editor for a new article shows none of it and stays a new article.
    edit->setIsReEditArticle(false);
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "");
    EXPECT_FALSE(editor_->reEditedArticleID());
    EXPECT_TRUE(editor_->coverSlots().empty());
    nav_->popToRootViewControllerAnimated(false);
    ui().runUntilIdle();

    // "编辑" on the article has the edits.
    editOnTheArticle();
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "黄瓜霜霉病（改）") << "the user's edits";
    const AttributedString shown = editor_->articleTextView()->attributedText().value_or(AttributedString());
    EXPECT_EQ(shown.string().rfind("补充：叶背发黄", 0), 0u);
    EXPECT_NE(shown.string().find(kMark), std::string::npos) << "the stored picture is back";
    ASSERT_EQ(editor_->coverSlots().size(), 1u);
    EXPECT_EQ(editor_->coverSlots()[0].path, "upload/bbs/cucumber-leaf-mildew.png");
    EXPECT_EQ(editor_->reEditedArticleID(), "1208");

    // Sent again, as that article, with its stored picture's path.
    server().setReply("ashx/news/sys_FriendNews.ashx", "addios", R"({"code":200,"datas":1208})");
    publishAndPost();
    auto forms = server().requestsTo("/ashx/news/sys_FriendNews.ashx", "addios");
    ASSERT_FALSE(forms.empty());
    const Json data = Json::parse(*forms.back().param("data"));
    EXPECT_EQ(data["ID"], "1208");
    EXPECT_EQ(data["title"], "黄瓜霜霉病（改）");
    EXPECT_EQ(Json::parse(*forms.back().param("photo")),
              Json::parse(R"([{"PhotoPath":"upload/art/leaf.jpg","flag":"【图片1】"}])"));
    EXPECT_FALSE(manager().keptReEditDraft(std::string("1208"))) << "sent, nothing waits";
}

TEST_F(ArticleEditorTest, AKeptNewArticleAndANewerKeptReEditEachOpenWhereTheyBelong) {
    manager().setUid(std::string("sample-login-key-10001"));
    User::shareUserInfo()->setUserID("10001");
    // Both refused earlier: a new article, then a re-edit of article 1208.
    ArticleDraft fresh;
    fresh.account = "10001";
    fresh.title = "葡萄霜霉病的防治";
    fresh.text = "雨后叶背出现白色霜状霉层，要及时喷药。";
    fresh.placeHolderText = fresh.text;
    fresh.covers = {{photo(5), std::string("upload/art/fresh.png")}};
    ArticleDraft reEdit = fresh;
    reEdit.articleID = "1208";
    reEdit.title = "黄瓜霜霉病（改）";
    ASSERT_FALSE(manager().postDrafts().keepArticle(fresh, PostDrafts::Sending::no).empty());
    ASSERT_FALSE(manager().postDrafts().keepArticle(reEdit, PostDrafts::Sending::no).empty());

    // "撰写文章": the kept new article, written as a new one.
    showTab();
    VKEditArticleManager::shareEditArticleManager()->setIsReEditArticle(false);
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "葡萄霜霉病的防治");
    EXPECT_FALSE(editor_->reEditedArticleID());
    EXPECT_FALSE(VKEditArticleManager::shareEditArticleManager()->isReEditArticle());
    ASSERT_EQ(editor_->coverSlots().size(), 1u);
    EXPECT_EQ(editor_->coverSlots()[0].path, "upload/art/fresh.png");
    ui().tap(editor_->pressArticleButton());
    ASSERT_TRUE(words().isSendArticleInfo());
    backToTheTabUntilThePostEnds();
    auto forms = server().requestsTo("/ashx/news/sys_FriendNews.ashx", "addios");
    ASSERT_EQ(forms.size(), 1u);
    const Json data = Json::parse(*forms[0].param("data"));
    EXPECT_EQ(data["ID"], "0") << "a new article, never article 1208";
    EXPECT_EQ(data["title"], "葡萄霜霉病的防治");

    // "编辑" on article 1208: its kept edits.
    reEditArticle1208();
    pushEditor();
    EXPECT_EQ(editor_->titleFild()->text(), "黄瓜霜霉病（改）");
    EXPECT_EQ(editor_->reEditedArticleID(), "1208");
}

TEST_F(ArticleEditorTest, AnEditorKeepsTheCaseItOpenedWithWhenTheEditManagerIsFilledForAnother) {
    manager().setUid(std::string("sample-login-key-10001"));
    User::shareUserInfo()->setUserID("10001");
    insertArticle("1208", "2016-05-10T09:00:00", "artimage");
    save();
    showTab();
    VKEditArticleManager::shareEditArticleManager()->setIsReEditArticle(false);
    pushEditor();
    pickCovers({photo()});
    writeTitleAndBody(AttributedString("大棚番茄晚疫病怎么防？先通风降湿。"));
    // "编辑" on another article answers meanwhile and fills the shared manager for its own editor.
    reEditArticle1208();
    ui().tap(editor_->pressArticleButton());
    ASSERT_TRUE(words().isSendArticleInfo());
    bool newRow = false;
    for (const auto& row : articleRows()) {
        if (row->articleID() == "1208") {
            EXPECT_NE(row->frompersonID(), "1") << "article 1208 is left alone";
        }
        newRow = newRow || (row->articleID() == "0" && row->frompersonID() == "1");
    }
    EXPECT_TRUE(newRow) << "the new article's own pending row";
    backToTheTabUntilThePostEnds();
    auto forms = server().requestsTo("/ashx/news/sys_FriendNews.ashx", "addios");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(Json::parse(*forms[0].param("data"))["ID"], "0");
}

}  // namespace

// --- reprinting ---

namespace {

class ReprintTest : public ArticleEditorTest {
  protected:
    std::shared_ptr<ReprintedArticlVC> openReprint() {
        showTab();
        auto row = insertArticle("1208", "2016-05-10T09:00:00", "artimage");
        row->setTextTitle(std::string("番茄晚疫病的识别与防治，一篇写给大棚种植户的长文"));
        row->setPhotoStr(Settings::shared().staticResourceAddress() + "upload/bbs/tomato-fruit-spots.png");
        save();
        manager().setArticleModel(row);
        manager().setUid(std::string("sample-login-key-10001"));
        reprint_ =
            std::dynamic_pointer_cast<ReprintedArticlVC>(ClassRegistry::instantiate("ReprintedArticlVC"));
        nav_->pushViewController(reprint_, false);
        ui().runUntilIdle();
        return reprint_;
    }
    std::shared_ptr<ReprintedArticlVC> reprint_;
};

constexpr const char* kNews = "ashx/news/sys_FriendNews.ashx";

TEST_F(ReprintTest, TheWordsGoWithTheArticleAndTheScreenPopsAfterSuccess) {
    openReprint();
    EXPECT_EQ(reprint_->title(), std::optional<std::string>("转载文章"));
    EXPECT_EQ(reprint_->titleLable()->text(), "番茄晚疫病的识别与防治，一篇写给大棚种植户的长文");
    ui().type(reprint_->textView(), "值得一看");
    server().holdReplies(true);
    reprint_->sendItem()->press();
    ASSERT_TRUE(server().waitForHeld(1));
    // A second tap while the first waits sends nothing.
    EXPECT_FALSE(reprint_->sendItem()->isEnabled());
    reprint_->sendItem()->press();
    server().holdReplies(false);
    waitUntil([&] { return showsText("转载成功！"); });
    auto sent = server().requestsTo(kNews, "share");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("ID"), "1208");
    ASSERT_EQ(sent[0].form.size(), 1u);
    EXPECT_EQ(sent[0].form[0], (std::pair<std::string, std::string>{"ReplyContent", "值得一看"}));
    EXPECT_EQ(nav_->topViewController(), reprint_);
    ui().advance(0.6);
    EXPECT_EQ(nav_->topViewController(), reprint_);
    ui().advance(0.5);
    EXPECT_NE(nav_->topViewController(), reprint_);
}

TEST_F(ReprintTest, AFailureKeepsTheWordsAndSendCanBeTappedAgain) {
    server().setReply(kNews, "share", R"({"code":"500","datas":"","messge":"失败"})");
    openReprint();
    ui().type(reprint_->textView(), "好文");
    reprint_->sendItem()->press();
    waitUntil([&] { return showsText("转载失败，请重试！"); });
    EXPECT_EQ(reprint_->textView()->text(), "好文");
    EXPECT_TRUE(reprint_->sendItem()->isEnabled());
    ui().advance(2);
    EXPECT_EQ(nav_->topViewController(), reprint_);
}

// A reprint that got no answer may have been taken: it is not said failed, and the words stay. One
// that never left (offline) failed.
TEST_F(ReprintTest, AReprintWithNoAnswerIsSaidAsNotKnownAndKeepsTheWords) {
    const struct {
        const char* name;
        sampleserver::Reply reply;
        const char* said;
        const char* notSaid;
    } cases[] = {
        {"a server error status", {502, "{}"}, failuretext::kPostNotKnown, "转载失败，请重试！"},
        {"a refusal", {200, R"({"code":"500"})"}, "转载失败，请重试！", failuretext::kPostNotKnown},
    };
    openReprint();
    ui().type(reprint_->textView(), "好文");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kNews, "share", c.reply);
        reprint_->sendItem()->press();
        waitUntil([&] { return showsText(c.said); });
        EXPECT_FALSE(showsText(c.notSaid));
        EXPECT_EQ(reprint_->textView()->text(), "好文");
        EXPECT_TRUE(reprint_->sendItem()->isEnabled());
        EXPECT_EQ(nav_->topViewController(), reprint_);
        ui().advance(3);
    }
}

// The key check signs the writer out with words typed: 发送 says 未登录, and 取消 (the way to sign in
// again) leaves the screen. The writer's next reprint screen of the article has the words, once;
// another account's has none.
TEST_F(ReprintTest, WordsLeftWhileTheirWriterIsSignedOutComeBackInTheWritersNextReprintScreen) {
    const auto signInAs = [&](std::optional<std::string> key, std::optional<std::string> uid) {
        manager().setUid(key);
        manager().setUID(uid);
        manager().saveUid();
        ui().runUntilIdle();
    };
    UnsentReplies::shared().clear();
    manager().setUid(std::string("sample-login-key-10001"));
    manager().setUID(std::string("10001"));
    manager().saveUid();
    openReprint();
    ui().type(reprint_->textView(), "值得一看");
    signInAs(std::nullopt, std::nullopt);
    reprint_->sendItem()->press();
    EXPECT_TRUE(showsText("未登录"));
    reprint_->cancleUpInsideEvent();
    ui().runUntilIdle();
    reprint_.reset();

    signInAs("key-of-another", "777");
    auto article = manager().articleModel();
    reprint_ = std::dynamic_pointer_cast<ReprintedArticlVC>(ClassRegistry::instantiate("ReprintedArticlVC"));
    nav_->pushViewController(reprint_, false);
    ui().runUntilIdle();
    EXPECT_EQ(reprint_->textView()->text(), "") << "another account sees none of the writer's words";
    reprint_->cancleUpInsideEvent();
    ui().runUntilIdle();

    signInAs("sample-login-key-10001", "10001");
    std::string shown;
    for (int screen = 0; screen < 2; ++screen) {
        manager().setArticleModel(article);
        reprint_ =
            std::dynamic_pointer_cast<ReprintedArticlVC>(ClassRegistry::instantiate("ReprintedArticlVC"));
        nav_->pushViewController(reprint_, false);
        ui().runUntilIdle();
        shown += (screen ? "|" : "") + reprint_->textView()->text();
        reprint_->cancleUpInsideEvent();
        ui().runUntilIdle();
    }
    EXPECT_EQ(shown, "值得一看|");
}

// A reprint the server took keeps 发送 off while "转载成功！" shows, until the screen has gone: a quick
// second tap posts nothing.
TEST_F(ReprintTest, ATakenReprintKeepsSendOffUntilTheScreenHasGone) {
    openReprint();
    ui().type(reprint_->textView(), "值得一看");
    reprint_->sendItem()->press();
    waitUntil([&] { return showsText("转载成功！"); });
    EXPECT_FALSE(reprint_->sendItem()->isEnabled());
    reprint_->sendItem()->press();
    ui().advance(0.3);
    EXPECT_FALSE(reprint_->sendItem()->isEnabled());
    reprint_->sendItem()->press();
    settle();
    EXPECT_EQ(server().requestsTo(kNews, "share").size(), 1u);
    ui().advance(1);
    EXPECT_NE(nav_->topViewController(), reprint_);
}

}  // namespace
