// How the unread counters show on a real tab bar controller of the UI kit, through the badge sink
// the application delegate installs.

#include "shell/tab_bar_badges.h"

#include <gtest/gtest.h>

#include "messages/message_dots.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "service/vk_unread_messages_manager.h"
#include "tests/shell/launch_fixture.h"

namespace {

// The messages screen as the marks see it: the dots it built, which it sets itself.
class DotsScreen : public platform::ViewControllerBase, public MessageDots {
  public:
    void setDotHidden(size_t kind, bool hidden) override {
        if (kind < dots.size()) dots[kind]->setHidden(hidden);
    }
    std::vector<std::shared_ptr<platform::View>> dots;
};

class UnreadMarksTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        tabs_ = platform::ViewControllerBase::create<platform::TabBarController>();
        for (int i = 0; i < 4; ++i) {
            std::shared_ptr<platform::ViewControllerBase> root;
            if (i == 2)
                root = messages_ = platform::ViewControllerBase::create<DotsScreen>();
            else
                root = platform::ViewControllerBase::create();
            tabs_->addChildViewController(
                platform::ViewControllerBase::create<platform::NavigationController>(root));
        }
        // Held weakly, as the app's source finds the shared tab bar without keeping it.
        badges_ = std::make_shared<TabBarBadges>(
            [tabs = std::weak_ptr<platform::TabBarController>(tabs_)] { return tabs.lock(); });
        VKUnreadMessagesManager::setBadgeSink(badges_);
        unread_ = VKUnreadMessagesManager::shareUnreadMessageManager();
    }
    void TearDown() override {
        VKUnreadMessagesManager::setBadgeSink(nullptr);
        platform::Application::shared().setApplicationIconBadgeNumber(0);
        LaunchTest::TearDown();
    }
    // The messages screen builds its five dots (tags 50 to 54), hidden.
    void buildMessageDots() {
        for (int tag = 50; tag <= 54; ++tag) {
            auto dot = std::make_shared<platform::View>();
            dot->setTag(tag);
            dot->setHidden(true);
            messages_->view()->addSubview(dot);
            messages_->dots.push_back(dot);
        }
    }
    std::string shownDots() {
        std::string shown;
        for (int tag = 50; tag <= 54; ++tag)
            if (!messages_->view()->viewWithTag(tag)->isHidden()) shown += std::to_string(tag) + " ";
        return shown;
    }
    std::optional<std::string> badge(size_t item) { return tabs_->tabBar()->items()[item]->badgeValue(); }

    std::shared_ptr<platform::TabBarController> tabs_;
    std::shared_ptr<DotsScreen> messages_;
    std::shared_ptr<TabBarBadges> badges_;
    std::shared_ptr<VKUnreadMessagesManager> unread_;
};

}  // namespace

TEST_F(UnreadMarksTest, BadgesShowTotalsOfOneOrMore) {
    struct Case {
        int64_t total;
        std::optional<std::string> badge;
    } cases[] = {{0, std::nullopt}, {-2, std::nullopt}, {1, "1"}, {250, "250"}};
    for (const auto& c : cases) {
        unread_->setUnReadMessageCount(c.total);
        unread_->setTabBarBadgeWithItem(2);
        EXPECT_EQ(badge(2), c.badge) << c.total;
    }
    unread_->setUnReadEmergencyCount(4);
    unread_->setUnReadGroupCount(9);
    unread_->setTabBarBadgeWithItem(1);
    unread_->setTabBarBadgeWithItem(3);
    EXPECT_EQ(badge(1), "4");
    EXPECT_EQ(badge(3), "9");
    unread_->setTabBarBadgeWithItem(7);  // beyond the items: nothing
}

TEST_F(UnreadMarksTest, DotsFollowTheKindCounts) {
    // Before the messages screen has its views nothing changes, and nothing makes it load.
    unread_->setChatUnReadMessages(2);
    unread_->validateIsShowDote();
    EXPECT_FALSE(messages_->isViewLoaded());

    buildMessageDots();
    unread_->setNoteUnReadMessages(3);
    unread_->setInviteUnReadMessages(0);
    unread_->setConcernUnReadMessages(1);
    unread_->validateIsShowDote();
    EXPECT_EQ(shownDots(), "50 51 54 ");
    EXPECT_EQ(badges_->messageVC(), tabs_->viewControllers()[2]);
}

// The sink stays installed for the app's life: it must not hold the tab or the bar's dot back after the
// tab bar is gone.
TEST_F(UnreadMarksTest, TheSinkKeepsNeitherTheMessagesTabNorTheBarDotAlive) {
    buildMessageDots();
    auto dote = std::make_shared<platform::Label>();
    tabs_->tabBar()->addSubview(dote);
    unread_->showMessageBadgeWithTag(50);
    unread_->isShowDote(true);
    std::weak_ptr<platform::ViewControllerBase> tab = tabs_->viewControllers()[2];
    std::weak_ptr<platform::Label> weakDote = dote;
    ASSERT_EQ(badges_->messageVC(), tab.lock());
    EXPECT_FALSE(dote->isHidden());

    tabs_.reset();
    messages_.reset();
    dote.reset();
    EXPECT_TRUE(tab.expired());
    EXPECT_TRUE(weakDote.expired());
    EXPECT_EQ(badges_->messageVC(), nullptr);
    unread_->isShowDote(false);  // with nothing left to mark, nothing happens
}

TEST_F(UnreadMarksTest, CleanClearsMessagesAndCircleButNotTheAskExpertMarks) {
    buildMessageDots();
    unread_->setUnReadMessageCount(6);
    unread_->setUnReadGroupCount(2);
    unread_->setUnReadEmergencyCount(3);
    unread_->setChatUnReadMessages(6);
    for (size_t item : {1, 2, 3}) unread_->setTabBarBadgeWithItem(item);
    unread_->validateIsShowDote();
    auto dot = std::make_shared<platform::Label>();
    tabs_->tabBar()->addSubview(dot);
    unread_->isShowDote(true);
    platform::Application::shared().setApplicationIconBadgeNumber(8);

    unread_->cleanUnReadMessage();
    EXPECT_EQ(unread_->unReadMessageCount(), 0);
    EXPECT_EQ(unread_->chatUnReadMessages(), 0);
    EXPECT_FALSE(badge(2));
    EXPECT_FALSE(badge(3));
    EXPECT_EQ(badge(1), "3");
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(shownDots(), "");
    EXPECT_FALSE(dot->isHidden());
}

TEST_F(UnreadMarksTest, NewQuestionDotIsTheLastLabelOfTheBarAndStays) {
    auto first = std::make_shared<platform::Label>();
    auto last = std::make_shared<platform::Label>();
    tabs_->tabBar()->addSubview(first);
    tabs_->tabBar()->addSubview(last);
    tabs_->tabBar()->addSubview(std::make_shared<platform::View>());
    last->setHidden(true);
    unread_->isShowDote(true);
    EXPECT_FALSE(last->isHidden());
    EXPECT_FALSE(unread_->isShowNewQuestionDote());

    // Found once: a label added later is not taken.
    auto later = std::make_shared<platform::Label>();
    tabs_->tabBar()->addSubview(later);
    unread_->isShowDote(false);
    EXPECT_TRUE(last->isHidden());
    EXPECT_FALSE(later->isHidden());
}

// The dots are the messages screen's own: views of a screen pushed over it on the messages tab that
// carry the dots' tags (an answer's moderator panel: 删除 50, 禁言 51, 取消推荐 52) are never shown or
// hidden by the counts, whichever way the counts go.
TEST_F(UnreadMarksTest, TheCountsSetOnlyTheMessagesScreensOwnDots) {
    buildMessageDots();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(tabs_->viewControllers()[2]);
    ASSERT_TRUE(nav);
    nav->view();
    auto pushed = platform::ViewControllerBase::create();
    nav->pushViewController(pushed, false);
    std::vector<std::shared_ptr<platform::View>> panel;
    for (int tag = 50; tag <= 54; ++tag) {
        auto button = std::make_shared<platform::View>();
        button->setTag(tag);
        pushed->view()->addSubview(button);
        panel.push_back(button);
    }
    // Neither "hide dots" nor "show dots" reaches them; the screen's own dots follow the counts.
    unread_->setChatUnReadMessages(0);
    unread_->setNoteUnReadMessages(1);
    unread_->setInviteUnReadMessages(0);
    unread_->setZanUnReadMessages(0);
    unread_->setConcernUnReadMessages(1);
    unread_->validateIsShowDote();
    for (const auto& view : panel) EXPECT_FALSE(view->isHidden()) << view->tag();
    EXPECT_EQ(shownDots(), "51 54 ");
    panel[1]->setHidden(true);
    unread_->validateIsShowDote();
    EXPECT_TRUE(panel[1]->isHidden()) << "a shown dot's tag shows nothing else";
    unread_->cleanUnReadMessage();
    EXPECT_FALSE(panel[0]->isHidden());
    EXPECT_EQ(shownDots(), "");
}
