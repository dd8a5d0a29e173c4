#pragma once
// Fixture of the article info screen tests: the app's store file behind the shared RequestManager,
// the bundled sample data on the loopback server (routes replaced per test), and the screen pushed
// on a navigation stack over a plain root, as the ask-expert tab pushes it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "articles/articles_scenes.h"
#include "articles/vk_article_info_view_controller.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/image/image_loader.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/storyboard.h"
#include "service/user.h"
#include "tests/app/app_screen_fixture.h"

inline constexpr const char* kNewsRoute = "/ashx/news/sys_FriendNews.ashx";
inline constexpr const char* kCommentRoute = "/ashx/sys/sys_Comment.ashx";
inline constexpr const char* kZanRoute = "/ashx/sys/sys_zan2cai.ashx";
inline constexpr const char* kFavoritesRoute = "/ashx/sys/sys_Favorites.ashx";
inline constexpr const char* kAdRoute = "/ashx/ad/ad_Send.ashx";

// Counts the postings of some names and keeps the last user info as texts.
class PostedLog {
  public:
    explicit PostedLog(std::initializer_list<std::string> names) {
        for (const auto& name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification& n) {
                    ++count;
                    last.clear();
                    for (const auto& [key, value] : n.userInfo) last[key] = value.text();
                }));
    }
    int count = 0;
    std::map<std::string, std::string> last;

  private:
    std::vector<platform::ObserverToken> tokens_;
};

class ArticleInfoTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        useBundledData();
        registerArticlesScenes();
        // Downloads that an earlier test of this process left behind would count as waiting replies.
        platform::ImageLoader::shared().reset();
        ASSERT_TRUE(runUntil(allRequestsAnswered));
    }
    void TearDown() override {
        platform::ImageLoader::shared().reset();
        AppScreenTest::TearDown();
    }

    void signIn(const std::string& userID = "30112", bool deleteRight = false) {
        manager().setUid(std::string("key-7"));
        manager().setUID(userID);
        auto user = User::shareUserInfo();
        user->setUserID(userID);
        user->setName(std::string("种菜的老李"));
        user->setIcon(platform::Settings::shared().staticResourceAddress() + "upload/head/grower-li.jpg");
        user->setArticleDelete(std::string(deleteRight ? "1" : "0"));
    }

    // Pushes the scene "articleInfo" for `articleID` and waits until every reply has been shown.
    std::shared_ptr<VKArticleInfoViewController> open(const std::string& articleID, double width = 375,
                                                      bool settleReplies = true) {
        manager().setArticleID(articleID);
        root_ = platform::ViewControllerBase::create<platform::ViewControllerBase>();
        nav_ = platform::ViewControllerBase::create<platform::NavigationController>(root_);
        launch(nav_, {width, 667});
        screen_ = std::dynamic_pointer_cast<VKArticleInfoViewController>(
            platform::Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("articleInfo"));
        EXPECT_TRUE(screen_) << "the scene articleInfo is not the article info screen";
        if (!screen_) return nullptr;
        nav_->pushViewController(screen_, false);
        ui().runUntilIdle();
        if (settleReplies) settle();
        return screen_;
    }

    // Runs the loop until no request is waiting for its reply and the pictures that came are decoded
    // and shown (decoding runs on the global queue and posts back to the main loop).
    void settle() {
        for (int round = 0; round < 1000; ++round) {
            ui().runUntilIdle();
            platform::waitForGlobalQueue();
            if (platform::RunLoop::main().runOnce()) continue;
            if (allRequestsAnswered()) return;
            runUntil(allRequestsAnswered, 0.05);
        }
        FAIL() << "replies still missing";
    }

    bool onTop() const { return nav_ && nav_->topViewController() == screen_; }

    std::shared_ptr<platform::ViewControllerBase> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<VKArticleInfoViewController> screen_;
};
