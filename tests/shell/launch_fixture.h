#pragma once
// Fixture of the tests that launch the app: as AppTest, with every shared object of the service
// layer and the app made afresh, and the app launched through its application delegate on a chosen
// screen size. Console lines are captured.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/driver.h"
#include "tests/app/app_fixture.h"

class AppDelegate;
class CustomTabBarController;

class LaunchTest : public AppTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Launches the app on a screen of the given size and runs the loop until idle.
    void launch(platform::Size screen = platform::Size(375, 667));
    // Ends the app as a kill would (no lifecycle call; its requests in flight go) and launches it
    // again on the same home: what it left on disk is what the new launch finds.
    void relaunch(platform::Size screen = platform::Size(375, 667));
    std::shared_ptr<AppDelegate>& delegate() { return delegate_; }
    std::shared_ptr<CustomTabBarController> tabs();
    platform::testing::Driver& ui() { return *ui_; }

    // Runs the loop until `done` holds (bounded in real time, `seconds`); fails the test when it
    // never does.
    void waitUntil(const std::function<bool()>& done, double seconds = 10);
    // Runs the loop until the replies on their way have come in and been handled (held ones stay
    // out), with the work they start.
    void settle();

    // Records every post of `name` into posts().
    void recordPosts(const std::string& name);
    const std::vector<std::string>& posts() const { return *posts_; }
    const std::vector<std::string>& consoleLines() const { return *console_; }

    // The text of the topmost overlay on the window ("" when none shows).
    std::string toastText();

    static void resetSharedObjects();

  private:
    std::shared_ptr<AppDelegate> delegate_;
    std::unique_ptr<platform::testing::Driver> ui_;
    std::shared_ptr<std::vector<std::string>> posts_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> console_ = std::make_shared<std::vector<std::string>>();
    std::vector<platform::ObserverToken> observers_;
    std::vector<std::string> recorded_;
};
