// What the unread counters report to the installed badge sink, and in what order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "service/request_manager.h"
#include "service/unread_badge_sink.h"
#include "service/vk_unread_messages_manager.h"
#include "tests/service/service_fixture.h"

namespace {

// Writes down every mark it is asked to show, one line each.
class RecordingSink : public UnreadBadgeSink {
  public:
    void setTabBadge(size_t item, const std::optional<std::string>& badge) override {
        calls.push_back("tab " + std::to_string(item) + " " + badge.value_or("-"));
    }
    void setIconBadgeNumber(long number) override { calls.push_back("icon " + std::to_string(number)); }
    void setMessageDotHidden(int tag, bool hidden) override {
        calls.push_back((hidden ? "hide " : "show ") + std::to_string(tag));
    }
    void hideMessageDotOfLastTab(int tag) override { calls.push_back("clear " + std::to_string(tag)); }
    void setNewQuestionDotShown(bool shown) override { calls.push_back(shown ? "dote on" : "dote off"); }

    std::vector<std::string> calls;
};

class UnreadSinkTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        sink_ = std::make_shared<RecordingSink>();
        VKUnreadMessagesManager::setBadgeSink(sink_);
        unread_ = VKUnreadMessagesManager::shareUnreadMessageManager();
    }
    std::vector<std::string> takeCalls() { return std::exchange(sink_->calls, {}); }

    std::shared_ptr<RecordingSink> sink_;
    std::shared_ptr<VKUnreadMessagesManager> unread_;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(UnreadSinkTest, EachItemsBadgeIsItsOwnTotalFromOneUp) {
    unread_->setUnReadEmergencyCount(4);
    unread_->setUnReadMessageCount(250);
    unread_->setUnReadGroupCount(0);
    takeCalls();
    for (size_t item : {1, 2, 3, 7}) unread_->setTabBarBadgeWithItem(item);
    // Any item but 1 and 2 shows the circle total.
    EXPECT_EQ(takeCalls(), (Calls{"tab 1 4", "tab 2 250", "tab 3 -", "tab 7 -"}));

    const struct {
        int64_t total;
        Calls calls;  // the icon as the total is written, then the badge
    } cases[] = {{1, {"icon 1", "tab 2 1"}}, {0, {"icon 0", "tab 2 -"}}, {-2, {"icon 0", "tab 2 -"}}};
    for (const auto& c : cases) {
        unread_->setUnReadMessageCount(c.total);
        unread_->setTabBarBadgeWithItem(2);
        EXPECT_EQ(takeCalls(), c.calls) << c.total;
    }
}

TEST_F(UnreadSinkTest, DotsAreHiddenForEmptyKindsFirstThenShownForTheOthers) {
    unread_->setChatUnReadMessages(2);
    unread_->setNoteUnReadMessages(0);
    unread_->setInviteUnReadMessages(-1);
    unread_->setZanUnReadMessages(1);
    unread_->setConcernUnReadMessages(0);
    unread_->validateIsShowDote();
    EXPECT_EQ(takeCalls(), (Calls{"hide 51", "hide 52", "hide 54", "show 50", "show 53"}));

    unread_->showMessageBadgeWithTag(52);
    unread_->hiddenMessageBadgeWithTag(50);
    unread_->isShowDote(true);
    unread_->isShowDote(false);
    EXPECT_EQ(takeCalls(), (Calls{"show 52", "hide 50", "dote on", "dote off"}));
    EXPECT_FALSE(unread_->isShowNewQuestionDote()) << "the dot's flag is the caller's to set";
}

TEST_F(UnreadSinkTest, CleanZeroesMessagesAndCircleThenClearsTheirMarksAndTheIcon) {
    unread_->setUnReadMessageCount(6);
    unread_->setUnReadGroupCount(2);
    unread_->setUnReadEmergencyCount(3);
    unread_->setChatUnReadMessages(6);
    unread_->setZanUnReadMessages(1);
    unread_->setUnReadCount(9);
    takeCalls();
    unread_->cleanUnReadMessage();
    EXPECT_EQ(takeCalls(), (Calls{"icon 2", "icon 0", "tab 2 -", "tab 3 -", "clear 50", "clear 51",
                                  "clear 52", "clear 53", "clear 54"}));
    EXPECT_EQ(unread_->unReadMessageCount(), 0);
    EXPECT_EQ(unread_->unReadGroupCount(), 0);
    EXPECT_EQ(unread_->chatUnReadMessages(), 0);
    EXPECT_EQ(unread_->zanUnReadMessages(), 0);
    EXPECT_EQ(unread_->unReadCount(), 0);
    EXPECT_EQ(unread_->unReadEmergencyCount(), 3) << "the ask-expert total stays";
}

TEST_F(UnreadSinkTest, WithoutASinkTheCountersStillChange) {
    VKUnreadMessagesManager::setBadgeSink(nullptr);
    unread_->setUnReadMessageCount(4);
    unread_->setTabBarBadgeWithItem(2);
    unread_->validateIsShowDote();
    unread_->isShowDote(true);
    unread_->cleanUnReadMessage();
    EXPECT_EQ(unread_->unReadMessageCount(), 0);
    EXPECT_TRUE(sink_->calls.empty());
}

TEST_F(UnreadSinkTest, AServerRefreshReportsTheMessagesBadgeAndTheDotsOfItsCounts) {
    RequestManager::shareWithMessagesManager()->setUid("key-4");
    server().setReply("/ashx/sys/sys_message.ashx", "message",
                      R"({"code":200,"data":{"chat":2,"tz":"3","yq":0,"zan":null}})");
    unread_->getUnReadCount();
    settleRequests();
    EXPECT_EQ(takeCalls(),
              (Calls{"icon 5", "tab 2 5", "hide 52", "hide 53", "hide 54", "show 50", "show 51"}));
}

// The icon badge is the messages total plus the circle total as they stand after every change,
// whoever changes them: pushes, the server's two count replies, a list read, 圈子 opened, a
// clean. It is never moved by a step of its own, so it cannot drift from the counts.
TEST_F(UnreadSinkTest, TheIconBadgeIsTheSumOfTheTotalsAfterEveryChangeTheServersCountsIncluded) {
    RequestManager::shareWithMessagesManager()->setUid("key-4");
    const auto lastIcon = [&] {
        const Calls calls = takeCalls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->starts_with("icon ")) return *it;
        return std::string("no icon");
    };
    // Two pushes.
    unread_->setUnReadMessageCount(unread_->unReadMessageCount() + 1);
    unread_->setUnReadMessageCount(unread_->unReadMessageCount() + 1);
    EXPECT_EQ(lastIcon(), "icon 2");
    // The circle's count reply: 3 news the pushes never told.
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":200,"datas":"3"})");
    unread_->getUnReadGroupCount();
    settleRequests();
    EXPECT_EQ(lastIcon(), "icon 5");
    // 圈子 opened.
    unread_->setUnReadGroupCount(0);
    EXPECT_EQ(lastIcon(), "icon 2");
    // Read on another phone: the server counts 1.
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"tz":"1"}})");
    unread_->getUnReadCount();
    settleRequests();
    EXPECT_EQ(lastIcon(), "icon 1");
    // A count reply that fails changes nothing.
    server().setReply("/ashx/sys/sys_message.ashx", "message", sampleserver::Reply{502, ""});
    unread_->getUnReadCount();
    settleRequests();
    EXPECT_EQ(lastIcon(), "no icon");
    unread_->cleanUnReadMessage();
    EXPECT_EQ(lastIcon(), "icon 0");
}

// The circle count is taken only from a reply that sends one: a refusal or a "200" without its count
// read nothing, and the badge keeps the count it showed (never cleared as 0).
TEST_F(UnreadSinkTest, TheCircleCountIsTakenOnlyFromAReplyThatSendsOne) {
    RequestManager::shareWithMessagesManager()->setUid("key-4");
    unread_->setUnReadGroupCount(3);
    takeCalls();
    for (const char* body : {R"({"code":"-100","message":"未登录"})", R"({"code":"200"})",
                             R"({"code":"200","datas":null})", R"({"code":"200","datas":{"count":0}})"}) {
        SCOPED_TRACE(body);
        server().setReply("/ashx/news/sys_FriendNews.ashx", "count", body);
        unread_->getUnReadGroupCount();
        settleRequests();
        EXPECT_EQ(unread_->unReadGroupCount(), 3);
        EXPECT_EQ(takeCalls(), Calls{});
    }
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":"200","datas":"0"})");
    unread_->getUnReadGroupCount();
    settleRequests();
    EXPECT_EQ(unread_->unReadGroupCount(), 0);
    // The icon is the sum of the counts, so it follows the circle count down.
    EXPECT_EQ(takeCalls(), (Calls{"icon 0", "tab 3 -"}));
}

// The messages counts are taken only from a reply that carries them: one that carries none
// (`data` empty, or counts that are no numbers) or a refusal, whatever its `data`, changes no count
// and no dot, and the 消息 badge shows the total kept; a count it leaves out keeps its value, and one
// far out of range is bounded.
TEST_F(UnreadSinkTest, TheMessagesCountsAreTakenOnlyFromAReplyThatCarriesThem) {
    RequestManager::shareWithMessagesManager()->setUid("key-4");
    server().setReply("/ashx/sys/sys_message.ashx", "message",
                      R"({"code":200,"data":{"chat":4,"tz":10,"yq":0,"zan":0,"gz":0}})");
    unread_->getUnReadCount();
    settleRequests();
    ASSERT_EQ(unread_->unReadMessageCount(), 14);
    takeCalls();
    const struct {
        const char* body;
        Calls calls;
    } cases[] = {
        {R"({"code":200,"data":{}})", {"tab 2 14"}},
        {R"({"code":200,"data":{"chat":"abc","tz":null,"yq":[1]}})", {"tab 2 14"}},
        {R"({"code":200})", {}},
        {R"({"code":"500","message":"系统繁忙","data":{}})", {}},
        {R"({"code":"500","data":{"chat":0,"tz":0,"yq":0,"zan":0,"gz":0}})", {}},
    };
    for (const auto& [body, calls] : cases) {
        SCOPED_TRACE(body);
        server().setReply("/ashx/sys/sys_message.ashx", "message", body);
        unread_->getUnReadCount();
        settleRequests();
        EXPECT_EQ(unread_->unReadMessageCount(), 14);
        EXPECT_EQ(unread_->noteUnReadMessages(), 10);
        EXPECT_EQ(unread_->chatUnReadMessages(), 4);
        EXPECT_EQ(takeCalls(), calls);
    }
    // Only the notices counted: the chats keep their 4.
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"tz":"2"}})");
    unread_->getUnReadCount();
    settleRequests();
    EXPECT_EQ(unread_->chatUnReadMessages(), 4);
    EXPECT_EQ(unread_->unReadMessageCount(), 6);
    // Counts past any real one: bounded, never wrapped or undefined, and so are their sum, the icon's
    // total with the circle's and a push on top.
    constexpr int64_t kMost = 1'000'000'000'000;
    server().setReply(
        "/ashx/sys/sys_message.ashx", "message",
        R"({"code":200,"data":{"chat":9223372036854775808,"tz":"99999999999999999999","yq":1e300,"zan":-3,"gz":0}})");
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count",
                      R"({"code":200,"datas":18446744073709551615})");
    unread_->getUnReadCount();
    unread_->getUnReadGroupCount();
    settleRequests();
    EXPECT_EQ(unread_->chatUnReadMessages(), kMost);
    EXPECT_EQ(unread_->noteUnReadMessages(), kMost);
    EXPECT_EQ(unread_->inviteUnReadMessages(), kMost);
    EXPECT_EQ(unread_->zanUnReadMessages(), 0);
    EXPECT_EQ(unread_->unReadMessageCount(), 3 * kMost);
    EXPECT_EQ(unread_->unReadGroupCount(), kMost);
    unread_->setUnReadMessageCount(unread_->unReadMessageCount() + 1);
    EXPECT_EQ(takeCalls().back(), "icon " + std::to_string(4 * kMost + 1));
}

// A change of sign-in, as saveUid announces it, takes what was counted and loaded for the sign-in
// that ended: A's counts and badges are not B's, and no list counts as loaded for B. The ask-expert
// total and the new-question dot are not a sign-in's and stay.
TEST_F(UnreadSinkTest, AChangeOfSignInCleansTheCountsBadgesAndListFlagsOfTheSignInThatEnded) {
    auto& manager = *RequestManager::shareWithMessagesManager();
    manager.setUid(std::string("key-a"));
    manager.saveUid();
    unread_->setUnReadMessageCount(5);
    unread_->setUnReadGroupCount(2);
    unread_->setUnReadEmergencyCount(3);
    unread_->setNoteUnReadMessages(4);
    unread_->setChatUnReadMessages(1);
    unread_->setIsShowNewQuestionDote(true);
    unread_->setSecondTbleCanReloadMore(true);
    unread_->setFifthTableCanReloadMore(true);
    unread_->setFirstTableCanReloadNew(true);
    unread_->setSecondTbleCanReloadNew(true);
    unread_->setFifthTableCanReloadNew(true);
    takeCalls();

    // Another sign-in, with no sign-out between.
    manager.setUid(std::string("key-b"));
    manager.saveUid();
    EXPECT_EQ(unread_->unReadMessageCount(), 0);
    EXPECT_EQ(unread_->unReadGroupCount(), 0);
    EXPECT_EQ(unread_->noteUnReadMessages(), 0);
    EXPECT_EQ(unread_->chatUnReadMessages(), 0);
    for (bool flag : {unread_->secondTbleCanReloadMore(), unread_->thirdTableCanReloadMore(),
                      unread_->fouthTableCanReloadMore(), unread_->fifthTableCanReloadMore(),
                      unread_->firstTableCanReloadNew(), unread_->secondTbleCanReloadNew(),
                      unread_->thirdTableCanReloadNew(), unread_->fouthTableCanReloadNew(),
                      unread_->fifthTableCanReloadNew()})
        EXPECT_FALSE(flag);
    const Calls calls = takeCalls();
    for (const char* call : {"tab 2 -", "tab 3 -", "icon 0"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    EXPECT_EQ(unread_->unReadEmergencyCount(), 3);
    EXPECT_TRUE(unread_->isShowNewQuestionDote());

    // The same sign-in saved again keeps what was loaded for it.
    unread_->setSecondTbleCanReloadNew(true);
    manager.saveUid();
    EXPECT_TRUE(unread_->secondTbleCanReloadNew());
}

// The count replies asked for A that come after B has signed in are A's: the icon and the tabs
// show B's counts, never A's.
TEST_F(UnreadSinkTest, CountRepliesOfASignInThatEndedNeverReachTheNextAccountsIcon) {
    auto& manager = *RequestManager::shareWithMessagesManager();
    manager.setUid(std::string("key-a"));
    manager.saveUid();
    server().setReply("/ashx/sys/sys_message.ashx", "message",
                      R"({"code":200,"data":{"chat":"7","tz":"2"}})");
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":200,"datas":"4"})");
    server().holdReplies(true);
    unread_->getUnReadCount();
    unread_->getUnReadGroupCount();
    ASSERT_TRUE(server().waitForHeld(2));

    manager.setUid(std::string("key-b"));
    manager.saveUid();
    takeCalls();
    server().holdReplies(false);
    server().releaseAll();
    settleRequests();
    EXPECT_EQ(unread_->unReadMessageCount(), 0);
    EXPECT_EQ(unread_->unReadGroupCount(), 0);
    for (const std::string& call : takeCalls()) EXPECT_FALSE(call.starts_with("icon ")) << call;

    // B's own counts.
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"zan":"1"}})");
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":200,"datas":"0"})");
    unread_->getUnReadCount();
    unread_->getUnReadGroupCount();
    settleRequests();
    EXPECT_EQ(unread_->unReadMessageCount(), 1);
    EXPECT_EQ(unread_->zanUnReadMessages(), 1);
    EXPECT_EQ(unread_->chatUnReadMessages(), 0);
    const Calls calls = takeCalls();
    ASSERT_NE(std::find(calls.begin(), calls.end(), "icon 1"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "icon 9"), calls.end());
}

// The messages tab visited again while its count read is out (a slow server) sends no second read:
// the read out answers for the visit. Once it is answered, the next visit reads again.
TEST_F(UnreadSinkTest, AVisitWhileTheCountReadIsOutSendsNoSecondRead) {
    RequestManager::shareWithMessagesManager()->setUid("key-4");
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"tz":"4"}})");
    server().clearRequests();
    const size_t held = server().heldCount();
    server().holdReplies(true);
    unread_->getUnReadCount();
    ASSERT_TRUE(server().waitForHeld(held + 1));
    for (int visit = 0; visit < 4; ++visit) unread_->getUnReadCount();
    server().holdReplies(false);
    settleRequests();
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_message.ashx", "message").size(), 1u);
    EXPECT_EQ(unread_->unReadMessageCount(), 4);
    unread_->getUnReadCount();
    settleRequests();
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_message.ashx", "message").size(), 2u);
}

// Two count reads out at once (a visit's, then one after a message was marked read): whatever order
// their replies come in, the counts shown are those of the later ask. An older count landing last
// changes nothing.
TEST_F(UnreadSinkTest, ACountAskedBeforeTheOneShownChangesNothing) {
    RequestManager::shareWithMessagesManager()->setUid("key-4");
    for (bool olderLast : {true, false}) {
        SCOPED_TRACE(olderLast ? "older last" : "older first");
        unread_->cleanUnReadMessage();
        server().setNextReply("/ashx/sys/sys_message.ashx", "message",
                              {200, R"({"code":200,"data":{"chat":18}})"});
        server().setNextReply("/ashx/sys/sys_message.ashx", "message",
                              {200, R"({"code":200,"data":{"chat":11}})"});
        const size_t held = server().heldCount();
        server().holdReplies(true);
        unread_->getUnReadCount();
        ASSERT_TRUE(server().waitForHeld(held + 1));
        unread_->getUnReadCountAfterChange();
        ASSERT_TRUE(server().waitForHeld(held + 2));
        server().release(olderLast ? held + 1 : held);
        ASSERT_TRUE(runUntil([&] { return unread_->unReadMessageCount() != 0; }));
        server().holdReplies(false);
        settleRequests();
        EXPECT_EQ(unread_->unReadMessageCount(), 11);
        EXPECT_EQ(unread_->chatUnReadMessages(), 11);
    }
}

// The same account signed in again (a new login) while the ended login's count read is out: that
// read's answer is dropped with its login, so the new login's visit reads for itself and its count
// shows. Reads are kept to one at a time per login, not per account.
TEST_F(UnreadSinkTest, AVisitOfTheSameAccountSignedInAgainReadsWhileTheEndedLoginsReadIsOut) {
    auto& manager = *RequestManager::shareWithMessagesManager();
    manager.setUID(std::string("10001"));
    manager.setUid(std::string("key-a"));
    manager.saveUid();
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"tz":"4"}})");
    server().clearRequests();
    const size_t held = server().heldCount();
    server().holdReplies(true);
    unread_->getUnReadCount();
    ASSERT_TRUE(server().waitForHeld(held + 1));

    manager.setUid(std::string("key-a2"));
    manager.saveUid();
    unread_->getUnReadCount();
    server().holdReplies(false);
    settleRequests();
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_message.ashx", "message").size(), 2u);
    EXPECT_EQ(unread_->unReadMessageCount(), 4);
}
