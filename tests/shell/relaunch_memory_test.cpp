// A relaunch is a kill: what the killed app kept only in memory is gone for the next launch, only
// what it left on disk stays. The runner's kill and this fixture's both reset through
// resetSharedObjectsForNextLaunch.

#include <gtest/gtest.h>

#include "common/acts_under_way.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/timer.h"
#include "platform/net/reachability.h"
#include "platform/ui/class_registry.h"
#include "service/chat_app_requests.h"
#include "tests/shell/launch_fixture.h"
#include "wallet/payments_under_way.h"

namespace {

class RelaunchMemoryTest : public LaunchTest {};

TEST_F(RelaunchMemoryTest, StateKeptOnlyInMemoryIsGoneAfterARelaunch) {
    launch();
    // A red packet held in the table of payments, with no record on disk.
    chatrequests::Payment payment{"HB77", chatrequests::PaymentKind::redPacket, "10001", platform::now()};
    payment.answerID = "7701";
    payments::outcomeNotKnown(payment, true);
    ASSERT_TRUE(payments::isUnderWay("7701"));
    ASSERT_TRUE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::redPacketPay, "7701"));
    // Another act under way, an observer, a timer and a registered class of the killed process.
    auto like = ActsUnderWay::shared().take(ItemAct::Kind::articleLike, "8801");
    ASSERT_TRUE(like);
    bool heard = false;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "RelaunchMemoryTest", [&heard](const platform::Notification&) { heard = true; });
    bool fired = false;
    auto timer = platform::Timer::scheduled(1, false, [&fired](platform::Timer&) { fired = true; });
    platform::ClassRegistry::registerClass("RelaunchMemoryTestScreen", [](const platform::Json&) {
        return std::shared_ptr<platform::ViewControllerBase>();
    });

    relaunch();
    EXPECT_FALSE(payments::isUnderWay("7701"));
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::redPacketPay, "7701"));
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::articleLike, "8801"));
    EXPECT_TRUE(ActsUnderWay::shared().take(ItemAct::Kind::articleLike, "8801"))
        << "a new launch may like it";
    platform::NotificationCenter::defaultCenter().post("RelaunchMemoryTest");
    EXPECT_FALSE(heard);
    EXPECT_FALSE(timer->isValid()) << "the killed process's timer fires no more";
    EXPECT_FALSE(fired);
    EXPECT_FALSE(platform::ClassRegistry::isRegistered("RelaunchMemoryTestScreen"));
    EXPECT_TRUE(platform::ClassRegistry::isRegistered("JumpViewController")) << "registered by the launch";
}

}  // namespace
