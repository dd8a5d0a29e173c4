#include "tests/support/loop_fixture.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/settle_loop.h"

namespace testsupport {

void LoopTest::SetUp() {
    loop().adoptCurrentThread();
    loop().reset();
    clock_ = loop().useManualClock();
}

void LoopTest::settle() {
    const auto settled = platform::testing::settleLoop({}, {}, 30);
    EXPECT_TRUE(settled) << "the app was not done: " << settled.busy;
}

void LoopTest::TearDown() {
    platform::waitForGlobalQueue();
    loop().runUntilIdle();
    loop().reset();
    platform::NotificationCenter::defaultCenter().removeAll();
    loop().useSystemClock();
}

}  // namespace testsupport
