#pragma once
// Fixture of the ask-expert tab's tests: the app-screen fixture (sample server, real store file,
// fresh shared objects) with the tab in a navigation controller inside a tab bar controller, the
// questions scenes registered and plain stand-ins for the scenes the tab opens.

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/net/reachability.h"
#include "platform/ui/tab_bar_controller.h"
#include "questions/emergency_vc.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

class EmergencyTest : public AppScreenTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The tab on screen in a 375-point window (its view loads and appears).
    std::shared_ptr<EmergencyVC> showTab(platform::Size screen = {375, 667});
    // The network as the tab sees it; the requests still reach the sample server.
    static void setReachable(bool reachable);

    std::shared_ptr<ListModel> insertQuestion(const std::string& id, const std::string& time,
                                              const std::string& pinned = "0",
                                              const std::string& kind = "text");
    std::shared_ptr<ArticleModel> insertArticle(const std::string& id, const std::string& time,
                                                const std::string& kind = "arttext");
    std::shared_ptr<CropModel> insertCrop(int index);
    void save();

    // The fetched rows as their `questionID` / `type1`.
    std::vector<std::string> shownQuestionIDs() const;
    bool showsText(const std::string& text);
    size_t requestsTo(const std::string& path, const std::string& action) const;
    // The top of the tab's navigation stack.
    std::shared_ptr<platform::ViewControllerBase> top() const;

    std::shared_ptr<EmergencyVC> tab_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<platform::TabBarController> tabs_;
};
