/*
 * Drives the shared push notification object through registration, token storage, token text and
 * payload delivery, and compares what a recording handler was given. Registration answers through
 * the run loop, so a test asks for a token, runs the loop until it is idle and only then reads the
 * result. The push object, the settings and the app home are shared by the whole process, so the
 * fixture resets all three before and after a test.
 */
#include "platform/device/push_notifications.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/settings.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

// Keeps what it is told in plain vectors, so a test can check the number of calls as well as their
// values.
class RecordingHandler : public RemoteNotificationHandler {
  public:
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override {
        tokens.push_back(token);
    }
    void didFailToRegisterForRemoteNotificationsWithError(const Error& error) override {
        errors.push_back(error);
    }
    void didReceiveRemoteNotification(const Json& payload) override { payloads.push_back(payload); }
    std::vector<std::string> tokens;
    std::vector<Error> errors;
    std::vector<Json> payloads;
};

class PushTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        Settings::shared().clearOverrides();
        // The home is a subfolder of the temp dir, so a test can move to a sibling folder and act
        // as a second install.
        AppFolders::setHome(tmp.path() / "install1");
        push().reset();
        push().setHandler(handler);
    }
    void TearDown() override {
        push().reset();
        Settings::shared().clearOverrides();
        AppFolders::resetHome();
        LoopTest::TearDown();
    }
    PushNotifications& push() { return PushNotifications::shared(); }
    // Returns the token this registration brought, or an empty string if none came, as after a
    // failure. Old tokens are cleared first so that an earlier one cannot pass for the new one.
    std::string registerAndWait() {
        handler->tokens.clear();
        push().registerForRemoteNotifications();
        EXPECT_TRUE(handler->tokens.empty()) << "the token must come later, not inline";
        loop().runUntilIdle();
        return handler->tokens.empty() ? std::string() : handler->tokens.back();
    }

    testsupport::TempDir tmp;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
};

TEST_F(PushTest, TokenIsStablePerInstallAndDiffersBetweenInstalls) {
    push().registerUserNotificationSettings(UserNotificationTypeBadge | UserNotificationTypeSound |
                                            UserNotificationTypeAlert);
    EXPECT_EQ(push().enabledTypes(), 7u);
    const std::string first = registerAndWait();
    ASSERT_EQ(first.size(), PushNotifications::kTokenLength);
    EXPECT_TRUE(push().isRegisteredForRemoteNotifications());

    // A new process of the same install: the kept token comes back.
    push().reset();
    push().setHandler(handler);
    EXPECT_EQ(registerAndWait(), first);

    // The token is kept privately.
    struct stat st {};
    ASSERT_EQ(::stat((AppFolders::library() / "PushDeviceToken").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Only the home changes here, with no reset in between, so the token has to follow the home
    // folder and not a copy held in memory.
    AppFolders::setHome(tmp.path() / "install2");
    const std::string other = registerAndWait();
    EXPECT_EQ(other.size(), PushNotifications::kTokenLength);
    EXPECT_NE(other, first);
}

TEST_F(PushTest, TokenFromTheSettingsAndABadSettingFails) {
    Settings::shared().set("pushDeviceToken", "00FFa1b2c3d4e5f6");
    // The length is given because the first byte is zero and would end a C string at once. Sixteen
    // hex digits in either case make eight bytes.
    EXPECT_EQ(registerAndWait(), std::string("\x00\xff\xa1\xb2\xc3\xd4\xe5\xf6", 8));

    // An odd number of digits, letters outside hex, and a space between digits.
    for (const char* bad : {"abc", "zz00", "00 11"}) {
        Settings::shared().set("pushDeviceToken", bad);
        handler->errors.clear();
        EXPECT_EQ(registerAndWait(), "") << bad;
        ASSERT_EQ(handler->errors.size(), 1u) << bad;
        EXPECT_TRUE(handler->errors[0].is(PushNotificationsErrorCode::TokenNotHex));
        // The good setting above had registered successfully, so a failure must also end that
        // registered state.
        EXPECT_FALSE(push().isRegisteredForRemoteNotifications());
    }
}

TEST_F(PushTest, DescriptionStrippedOfSpacesAndBracketsGivesTheHexText) {
    struct Case {
        std::string bytes, hex, description;
    };
    const std::vector<Case> cases = {
        {std::string("\x00\x01\xab\xff", 4), "0001abff", "<0001abff>"},
        {std::string("\x12\x34\x56\x78\x9a\xbc", 6), "123456789abc", "<12345678 9abc>"},
        {"", "", "<>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexText(c.bytes), c.hex);
        std::string description = deviceTokenDescription(c.bytes);
        EXPECT_EQ(description, c.description);
        std::erase_if(description, [](char ch) { return ch == ' ' || ch == '<' || ch == '>'; });
        EXPECT_EQ(description, c.hex);
    }
    const auto token = PushNotifications::deviceToken();
    ASSERT_TRUE(token) << token.error().description;
    // Two brackets, 64 digits for 32 bytes, and seven spaces between the eight groups.
    EXPECT_EQ(deviceTokenDescription(*token).size(), 2 + 64 + 7u);
}

TEST_F(PushTest, PayloadsReachTheHandlerWhileItLives) {
    EXPECT_TRUE(push().deliverJSONText(R"({"type":"101","aps":{"alert":"新消息","badge":1}})"));
    EXPECT_TRUE(push().deliver(Json{{"type", 1001}}));
    ASSERT_EQ(handler->payloads.size(), 2u);
    EXPECT_EQ(handler->payloads[0]["type"], "101");
    EXPECT_EQ(handler->payloads[0]["aps"]["alert"], "新消息");
    EXPECT_EQ(handler->payloads[1]["type"], 1001);

    // The first two are valid JSON but not objects; the last two are not JSON at all.
    for (const char* notObject : {"[1,2]", "\"text\"", "not json", ""}) {
        EXPECT_FALSE(push().deliverJSONText(notObject)) << notObject;
    }
    EXPECT_EQ(handler->payloads.size(), 2u);

    std::weak_ptr<RecordingHandler> weak = handler;
    handler.reset();
    EXPECT_TRUE(weak.expired()) << "the push centre must not keep its handler alive";
    // The text is a valid object, so the refusal can only come from the handler being gone.
    EXPECT_FALSE(push().deliverJSONText("{}"));
}

}  // namespace
