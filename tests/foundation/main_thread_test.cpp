// The debug-build main-thread check: user defaults setters report a call from another thread, and
// the default reaction stops the process.

#include "platform/foundation/main_thread.h"

#include <thread>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "tests/foundation/home_fixture.h"
#include "tests/support/main_thread_probe.h"

using namespace platform;
using testsupport::mainThreadViolationsOf;
using testsupport::mentions;

namespace {

class MainThreadCheckTest : public FreshHomeTest {
  protected:
    void SetUp() override {
        // Skipping here leaves SetUp at once and the test body is not run, so no thread is
        // adopted.
        if (!kMainThreadChecks) GTEST_SKIP() << "main-thread checks are on in debug builds only";
        FreshHomeTest::SetUp();
        // The check needs a main thread to compare with: the one running the test takes that role.
        RunLoop::main().adoptCurrentThread();
    }
};

TEST_F(MainThreadCheckTest, DefaultsSettersReportACallFromAnotherThreadOnly) {
    auto& defaults = UserDefaults::standard();
    const std::function<void()> calls[] = {
        [&] { defaults.setObject_forKey("玉米", "CropName"); },
        [&] { defaults.setBool_forKey(true, "isAutoLogin"); },
        [&] { defaults.setInteger_forKey(3, "unReadMessageCount"); },
        [&] {
            defaults.setJson_forKey(Json::array({1, 2}), "list");
        },
        [&] { defaults.removeObjectForKey("CropName"); },
        [&] { (void)defaults.synchronize(); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        // Run twice, on another thread and then on this one: the second run shows that the thread
        // is what gets reported, not the setter.
        EXPECT_TRUE(mentions(mainThreadViolationsOf(calls[i]), "UserDefaults::")) << "call " << i;
        EXPECT_TRUE(mainThreadViolationsOf(calls[i], /*onOtherThread=*/false).empty()) << "call " << i;
    }
    // Readers may be used anywhere.
    EXPECT_TRUE(mainThreadViolationsOf([&] { (void)defaults.stringForKey("CropName"); }).empty());
}

TEST_F(MainThreadCheckTest, WithoutAHandlerTheProcessStopsNamingTheCall) {
    // The threadsafe style runs the test binary afresh for the child, so SetUp adopts its main
    // thread there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Joining keeps the child waiting for the setter; were it to return, the death test would
    // fail.
    EXPECT_DEATH(std::thread([] { UserDefaults::standard().setBool_forKey(true, "isAutoLogin"); }).join(),
                 "main-thread-only call off the main thread: .*UserDefaults::");
}

}  // namespace
