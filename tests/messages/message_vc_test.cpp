// The messages screen against the sample server over real HTTP, on a real store file: the five
// lists, loading and paging, the unread counts, opening and deleting rows.

#include "messages/message_vc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "messages/messages_scenes.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

using namespace platform;
using platform::testing::Query;
using ::testing::ElementsAre;

namespace {

// Drives the messages screen through its own controls against the sample server and a stored
// context. Fixture helpers put rows, a sign-in and network state in place, show the screen, switch
// among its five lists and wait for replies. The tests then compare four things that must agree:
// the stored rows, the requests the server recorded, the shared unread counters, and the dots and
// icon badge. Replies are held where the order of an answer and a user action matters. A second
// fixture changes the account while the screen is alive and checks that nothing of the first
// account remains.
constexpr const char* kKey = "5b1d0c77e2";

// A test seeds rows and picks a network state or sign-in first, then calls show(), because loading
// the screen already acts on them: it may ask the server for chats or delete the stored messages.
// Lists are numbered 0 chats, 1 notices, 2 invitations, 3 likes and 4 concerns, and helpers taking
// k use that number.
class MessageVCTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        registerMessagesScenes();
        showTheIconBadge();
    }
    void TearDown() override {
        // Both overrides sit on shared objects that outlive the fixture, so a test that went
        // offline would otherwise leave the next one offline too.
        HttpClient::shared().setOffline(false);
        Reachability::shared().clearForcedStatus();
        AppScreenTest::TearDown();
    }

    // Sets two separate identities: the uid goes out as the "key" parameter of requests, while the
    // user ID goes out as "userId" when a chat is marked read. Must run before show() for the
    // first load to be a signed-in one.
    void signIn() {
        manager().setUid(std::string(kKey));
        User::shareUserInfo()->setUserID(std::string("10086"));
    }
    // Forces the reported network status and leaves the HTTP client itself working. A test that
    // needs a request to fail in transit also calls HttpClient's setOffline.
    void goOffline() { Reachability::shared().forceStatus(Reachability::Status::NotReachable); }

    // Returns without waiting for the first load, so online tests call settle() before looking at
    // rows. The screen sits in a navigation controller because opening a row pushes onto it.
    std::shared_ptr<MessageVC> show() {
        vc_ = ViewControllerBase::create<MessageVC>();
        nav_ = ViewControllerBase::create<NavigationController>(vc_);
        launch(nav_);
        return vc_;
    }

    void note(const std::string& kind, const std::string& person, const std::string& time,
              const std::string& unread = "0", const std::string& id = "") {
        // The row is inserted but not saved; the caller saves once after its last insert. With no
        // id given, otherKey1 repeats the person, so note("zan", "9", ...) has "9" in both.
        auto row = context_->insertNewObject<NoteMessageModel>();
        row->setMessageType(kind);
        row->setPersonID(person);
        row->setMessageTime(time);
        row->setUnReadMessages(unread);
        row->setName("用户" + person);
        row->setOtherKey1(id.empty() ? person : id);
    }
    void notice(const std::string& kind, const std::string& id, const std::string& time) {
        auto row = context_->insertNewObject<NotifyMessageModel>();
        row->setMessageType(kind);
        row->setOtherKey1(id);
        row->setTime(time);
    }
    // Rows go in out of time order so that an unsorted list would fail: chat 7 (10 May) is
    // inserted before chat 8 (12 May), yet 8 must be shown first. The notices inserted as 601,
    // 602, 603 must read 602, 601, 603. The ASSERT leaves just this helper when it fails, not the
    // calling test.
    void seedEveryKind() {
        note("chat", "7", "2016-05-10 08:00:00");
        note("chat", "8", "2016-05-12 08:00:00");
        note("zan", "9", "2016-05-11 08:00:00");
        note("zan", "10", "2016-05-12 09:00:00");
        note("concern", "11", "2016-05-09 08:00:00");
        notice("note", "601", "2016-05-11 10:00:00");
        notice("invite", "602", "2016-05-12 10:00:00");
        notice("note", "603", "2016-05-10 10:00:00");
        ASSERT_TRUE(context_->save());
    }

    // The values of `key` of list k's rows, in the table's order.
    std::vector<std::string> column(size_t k, const std::string& key) {
        // A list that has not been brought forward has no fetch controller and gives an empty
        // vector, the same as a list without rows. A missing value becomes "-", so the result
        // keeps one entry per row and positions still match the table.
        std::vector<std::string> out;
        auto frc = vc_->fetchedResultsControllerAt(k);
        if (!frc) return out;
        for (const auto& o : frc->fetchedObjects()) out.push_back(o->valueForKey(key).value_or("-"));
        return out;
    }
    size_t rows(size_t k) { return vc_->tableAt(k)->numberOfRowsInSection(0); }
    // Two tag ranges run parallel to the list numbers: dots are 50 to 54 and the buttons used by
    // switchTo are 10 to 14. For the likes, list 3, that is dot 53 and button 13.
    std::shared_ptr<View> dot(size_t k) { return vc_->view()->viewWithTag(50 + static_cast<int>(k)); }
    std::shared_ptr<RefreshHeader> header(size_t k) { return refreshHeader(*vc_->tableAt(k)); }
    std::shared_ptr<RefreshFooter> footer(size_t k) { return refreshFooter(*vc_->tableAt(k)); }
    VKUnreadMessagesManager& unread() { return *VKUnreadMessagesManager::shareUnreadMessageManager(); }
    int64_t unreadTotal() { return unread().unReadMessageCount(); }

    // Until no list is refreshing and every request has been answered (the unread counts too).
    void settle() {
        // The spinners alone are not enough, since the unread counts are fetched without one; the
        // requests alone are not enough either, since a refresh may still be finishing. A missing
        // footer counts as idle.
        waitUntil([&] {
            for (size_t k = 0; k < 5; ++k)
                if (header(k)->isRefreshing() || (footer(k) && footer(k)->isRefreshing())) return false;
            return allRequestsAnswered();
        });
        // Runs work queued by the last reply, so that rows, dots and toasts are up to date when
        // the caller checks them.
        ui().runUntilIdle();
    }
    // Brings list k forward with its button, as a user does, and lets the switch finish.
    void switchTo(size_t k) {
        // Half a second is also the delay after which a switch starts its refresh, so on return
        // that refresh has begun but has not been answered. Callers that need its rows call
        // settle() next.
        ui().tap(Query::tag(10 + static_cast<int>(k)));
        ui().advance(0.5);
    }
    std::vector<sampleserver::RecordedRequest> requestsTo(const std::string& path,
                                                          const std::string& action) {
        return server().requestsTo(path, action);
    }
    std::string errorToast() {
        // Joins the title and detail texts so a check need not know which of the two holds the
        // message. An empty string means no overlay is on the view.
        auto overlay = ProgressOverlay::overlayFor(vc_->view());
        return overlay ? overlay->labelText() + overlay->detailsLabelText() : "";
    }

    std::shared_ptr<MessageVC> vc_;
    std::shared_ptr<NavigationController> nav_;
};

TEST_F(MessageVCTest, OfflineEachListShowsItsStoredRowsWithItsFilterNewestFirstAndTheToast) {
    seedEveryKind();
    goOffline();
    show();
    EXPECT_EQ(errorToast(), "网络异常！");
    EXPECT_THAT(column(0, "personID"), ElementsAre("8", "7"));
    EXPECT_EQ(rows(0), 2u);
    EXPECT_FALSE(header(0)->isRefreshing());
    // Has to be checked before the first switch to list 3, because bringing a list forward creates
    // its fetch controller and would make this fail.
    EXPECT_FALSE(vc_->fetchedResultsControllerAt(3)) << "a list never brought forward has no fetch";
    EXPECT_EQ(rows(3), 0u);

    switchTo(1);
    // No page of them landed in this run: a pull asks their page 1, from the top.
    EXPECT_EQ(vc_->noteLastNotityID(), "0");
    EXPECT_EQ(vc_->secondIndex(), 0);
    switchTo(2);
    EXPECT_EQ(vc_->notiLastNotityID(), "0");
    switchTo(3);
    switchTo(4);
    EXPECT_THAT(column(1, "otherKey1"), ElementsAre("602", "601", "603"))
        << "every notice, invitations included";
    EXPECT_THAT(column(2, "otherKey1"), ElementsAre("602"));
    EXPECT_THAT(column(3, "personID"), ElementsAre("10", "9"));
    EXPECT_THAT(column(4, "personID"), ElementsAre("11"));
    EXPECT_EQ(rows(1), 3u);
    // Five lists were opened without one request: while offline the rows come from the store
    // alone.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(MessageVCTest, OnlineAndSignedOutEveryStoredMessageIsDeletedAndTheDotsHide) {
    seedEveryKind();
    show();
    // The dots are switched on by hand first, so that finding them hidden afterwards shows that
    // the screen hid them and not that they started hidden.
    for (size_t k = 0; k < 5; ++k) dot(k)->setHidden(false);
    vc_->viewWillAppear(false);
    ui().runUntilIdle();
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_TRUE(dot(k)->isHidden()) << k;
        EXPECT_EQ(rows(k), 0u) << k;
    }
    // Zero rows in a table prove little for lists 1 to 4, which were not brought forward and have
    // no fetch. Asking the store directly shows that the rows themselves were deleted.
    EXPECT_TRUE(context_->executeFetchRequest(FetchRequest(NoteMessageModel::kEntityName))->empty());
    EXPECT_TRUE(context_->executeFetchRequest(FetchRequest(NotifyMessageModel::kEntityName))->empty());
}

TEST_F(MessageVCTest, TheFirstListLoadsTheChatsOfTheServerWhenTheScreenLoads) {
    useBundledData();
    signIn();
    show();
    settle();
    const auto chats = requestsTo("ashx/sys/sys_chat.ashx", "listuser");
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].param("pagIndex"), "1");
    EXPECT_EQ(chats[0].param("key"), kKey);
    EXPECT_THAT(column(0, "name"), ElementsAre("植保站王工", "赵记农资"));
    // The flag reads true once a list has been loaded and false while it has yet to be asked for.
    // Here the chats have landed and the likes have not been opened.
    EXPECT_TRUE(unread().firstTableCanReloadNew());
    EXPECT_FALSE(unread().fouthTableCanReloadNew());
}

TEST_F(MessageVCTest, TappingALikesMovesTheLineAndHalfASecondLaterRefreshesTheListWhoseFlagIsNo) {
    useBundledData();
    signIn();
    show();
    settle();
    auto likes = ui().find<Button>(Query::tag(13));
    ui().tap(likes);
    EXPECT_TRUE(likes->isSelected());
    EXPECT_FALSE(ui().find<Button>(Query::tag(10))->isSelected());
    EXPECT_DOUBLE_EQ(vc_->lineView()->center().x, likes->center().x);
    // The button and the line change in the same moment as the tap, while the request waits. The
    // checks at 0.49 s and then 0.50 s pin the delay from both sides.
    EXPECT_TRUE(requestsTo("ashx/sys/sys_zan2cai.ashx", "list").empty());
    ui().advance(0.49);
    EXPECT_FALSE(header(3)->isRefreshing());
    ui().advance(0.01);
    settle();
    ASSERT_EQ(requestsTo("ashx/sys/sys_zan2cai.ashx", "list").size(), 1u);
    EXPECT_EQ(rows(3), 3u);
    EXPECT_TRUE(unread().fouthTableCanReloadNew());

    // Its flag is YES now: coming back without a dot does not ask again.
    switchTo(0);
    switchTo(3);
    settle();
    // Still one request in total, the one from the first visit: the raised flag together with a
    // hidden dot stops the second visit from asking again.
    EXPECT_EQ(requestsTo("ashx/sys/sys_zan2cai.ashx", "list").size(), 1u);
}

TEST_F(MessageVCTest, ANewLoginRefreshesTheListOnScreen) {
    useBundledData();
    signIn();
    show();
    settle();
    // Drops the request made when the screen loaded, so the count of one below belongs to the
    // notification.
    server().clearRequests();
    NotificationCenter::defaultCenter().post(notification::kRequestMainVCRefreshData);
    ui().runUntilIdle();
    settle();
    EXPECT_EQ(requestsTo("ashx/sys/sys_chat.ashx", "listuser").size(), 1u);
}

TEST_F(MessageVCTest, TheQuestionNotificationsReachTheTabUnderAPushedScreenAndNotOnceItIsGone) {
    auto answers = ViewControllerBase::create();
    // The scene hands out this one controller instead of a new one per call, so the test can later
    // compare the top of the stack with it by identity.
    Storyboard::registerScene("Emergency", "answers", [answers] { return answers; });
    goOffline();
    show();
    auto cover = ViewControllerBase::create();
    nav_->pushViewController(cover, false);
    ui().runUntilIdle();
    ASSERT_EQ(nav_->topViewController(), cover);

    NotificationCenter::defaultCenter().post(notification::kInputAnAlert);
    auto alert = std::dynamic_pointer_cast<AlertController>(vc_->presentedViewController());
    ASSERT_TRUE(alert) << "the tab shows the alert while another screen covers it";
    EXPECT_TRUE(alert->actionWithTitle("所选问题已删除！"));
    // The alert is closed before the next notification, so that the push is tested from a screen
    // with nothing presented on it.
    alert->actionWithTitle("取消")->press();
    ui().runUntilIdle();

    NotificationCenter::defaultCenter().post(notification::kJumpToQuestionInfo);
    ui().runUntilIdle();
    EXPECT_EQ(nav_->topViewController(), answers);

    // Once the tab is gone the notifications find no screen to act in.
    std::weak_ptr<MessageVC> gone = vc_;
    // The fixture's own pointers keep the screen alive, so both are dropped and another root is
    // launched. The weak pointer must then be expired; if the screen were still alive, the posts
    // that follow would reach it and say nothing about a screen that is gone.
    vc_.reset();
    nav_.reset();
    launch(ViewControllerBase::create());
    ASSERT_TRUE(gone.expired());
    // No expectation follows these posts: the test passes if they are delivered without touching
    // the destroyed screen.
    NotificationCenter::defaultCenter().post(notification::kInputAnAlert);
    NotificationCenter::defaultCenter().post(notification::kJumpToQuestionInfo);
    NotificationCenter::defaultCenter().post(notification::kRequestMainVCRefreshData);
    ui().runUntilIdle();
}

std::string noticesPage(int first, int count) {
    std::string out = R"({"code":200,"datas":[)";
    for (int i = 0; i < count; ++i) {
        // Ids run downwards from first, so noticesPage(120, 20) holds 120 to 101 and a next page
        // must start at 100 to avoid a repeat. The day is id % 28 + 1, padded to two digits: 120
        // gives 09 and 111 gives 28. Dates therefore stay valid but do not follow the order of the
        // ids.
        const int id = first - i;
        out +=
            (i ? "," : "") + std::string(R"({"ID":)") + std::to_string(id) +
            R"(,"type":"1","ContentID":"pages/topic.html?ID=1&CropID=2","ReceiveDate":"2016-05-)" +
            (id % 28 + 1 < 10 ? "0" : "") + std::to_string(id % 28 + 1) +
            R"(T10:00:00","contents":"问题","ReplyContent":"回答","path":"","UserID":5,"NickName":"王工","HeadImage":"h.png","Identities":2,"Province":"山东省","City":"寿光市"})";
    }
    return out + "]}";
}

TEST_F(MessageVCTest, NoticesPageByTheOldestIdAndAPageOfNineteenEndsPaging) {
    signIn();
    writeDataFile("ashx/sys/sys_message.ashx/list.json", noticesPage(120, 20));
    // Nineteen is one short of a full page of 20, which is what tells the screen that no further
    // page exists. Ids 100 to 82 share none with page 1, so the total must be 20 + 19 = 39.
    writeDataFile("ashx/sys/sys_message.ashx/list@pagIndex=2.json", noticesPage(100, 19));
    show();
    settle();
    switchTo(1);
    settle();
    auto pages = requestsTo("ashx/sys/sys_message.ashx", "list");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].param("ID"), "0");
    EXPECT_EQ(pages[0].param("pagIndex"), "1");
    EXPECT_EQ(rows(1), 20u);
    EXPECT_TRUE(unread().secondTbleCanReloadMore());
    // Read before the footer is pulled, because loading the next page can move it. Page 2 must be
    // asked with this value as its ID, where page 1 was asked with "0".
    const std::string oldest = vc_->noteLastNotityID();

    footer(1)->beginRefreshing();
    vc_->loadMoreTableViewData();  // a second pull while the page loads is ignored
    settle();
    pages = requestsTo("ashx/sys/sys_message.ashx", "list");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].param("ID"), oldest);
    EXPECT_EQ(pages[1].param("pagIndex"), "2");
    EXPECT_EQ(rows(1), 39u);
    EXPECT_EQ(vc_->secondIndex(), 2);
    EXPECT_FALSE(unread().secondTbleCanReloadMore());

    footer(1)->beginRefreshing();
    // Just runs the queued work instead of settling: with the "more" flag off, the footer has to
    // stop without any reply to wait for.
    ui().runUntilIdle();
    EXPECT_FALSE(footer(1)->isRefreshing()) << "no more pages: the footer stops at once";
    EXPECT_EQ(requestsTo("ashx/sys/sys_message.ashx", "list").size(), 2u);
}

// A notice pushed while page 1 is shown is on no page the user has seen: loading an older page
// leaves its count, its dot and its share of the 消息 badge; the refresh that shows the newest
// notices clears them.
TEST_F(MessageVCTest, AnOlderNoticesPageLeavesTheUnreadMarkOfANewerNoticeAndARefreshClearsIt) {
    signIn();
    writeDataFile("ashx/sys/sys_message.ashx/list.json", noticesPage(120, 20));
    writeDataFile("ashx/sys/sys_message.ashx/list@pagIndex=2.json", noticesPage(100, 20));
    show();
    settle();
    switchTo(1);
    settle();
    ASSERT_EQ(rows(1), 20u);

    // The push of a new notice.
    unread().setNoteUnReadMessages(unread().noteUnReadMessages() + 1);
    // A push raises the list's own count, the total and the dot together. All three are set here
    // because the clearing refresh is expected to undo all three.
    unread().setUnReadMessageCount(unread().unReadMessageCount() + 1);
    dot(1)->setHidden(false);

    footer(1)->beginRefreshing();
    settle();
    ASSERT_EQ(rows(1), 40u);
    EXPECT_EQ(unread().noteUnReadMessages(), 1);
    EXPECT_EQ(unread().unReadMessageCount(), 1);
    EXPECT_FALSE(dot(1)->isHidden());

    // A refresh asks for page 1, where the newest notices are, so this load may clear the marks
    // that the older page had to leave alone.
    header(1)->beginRefreshing();
    settle();
    EXPECT_EQ(unread().noteUnReadMessages(), 0);
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    EXPECT_TRUE(dot(1)->isHidden());
}

// A refresh of page 1 that went before a push shows rows older than the pushed one: it clears the
// marks held when it was asked, and the push that came while it was out stays unread, in each list
// whose page 1 clears its mark.
TEST_F(MessageVCTest, APageOneAskedBeforeAPushLeavesThatPushUnread) {
    // Pointers to the setter and getter let one loop body run the same scenario on four different
    // counters. Chats are left out: their count falls when a chat is opened, not when the list
    // loads.
    struct Case {
        size_t list;
        void (VKUnreadMessagesManager::*set)(int64_t);
        int64_t (VKUnreadMessagesManager::*get)() const;
    };
    const Case cases[] = {
        {1, &VKUnreadMessagesManager::setNoteUnReadMessages, &VKUnreadMessagesManager::noteUnReadMessages},
        {2, &VKUnreadMessagesManager::setInviteUnReadMessages,
         &VKUnreadMessagesManager::inviteUnReadMessages},
        {3, &VKUnreadMessagesManager::setZanUnReadMessages, &VKUnreadMessagesManager::zanUnReadMessages},
        {4, &VKUnreadMessagesManager::setConcernUnReadMessages,
         &VKUnreadMessagesManager::concernUnReadMessages},
    };
    useBundledData();
    signIn();
    show();
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        switchTo(c.list);
        settle();
        (unread().*c.set)(0);
        // The list's count and the total both start from zero, so the expected numbers below come
        // from the two pushes alone, whatever the bundled data or the previous case left.
        unread().setUnReadMessageCount(0);
        auto push = [&] {
            (unread().*c.set)((unread().*c.get)() + 1);
            unread().setUnReadMessageCount(unread().unReadMessageCount() + 1);
            dot(c.list)->setHidden(false);
        };
        push();  // before the refresh: its page 1 shows it
        server().holdReplies(true);
        // The number already held is taken as a base, and the wait runs until one more has
        // arrived. The second push must come after the refresh has reached the server; sooner, it
        // would count as a mark the refresh may clear.
        const size_t held = server().heldCount();
        header(c.list)->beginRefreshing();
        waitUntil([&] { return server().heldCount() >= held + 1; });
        push();  // while page 1 is out
        server().holdReplies(false);
        server().releaseAll();
        settle();
        // The refresh went out with a count of 1 and the second push made it 2. Its reply takes
        // off the 1 it was asked with, 2 - 1 = 1, instead of setting the count to zero. The total
        // and the icon follow the same sum.
        EXPECT_EQ((unread().*c.get)(), 1);
        EXPECT_EQ(unread().unReadMessageCount(), 1);
        EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
        EXPECT_FALSE(dot(c.list)->isHidden());

        header(c.list)->beginRefreshing();
        settle();
        EXPECT_EQ((unread().*c.get)(), 0);
        EXPECT_EQ(unread().unReadMessageCount(), 0);
        EXPECT_TRUE(dot(c.list)->isHidden());
    }
}

// A page of `count` chat partners with the ids first, first + 1, ..., each with `unread` messages
// not read.
std::string chatsPage(int first, int count, int unread = 0) {
    // The rows sit under datas.ds here, while the notices have a plain array in datas. Ids rise
    // from first, and "idd" and "ID" never coincide: partner 21 has idd 21 and ID 3021. Days
    // follow the same id % 28 + 1 rule, so partner 28 falls on the 1st.
    std::string out = R"({"code":200,"datas":{"ds":[)";
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        out += (i ? "," : "") + std::string(R"({"idd":)") + std::to_string(id) + R"(,"ID":)" +
               std::to_string(3000 + id) + R"(,"NickName":"伙伴)" + std::to_string(id) +
               R"(","HeadImage":"h.png","time":"2016-05-)" + (id % 28 + 1 < 10 ? "0" : "") +
               std::to_string(id % 28 + 1) + R"(T10:00:00","message":"你好","UnReadMSG":)" +
               std::to_string(unread) + "}";
    }
    return out + "]}}";
}

TEST_F(MessageVCTest, AFullPageOfChatPartnersLetsTheChatListLoadTheNextSoEveryPartnerCanBeReached) {
    signIn();
    writeDataFile("ashx/sys/sys_chat.ashx/listuser.json", chatsPage(1, 20));
    // One partner on page 2 both ends the paging and stands out: it has 3 unread messages while
    // the 20 on page 1 have none, so its row can be found later by that count.
    writeDataFile("ashx/sys/sys_chat.ashx/listuser@pagIndex=2.json", chatsPage(21, 1, 3));
    show();
    settle();
    EXPECT_EQ(rows(0), 20u);
    EXPECT_TRUE(unread().firstTableCanReloadMore());
    ASSERT_TRUE(footer(0)) << "the chat list pulls up like the others";

    footer(0)->beginRefreshing();
    settle();
    auto pages = requestsTo("ashx/sys/sys_chat.ashx", "listuser");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].param("pagIndex"), "2");
    EXPECT_EQ(pages[1].param("pagSize"), "20");
    EXPECT_EQ(rows(0), 21u);
    EXPECT_EQ(vc_->firstIndex(), 2);
    EXPECT_FALSE(unread().firstTableCanReloadMore());
    // The 21st partner's row carries its unread messages.
    const auto unreadCounts = column(0, "unReadMessages");
    EXPECT_EQ(std::count(unreadCounts.begin(), unreadCounts.end(), "3"), 1);

    // A page of one was the last: pulling again asks nothing.
    footer(0)->beginRefreshing();
    ui().runUntilIdle();
    EXPECT_FALSE(footer(0)->isRefreshing());
    EXPECT_EQ(requestsTo("ashx/sys/sys_chat.ashx", "listuser").size(), 2u);

    // A refresh starts again from page 1.
    header(0)->beginRefreshing();
    settle();
    pages = requestsTo("ashx/sys/sys_chat.ashx", "listuser");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].param("pagIndex"), "1");
    // Partner 21 leaves the list again, since a refresh replaces the rows with page 1 instead of
    // adding to them.
    EXPECT_EQ(rows(0), 20u);
}

// Pages 1-2 of 私信 shown; page 3 is out when a pull to refresh goes out too. Page 3 comes back
// replaced while the refresh is still out, and the user pulls past the end again. Once the refresh
// has landed the list shows its page 1 alone, and the next pull asks page 2: page 2's partners are
// listed again, none twice, and none is lost under page 3's.
TEST_F(MessageVCTest, AChatPageReplacedWhileARefreshIsOutLeavesTheNextPullToAskThePageAfterTheRowsShown) {
    signIn();
    writeDataFile("ashx/sys/sys_chat.ashx/listuser.json", chatsPage(1, 20));
    writeDataFile("ashx/sys/sys_chat.ashx/listuser@pagIndex=2.json", chatsPage(21, 20, 3));
    writeDataFile("ashx/sys/sys_chat.ashx/listuser@pagIndex=3.json", chatsPage(41, 5));
    show();
    settle();
    footer(0)->beginRefreshing();
    settle();
    ASSERT_EQ(rows(0), 40u);

    server().holdReplies(true);
    // Besides being the base for the waits, this number serves as an index: the next reply held is
    // number held, which is page 3, and the one after it, held + 1, is the refresh.
    const size_t held = server().heldCount();
    footer(0)->beginRefreshing();  // page 3
    waitUntil([&] { return server().heldCount() >= held + 1; });
    header(0)->beginRefreshing();  // page 1
    waitUntil([&] { return server().heldCount() >= held + 2; });
    // Taken once both requests have reached the server, so a drop below it means the page 3 reply
    // was handled. The list's spinner could not show this, as the refresh is still out.
    const size_t out = manager().requestsInFlight();
    server().release(held);  // page 3: its load was replaced
    waitUntil([&] { return manager().requestsInFlight() < out; });
    ui().runUntilIdle();
    // This pull must not move the page number forward. If it did, the page asked after the refresh
    // would be 3 or later, and partners 21 to 40 would be skipped.
    footer(0)->beginRefreshing();  // a pull past the end while the refresh is still out
    ui().runUntilIdle();
    server().holdReplies(false);
    settle();
    EXPECT_EQ(rows(0), 20u) << "the refresh's page 1 alone";
    EXPECT_EQ(vc_->firstIndex(), 1);

    server().clearRequests();
    footer(0)->beginRefreshing();
    settle();
    const auto pages = requestsTo("ashx/sys/sys_chat.ashx", "listuser");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].param("pagIndex"), "2");
    // Page 1 gives partners 1 to 20 and page 2 gives 21 to 40. Forty rows alone could hide a
    // repeat, so the ids are also counted as a set, and the 20 rows with unread count "3" prove
    // that the second half is page 2, not page 3.
    EXPECT_EQ(rows(0), 40u);
    const auto partners = column(0, "personID");
    EXPECT_EQ(std::set<std::string>(partners.begin(), partners.end()).size(), 40u) << "none twice";
    const auto unreadCounts = column(0, "unReadMessages");
    EXPECT_EQ(std::count(unreadCounts.begin(), unreadCounts.end(), "3"), 20) << "page 2's partners";
}

TEST_F(MessageVCTest, AFailedLoadMoreKeepsThePageNumberAndStopsTheFooter) {
    signIn();
    writeDataFile("ashx/sys/sys_message.ashx/list.json", noticesPage(120, 20));
    show();
    settle();
    switchTo(1);
    settle();
    // Replaces the next reply alone, and is set after page 1 has landed so that the failure hits
    // the load of page 2. The page number then stays at 1, which leaves page 2 as the one to ask
    // next.
    server().setNextReply("ashx/sys/sys_message.ashx", "list", sampleserver::Reply{500, "down"});
    footer(1)->beginRefreshing();
    settle();
    EXPECT_EQ(vc_->secondIndex(), 1);
    EXPECT_FALSE(footer(1)->isRefreshing());
    EXPECT_EQ(errorToast(), "网络失去连接");
    EXPECT_EQ(rows(1), 20u);
}

TEST_F(MessageVCTest, ARefreshThatIsNoPageKeepsTheRowsTheDotAndTheBadgesAndSaysSo) {
    signIn();
    note("zan", "9", "2016-05-11 08:00:00");
    note("zan", "10", "2016-05-12 09:00:00");
    ASSERT_TRUE(context_->save());
    // The likes were shown (offline, from the store) before the network came back.
    goOffline();
    // The list has to be opened once while offline: that gives it rows from the store without
    // loading it from the server, so it still wants a refresh on the later visits.
    show();
    switchTo(3);
    ASSERT_EQ(rows(3), 2u);
    switchTo(0);
    Reachability::shared().clearForcedStatus();
    Reachability::shared().forceStatus(Reachability::Status::Reachable);
    // A refusal is said with the server's reason; no readable page as no reply.
    const struct {
        const char* body;
        const char* said;
    } cases[] = {
        {R"({"code":"500","message":"系统繁忙"})", "系统繁忙"},
        {R"({"code":"403"})", "加载失败"},
        {"<html>维护中</html>", "网络失去连接"},
        {R"({"code":200,"datas":{"list":[]}})", "网络失去连接"},
    };
    // Each reply has HTTP status 200, so the failure must be read from the body: a code with a
    // message, a code without one, text that is no JSON, and JSON whose datas is not an array. The
    // first two are refusals and the last two count as no reply.
    for (const auto& [body, said] : cases) {
        unread().setUnReadMessageCount(3);
        unread().setZanUnReadMessages(2);
        Application::shared().setApplicationIconBadgeNumber(3);
        dot(3)->setHidden(false);
        // Set before the switch, because the switch itself starts the refresh that takes this
        // reply.
        server().setNextReply("ashx/sys/sys_zan2cai.ashx", "list", sampleserver::Reply{200, body});
        switchTo(3);
        settle();
        EXPECT_EQ(rows(3), 2u) << body;
        EXPECT_FALSE(dot(3)->isHidden()) << body;
        EXPECT_EQ(unread().unReadMessageCount(), 3) << body;
        EXPECT_EQ(unread().zanUnReadMessages(), 2) << body;
        EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 3) << body;
        EXPECT_EQ(errorToast(), said) << body;
        // Leaves the likes so that the next case's switch is a real one and asks again; settling
        // keeps the chats' own requests out of that case.
        switchTo(0);
        settle();
    }
}

TEST_F(MessageVCTest, LoadingLikesTakesTheirCountOffTheTotalAndTheIconButNeverBelowZero) {
    useBundledData();
    signIn();
    show();
    settle();
    // The likes' count is larger than both the total and the icon, so plain subtraction would give
    // 3 - 5 = -2 and 4 - 5 = -1. Both must stop at 0.
    unread().setUnReadMessageCount(3);
    unread().setZanUnReadMessages(5);
    Application::shared().setApplicationIconBadgeNumber(4);
    dot(3)->setHidden(false);
    switchTo(3);
    settle();
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    EXPECT_EQ(unread().zanUnReadMessages(), 0);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(dot(3)->isHidden());
}

TEST_F(MessageVCTest, OpeningAChatPushesItsPageAtOnceAndOnStatus200LowersTheCounts) {
    useBundledData();
    signIn();
    note("chat", "a&b", "2016-05-12 08:00:00", "3");
    ASSERT_TRUE(context_->save());
    // The screen is shown offline so that the seeded chat stays as its row; the network comes back
    // just before the chat is opened. The counters are set after show() so that loading cannot
    // change them.
    goOffline();
    show();
    Reachability::shared().clearForcedStatus();
    Reachability::shared().forceStatus(Reachability::Status::Reachable);
    unread().setChatUnReadMessages(3);
    unread().setUnReadMessageCount(5);
    Application::shared().setApplicationIconBadgeNumber(5);
    // With the reply held, the test can see the state between the push of the page and the
    // server's agreement: the page is already on top while the count is still 3.
    server().holdReplies(true);
    ui().selectRow(vc_->firstTableView(), indexPathForRow(0, 0));
    auto page = std::dynamic_pointer_cast<JumpViewController>(nav_->topViewController());
    ASSERT_TRUE(page);
    // The id holds an ampersand on purpose. It must be escaped in the page address, or the query
    // would end at "a", while the recorded request parameter reads as "a&b" again.
    EXPECT_EQ(page->htmlAddress(), baseUrl() + "/v1/pages/user/chat-room.html?userId=a%26b");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    ASSERT_TRUE(server().waitForHeld(1));
    EXPECT_EQ(unread().chatUnReadMessages(), 3) << "nothing changes before the server agrees";
    server().releaseAll();
    waitUntil([&] { return unread().chatUnReadMessages() == 0; });
    const auto marks = requestsTo("ashx/sys/sys_message.ashx", "delhasread");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].param("targetId"), "a&b");
    EXPECT_EQ(marks[0].param("userId"), "10086");
    // Just this chat's 3 messages come off: 5 - 3 = 2, for the total and the icon alike.
    EXPECT_EQ(unread().unReadMessageCount(), 2);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 2);
    EXPECT_THAT(column(0, "unReadMessages"), ElementsAre("0"));
}

TEST_F(MessageVCTest, ASwipeDeleteOfALikeSendsTheDeleteAndRemovesTheRowAtOnce) {
    useBundledData();
    signIn();
    show();
    settle();
    switchTo(3);
    settle();
    ASSERT_EQ(rows(3), 3u);
    // Read before the delete, since the row is gone from the table by the time the request is
    // compared with it.
    const std::string id = column(3, "otherKey1")[0];
    server().holdReplies(true);
    auto table = vc_->fourthTableView();
    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(indexPathForRow(0, 0)));
    ASSERT_TRUE(table->pressEditAction("删除"));
    EXPECT_EQ(rows(3), 2u) << "without waiting for the server";
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(vc_->navigationItem()->rightBarButtonItem()->title(), "管理");
    ASSERT_TRUE(server().waitForHeld(1));
    server().releaseAll();
    const auto deletes = requestsTo("ashx/sys/sys_zan2cai.ashx", "delete");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].param("ID"), id);
    EXPECT_EQ(deletes[0].param("key"), kKey);
}

TEST_F(MessageVCTest, ADeleteTheServerRefusesOrNeverGetsIsSaidAndTheRowComesBack) {
    useBundledData();
    signIn();
    show();
    settle();
    const struct {
        size_t list;
        const char* path;
        const char* action;
        std::optional<sampleserver::Reply> reply;  // none: offline
        const char* said;
    } cases[] = {
        {0, "ashx/sys/sys_Chater.ashx", "delete",
         sampleserver::Reply{200, R"({"code":"500","message":"会话删除失败"})"}, "会话删除失败"},
        {1, "ashx/sys/sys_message.ashx", "delete", std::nullopt, "网络异常！"},
        {3, "ashx/sys/sys_zan2cai.ashx", "delete", sampleserver::Reply{500, ""}, "网络失去连接"},
        {4, "ashx/sys/sys_concern.ashx", "del", sampleserver::Reply{200, R"({"code":"-1"})"}, "删除失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        switchTo(c.list);
        settle();
        const std::vector<std::string> persons = column(c.list, "personID");
        const std::vector<std::string> ids = column(c.list, "otherKey1");
        // Only chats keep an unread count.
        const auto unreadOf = [&] {
            // For the other lists both sides of the later comparison are empty, so it always holds
            // there and tests something for the chats alone.
            return c.list == 0 ? column(0, "unReadMessages") : std::vector<std::string>{};
        };
        // This local hides the fixture's unread() for the rest of the loop body, which is why the
        // total is read through unreadTotal().
        const std::vector<std::string> unread = unreadOf();
        ASSERT_FALSE(ids.empty());
        const int64_t total = unreadTotal();
        if (c.reply) {
            server().setReply(c.path, c.action, *c.reply);
        } else {
            // Both switches are needed for a true offline case: the client refuses to send, and
            // the reported status agrees with it. They are turned back at the end of the loop so
            // that the next case can load its list.
            HttpClient::shared().setOffline(true);
            goOffline();
        }
        auto table = vc_->tableAt(c.list);
        ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(indexPathForRow(0, 0)));
        ASSERT_TRUE(table->pressEditAction("删除"));
        EXPECT_EQ(rows(c.list), ids.size() - 1) << "the row goes at once";
        settle();
        EXPECT_EQ(errorToast(), c.said);
        // Compares the whole column and not just the number of rows, so a row that came back in
        // another position would fail.
        EXPECT_EQ(column(c.list, "otherKey1"), ids) << "the row is back in its place";
        EXPECT_EQ(column(c.list, "personID"), persons);
        EXPECT_EQ(unreadOf(), unread) << "with its unread count";
        EXPECT_EQ(rows(c.list), ids.size());
        EXPECT_EQ(unreadTotal(), total);
        EXPECT_TRUE(requestsTo("ashx/sys/sys_message.ashx", "delhasread").empty()) << "nothing marked read";
        HttpClient::shared().setOffline(false);
        Reachability::shared().clearForcedStatus();
        ui().advance(2);
    }
}

TEST_F(MessageVCTest, ARefusedDeleteOfAMessageStoredAgainMeanwhileKeepsItOnce) {
    useBundledData();
    signIn();
    show();
    settle();
    switchTo(3);
    settle();
    const std::vector<std::string> ids = column(3, "otherKey1");
    const std::vector<std::string> persons = column(3, "personID");
    const std::vector<std::string> times = column(3, "messageTime");
    ASSERT_FALSE(ids.empty());
    server().setReply("ashx/sys/sys_zan2cai.ashx", "delete", R"({"code":"500","message":"删除失败"})");
    // The refusal has to wait until the same message has been stored a second time; otherwise the
    // row would simply be put back and no duplicate could arise.
    server().holdReplies(true);
    const size_t held = server().heldCount();
    auto table = vc_->fourthTableView();
    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(indexPathForRow(0, 0)));
    ASSERT_TRUE(table->pressEditAction("删除"));
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // While the delete waits, a page 1 of the likes stores the message again.
    note("zan", persons[0], times[0], "0", ids[0]);
    ASSERT_TRUE(context_->save());
    server().holdReplies(false);
    settle();
    EXPECT_EQ(errorToast(), "删除失败");
    // Looks in the store by otherKey1 instead of counting table rows. Restoring the deleted row
    // must notice the copy inserted meanwhile, so one object is expected and not two.
    auto stored = context_->executeFetchRequest([&] {
        FetchRequest request(NoteMessageModel::kEntityName);
        request.predicate = Predicate::where(NoteMessageModel::Key::otherKey1, ids[0]);
        return request;
    }());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 1u) << "not stored twice";
}

TEST_F(MessageVCTest, ADeleteWhoseSaveFailsKeepsTheStoredRowInTheList) {
    note("zan", "9", "2016-05-11 08:00:00");
    note("zan", "10", "2016-05-12 09:00:00");
    ASSERT_TRUE(context_->save());
    goOffline();
    show();
    switchTo(3);
    ASSERT_EQ(rows(3), 2u);
    // Applies to the next save, so it comes after the seeded rows are saved and right before the
    // delete.
    context_->failNextSaveForTesting();
    // Calls the table's delegate method directly, which makes the delete and its save the one
    // thing that happens here.
    vc_->tableView_commitEditingStyle_forRowAtIndexPath(
        *vc_->fourthTableView(), TableViewCellEditingStyle::Delete, indexPathForRow(0, 0));
    ui().runUntilIdle();
    EXPECT_EQ(rows(3), 2u);
    EXPECT_THAT(column(3, "personID"), ElementsAre("10", "9"));
    // The list and the store are both checked, because a delete that was not saved could still
    // remove the row from the list and leave the two apart.
    EXPECT_EQ(context_->executeFetchRequest(FetchRequest(NoteMessageModel::kEntityName))->size(), 2u);
}

TEST_F(MessageVCTest, TheChatOfPersonOneOffersNoDelete) {
    // Person 1 has the newer message and is therefore row 0; person 2 at row 1 shows that the
    // refusal depends on the person and not on chats in general.
    note("chat", "1", "2016-05-12 08:00:00");
    note("chat", "2", "2016-05-11 08:00:00");
    ASSERT_TRUE(context_->save());
    goOffline();
    show();
    auto table = vc_->firstTableView();
    EXPECT_FALSE(vc_->tableView_canEditRowAtIndexPath(*table, indexPathForRow(0, 0)));
    EXPECT_TRUE(vc_->tableView_canEditRowAtIndexPath(*table, indexPathForRow(1, 0)));
    EXPECT_FALSE(table->showEditActionsForRowAtIndexPath(indexPathForRow(0, 0)));
}

TEST_F(MessageVCTest, TheEditItemTogglesTheListOnScreenAndSwitchingEndsIt) {
    goOffline();
    show();
    auto item = vc_->navigationItem()->rightBarButtonItem();
    ASSERT_EQ(item->title(), "管理");
    item->press();
    EXPECT_TRUE(vc_->firstTableView()->isEditing());
    EXPECT_EQ(item->title(), "确定");
    switchTo(2);
    // One press starts editing here because the switch ended the first list's editing. Had that
    // state been carried over, this press would have turned it off.
    item->press();
    EXPECT_TRUE(vc_->thirdTableView()->isEditing());
    switchTo(3);
    EXPECT_FALSE(vc_->fourthTableView()->isEditing());
    EXPECT_EQ(item->title(), "管理");
    switchTo(2);
    EXPECT_FALSE(vc_->thirdTableView()->isEditing());
}

}  // namespace

// --- a change of sign-in ---

namespace {

constexpr const char* kKeyOfB = "key-of-b";

// Ties a list number to the request that loads it and to a reply with no rows in the shape that
// list expects.
struct MessageListRoute {
    size_t list;
    const char* path;
    const char* action;
    const char* emptyPage;
};
// Lists 1 and 2 share a path and an action; what tells their requests apart is the "type"
// parameter, which is "3" for invitations. The chats' empty page needs the inner "ds" array, the
// others a bare one.
const MessageListRoute kMessageListRoutes[] = {
    {0, "ashx/sys/sys_chat.ashx", "listuser", R"({"code":200,"datas":{"ds":[]}})"},
    {1, "ashx/sys/sys_message.ashx", "list", R"({"code":200,"datas":[]})"},
    {2, "ashx/sys/sys_message.ashx", "list", R"({"code":200,"datas":[]})"},
    {3, "ashx/sys/sys_zan2cai.ashx", "list", R"({"code":200,"datas":[]})"},
    {4, "ashx/sys/sys_concern.ashx", "list", R"({"code":200,"datas":[]})"},
};

}  // namespace

class MessageVCSignInTest : public MessageVCTest {
  protected:
    // A signed in (its key stored), every list of A loaded from the bundled data.
    void showEveryListOfA() {
        useBundledData();
        signIn();
        // The key is saved as well as set, so that the sign-in being replaced later is a stored
        // one.
        manager().saveUid();
        show();
        settle();
        for (size_t k = 1; k < 5; ++k) {
            switchTo(k);
            settle();
        }
        // The tests go on to expect empty lists for B, which would prove nothing unless each list
        // had rows of A first.
        for (size_t k = 0; k < 5; ++k) ASSERT_GT(rows(k), 0u) << "A's list " << k;
    }
    // A signs out and B signs in, the app running on.
    void signOutAndInAsB() {
        // The key is cleared and saved before B's is set, so the app passes through a signed-out
        // state instead of jumping from one key to the other. The final settle waits for the
        // requests this starts.
        manager().setUid(std::nullopt);
        manager().saveUid();
        manager().setUid(std::string(kKeyOfB));
        manager().saveUid();
        settle();
    }
    size_t requestsOfB(const MessageListRoute& route) {
        size_t n = 0;
        // The type is checked for list 2 alone, so the count for list 1 also includes invitations.
        // It is exact only while B has not opened list 2, which holds for a loop that visits the
        // lists in rising order.
        for (const auto& r : requestsTo(route.path, route.action))
            if (r.param("key") == kKeyOfB && (route.list != 2 || r.param("type") == "3")) ++n;
        return n;
    }
};

TEST_F(MessageVCSignInTest, TheNextAccountSeesNoneOfTheListsOfTheLastAndEachIsAskedForItAgain) {
    showEveryListOfA();
    switchTo(0);
    // The replies depend on B's key, so A's data remains on the server. If A's key were still sent
    // after the change, A's rows would come back and the zero-row checks would fail.
    for (const auto& route : kMessageListRoutes)
        server().setReplyWhen(route.path, route.action, "key", kKeyOfB,
                              sampleserver::Reply{200, route.emptyPage});

    signOutAndInAsB();
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(rows(k), 0u) << "list " << k;
        EXPECT_EQ(vc_->pageIndexAt(k), 0) << "list " << k << ": none of its pages is stored";
    }
    EXPECT_EQ(requestsOfB(kMessageListRoutes[0]), 1u) << "B's chats are asked for at once";
    // Lowered flags make the next switch to a list ask the server, even with no dot shown. Had A's
    // raised flag survived, B would see an empty list and no request.
    EXPECT_FALSE(unread().secondTbleCanReloadNew());
    EXPECT_FALSE(unread().fifthTableCanReloadMore());

    // Switching to a list, as B does with nothing unread, asks for B's own.
    for (size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        switchTo(k);
        settle();
        EXPECT_EQ(requestsOfB(kMessageListRoutes[k]), 1u);
        EXPECT_EQ(rows(k), 0u);
    }
}

TEST_F(MessageVCSignInTest, WhenTheNextAccountsListsDoNotComeItsListsStayEmpty) {
    showEveryListOfA();
    switchTo(0);
    for (const auto& route : kMessageListRoutes)
        server().setReplyWhen(route.path, route.action, "key", kKeyOfB, sampleserver::Reply{500, ""});

    signOutAndInAsB();
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        switchTo(k);
        settle();
        EXPECT_EQ(rows(k), 0u);
    }
    // Looks at the screen itself and not at row counts, since a cell still drawn with A's partner
    // would be missed by those.
    EXPECT_FALSE(ui().exists(Query::text("植保站王工"))) << "A's chat partner";
}

TEST_F(MessageVCSignInTest, ADeleteAnsweredAfterTheSignInEndedDoesNotBringTheRowBackForTheNext) {
    showEveryListOfA();
    switchTo(3);
    settle();
    // The delete's answer comes after the sign-in it was sent under has ended.
    auto table = vc_->tableAt(3);
    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(indexPathForRow(0, 0)));
    ASSERT_TRUE(table->pressEditAction("删除"));
    signOutAndInAsB();
    settle();
    EXPECT_EQ(rows(3), 0u);
    // Searches for any stored like, not for the deleted one alone, so a like of A left behind in
    // the store would fail as well.
    FetchRequest likes(NoteMessageModel::kEntityName);
    likes.predicate = Predicate::where(NoteMessageModel::Key::messageType, std::string("zan"));
    EXPECT_TRUE(context_->executeFetchRequest(likes)->empty()) << "A's likes are not stored again";
}

// The delete got no reply (the server failed), and that failure comes once B is signed in: it is
// no failure of B's, so nothing is said and A's row is not stored again for B.
TEST_F(MessageVCSignInTest, ADeleteThatGotNoReplyUntilTheSignInEndedSaysNothingAndStoresNothing) {
    showEveryListOfA();
    switchTo(3);
    settle();
    server().setReply("ashx/sys/sys_zan2cai.ashx", "delete", sampleserver::Reply{500, "down"});
    server().holdReplies(true);
    const size_t held = server().heldCount();
    auto table = vc_->tableAt(3);
    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(indexPathForRow(0, 0)));
    ASSERT_TRUE(table->pressEditAction("删除"));
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // The steps of signOutAndInAsB() are written out because that helper ends with settle(), which
    // waits for every request to be answered, and the delete is still being held. The reply is let
    // go only once B's key is in place.
    manager().setUid(std::nullopt);
    manager().saveUid();
    manager().setUid(std::string(kKeyOfB));
    manager().saveUid();
    server().holdReplies(false);
    settle();
    EXPECT_EQ(errorToast(), "");
    FetchRequest likes(NoteMessageModel::kEntityName);
    likes.predicate = Predicate::where(NoteMessageModel::Key::messageType, std::string("zan"));
    EXPECT_TRUE(context_->executeFetchRequest(likes)->empty()) << "A's like is not stored again";
}
