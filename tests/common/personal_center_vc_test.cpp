/*
 * Shows the personal center tab inside a navigation controller and checks it through what its web
 * view records: the addresses requested and the scripts run. Bridge messages, notifications,
 * sign-in changes and pushes go in one end, and the tests read those records at the other. Most
 * tests call showTab first, but state that the first appearance must see, such as unread counts or
 * a saved sign-in, is set before it. Where an effect may come later, the run loop is drained
 * before the records are read.
 */
#include "common/personal_center_vc.h"

#include <gtest/gtest.h>

#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "service/vk_unread_messages_manager.h"
#include "tests/app/app_screen_fixture.h"

using namespace platform;

namespace {

class PersonalCenterTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        JumpViewController::registerClass();
    }
    // The tab is the root of its own navigation controller, so a push covers it and a pop makes it
    // appear again. launch already brings the first appearance, so one nudge is on record when
    // this returns.
    std::shared_ptr<PersonalCenterVC> showTab() {
        circle_ = ViewControllerBase::create<PersonalCenterVC>();
        nav_ = ViewControllerBase::create<NavigationController>(circle_);
        launch(nav_);
        return circle_;
    }
    // Counts only what the web view still holds. That record is bounded, so the count stops
    // growing at WebView::kRecordsKept.
    size_t nudges() const {
        size_t n = 0;
        for (const auto& s : circle_->webView()->evaluatedScripts()) n += s == "kweb.doEvent()";
        return n;
    }
    std::shared_ptr<PersonalCenterVC> circle_;
    std::shared_ptr<NavigationController> nav_;
};

TEST_F(PersonalCenterTest, TheTabShowsTheUserPageOfTheShareHostAndServesOnlyIt) {
    showTab();
    EXPECT_EQ(circle_->webView()->requestedURLs(), std::vector<std::string>{baseUrl() + "/v1/user.html"});
    manager().setUid("key-7");
    // The two messages differ in page address and callbackId, so the id in the answer tells which
    // one was served. The uid was set after the page loaded, so the key is read later than the
    // load.
    circle_->webView()->postScriptMessage("yzt", {{"name", "getUserKey"}, {"callbackId", "a"}},
                                          "http://evil.example/v1/user.html");
    circle_->webView()->postScriptMessage("yzt", {{"name", "getUserKey"}, {"callbackId", "b"}},
                                          baseUrl() + "/v1/user.html");
    ui().runUntilIdle();
    std::vector<std::string> answers;
    // rfind from position 0 is a prefix test; it passes over the nudge that is also on record.
    for (const auto& s : circle_->webView()->evaluatedScripts())
        if (s.rfind("kweb.execCallback", 0) == 0) answers.push_back(s);
    EXPECT_EQ(answers, std::vector<std::string>{"kweb.execCallback('b','key-7')"});
}

// The icon shows the messages left: the circle's news are read.
TEST_F(PersonalCenterTest, OpeningTheTabLowersTheIconBadgeByTheCircleCount) {
    showTheIconBadge();
    // 2 messages and 3 circle news make the icon's 5; showing the tab zeroes the 3 and leaves 2.
    VKUnreadMessagesManager::shareUnreadMessageManager()->setUnReadMessageCount(2);
    VKUnreadMessagesManager::shareUnreadMessageManager()->setUnReadGroupCount(3);
    ASSERT_EQ(Application::shared().applicationIconBadgeNumber(), 5);
    showTab();
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 2);
    EXPECT_EQ(VKUnreadMessagesManager::shareUnreadMessageManager()->unReadGroupCount(), 0);
    EXPECT_EQ(circle_->webView()->height(), 667 - 101);
}

// The tab's page lives as long as the app and is nudged at each appearance: what its web view keeps
// of the scripts it ran stays within its bound however often the tab appears.
TEST_F(PersonalCenterTest, ManyAppearancesKeepABoundedRecordOfTheNudges) {
    showTab();
    auto other = ViewControllerBase::create<ViewControllerBase>();
    // Well past the bound, so the record must be full and the sizes below can be compared for
    // equality.
    const size_t appearances = 3 * WebView::kRecordsKept;
    for (size_t i = 0; i < appearances; ++i) {
        nav_->pushViewController(other, false);
        nav_->popViewControllerAnimated(false);
    }
    ui().runUntilIdle();
    const auto& scripts = circle_->webView()->evaluatedScripts();
    EXPECT_EQ(scripts.size(), WebView::kRecordsKept);
    EXPECT_EQ(circle_->webView()->evaluatedScriptFrames().size(), WebView::kRecordsKept);
    EXPECT_EQ(nudges(), WebView::kRecordsKept) << "the latest scripts are the nudges";
}

TEST_F(PersonalCenterTest, APictureReplySkipsTheNextNudgeOnly) {
    showTab();
    EXPECT_EQ(nudges(), 1u);
    auto other = ViewControllerBase::create<ViewControllerBase>();
    // The picker covers the page while the picture reply goes out.
    nav_->pushViewController(other, false);
    // Posted while the page is covered, so the pop below is the first appearance after it. The
    // count runs 1, 1, 2: the skip is used up once.
    NotificationCenter::defaultCenter().post(notification::kDonotRequestRefresh);
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(nudges(), 1u) << "the appearance after the picker sends no nudge";
    nav_->pushViewController(other, false);
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    EXPECT_EQ(nudges(), 2u);
}

TEST_F(PersonalCenterTest, ABridgePushHidesTheTabBarOnlyForThePush) {
    showTab();
    circle_->webView()->postScriptMessage("yzt", {{"name", "openWebView"}, {"url", "https://example.com/"}},
                                          baseUrl() + "/v1/user.html");
    ui().runUntilIdle();
    EXPECT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_FALSE(circle_->hidesBottomBarWhenPushed());
    // Both posts together add one request to the first load, making 2.
    NotificationCenter::defaultCenter().post(notification::kNetWorkDidConnect, {{"connect", "0"}});
    NotificationCenter::defaultCenter().post(notification::kNetWorkDidConnect, {{"connect", "1"}});
    EXPECT_EQ(circle_->webView()->requestedURLs().size(), 2u);
}

}  // namespace

// The page shows the account whose key it asked for: a change of sign-in loads it afresh, so that it
// asks for the new key; saving the same sign-in again does not.
TEST_F(PersonalCenterTest, AChangeOfSignInLoadsThePageAgain) {
    manager().setUid(std::string("key-a"));
    manager().saveUid();
    showTab();
    const std::string page = baseUrl() + "/v1/user.html";
    manager().saveUid();
    EXPECT_EQ(circle_->webView()->requestedURLs(), std::vector<std::string>{page});
    // Signing out is a change too, so nil and then key-b each add a load to the first: three
    // requests for the same address. They are checked without running the loop, so saveUid itself
    // must start the load.
    manager().setUid(std::nullopt);
    manager().saveUid();
    manager().setUid(std::string("key-b"));
    manager().saveUid();
    EXPECT_EQ(circle_->webView()->requestedURLs(), (std::vector<std::string>{page, page, page}));
}
