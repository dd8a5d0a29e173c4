/*
 * Checks how the shared Settings object resolves a value: one set in code wins over an environment
 * variable, which wins over the JSON file, which wins over a loopback default. The object and the
 * process environment outlive a single test, so the fixture clears both around each one. Tests
 * that write the file call reload() before reading it, while a changed variable has to show at the
 * next read without one.
 */
#include "platform/foundation/settings.h"

#include <cstdlib>

#include "platform/foundation/files.h"
#include "tests/foundation/home_fixture.h"

using namespace platform;

class SettingsTest : public FreshHomeTest {
  protected:
    void SetUp() override {
        FreshHomeTest::SetUp();
        // A variable exported in the shell that starts the tests would otherwise win over the file
        // and the defaults expected below.
        for (const char* var : {"YZT_API_BASE", "YZT_STATIC_BASE", "YZT_SHARE_HOST", "YZT_WECHAT_APP_ID",
                                "YZT_REACHABILITY_HOST"})
            ::unsetenv(var);
        Settings::shared().clearOverrides();
    }
    void TearDown() override {
        ::unsetenv("YZT_API_BASE");
        ::unsetenv("YZT_STATIC_BASE");
        Settings::shared().clearOverrides();
        FreshHomeTest::TearDown();
    }
    Settings& settings() { return Settings::shared(); }
};

TEST_F(SettingsTest, DefaultsPointAtTheLoopbackServerAndAreNotSet) {
    EXPECT_EQ(settings().apiBaseAddress(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings().apiBaseAddressWithSlash(), "http://127.0.0.1:8080/");
    EXPECT_EQ(settings().staticResourceAddress(), "http://127.0.0.1:8080/");
    EXPECT_EQ(settings().sharePageHost(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings().reachabilityHost(), "127.0.0.1");
    EXPECT_FALSE(settings().wechatAppId().empty());
    // A default answers reads but does not count as set.
    EXPECT_FALSE(settings().isSet(Settings::kApiBaseAddress));
    EXPECT_EQ(settings().value("noSuchSetting"), std::nullopt);
}

TEST_F(SettingsTest, CodeBeatsEnvironmentWhichBeatsTheFile) {
    ASSERT_TRUE(writeFileAtomically(Settings::filePath(),
                                    R"({"apiBaseAddress":"http://file.example/","payKeyName":"k1"})"));
    settings().reload();
    // The slash that ends the address in the file is gone here; apiBaseAddressWithSlash() is the
    // form that has it.
    EXPECT_EQ(settings().apiBaseAddress(), "http://file.example");
    EXPECT_TRUE(settings().isSet(Settings::kApiBaseAddress));
    EXPECT_EQ(settings().value("payKeyName"), "k1");

    ::setenv("YZT_API_BASE", "http://env.example:9000", 1);
    EXPECT_EQ(settings().apiBaseAddressWithSlash(), "http://env.example:9000/");
    // Addresses that follow the API base follow the override too.
    EXPECT_EQ(settings().staticResourceAddress(), "http://env.example:9000/");

    settings().set(Settings::kApiBaseAddress, "http://127.0.0.1:41234");
    EXPECT_EQ(settings().apiBaseAddress(), "http://127.0.0.1:41234");
    // Unsetting takes away only the value set in code, so the environment shows through again.
    settings().unset(Settings::kApiBaseAddress);
    EXPECT_EQ(settings().apiBaseAddress(), "http://env.example:9000");
}

TEST_F(SettingsTest, StaticAddressAlwaysEndsWithASlash) {
    ::setenv("YZT_STATIC_BASE", "http://img.example/upload", 1);
    EXPECT_EQ(settings().staticResourceAddress(), "http://img.example/upload/");
    ::setenv("YZT_STATIC_BASE", "http://img.example/upload/", 1);
    EXPECT_EQ(settings().staticResourceAddress(), "http://img.example/upload/");
}

TEST_F(SettingsTest, ANewHomeReadsItsOwnFile) {
    ASSERT_TRUE(writeFileAtomically(Settings::filePath(), R"({"wechatAppId":"wx-first"})"));
    settings().reload();
    EXPECT_EQ(settings().wechatAppId(), "wx-first");
    testsupport::TempDir other;
    // No reload() follows: the change of home alone must stop wx-first from being seen.
    AppFolders::setHome(other.path());
    EXPECT_FALSE(settings().isSet(Settings::kWechatAppId));
}
