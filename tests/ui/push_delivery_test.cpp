// Pushes and the device token reach the app by one way only: the push service hands them to the
// application, which passes them to its delegate.

#include <gtest/gtest.h>

#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class RecordingAppDelegate : public ApplicationDelegate {
  public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        // Registration is asked for from inside the launch, so launching the application is all a
        // test needs to do to get a token.
        PushNotifications::shared().registerUserNotificationSettings(UserNotificationTypeAlert);
        PushNotifications::shared().registerForRemoteNotifications();
        return true;
    }
    void didReceiveRemoteNotification(Application&, const Json& payload) override {
        payloads.push_back(payload);
    }
    void didRegisterForRemoteNotifications(Application&, const std::string& token) override {
        tokens.push_back(token);
    }
    // Failures are kept too, so the test can show that registration ended in a token and nothing
    // else.
    void didFailToRegisterForRemoteNotifications(Application&, const Error& error) override {
        errors.push_back(error);
    }

    std::vector<Json> payloads;
    std::vector<std::string> tokens;
    std::vector<Error> errors;
};

class PushDeliveryTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        AppFolders::setHome(home_.path());
        PushNotifications::shared().reset();
    }
    // The home folder is restored last, so the push reset and the base fixture's own tear-down
    // still run against the temporary one.
    void TearDown() override {
        PushNotifications::shared().reset();
        uitest::UiTest::TearDown();
        AppFolders::resetHome();
    }
    testsupport::TempDir home_;
};

TEST_F(PushDeliveryTest, TokenAndPayloadsReachTheApplicationDelegate) {
    // Nothing is running: a push has nowhere to go and says so.
    EXPECT_FALSE(PushNotifications::shared().deliverJSONText(R"({"type":"104"})"));

    auto delegate = std::make_shared<RecordingAppDelegate>();
    Application::shared().launch(delegate);
    // The loop is run until idle first, so that a token delivered after launch returns has arrived
    // before the count is checked.
    loop().runUntilIdle();
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0], PushNotifications::deviceToken().value());
    EXPECT_TRUE(delegate->errors.empty());

    // The payload arrives whole, nested members included.
    EXPECT_TRUE(PushNotifications::shared().deliverJSONText(
        R"({"type":"104","aps":{"alert":"新的点赞","badge":3}})"));
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(delegate->payloads[0]["aps"]["alert"], "新的点赞");
    EXPECT_EQ(delegate->payloads[0]["aps"]["badge"], 3);
    // An array is valid JSON but not accepted as a payload: the call reports false and the
    // delegate hears nothing, so its count stays at 1.
    EXPECT_FALSE(PushNotifications::shared().deliverJSONText("[1]"));
    EXPECT_EQ(delegate->payloads.size(), 1u);
}

}  // namespace
