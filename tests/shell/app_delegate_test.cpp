// The application delegate against the sample server: launch, pushes, the device token, the chat
// app's payment and share results, and the moves to the background, the foreground and the end.

#include "shell/app_delegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <variant>

#include "common/app_links.h"
#include "common/notification_names.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "platform/wechat/chat_app.h"
#include "questions/emergency_vc.h"
#include "service/chat_app_requests.h"
#include "service/post_drafts.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/store_stack.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "service/vk_wallet_manager.h"
#include "shell/custom_tab_bar_controller.h"
#include "shell/zt_tab_bar.h"
#include "tests/shell/launch_fixture.h"
#include "wallet/vk_choose_pay_way_view_controller.h"

using namespace platform;
using platform::testing::Query;

namespace {

constexpr const char* kKey = "0f3c9a51d2";
constexpr const char* kOrder = "api/pub/user/order.ashx";
constexpr const char* kWallet = "api/pub/user/myqb.ashx";

class AppDelegateTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // The wallet's balance, which every confirmed payment has read again.
        server().setReply(kWallet, "info",
                          R"({"code":200,"NeedPwd":"0","datas":{"MyFee":12850,"IsBindWx":"1"}})");
    }
    VKUnreadMessagesManager& unread() { return *VKUnreadMessagesManager::shareUnreadMessageManager(); }
    std::optional<std::string> badge(size_t item) { return tabs()->tabBar()->items().at(item)->badgeValue(); }
    long iconBadge() { return Application::shared().applicationIconBadgeNumber(); }
    // The messages screen builds its dots when its tab is first shown.
    std::shared_ptr<View> messageDot(int tag) {
        tabs()->setSelectedIndex(2);
        return tabs()->viewControllers()[2]->view()->viewWithTag(tag);
    }
    void push(const std::string& json) { ASSERT_TRUE(PushNotifications::shared().deliverJSONText(json)); }
    void openChatResult(const ChatResponse& response) {
        EXPECT_TRUE(Application::shared().handleOpenURL(ChatApp::callbackURLFor(response)));
    }
    void signedInBeforeLaunch() { UserDefaults::standard().setObject_forKey(std::string(kKey), "uid"); }
    // Signed in as the account 10001, whose user id names the payer of its payments.
    void payerSignedInBeforeLaunch() {
        signedInBeforeLaunch();
        UserDefaults::standard().setObject_forKey(std::string("10001"), "UID");
    }
    // Pushes the scenes (of the "Emergency" storyboard) on the tab in front; its navigation stack.
    std::shared_ptr<NavigationController> pushOnTheTabInFront(const std::vector<const char*>& scenes) {
        auto nav = std::dynamic_pointer_cast<NavigationController>(tabs()->selectedViewController());
        if (!nav) return nullptr;
        for (const char* scene : scenes)
            nav->pushViewController(
                Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier(scene), false);
        return nav;
    }
    // The payer's payment handed over and answered "paid" by the chat app, and the server's check
    // answering that it is not paid (yet): its first answer said, the wallet's refreshes recorded.
    void paidThatTheServerDoesNotConfirm() {
        payerSignedInBeforeLaunch();
        server().setReply(kOrder, "ckcc", R"({"code":200,"message":"未支付","datas":0})");
        launch();
        paymentUnderWay();
        recordPosts(notification::kMyWalletRefreshData);
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        waitUntil([&] { return toastText() == "支付结果暂未确认：订单尚未付款"; });
    }
    // A payment the app hands to the chat app, as the recharge and the red packet do.
    void paymentUnderWay(const std::string& paySN = "CZ201605120001") {
        server().setReply(
            kOrder, "pay",
            R"({"code":"200","datas":{"Partnerid":"1230000109","Prepayid":"wx2016051210","Noncestr":"n1",)"
            R"("Timestamp":"1463018400","Package":"Sign=WXPay","Sign":"C380BEC2"}})");
        std::optional<bool> handedOver;
        RequestManager::shareWithMessagesManager()
            ->requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
                paySN, std::nullopt, [&](bool ok) { handedOver = ok; },
                [&](const Error&) { handedOver = false; }, chatrequests::PaymentKind::recharge);
        waitUntil([&] { return handedOver.has_value(); });
        ASSERT_EQ(handedOver, true);
    }
    size_t ordersSent(const char* action) { return server().requestsTo(kOrder, action).size(); }
    // The order each check asked for, in the order the checks came.
    std::vector<std::string> ordersChecked() {
        std::vector<std::string> paySNs;
        for (const auto& check : server().requestsTo(kOrder, "ckcc"))
            paySNs.push_back(check.param("paySN").value_or(""));
        return paySNs;
    }
    // A relaunch whose posts of "MyWalletRefreshData" are recorded from its start: the replies to
    // its requests wait until the recording is on.
    void relaunchAndRecordRefreshes() {
        server().holdReplies(true);
        relaunch();
        recordPosts(notification::kMyWalletRefreshData);
        server().holdReplies(false);
    }
    // The checks made again over the minute after a check that did not confirm a "paid", each as its
    // timer fires; none says anything.
    void checksOfTheMinute() {
        size_t checks = ordersSent("ckcc");
        for (double delay : chatrequests::kPaymentRecheckDelays) {
            settle();
            ui().advance(delay);
            ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == checks + 1; }));
            ++checks;
            settle();
            EXPECT_EQ(toastText(), "") << "a check made again says only that the payment is paid";
        }
        ui().advance(60);
        settle();
        EXPECT_EQ(ordersSent("ckcc"), checks) << "no more checks after the minute";
    }
    // A web page the app hands to the chat app to share, as the share sheets do.
    void shareUnderWay() {
        const size_t before = ChatApp::sentRequests().size();
        RequestManager::shareWithMessagesManager()
            ->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
                std::string("玉米蚜虫"), std::nullopt, std::nullopt, std::string("http://example.com/q"), 10);
        waitUntil([&] { return ChatApp::sentRequests().size() == before + 1; });
        ASSERT_TRUE(std::holds_alternative<ChatSendMessageRequest>(ChatApp::sentRequests().back()));
    }
    // The texts of the toasts showing anywhere in the window, back to front.
    std::vector<std::string> shownToasts() {
        std::vector<std::string> texts;
        std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
            if (auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(view))
                if (overlay->isShowing() && overlay->mode() != ProgressOverlayMode::Indeterminate)
                    texts.push_back(overlay->labelText());
            for (const auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) visit(sub);
        };
        if (delegate()->window()) visit(delegate()->window());
        return texts;
    }
    void goOffline(bool offline) {
        HttpClient::shared().setOffline(offline);
        Reachability::shared().forceStatus(offline ? Reachability::Status::NotReachable
                                                   : Reachability::Status::Reachable);
        ui().runUntilIdle();
    }
};

TEST_F(AppDelegateTest, LaunchShowsTheTabBarOnAKeyWindowAndRegistersForPushesAndTheChatApp) {
    launch();
    EXPECT_EQ(Application::shared().keyWindow(), delegate()->window());
    EXPECT_EQ(delegate()->window()->rootViewController(), tabs());
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_EQ(PushNotifications::shared().enabledTypes(), 7u);
    EXPECT_TRUE(ChatApp::isRegistered());
    EXPECT_EQ(ChatApp::registeredDescription(), "微信支付");
    EXPECT_TRUE(ui().exists(Query::text("首页")));
    EXPECT_TRUE(ui().exists(Query::text("问专家")));
    EXPECT_TRUE(ui().exists(Query::text("圈子")));
    EXPECT_TRUE(RequestManager::shareWithMessagesManager()->context()) << "the store is the delegate's";
}

// What the layers below reach through the links the delegate sets at launch: the shared tab bar, and
// the system's opening of an address for the service layer.
TEST_F(AppDelegateTest, LaunchLinksTheTabBarAndTheURLOpenerForTheLayersBelow) {
    EXPECT_FALSE(AppLinks::tabBarController());
    launch();
    EXPECT_EQ(AppLinks::tabBarController(), tabs());
    Settings::shared().set("wechatInstalled", "0");
    RequestManager::shareWithMessagesManager()
        ->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
            std::string("玉米蚜虫"), std::nullopt, std::nullopt, std::string("http://example.com/q"), 10);
    ui().runUntilIdle();
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{ChatApp::installPageURL()});
}

TEST_F(AppDelegateTest, LaunchWithAKeySetsTheIconBadgeFromTheStoredTotalsBeforeTheServerAnswers) {
    signedInBeforeLaunch();
    UserDefaults::standard().setInteger_forKey(3, "unReadMessageCount");
    UserDefaults::standard().setInteger_forKey(2, "unReadGroupCount");
    server().setReply("ashx/sys/sys_message.ashx", "message",
                      R"({"code":"200","data":{"chat":"2","tz":3,"yq":"0","gz":"1"}})");
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":"200","datas":"0"})");
    // The launch settles until the replies on their way are in: held, they are not in yet.
    const size_t first = holdFromHere();
    launch();
    for (const auto& [path, action] : {std::pair{"ashx/sys/sys_message.ashx", "message"},
                                       std::pair{"/ashx/news/sys_FriendNews.ashx", "count"}}) {
        const auto asked = server().requestsTo(path, action);
        ASSERT_EQ(asked.size(), 1u) << path;
        ASSERT_TRUE(asked[0].heldIndex && *asked[0].heldIndex >= first &&
                    server().isWaiting(*asked[0].heldIndex))
            << path << " not held";
    }
    EXPECT_EQ(iconBadge(), 5) << "set at once from the stored totals";
    server().holdReplies(false);
    waitUntil([&] { return unread().unReadMessageCount() == 6 && unread().unReadGroupCount() == 0; });
    EXPECT_EQ(badge(2), "6");
    EXPECT_EQ(badge(3), std::nullopt);
    EXPECT_EQ(iconBadge(), 6) << "the icon is the counts the replies brought: 6 messages, no circle news";
    EXPECT_EQ(unread().chatUnReadMessages(), 2);
    EXPECT_EQ(unread().noteUnReadMessages(), 3);
    EXPECT_EQ(unread().concernUnReadMessages(), 1);
}

TEST_F(AppDelegateTest, LaunchAsksAgainForTheProfileOfASignInThatHasNone) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<std::string> storedName;  // a profile on disk
        bool asked;
    };
    const Case cases[] = {
        {"signed in without a profile", true, std::nullopt, true},
        {"signed in with its profile", true, "老王种菜", false},
        {"signed out", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signedInBeforeLaunch();
        else
            UserDefaults::standard().removeObjectForKey("uid");
        UserDefaults::standard().setObject_forKey(std::string("10001"), "UID");
        UserDefaults::standard().setObject_forKey(std::string("10001"), "userID");
        UserDefaults::standard().setObject_forKey(c.storedName, "name");
        server().setReply(
            "api/pub/user/userinfo.ashx", "getinfo",
            R"({"code":"200","datas":{"NickName":"李建国","Province":"山东省","City":"寿光市","ID":0}})");
        launch();
        settle();
        const auto asked = server().requestsTo("api/pub/user/userinfo.ashx", "getinfo");
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u) << (asked.empty() ? "" : asked[0].target);
        if (c.asked) {
            EXPECT_EQ(asked[0].param("key"), kKey);
            EXPECT_EQ(User::shareUserInfo()->name(), "李建国");
            EXPECT_EQ(User::shareUserInfo()->provience(), "山东省");
            EXPECT_EQ(User::shareUserInfo()->userID(), "10001");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AppDelegateTest, LaunchWithoutAKeyClearsTheCounters) {
    UserDefaults::standard().setInteger_forKey(4, "unReadMessageCount");
    Application::shared().setApplicationIconBadgeNumber(4);
    launch();
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    EXPECT_EQ(iconBadge(), 0);
}

TEST_F(AppDelegateTest, EachPushKindLightsItsDotAndRaisesItsCounterAndTheTotals) {
    const struct {
        const char* payload;
        int dot;  // 0: none
        int64_t notes, invites, zans, concerns;
    } cases[] = {
        {R"({"type":"1"})", 51, 1, 0, 0, 0},   {R"({"type":"5"})", 51, 1, 0, 0, 0},
        {R"({"type":3})", 52, 0, 1, 0, 0},     {R"({"type":"101"})", 50, 0, 0, 0, 0},
        {R"({"type":"104"})", 53, 0, 0, 1, 0}, {R"({"type":"105"})", 54, 0, 0, 0, 1},
        {R"({"type":"999"})", 0, 0, 0, 0, 0},  {R"({"aps":{"alert":"新消息"}})", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        launch();
        for (int tag = 50; tag <= 54; ++tag) ASSERT_TRUE(messageDot(tag)) << tag;
        push(c.payload);
        for (int tag = 50; tag <= 54; ++tag) EXPECT_EQ(messageDot(tag)->isHidden(), tag != c.dot) << tag;
        EXPECT_EQ(unread().noteUnReadMessages(), c.notes);
        EXPECT_EQ(unread().inviteUnReadMessages(), c.invites);
        EXPECT_EQ(unread().zanUnReadMessages(), c.zans);
        EXPECT_EQ(unread().concernUnReadMessages(), c.concerns);
        EXPECT_EQ(unread().chatUnReadMessages(), 0) << "a chat push has no count of its own";
        EXPECT_EQ(unread().unReadMessageCount(), 1);
        EXPECT_EQ(badge(2), "1");
        EXPECT_EQ(iconBadge(), 1);
        ASSERT_FALSE(consoleLines().empty());
        EXPECT_EQ(consoleLines().back().rfind("---------{", 0), 0u) << consoleLines().back();
        TearDown();
        SetUp();
    }
}

TEST_F(AppDelegateTest, ANewQuestionPushShowsTheTabBarDotAndPostsBadgeThenReloadOnly) {
    launch();
    recordPosts(notification::kShowNewQustionBadge);
    recordPosts(notification::kReload);
    auto bar = std::dynamic_pointer_cast<ZTTabBar>(tabs()->tabBar());
    ASSERT_TRUE(bar->doteLabel()->isHidden());
    push(R"({"type":"1001"})");
    EXPECT_FALSE(bar->doteLabel()->isHidden());
    EXPECT_TRUE(unread().isShowNewQuestionDote());
    EXPECT_EQ(posts(), (std::vector<std::string>{notification::kShowNewQustionBadge, notification::kReload}));
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    EXPECT_EQ(badge(2), std::nullopt);
    EXPECT_EQ(iconBadge(), 0);
}

TEST_F(AppDelegateTest, TheDeviceTokenIsStoredAsBareHexDigits) {
    // The token the push service answers the launch's registration with, through the application.
    Settings::shared().set("pushDeviceToken", "ABCD12");
    launch();
    Settings::shared().clearOverrides();
    EXPECT_EQ(User::shareUserInfo()->iphoneKey(), "abcd12");
    EXPECT_EQ(UserDefaults::standard().stringForKey("iphoneKey"), "abcd12") << "saved at once";
}

TEST_F(AppDelegateTest, APaymentTheServerConfirmsShowsSuccessAndRefreshesTheWallet) {
    UserDefaults::standard().setObject_forKey(std::string("CZ201605120001"), "paySN");
    server().setReply(kOrder, "ckcc", R"({"code":"200","datas":1})");
    launch();
    paymentUnderWay();
    recordPosts(notification::kMyWalletRefreshData);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return !posts().empty(); });
    EXPECT_EQ(toastText(), "支付成功");
    EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData});
    auto checks = server().requestsTo(kOrder, "ckcc");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].param("paySN"), "CZ201605120001");
    ui().advance(1.0);
    ui().advance(0.5);
    EXPECT_EQ(toastText(), "") << "the result hint hides after one second";
}

TEST_F(AppDelegateTest, ACancelledPaymentSaysSoAndCancelsTheOrderOnTheServer) {
    UserDefaults::standard().setObject_forKey(std::string("CZ201605120001"), "paySN");
    launch();
    paymentUnderWay();
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    EXPECT_EQ(toastText(), "订单已取消");
    // Other launch requests (the home screen's) may come first: wait for the cancel itself.
    ASSERT_TRUE(runUntil([&] { return !server().requestsTo(kOrder, "cancel").empty(); }));
    auto cancels = server().requestsTo(kOrder, "cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].method, "POST");
    EXPECT_EQ(cancels[0].param("psn"), "CZ201605120001");
}

TEST_F(AppDelegateTest, AFailedPaymentCancelsTheOrderAndSaysThePaymentDidNotGoThrough) {
    // (A result the chat app does not define is not known: the payment owes its check.)
    for (ChatAppErrorCode code :
         {ChatAppErrorCode::Common, ChatAppErrorCode::SentFail, ChatAppErrorCode::Unsupport}) {
        SCOPED_TRACE(static_cast<int>(code));
        UserDefaults::standard().setObject_forKey(std::string("CZ201605120001"), "paySN");
        launch();
        paymentUnderWay();
        recordPosts(notification::kMyWalletRefreshData);
        openChatResult(ChatResponse::pay(code));
        EXPECT_EQ(toastText(), "支付失败");
        ASSERT_TRUE(runUntil([&] { return !server().requestsTo(kOrder, "cancel").empty(); }));
        ui().runUntilIdle();
        EXPECT_EQ(server().requestsTo(kOrder, "cancel").size(), 1u);
        EXPECT_EQ(server().requestsTo(kOrder, "cancel")[0].param("psn"), "CZ201605120001");
        EXPECT_EQ(ordersSent("ckcc"), 0u);
        EXPECT_TRUE(posts().empty());
        ui().advance(1.5);
        EXPECT_EQ(toastText(), "");
        TearDown();
        SetUp();
    }
}

// The chat app says "paid" and the server is asked; the phone kills the app before the server
// answers. The payment stays kept until its check answers, so the next launch asks again and says
// what it hears, once.
TEST_F(AppDelegateTest, ACheckCutOffByAKillIsMadeAgainAtTheNextLaunch) {
    payerSignedInBeforeLaunch();
    server().setReply(kOrder, "ckcc", R"({"code":"200","datas":1})");
    launch();
    paymentUnderWay();
    // Killed while the user pays in the chat app, before any result: nothing to check at launch.
    relaunch();
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 0u);

    server().holdReplies(true);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 1; }));
    EXPECT_EQ(toastText(), "") << "no answer yet";
    relaunch();
    server().holdReplies(false);
    recordPosts(notification::kMyWalletRefreshData);
    ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 2; })) << "checked again at launch";
    EXPECT_EQ(server().requestsTo(kOrder, "ckcc")[1].param("paySN"), "CZ201605120001");
    EXPECT_EQ(server().requestsTo(kOrder, "ckcc")[1].param("key"), kKey);
    waitUntil([&] { return toastText() == "支付成功"; });
    waitUntil([&] { return !posts().empty(); });
    EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData});
    ui().advance(1.5);

    // Answered: neither a later launch nor a later result checks it again.
    relaunch();
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 2u);
    EXPECT_EQ(ordersSent("cancel"), 0u);
    EXPECT_EQ(toastText(), "");
}

// A check at launch that gets no answer leaves the check owed; one for another sign-in is not made.
TEST_F(AppDelegateTest, AnOwedCheckIsMadeOnlyForTheAccountThatPaidAndUntilItAnswers) {
    payerSignedInBeforeLaunch();
    server().setReply(kOrder, "ckcc", sampleserver::Reply{500, ""});
    launch();
    paymentUnderWay();
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return toastText() == "支付结果暂未确认：网络失去连接"; });
    ui().advance(2.5);

    // Another account is signed in at the next launch: its launch checks nothing of the first's.
    UserDefaults::standard().setObject_forKey(std::string("20002"), "UID");
    UserDefaults::standard().synchronize();
    relaunch();
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 1u);

    UserDefaults::standard().setObject_forKey(std::string("10001"), "UID");
    UserDefaults::standard().synchronize();
    relaunch();
    waitUntil([&] { return toastText() == "支付结果暂未确认：网络失去连接"; });
    EXPECT_EQ(ordersSent("ckcc"), 2u);
    ui().advance(2.5);
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    relaunch();
    waitUntil([&] { return toastText() == "支付成功"; });
    EXPECT_EQ(ordersSent("ckcc"), 3u);
}

// Another app opens the callback address with "paid" while the user still pays in the chat app: the
// server says the order is not paid. That is said as not confirmed yet, never as a failed payment,
// and the payment stays kept, owing its check, so the chat app's own result that follows is checked
// and said.
TEST_F(AppDelegateTest, APaidResultTheServerDoesNotConfirmLeavesThePaymentForTheResultThatFollows) {
    paidThatTheServerDoesNotConfirm();
    EXPECT_EQ(ordersSent("cancel"), 0u);
    EXPECT_TRUE(posts().empty()) << "nothing was paid";
    ui().advance(2.5);
    // Not paid yet: the check stays owed (the server may hear of the payment later), and the next
    // launch makes it again.
    relaunch();
    waitUntil([&] { return toastText() == "支付结果暂未确认：订单尚未付款"; });
    EXPECT_EQ(ordersSent("ckcc"), 2u);
    ui().advance(2.5);

    // The chat app's own answer.
    server().setReply(kOrder, "ckcc", R"({"code":200,"message":"支付成功","datas":"1"})");
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return toastText() == "支付成功"; });
    waitUntil([&] { return !posts().empty(); });
    EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData});
    auto checks = server().requestsTo(kOrder, "ckcc");
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[2].param("paySN"), "CZ201605120001");
    ui().advance(1.5);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    ui().advance(120);
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 3u) << "paid: the wait and the checks have ended";
    EXPECT_EQ(toastText(), "");
}

// The chat app says a recharge is paid and the server's check is slow; meanwhile the user starts
// another payment and cancels it in the chat app. The first payment still owes its check: its answer
// is said.
TEST_F(AppDelegateTest, APaidPaymentKeepsItsSlowCheckWhenAnotherPaymentIsHandedOverAndCancelled) {
    payerSignedInBeforeLaunch();
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    launch();
    paymentUnderWay("CZ201605120001");
    recordPosts(notification::kMyWalletRefreshData);
    settle();
    server().holdReplies(true);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 1; }));

    // The second payment, as the recharge screen hands it over (its pay request is held too).
    chatrequests::paymentHandedOver({"CZ201605120002", chatrequests::PaymentKind::recharge,
                                     RequestManager::shareWithMessagesManager()->signedInAccount(),
                                     platform::now()});
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    EXPECT_EQ(toastText(), "订单已取消");
    ASSERT_TRUE(runUntil([&] { return ordersSent("cancel") == 1; }));
    EXPECT_EQ(server().requestsTo(kOrder, "cancel")[0].param("psn"), "CZ201605120002");
    ui().advance(1.5);

    server().holdReplies(false);
    waitUntil([&] { return toastText() == "支付成功"; });
    waitUntil([&] { return !posts().empty(); });
    EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData});
    EXPECT_EQ(ordersChecked(), std::vector<std::string>{"CZ201605120001"});
    ui().advance(1.5);
    relaunch();
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 1u) << "answered: nothing owed at the next launch";
}

// The same when the first payment's check failed before the second payment started: the next launch
// checks the first one.
TEST_F(AppDelegateTest, AFailedCheckStaysOwedWhenAnotherPaymentIsHandedOverAndCancelled) {
    payerSignedInBeforeLaunch();
    server().setReply(kOrder, "ckcc", sampleserver::Reply{500, ""});
    launch();
    paymentUnderWay("CZ201605120001");
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return toastText() == "支付结果暂未确认：网络失去连接"; });
    ui().advance(2.5);
    paymentUnderWay("CZ201605120002");
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    EXPECT_EQ(toastText(), "订单已取消");
    ASSERT_TRUE(runUntil([&] { return ordersSent("cancel") == 1; }));
    EXPECT_EQ(server().requestsTo(kOrder, "cancel")[0].param("psn"), "CZ201605120002");
    ui().advance(1.5);

    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    const size_t checksBefore = ordersSent("ckcc");
    relaunchAndRecordRefreshes();
    waitUntil([&] { return toastText() == "支付成功"; });
    ASSERT_EQ(ordersSent("ckcc"), checksBefore + 1);
    EXPECT_EQ(ordersChecked().back(), "CZ201605120001");
    waitUntil([&] { return !posts().empty(); });
}

// The callback address can be opened by any app: an error or a cancel while a "paid" awaits its
// check neither ends the payment nor cancels its order, and the check's answer is said.
TEST_F(AppDelegateTest, AnotherResultWhileAPaidAwaitsItsCheckNeitherEndsNorCancelsThePayment) {
    for (ChatAppErrorCode code : {ChatAppErrorCode::Common, ChatAppErrorCode::UserCancel}) {
        SCOPED_TRACE(static_cast<int>(code));
        payerSignedInBeforeLaunch();
        server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
        launch();
        paymentUnderWay();
        recordPosts(notification::kMyWalletRefreshData);
        settle();
        server().holdReplies(true);
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 1; }));
        openChatResult(ChatResponse::pay(code));
        settle();
        EXPECT_EQ(toastText(), "");
        EXPECT_EQ(ordersSent("cancel"), 0u);
        server().holdReplies(false);
        waitUntil([&] { return toastText() == "支付成功"; });
        waitUntil([&] { return !posts().empty(); });
        EXPECT_EQ(ordersSent("cancel"), 0u);
        TearDown();
        SetUp();
    }
}

// The server hears of the payment a moment after the phone: its first check says "not paid yet".
// The check is made again over the following minute, silently, and "支付成功" is said once when the
// server confirms it.
TEST_F(AppDelegateTest, APaidTheServerConfirmsLateIsCheckedAgainAndSaidOnce) {
    payerSignedInBeforeLaunch();
    const char* notPaid = R"({"code":200,"message":"未支付","datas":0})";
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    server().setNextReply(kOrder, "ckcc", {200, notPaid});
    server().setNextReply(kOrder, "ckcc", {200, notPaid});
    launch();
    paymentUnderWay();
    recordPosts(notification::kMyWalletRefreshData);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return toastText() == "支付结果暂未确认：订单尚未付款"; });
    EXPECT_TRUE(posts().empty());
    settle();
    ui().advance(chatrequests::kPaymentRecheckDelays[0]);
    ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 2; }));
    settle();
    EXPECT_EQ(toastText(), "") << "no toast for a check made again";
    ui().advance(chatrequests::kPaymentRecheckDelays[1]);
    waitUntil([&] { return toastText() == "支付成功"; });
    waitUntil([&] { return !posts().empty(); });
    EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData});
    ui().advance(120);
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 3u) << "confirmed: no more checks";
    EXPECT_EQ(ordersSent("cancel"), 0u);
    relaunch();
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 3u);
}

// Not confirmed over the whole minute: the payment still owes its check, made at the next launch
// within its day. Once the minute's checks are over, the chat app's cancel counts again.
TEST_F(AppDelegateTest, APaidNotConfirmedOverTheMinuteIsCheckedAtTheNextLaunch) {
    paidThatTheServerDoesNotConfirm();
    // While the checks go on, a cancel (from anyone) is not taken.
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    EXPECT_EQ(toastText(), "支付结果暂未确认：订单尚未付款");
    ui().advance(2.5);
    checksOfTheMinute();
    EXPECT_EQ(ordersSent("cancel"), 0u);

    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    const size_t checks = ordersSent("ckcc");
    relaunchAndRecordRefreshes();
    waitUntil([&] { return toastText() == "支付成功"; });
    EXPECT_EQ(ordersSent("ckcc"), checks + 1);
    waitUntil([&] { return !posts().empty(); });

    // Another payment, never confirmed: after the minute the chat app's cancel ends it, as before.
    server().setReply(kOrder, "ckcc", R"({"code":200,"message":"未支付","datas":0})");
    ui().advance(1.5);
    paymentUnderWay("CZ201605120002");
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return toastText() == "支付结果暂未确认：订单尚未付款"; });
    ui().advance(2.5);
    checksOfTheMinute();
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    EXPECT_EQ(toastText(), "订单已取消");
    ASSERT_TRUE(runUntil([&] { return ordersSent("cancel") == 1; }));
    EXPECT_EQ(server().requestsTo(kOrder, "cancel")[0].param("psn"), "CZ201605120002");
    const size_t checksThen = ordersSent("ckcc");
    relaunch();
    settle();
    EXPECT_EQ(ordersSent("ckcc"), checksThen) << "cancelled: nothing owed";
}

// A "paid" whose checks all fail (offline, or every check answered HTTP 500) was never answered by
// the server: a later error or cancel (any app may open the callback address) neither ends nor
// cancels it, and the check made when the network is back, or at the next launch, says it is paid,
// once.
TEST_F(AppDelegateTest, APaidWhoseChecksAllFailedStaysOwedThroughALaterCancelOrError) {
    const struct {
        const char* what;
        bool offline;  // the checks fail for want of a network, or the server answers HTTP 500
        ChatAppErrorCode later;
    } cases[] = {
        {"offline, then an error", true, ChatAppErrorCode::Common},
        {"HTTP 500, then a cancel", false, ChatAppErrorCode::UserCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        payerSignedInBeforeLaunch();
        server().setReply(
            kOrder, "ckcc",
            c.offline ? sampleserver::Reply{200, R"({"code":200,"datas":1})"} : sampleserver::Reply{500, ""});
        launch();
        paymentUnderWay();
        if (c.offline) goOffline(true);
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        waitUntil([&] { return toastText().rfind("支付结果暂未确认：", 0) == 0; });
        // Each repeat is timed from the failure of the check before it: that failure is in before
        // the clock moves on.
        for (double delay : chatrequests::kPaymentRecheckDelays) {
            waitUntil(allRequestsAnswered);
            ui().advance(delay);
        }
        waitUntil(allRequestsAnswered);
        ui().advance(60);
        waitUntil(allRequestsAnswered);
        EXPECT_EQ(ordersSent("ckcc"), c.offline ? 0u : 5u) << "the check and its repeats, all failed";

        openChatResult(ChatResponse::pay(c.later));
        waitUntil(allRequestsAnswered);
        EXPECT_EQ(toastText(), "") << "neither 支付失败 nor 订单已取消";
        EXPECT_EQ(ordersSent("cancel"), 0u);

        // Counted before the network comes back: its return sends the check at once.
        const size_t checks = ordersSent("ckcc");
        server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
        if (c.offline)
            goOffline(false);
        else
            relaunchAndRecordRefreshes();
        waitUntil([&] { return toastText() == "支付成功"; });
        waitUntil(allRequestsAnswered);
        EXPECT_EQ(ordersSent("ckcc"), checks + 1);
        EXPECT_EQ(ordersChecked().back(), "CZ201605120001");
        EXPECT_EQ(ordersSent("cancel"), 0u) << "no cancel waited for the network either";
        ui().advance(1.5);
        goOffline(true);
        goOffline(false);
        waitUntil(allRequestsAnswered);
        relaunch();
        waitUntil(allRequestsAnswered);
        EXPECT_EQ(ordersSent("ckcc"), checks + 1) << "said once: nothing owed any more";
        EXPECT_EQ(toastText(), "");
        EXPECT_EQ(ordersSent("cancel"), 0u);
        TearDown();
        SetUp();
    }
}

// A payment confirmed while the wallet's screens are closed or open: the balance known before it is
// not shown as current anywhere ("--" until it is read), and it is read again once, not once per
// screen that shows it. The red-packet screen then shows the new balance.
TEST_F(AppDelegateTest, AConfirmedPaymentHasTheBalanceReadOnceForEveryScreenThatShowsIt) {
    const struct {
        const char* what;
        std::vector<const char*> scenes;  // pushed in order on the selected tab
    } cases[] = {
        {"the red-packet payment alone", {"payWay"}},
        {"the wallet, the recharge and the red-packet payment", {"wallets", "ReChargeOrCash", "payWay"}},
    };
    const char* balance =
        R"({"code":200,"message":"成功","NeedPwd":"0","datas":{"MyFee":%d,"IsBindWx":"1"}})";
    auto balanceReply = [&](int fen) {
        char body[200];
        std::snprintf(body, sizeof body, balance, fen);
        return std::string(body);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        payerSignedInBeforeLaunch();
        server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
        server().setNextReply(kOrder, "ckcc", {200, R"({"code":200,"message":"未支付","datas":0})"});
        server().setReply(kWallet, "info", balanceReply(12850));
        launch();
        auto wallet = VKWalletManager::shareWalletManager();
        wallet->setWalletMoney(std::string("￥128.50"));
        wallet->setMoneyCount(std::string("580"));
        auto nav = pushOnTheTabInFront(c.scenes);
        ASSERT_TRUE(nav);
        settle();
        auto payWay = std::dynamic_pointer_cast<VKChoosePayWayViewController>(nav->topViewController());
        ASSERT_TRUE(payWay);
        ASSERT_EQ(payWay->walletLabel()->text(), "岚禾钱包余额 ￥128.50");

        paymentUnderWay();
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        waitUntil([&] { return toastText() == "支付结果暂未确认：订单尚未付款"; });
        settle();
        EXPECT_EQ(payWay->walletLabel()->text(), "岚禾钱包余额 ￥128.50") << "nothing confirmed yet";

        // The minute's repeat confirms the recharge; the balance read after it is held a moment.
        server().setReply(kWallet, "info", balanceReply(17850));
        server().clearRequests();
        server().holdReplies(true);
        ui().advance(chatrequests::kPaymentRecheckDelays[0]);
        ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 1; }));
        server().release(server().heldCount() - 1);
        waitUntil([&] { return toastText() == "支付成功"; });
        EXPECT_EQ(payWay->walletLabel()->text(), "岚禾钱包余额 --")
            << "the balance from before is not current";
        server().holdReplies(false);
        waitUntil([&] { return payWay->walletLabel()->text() == "岚禾钱包余额 ￥178.50"; });
        settle();
        EXPECT_EQ(server().requestsTo(kWallet, "info").size(), 1u) << "read once";
        EXPECT_EQ(wallet->walletMoney(), "￥178.50");
        ui().advance(2);
        TearDown();
        SetUp();
    }
}

// The balance read after a confirmed payment fails: for want of a network it is made again, without a
// word, as soon as the network is back; refused, it is made again when the network is back too. A
// refused read is said only by a screen that shows the balance in front (here the recharge screen),
// and only once "支付成功" has had its whole time: it never covers the payment's outcome, and never
// shows over another screen (the home tab), at the confirmation nor at a network return whose read is
// refused again. Once a read brings the balance nothing is owed.
TEST_F(AppDelegateTest, AConfirmationsFailedBalanceReadIsMadeAgainWhenTheNetworkIsBack) {
    const struct {
        const char* what;
        bool offline;  // the read fails for want of a network, or the server answers HTTP 500
        std::vector<const char*> scenes;  // pushed in order on the selected tab
        bool failureSaid;
    } cases[] = {
        {"offline, on the home tab", true, {}, false},
        {"HTTP 500, on the home tab", false, {}, false},
        {"HTTP 500, on the recharge screen", false, {"wallets", "ReChargeOrCash"}, true},
    };
    const std::vector<std::string> nothing, paid = {"支付成功"}, failed = {"余额获取失败，请稍后再试"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        payerSignedInBeforeLaunch();
        server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
        launch();
        auto wallet = VKWalletManager::shareWalletManager();
        wallet->setWalletMoney(std::string("￥78.50"));
        auto nav = pushOnTheTabInFront(c.scenes);
        ASSERT_TRUE(nav);
        settle();
        ui().advance(2);
        const size_t readsBefore = server().requestsTo(kWallet, "info").size();
        paymentUnderWay();
        server().holdReplies(true);
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 1; }));
        // The check's answer is on its way; the read that follows it fails.
        if (c.offline)
            goOffline(true);
        else
            server().setNextReply(kWallet, "info", {500, ""});
        server().holdReplies(false);
        waitUntil([&] { return toastText() == "支付成功"; });
        waitUntil(
            [&] { return server().requestsTo(kWallet, "info").size() == readsBefore + (c.offline ? 0 : 1); });
        settle();
        EXPECT_EQ(shownToasts(), paid) << "the payment's outcome alone";
        EXPECT_FALSE(wallet->walletMoney()) << "the balance from before is not current";
        const size_t reads = server().requestsTo(kWallet, "info").size();
        ui().advance(0.95);
        EXPECT_EQ(shownToasts(), paid) << "readable for its whole second";
        ui().advance(0.1);
        EXPECT_EQ(shownToasts(), c.failureSaid ? failed : nothing) << "the failure after it, or nothing";
        ui().advance(2);

        // Refused again at a network return: said only on the screen that shows the balance.
        server().setNextReply(kWallet, "info", {500, ""});
        if (!c.offline) goOffline(true);
        goOffline(false);
        waitUntil([&] { return server().requestsTo(kWallet, "info").size() == reads + 1; });
        settle();
        EXPECT_EQ(shownToasts(), c.failureSaid ? failed : nothing);
        EXPECT_FALSE(wallet->walletMoney());
        ui().advance(2);

        goOffline(true);
        goOffline(false);
        waitUntil([&] { return wallet->walletMoney() == std::optional<std::string>("￥128.50"); });
        EXPECT_EQ(server().requestsTo(kWallet, "info").size(), reads + 2);
        EXPECT_EQ(shownToasts(), nothing);
        goOffline(true);
        goOffline(false);
        settle();
        EXPECT_EQ(server().requestsTo(kWallet, "info").size(), reads + 2) << "read: nothing owed";
        TearDown();
        SetUp();
    }
}

// A payment owed its check at launch is confirmed and the balance read after it is refused: the
// launch's front screen shows no balance, so "支付成功" stays alone for its whole time and the failure
// is left to the "--" of the wallet's screens.
TEST_F(AppDelegateTest, AnOwedPaymentConfirmedAtLaunchIsSaidAloneWhenTheBalanceReadIsRefused) {
    payerSignedInBeforeLaunch();
    Json kept = Json::array({Json{{"paySN", "CZ201605120001"},
                                  {"kind", "recharge"},
                                  {"account", "10001"},
                                  {"handedOverAt", platform::now() - 600},
                                  {"checkOwed", true},
                                  {"awaitsResult", false}}});
    UserDefaults::standard().setJson_forKey(kept, "chatPaymentUnderWay");
    UserDefaults::standard().synchronize();
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    server().setNextReply(kWallet, "info", {500, ""});
    launch();
    waitUntil([&] { return toastText() == "支付成功"; });
    waitUntil([&] { return server().requestsTo(kWallet, "info").size() == 1; });
    settle();
    EXPECT_EQ(shownToasts(), std::vector<std::string>{"支付成功"});
    ui().advance(0.95);
    EXPECT_EQ(shownToasts(), std::vector<std::string>{"支付成功"});
    ui().advance(3);
    EXPECT_EQ(shownToasts(), std::vector<std::string>{});
    EXPECT_FALSE(VKWalletManager::shareWalletManager()->walletMoney());
    EXPECT_TRUE(VKWalletManager::shareWalletManager()->balanceReadOwed());
}

// Two recharges owe their checks; the launch checks both in one group. Its first try confirms one and
// the balance is read; its next try confirms the other: the balance read before is stale again and
// is read once more, whichever try confirms a payment. "支付成功" is said once for the group.
TEST_F(AppDelegateTest, EveryTryThatConfirmsAPaymentHasTheBalanceReadAgain) {
    // The launch's requests are held together, each on a connection of its own.
    Settings::shared().set(Settings::kMaxConnectionsPerHost, "64");
    payerSignedInBeforeLaunch();
    Json kept = Json::array();
    for (const char* paySN : {"CZ201605120001", "CZ201605120002"})
        kept.push_back(Json{{"paySN", paySN},
                            {"kind", "recharge"},
                            {"account", "10001"},
                            {"handedOverAt", platform::now() - 600},
                            {"checkOwed", true},
                            {"awaitsResult", false}});
    UserDefaults::standard().setJson_forKey(kept, "chatPaymentUnderWay");
    UserDefaults::standard().synchronize();
    // The first try's checks: one paid, one not yet; every later check: paid.
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    server().setNextReply(kOrder, "ckcc", {200, R"({"code":200,"datas":1})"});
    server().setNextReply(kOrder, "ckcc", {200, R"({"code":200,"message":"未支付","datas":0})"});
    const char* balance = R"({"code":200,"NeedPwd":"0","datas":{"MyFee":%d,"IsBindWx":"1"}})";
    auto balanceReply = [&](int fen) {
        char body[200];
        std::snprintf(body, sizeof body, balance, fen);
        return std::string(body);
    };
    server().setNextReply(kWallet, "info", {200, balanceReply(17850)});
    server().setReply(kWallet, "info", balanceReply(20850));

    server().holdReplies(true);
    launch();
    recordPosts(notification::kMyWalletRefreshData);
    server().holdReplies(false);
    auto wallet = VKWalletManager::shareWalletManager();
    waitUntil([&] { return wallet->walletMoney() == std::optional<std::string>("￥178.50"); });
    EXPECT_EQ(toastText(), "支付成功");
    EXPECT_EQ(ordersSent("ckcc"), 2u);
    ui().advance(1.5);

    ui().advance(chatrequests::kPaymentRecheckDelays[0]);
    ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 3; }));
    waitUntil([&] { return server().requestsTo(kWallet, "info").size() == 2; });
    waitUntil([&] { return wallet->walletMoney() == std::optional<std::string>("￥208.50"); });
    EXPECT_EQ(posts().size(), 2u) << "the screens that show the balance hear of the second one too";
    EXPECT_EQ(toastText(), "") << "支付成功 is said once for the group";
    ui().advance(120);
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 3u) << "both confirmed: no more checks";
    EXPECT_EQ(server().requestsTo(kWallet, "info").size(), 2u);
}

// The kept payments at launch, even from a damaged or edited defaults file: one check per order,
// the launch's work in proportion to the list, and one toast for all of the launch's answers.
TEST_F(AppDelegateTest, TheLaunchChecksEachKeptOrderOnceAndSaysItsAnswersInOneToast) {
    const struct {
        const char* what;
        size_t orders;
        size_t entriesPerOrder;
    } cases[] = {
        {"one order kept twice", 1, 2},
        {"two thousand orders", 2000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        payerSignedInBeforeLaunch();
        const double handedOverAt = platform::now() - 600;
        Json kept = Json::array();
        for (size_t copy = 0; copy < c.entriesPerOrder; ++copy)
            for (size_t order = 0; order < c.orders; ++order)
                kept.push_back(Json{{"paySN", "CZ2016051" + std::to_string(200000 + order)},
                                    {"kind", "recharge"},
                                    {"account", "10001"},
                                    {"handedOverAt", handedOverAt},
                                    {"checkOwed", true},
                                    {"awaitsResult", false}});
        UserDefaults::standard().setJson_forKey(kept, "chatPaymentUnderWay");
        UserDefaults::standard().synchronize();
        server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
        const size_t workBefore = chatrequests::keptPaymentWorkForTesting();

        launch();
        // Two thousand round trips take a while on a busy machine: the bound only ends a launch
        // whose answers never come.
        waitUntil([&] { return toastText() == "支付成功"; }, 120);
        settle();
        EXPECT_EQ(ordersSent("ckcc"), c.orders) << "one check per order";
        EXPECT_EQ(ProgressOverlay::overlaysFor(delegate()->window()).size(), 1u) << "one toast";
        const size_t entries = c.orders * c.entriesPerOrder;
        EXPECT_LE(chatrequests::keptPaymentWorkForTesting() - workBefore, 3 * entries)
            << "the kept list read once and written once, not once per payment";
        ui().advance(2);
        relaunch();
        settle();
        EXPECT_EQ(ordersSent("ckcc"), c.orders) << "all answered: nothing owed";
        EXPECT_FALSE(UserDefaults::standard().objectExists("chatPaymentUnderWay"));
        TearDown();
        SetUp();
    }
}

// A check owed after a "paid" is made again as soon as the network is back.
TEST_F(AppDelegateTest, AnOwedCheckIsMadeWhenTheNetworkIsBack) {
    payerSignedInBeforeLaunch();
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    launch();
    paymentUnderWay();
    goOffline(true);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return toastText() == "支付结果暂未确认：网络异常！"; });
    ui().advance(120);
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 0u);
    goOffline(false);
    waitUntil([&] { return toastText() == "支付成功"; });
    EXPECT_EQ(ordersChecked(), std::vector<std::string>{"CZ201605120001"});
}

// The checks made again belong to the account that paid: once its sign-in ends, none goes out for
// another account signed in next, neither over the minute, nor when the network is back, nor at a
// launch.
TEST_F(AppDelegateTest, ChecksMadeAgainEndWithTheSignInThatPaid) {
    paidThatTheServerDoesNotConfirm();
    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::string("7d2e4b9a10"));
    manager->setUID(std::string("20002"));
    manager->saveUid();
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    for (double delay : chatrequests::kPaymentRecheckDelays) {
        settle();
        ui().advance(delay);
    }
    goOffline(true);
    goOffline(false);
    relaunch();
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 1u);
    EXPECT_EQ(toastText(), "");
}

// A payment the chat app called paid still owes its check when its payer's sign-in ends (a sign-out,
// or a key the key check refuses): while nobody or another account is signed in it is neither
// checked nor said; when the payer signs in again within its day it is checked, under the new key,
// and said.
TEST_F(AppDelegateTest, AnOwedCheckWaitsForItsPayersNextSignIn) {
    const struct {
        const char* what;
        bool keyRefused;
    } cases[] = {
        {"signed out", false},
        {"the key refused", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paidThatTheServerDoesNotConfirm();
        ui().advance(2.5);
        auto manager = RequestManager::shareWithMessagesManager();
        if (c.keyRefused) {
            server().setReply("api/pub/login.ashx", "checklogin", R"({"code":"200","datas":"false"})");
            Application::shared().enterBackground();
            Application::shared().enterForeground();
            waitUntil([&] { return !manager->uid(); });
        } else {
            manager->setUid(std::nullopt);
            manager->saveUid();
        }
        server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
        const size_t checks = ordersSent("ckcc");
        // Nobody signed in, then another account: neither the minute's checks nor the network's
        // return checks it.
        for (double delay : chatrequests::kPaymentRecheckDelays) {
            settle();
            ui().advance(delay);
        }
        goOffline(true);
        goOffline(false);
        manager->setUid(std::string("7d2e4b9a10"));
        manager->setUID(std::string("20002"));
        manager->saveUid();
        goOffline(true);
        goOffline(false);
        settle();
        EXPECT_EQ(ordersSent("ckcc"), checks);
        EXPECT_EQ(toastText(), "");
        EXPECT_TRUE(posts().empty());

        manager->setUid(std::string("5a1c7e3f22"));
        manager->setUID(std::string("10001"));
        manager->saveUid();
        waitUntil([&] { return toastText() == "支付成功"; });
        ASSERT_EQ(ordersSent("ckcc"), checks + 1);
        EXPECT_EQ(server().requestsTo(kOrder, "ckcc").back().param("key"), "5a1c7e3f22");
        EXPECT_EQ(ordersChecked().back(), "CZ201605120001");
        waitUntil([&] { return posts().size() == 1u; });
        ui().advance(1.5);
        relaunch();
        settle();
        EXPECT_EQ(ordersSent("ckcc"), checks + 1) << "paid: nothing owed";
        TearDown();
        SetUp();
    }
}

// The payer signs out while a check is out: its reply, dropped with the sign-in, ends the round (no
// check of the payment is under way any more) and says nothing; the payer's next sign-in checks it.
TEST_F(AppDelegateTest, ARoundWhoseCheckWasOutWhenItsSignInEndedEnds) {
    payerSignedInBeforeLaunch();
    server().setReply(kOrder, "ckcc", R"({"code":200,"datas":1})");
    launch();
    paymentUnderWay();
    settle();
    server().holdReplies(true);
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    ASSERT_TRUE(runUntil([&] { return ordersSent("ckcc") == 1; }));
    const auto owed = chatrequests::paymentsOwingCheck("10001");
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_TRUE(chatrequests::paymentCheckUnderWay(owed[0]));

    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::nullopt);
    manager->saveUid();
    server().holdReplies(false);
    // The reply is dropped with the sign-in: the round ends.
    waitUntil([&] { return !chatrequests::paymentCheckUnderWay(owed[0]); });
    settle();
    EXPECT_EQ(toastText(), "") << "the answer came for a sign-in that has ended";
    EXPECT_EQ(chatrequests::paymentsOwingCheck("10001").size(), 1u);

    manager->setUid(std::string("5a1c7e3f22"));
    manager->setUID(std::string("10001"));
    manager->saveUid();
    waitUntil([&] { return toastText() == "支付成功"; });
    EXPECT_EQ(ordersSent("ckcc"), 2u);
    EXPECT_TRUE(chatrequests::paymentsOwingCheck("10001").empty());
}

TEST_F(AppDelegateTest, APaymentResultCountsOnlyOnceWhileAPaymentTheAppStartedIsUnderWay) {
    UserDefaults::standard().setObject_forKey(std::string("CZ201605120001"), "paySN");
    server().setReply(kOrder, "ckcc", R"({"code":"200","datas":1})");
    launch();
    // Any app or link may open the callback URL: with no payment under way nothing happens.
    for (ChatAppErrorCode code :
         {ChatAppErrorCode::Success, ChatAppErrorCode::UserCancel, ChatAppErrorCode::Common}) {
        openChatResult(ChatResponse::pay(code));
        EXPECT_EQ(toastText(), "") << static_cast<int>(code);
    }
    settle();
    EXPECT_EQ(ordersSent("ckcc"), 0u);
    EXPECT_EQ(ordersSent("cancel"), 0u);
    EXPECT_EQ(std::count(consoleLines().begin(), consoleLines().end(),
                         "chat app: a payment result with no payment under way is ignored"),
              3);

    paymentUnderWay();
    openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
    waitUntil([&] { return ordersSent("ckcc") == 1; });
    waitUntil([&] { return toastText() == "支付成功"; });
    ui().advance(1.5);
    // The same payment cannot be reported twice.
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    settle();
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(ordersSent("ckcc"), 1u);
    EXPECT_EQ(ordersSent("cancel"), 0u);
}

TEST_F(AppDelegateTest, AnAuthorisationResultBindsOnlyWithTheStateOfTheRequestWaitedFor) {
    signedInBeforeLaunch();
    server().setReply(kWallet, "bindwx", R"({"code":"200"})");
    launch();
    auto bindings = [&] { return server().requestsTo(kWallet, "bindwx").size(); };
    const auto lastState = [] { return std::get<ChatAuthRequest>(ChatApp::sentRequests().back()).state; };

    // No request made: a code from anywhere binds nothing.
    openChatResult(ChatResponse::auth(ChatAppErrorCode::Success, std::string("attacker-code")));
    openChatResult(
        ChatResponse::auth(ChatAppErrorCode::Success, std::string("attacker-code"), std::string("")));

    ASSERT_TRUE(chatrequests::sendAuthRequest());
    const std::string first = lastState();
    EXPECT_EQ(std::get<ChatAuthRequest>(ChatApp::sentRequests().back()).scope, "snsapi_userinfo");
    ASSERT_TRUE(chatrequests::sendAuthRequest());
    const std::string state = lastState();
    EXPECT_EQ(state.size(), 32u);
    EXPECT_NE(state, first) << "each request has a fresh state";

    // Another state, the earlier request's state, or none: nothing, and the request still waits.
    for (const std::optional<std::string>& forged :
         {std::optional<std::string>("guess"), std::optional<std::string>(first),
          std::optional<std::string>()})
        openChatResult(ChatResponse::auth(ChatAppErrorCode::Success, std::string("attacker-code"), forged));
    settle();
    EXPECT_EQ(bindings(), 0u);
    EXPECT_EQ(std::count(consoleLines().begin(), consoleLines().end(),
                         "chat app: an authorisation result that answers no request of the app is ignored"),
              5);

    openChatResult(ChatResponse::auth(ChatAppErrorCode::Success, std::string("auth-code-1"), state));
    waitUntil([&] { return VKWalletManager::shareWalletManager()->isBindWX(); });
    ASSERT_EQ(bindings(), 1u);
    EXPECT_EQ(server().requestsTo(kWallet, "bindwx")[0].param("ckcode"),
              std::optional<std::string>("auth-code-1"));

    // Once only: the same result again binds nothing more.
    openChatResult(ChatResponse::auth(ChatAppErrorCode::Success, std::string("attacker-code"), state));
    settle();
    EXPECT_EQ(bindings(), 1u);
}

TEST_F(AppDelegateTest, ChatAppWaitsAndTheWalletsBalanceEndWithTheSignIn) {
    UserDefaults::standard().setObject_forKey(std::string("CZ201605120001"), "paySN");
    signedInBeforeLaunch();
    server().setReply(kWallet, "bindwx", R"({"code":"200"})");
    launch();
    auto wallet = VKWalletManager::shareWalletManager();
    wallet->setWalletMoney(std::string("￥128.50"));
    wallet->setIsBindWX(true);
    wallet->setIsSetPWD(true);
    paymentUnderWay();
    ASSERT_TRUE(chatrequests::sendAuthRequest());
    const std::string state = std::get<ChatAuthRequest>(ChatApp::sentRequests().back()).state;

    // The user signs out, and another account signs in.
    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::nullopt);
    manager->saveUid();
    EXPECT_FALSE(wallet->walletMoney()) << "the old account's balance is no longer known";
    EXPECT_FALSE(wallet->isBindWX());
    EXPECT_FALSE(wallet->isSetPWD());
    manager->setUid(std::string("7d2e4b9a10"));
    manager->saveUid();

    // Any app may open the callback URL: neither the cancel of the old order nor the first account's
    // authorisation acts for the new sign-in.
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    openChatResult(ChatResponse::auth(ChatAppErrorCode::Success, std::string("auth-code-1"), state));
    settle();
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(ordersSent("cancel"), 0u);
    EXPECT_EQ(server().requestsTo(kWallet, "bindwx").size(), 0u);
    EXPECT_FALSE(wallet->isBindWX());

    // The new sign-in's own requests are waited for as before (its own order: the first account's
    // stays kept for its payer, owing its check).
    paymentUnderWay("CZ201605120002");
    openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
    ASSERT_TRUE(runUntil([&] { return ordersSent("cancel") == 1; }));
}

TEST_F(AppDelegateTest, ShareResultsShowTheirHints) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "分享成功"},  {-2, "分享已取消"}, {-1, "分享失败"}, {-3, "分享失败"},
        {-4, "授权失败"}, {-5, "微信不支持"}, {-9, ""},
    };
    launch();
    for (const auto& c : cases) {
        shareUnderWay();
        openChatResult(ChatResponse::sendMessage(ChatAppErrorCode{c.code}));
        EXPECT_EQ(toastText(), c.text) << c.code;
        ui().advance(1.5);
    }
}

TEST_F(AppDelegateTest, AShareResultCountsOnlyForAShareTheAppHandedOverAndOnlyOnce) {
    launch();
    // Any app or link may open the callback URL: with no share under way nothing shows.
    openChatResult(ChatResponse::sendMessage(ChatAppErrorCode::Success));
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(std::count(consoleLines().begin(), consoleLines().end(),
                         "chat app: a share result with no share under way is ignored"),
              1);

    shareUnderWay();
    openChatResult(ChatResponse::sendMessage(ChatAppErrorCode::Success));
    EXPECT_EQ(toastText(), "分享成功");
    ui().advance(1.5);
    // The same share cannot be reported twice.
    openChatResult(ChatResponse::sendMessage(ChatAppErrorCode::Success));
    EXPECT_EQ(toastText(), "");
}

TEST_F(AppDelegateTest, APaymentHandedOverBeforeAKillIsAnsweredOnceOnTheNextLaunch) {
    const struct {
        const char* what;
        ChatAppErrorCode code;
        const char* action;  // what goes to the server for the order
        const char* toast;
    } cases[] = {
        {"paid", ChatAppErrorCode::Success, "ckcc", "支付成功"},
        {"cancelled", ChatAppErrorCode::UserCancel, "cancel", "订单已取消"},
        {"failed", ChatAppErrorCode::Common, "cancel", "支付失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        payerSignedInBeforeLaunch();
        server().setReply(kOrder, "ckcc", R"({"code":"200","datas":1})");
        launch();
        paymentUnderWay();
        // Another order, never paid, took the stored number while the chat app had the payment.
        UserDefaults::standard().setObject_forKey(std::string("CZ201605120002"), "paySN");
        // The phone kills the app while the user pays in the chat app; the result opens a new launch.
        relaunch();
        recordPosts(notification::kMyWalletRefreshData);
        openChatResult(ChatResponse::pay(c.code));
        ASSERT_TRUE(runUntil([&] { return ordersSent(c.action) == 1; }));
        const auto sent = server().requestsTo(kOrder, c.action).front();
        EXPECT_EQ(sent.param(std::string(c.action) == "ckcc" ? "paySN" : "psn"), "CZ201605120001")
            << "the order the chat app was paying";
        if (c.code == ChatAppErrorCode::Success) {
            waitUntil([&] { return !posts().empty(); });
            EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData});
        }
        EXPECT_EQ(toastText(), c.toast);
        ui().advance(1.5);
        // One result per payment: a second one, from anyone, does nothing.
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        openChatResult(ChatResponse::pay(ChatAppErrorCode::UserCancel));
        settle();
        EXPECT_EQ(toastText(), "");
        EXPECT_EQ(ordersSent("ckcc") + ordersSent("cancel"), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(AppDelegateTest, ACheckThatFailsSaysThePaymentIsNotConfirmedYetAndTheWalletReadsItsBalanceAgain) {
    const struct {
        const char* what;
        sampleserver::Reply check;
        bool offline;
        const char* toast;
    } cases[] = {
        {"HTTP 500", {500, ""}, false, "支付结果暂未确认：网络失去连接"},
        {"refused with a message",
         {200, R"({"code":"-1","message":"订单查询失败"})"},
         false,
         "支付结果暂未确认：订单查询失败"},
        {"refused without one", {200, R"({"code":"500"})"}, false, "支付结果暂未确认：请稍后在钱包中查看"},
        {"offline", {200, R"({"code":"200","datas":1})"}, true, "支付结果暂未确认：网络异常！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Offline, a payer whose balance can be read (the cases before leave their payments owed by
        // nobody signed in).
        if (c.offline) payerSignedInBeforeLaunch();
        server().setReply(kOrder, "ckcc", c.check);
        launch();
        paymentUnderWay();
        recordPosts(notification::kMyWalletRefreshData);
        if (c.offline) goOffline(true);
        openChatResult(ChatResponse::pay(ChatAppErrorCode::Success));
        waitUntil([&] { return toastText() == c.toast; });
        EXPECT_EQ(posts(), std::vector<std::string>{notification::kMyWalletRefreshData})
            << "the balance is read again";
        EXPECT_EQ(ordersSent("cancel"), 0u);
        if (c.offline) {
            // Offline the wallet could not read it: it does when the network is back, once, and the
            // check is made then, which confirms the payment and has the balance read once more.
            const size_t checks = ordersSent("ckcc");
            EXPECT_EQ(server().requestsTo(kWallet, "info").size(), 0u);
            goOffline(false);
            waitUntil([&] { return toastText() == "支付成功"; });
            EXPECT_EQ(ordersSent("ckcc"), checks + 1);
            waitUntil([&] { return posts().size() == 2u; });
            waitUntil([&] { return server().requestsTo(kWallet, "info").size() == 2u; });
            ui().advance(1.5);
            goOffline(true);
            goOffline(false);
            settle();
            EXPECT_EQ(posts().size(), 2u);
            EXPECT_EQ(ordersSent("ckcc"), checks + 1);
            EXPECT_EQ(server().requestsTo(kWallet, "info").size(), 2u);
        }
        ui().advance(2.5);
        TearDown();
        SetUp();
    }
}

TEST_F(AppDelegateTest, ARefusedBindingSaysWhyInTheServersWordsAndLeavesTheWalletUnbound) {
    const struct {
        const char* reply;
        const char* toast;
    } cases[] = {
        {R"({"code":"-1","message":"该微信已绑定其他账号"})", "该微信已绑定其他账号"},
        {R"({"code":"-1"})", "微信绑定失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        signedInBeforeLaunch();
        server().setReply(kWallet, "bindwx", c.reply);
        launch();
        ASSERT_TRUE(chatrequests::sendAuthRequest());
        const std::string state = std::get<ChatAuthRequest>(ChatApp::sentRequests().back()).state;
        openChatResult(ChatResponse::auth(ChatAppErrorCode::Success, std::string("auth-code-1"), state));
        waitUntil([&] { return toastText() == c.toast; });
        EXPECT_FALSE(VKWalletManager::shareWalletManager()->isBindWX());
        ui().advance(1.5);
        TearDown();
        SetUp();
    }
}

TEST_F(AppDelegateTest, ForegroundWithARejectedKeySignsOutWithAnAlert) {
    signedInBeforeLaunch();
    server().setReply("api/pub/login.ashx", "checklogin", R"({"code":"200","datas":"false"})");
    launch();
    auto user = User::shareUserInfo();
    user->setDoctorManager("1");
    user->setRePlyManager("1");
    user->saveUserInfo();
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    waitUntil([&] { return !RequestManager::shareWithMessagesManager()->uid(); });
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("登陆已失效，请重新登陆！")));
    EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), std::nullopt);
    EXPECT_EQ(user->doctorManager(), "0");
    EXPECT_EQ(user->rePlyManager(), "0");
    EXPECT_EQ(UserDefaults::standard().stringForKey("doctorManager"), "0");
}

TEST_F(AppDelegateTest, AfterTheKeyCheckSignsOutLateRepliesOfTheOldLoginPutNoBadgesBack) {
    signedInBeforeLaunch();
    server().setReply("api/pub/login.ashx", "checklogin", R"({"code":"200","datas":"false"})");
    server().setReply("ashx/sys/sys_message.ashx", "message",
                      R"({"code":"200","data":{"chat":2,"tz":3,"yq":0,"zan":1,"gz":0}})");
    server().setReply("/ashx/news/sys_FriendNews.ashx", "count", R"({"code":"200","datas":"4"})");
    launch();
    settle();
    unread().cleanUnReadMessage();
    server().holdReplies(true);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    // The counts of the old login and its key check are on their way; the check answers first.
    waitUntil([&] { return !server().requestsTo("api/pub/login.ashx", "checklogin").empty(); });
    waitUntil([&] { return !server().requestsTo("ashx/sys/sys_message.ashx", "message").empty(); });
    server().release(*server().requestsTo("api/pub/login.ashx", "checklogin").back().heldIndex);
    waitUntil([&] { return !RequestManager::shareWithMessagesManager()->uid(); });
    server().holdReplies(false);
    settle();
    ui().runUntilIdle();
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    EXPECT_EQ(unread().unReadGroupCount(), 0);
    EXPECT_EQ(badge(2), std::nullopt);
    EXPECT_EQ(badge(3), std::nullopt);
    EXPECT_EQ(iconBadge(), 0);
}

TEST_F(AppDelegateTest, ForegroundWithAnAcceptedKeyChangesNothing) {
    signedInBeforeLaunch();
    server().setReply("api/pub/login.ashx", "checklogin", R"({"code":"200","datas":"true"})");
    launch();
    User::shareUserInfo()->setDoctorManager("1");
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    ASSERT_TRUE(server().waitForRequests(1));
    settle();
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->uid(), kKey);
    EXPECT_EQ(User::shareUserInfo()->doctorManager(), "1");
    EXPECT_FALSE(ui().exists(Query::text("登陆已失效，请重新登陆！")));
}

TEST_F(AppDelegateTest, ForegroundSignedOutDropsTheModeratorRightsWithoutARequest) {
    launch();
    User::shareUserInfo()->setRePlyManager("1");
    server().clearRequests();
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    EXPECT_EQ(User::shareUserInfo()->rePlyManager(), "0");
    settle();
    EXPECT_TRUE(server().requestsTo("api/pub/login.ashx", "checklogin").empty());
}

TEST_F(AppDelegateTest, TerminationKeepsTheKeyOnlyWithAutoLogin) {
    for (bool autoLogin : {false, true}) {
        SCOPED_TRACE(autoLogin);
        payerSignedInBeforeLaunch();
        UserDefaults::standard().removeObjectForKey("isAutoLogin");
        launch();
        // The choice made during the run (a sign-in on the login screen).
        UserDefaults::standard().setBool_forKey(autoLogin, "isAutoLogin");
        // The home grid the sign-in loaded for itself.
        auto context = delegate()->managedObjectContext();
        ASSERT_TRUE(context);
        context->insertNewObject<MainInterfaceListModel>()->setName(std::string("甲的水稻"));
        ASSERT_TRUE(context->save());
        const auto gridRows = [&] {
            auto rows = context->executeFetchRequest(FetchRequest(MainInterfaceListModel::kEntityName));
            return rows ? rows->size() : 0u;
        };
        const size_t loaded = gridRows();
        ASSERT_GT(loaded, 0u);
        Application::shared().terminate();
        EXPECT_EQ(UserDefaults::standard().stringForKey("uid").has_value(), autoLogin);
        EXPECT_EQ(UserDefaults::standard().stringForKey("UID"), "10001");
        // Ended with the app, the sign-in leaves nothing of its own for a signed-out launch to show.
        EXPECT_EQ(gridRows(), autoLogin ? loaded : 0u);
        TearDown();
        SetUp();
    }
}

// The phone ends an app by killing it, which tells it nothing: the launch after it reads the choice.
// Only the user's NO ends the sign-in; a sign-in never asked (no choice stored) is kept, at a launch
// and at the app's end alike.
TEST_F(AppDelegateTest, ALaunchAfterAKillEndsTheSignInItsUserAskedNotToKeep) {
    const struct {
        const char* name;
        std::optional<bool> autoLogin;
        bool kept;
    } cases[] = {{"unticked", false, false}, {"ticked", true, true}, {"never asked", std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        payerSignedInBeforeLaunch();
        if (c.autoLogin)
            UserDefaults::standard().setBool_forKey(*c.autoLogin, "isAutoLogin");
        else
            UserDefaults::standard().removeObjectForKey("isAutoLogin");
        launch();
        settle();
        EXPECT_EQ(RequestManager::shareWithMessagesManager()->uid().has_value(), c.kept);
        EXPECT_EQ(UserDefaults::standard().stringForKey("uid").has_value(), c.kept);
        // Nothing went out under the ended sign-in's key.
        bool keySent = false;
        for (const auto& request : server().requests())
            if (request.param("key") == kKey || request.target.find(kKey) != std::string::npos)
                keySent = true;
        EXPECT_EQ(keySent, c.kept);
        if (!c.autoLogin) {
            Application::shared().terminate();
            EXPECT_TRUE(UserDefaults::standard().stringForKey("uid").has_value()) << "kept at the end too";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AppDelegateTest, BackgroundDropsThePendingPostsAndOwnArticleRowsStillBeingSent) {
    launch();
    auto context = delegate()->managedObjectContext();
    ASSERT_TRUE(context);
    for (const char* from : {"1", "0", "1"}) {
        auto row = context->insertNewObject<ArticleModel>();
        row->setFrompersonID(std::string(from));
    }
    ASSERT_TRUE(context->save());
    auto words = SomeEssentialWords::shareWords();
    words->setIsPostQuestion(true);
    words->setIsSendArticleInfo(true);

    Application::shared().enterBackground();
    ui().runUntilIdle();
    EXPECT_FALSE(words->isPostQuestion());
    EXPECT_FALSE(words->isSendArticleInfo());
    auto rows = context->executeFetchRequest(FetchRequest(ArticleModel::kEntityName));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(objectsAs<ArticleModel>(*rows)[0]->frompersonID(), "0");
}

TEST_F(AppDelegateTest, AQuestionAnEarlierRunWasSendingIsNotShownAsSendingAndItsWriterIsTold) {
    {
        // The store as the earlier run left it, ended while its question was being sent.
        StoreStack earlier;
        auto context = earlier.managedObjectContext();
        ASSERT_TRUE(context);
        auto row = context->insertNewObject<ListModel>();
        row->setOtherKey1(std::string("-1"));
        row->setText1(std::string("葡萄叶片有黄斑"));
        row->setPersonID1(std::string("501"));
        row->setType1(std::string("text"));
        row->setContenKey1(std::string("1"));
        ASSERT_TRUE(context->save());
    }
    signedInBeforeLaunch();
    User::shareUserInfo()->setUserID("501");
    User::shareUserInfo()->saveUserInfo();
    launch();
    auto context = delegate()->managedObjectContext();
    auto rows = context->executeFetchRequest(FetchRequest(ListModel::kEntityName));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(objectsAs<ListModel>(*rows)[0]->otherKey1(), "-2");
    EXPECT_EQ(toastText(), "上次的问题未发送成功，请重新提问");
    auto kept = RequestManager::shareWithMessagesManager()->keptQuestionDraft();
    ASSERT_TRUE(kept) << "kept on disk for its writer";
    EXPECT_EQ(kept->draft.text, "葡萄叶片有黄斑");
}

TEST_F(AppDelegateTest, AnArticleAnEarlierRunWasSendingIsToldOnceWithWhereItWaits) {
    {
        // The drafts as the earlier run wrote them when its posts started: the user's article, and
        // another account's, which this user is not told of.
        PostDrafts earlier(AppFolders::documents() / "Drafts");
        ArticleDraft mine;
        mine.account = "501";
        mine.title = "葡萄套袋的时机";
        ASSERT_FALSE(earlier.keepArticle(mine).empty());
        ArticleDraft others = mine;
        others.account = "777";
        ASSERT_FALSE(earlier.keepArticle(others).empty());
    }
    signedInBeforeLaunch();
    User::shareUserInfo()->setUserID("501");
    User::shareUserInfo()->saveUserInfo();
    launch();
    EXPECT_EQ(toastText(), "上次的文章未发布成功，已保存在“撰写文章”中");
    auto kept = RequestManager::shareWithMessagesManager()->keptArticleDraft();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.title, "葡萄套袋的时机");
}

TEST_F(AppDelegateTest, APostWhoseFormHadLeftWhenTheEarlierRunEndedIsSaidAsNotKnown) {
    // The earlier run was killed while the forms of a question and an article were on the wire: the
    // server may have taken them. The launch says so (never "未发送成功"), the question's pending row
    // goes so that the list shows what the server has, and the words are kept all the same.
    {
        StoreStack earlier;
        auto context = earlier.managedObjectContext();
        ASSERT_TRUE(context);
        auto row = context->insertNewObject<ListModel>();
        row->setOtherKey1(std::string("-1"));
        row->setText1(std::string("葡萄叶片有黄斑"));
        row->setPersonID1(std::string("501"));
        row->setType1(std::string("text"));
        row->setContenKey1(std::string("1"));
        ASSERT_TRUE(context->save());
        PostDrafts drafts(AppFolders::documents() / "Drafts");
        const std::string question = drafts.keepQuestion({"501", "葡萄叶片有黄斑", {}, std::nullopt});
        drafts.formLeaving(question);
        ArticleDraft article;
        article.account = "501";
        article.title = "葡萄套袋的时机";
        drafts.formLeaving(drafts.keepArticle(article));
    }
    signedInBeforeLaunch();
    User::shareUserInfo()->setUserID("501");
    User::shareUserInfo()->saveUserInfo();
    launch();
    EXPECT_EQ(toastText(), std::string(AppDelegate::kEarlierQuestionNotKnown) + "\n" +
                               AppDelegate::kEarlierArticleNotKnown);
    auto rows = delegate()->managedObjectContext()->executeFetchRequest(FetchRequest(ListModel::kEntityName));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty()) << "the question's row says nothing the server may contradict";
    auto manager = RequestManager::shareWithMessagesManager();
    auto question = manager->keptQuestionDraft();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->draft.text, "葡萄叶片有黄斑");
    auto article = manager->keptArticleDraft();
    ASSERT_TRUE(article);
    EXPECT_EQ(article->draft.title, "葡萄套袋的时机");
}

TEST_F(AppDelegateTest, AReEditAnEarlierRunWasSendingIsToldAsWaitingBehindEditOnItsArticle) {
    {
        PostDrafts earlier(AppFolders::documents() / "Drafts");
        ArticleDraft edit;
        edit.account = "501";
        edit.articleID = "1301";
        edit.title = "我的葡萄园管理笔记（修订版）";
        ASSERT_FALSE(earlier.keepArticle(edit).empty());
    }
    signedInBeforeLaunch();
    User::shareUserInfo()->setUserID("501");
    User::shareUserInfo()->saveUserInfo();
    launch();
    EXPECT_EQ(toastText(), "上次修改的文章未发布成功，已保存在该文章的“编辑”中");
    auto manager = RequestManager::shareWithMessagesManager();
    EXPECT_FALSE(manager->keptArticleDraft()) << "not in the editor of a new article";
    auto kept = manager->keptReEditDraft(std::string("1301"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.title, "我的葡萄园管理笔记（修订版）");
}

TEST_F(AppDelegateTest, AnArticleHandedOverWhenTheAppLeftIsNotSentAndComingBackSaysSo) {
    signedInBeforeLaunch();
    User::shareUserInfo()->setUserID("501");
    User::shareUserInfo()->saveUserInfo();
    launch();
    auto context = delegate()->managedObjectContext();
    ASSERT_TRUE(context);
    auto article = context->insertNewObject<ArticleModel>();
    article->setArticleID(std::string("1301"));
    article->setTextTitle(std::string("我的葡萄园管理笔记"));
    ASSERT_TRUE(context->save());
    // The editor's hand-over of a re-edit of article 1301; the app leaves before the tab starts it.
    auto manager = RequestManager::shareWithMessagesManager();
    auto words = SomeEssentialWords::shareWords();
    words->setIsSendArticleInfo(true);
    words->setArticleTitle(std::string("我的葡萄园管理笔记（修订版）"));
    words->setArticleText(std::string("葡萄开花前要控制新梢。"));
    bool handedOver = false;
    manager->insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("1301"),
                                                                    [&](bool ok) { handedOver = ok; });
    ASSERT_TRUE(handedOver);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    ui().runUntilIdle();
    EXPECT_EQ(toastText(), "文章发送失败，请重新发表");
    auto kept = manager->keptReEditDraft(std::string("1301"));
    ASSERT_TRUE(kept) << "the edits wait for 编辑 on the article";
    EXPECT_EQ(kept->draft.title, "我的葡萄园管理笔记（修订版）");
    auto pending = context->executeFetchRequest(FetchRequest(ArticleModel::kEntityName));
    ASSERT_TRUE(pending);
    for (const auto& row : objectsAs<ArticleModel>(*pending)) EXPECT_NE(row->frompersonID(), "1");
    // Said once: the next time the app comes back nothing is said.
    ui().advance(2);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    ui().runUntilIdle();
    EXPECT_EQ(toastText(), "");
}

TEST_F(AppDelegateTest, ReachabilityChangesPostNetWorkDidConnect) {
    launch();
    std::vector<std::string> states;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::kNetWorkDidConnect,
        [&](const Notification& n) { states.push_back(n.text("connect")); });
    Reachability::shared().forceStatus(Reachability::Status::NotReachable);
    ui().runUntilIdle();
    Reachability::shared().forceStatus(Reachability::Status::Reachable);
    ui().runUntilIdle();
    EXPECT_EQ(states, (std::vector<std::string>{"0", "1"}));
}

TEST_F(AppDelegateTest, ObserversAreRegisteredOnceAndAReloadedScreenDoesNotObserveTwice) {
    launch();
    const size_t reachabilityObservers =
        NotificationCenter::defaultCenter().observerCount(kNetworkReachabilityChangedNotification);
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(kNetworkReachabilityChangedNotification),
              reachabilityObservers);

    tabs()->setSelectedIndex(3);
    tabs()->setSelectedIndex(1);
    auto emergency = tabs()->viewControllers()[1]->childViewControllers()[0];
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(notification::kReload), 1u);
    emergency->viewDidLoad();  // as after the view was unloaded and built again
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(notification::kReload), 1u);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(notification::kNetWorkDidConnect), 2u)
        << "the ask-expert and circle tabs";
}

TEST_F(AppDelegateTest, UnreadTotalsAndTheIconBadgeNeverGoBelowZero) {
    launch();
    unread().setUnReadMessageCount(-3);
    unread().setUnReadGroupCount(-1);
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    EXPECT_EQ(unread().unReadGroupCount(), 0);
    UserDefaults::standard().setInteger_forKey(-4, "unReadMessageCount");  // written by an older build
    EXPECT_EQ(unread().unReadMessageCount(), 0);
    push(R"({"type":"104"})");
    EXPECT_EQ(unread().unReadMessageCount(), 1) << "counts up from 0, not from the stale -4";
    Application::shared().setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(iconBadge(), 0);
}

}  // namespace
