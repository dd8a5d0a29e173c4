/*
 * Resets the shared service objects once the base fixture is up and again before it is torn down,
 * so that nothing kept in them by one test reaches the next.
 */
#include "tests/service/service_fixture.h"

#include "platform/device/location.h"
#include "platform/foundation/testing/settle_loop.h"
#include "service/request_manager.h"
#include "service/shared_state_testing.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "service/vk_wallet_manager.h"

void ServiceTest::SetUp() {
    SampleServerTest::SetUp();
    resetSharedObjects();
}

void ServiceTest::TearDown() {
    resetSharedObjects();
    SampleServerTest::TearDown();
}

void ServiceTest::resetSharedObjects() {
    resetServiceSharedStateForTesting();
}

void ServiceTest::settleRequests() {
    const auto settled = platform::testing::settleLoop({}, allRequestsAnswered, 30);
    // A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
    ASSERT_TRUE(settled) << "requests never answered: " << settled.busy;
}
