// The login, registration and password-reset screens against the sample server: what each screen
// sends (passwords exactly as typed), its refusals and messages, the SMS code countdown on the loop
// clock, and where each screen leaves the navigation stack.

#include <gtest/gtest.h>

#include "app/account_and_picker_scenes.h"
#include "app/account_form.h"
#include "app/find_pass_word_vc.h"
#include "app/login_view_controller.h"
#include "app/register_second_vc.h"
#include "app/register_three_vc.h"
#include "app/register_view_controller.h"
#include "common/notification_names.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/writes_awaiting_room.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/busy.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/testing/driver.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "service/wns_utils.h"
#include "tests/app/app_fixture.h"
#include "tests/app/icon_badge_only.h"
#include "tests/support/scoped_offline.h"

using namespace platform;
using platform::testing::Driver;
using platform::testing::Query;
using sampleserver::Reply;

namespace {

// Sign-in, code request, code check, registration and password reset all go to this one path and
// differ in their action, which is why the helpers below take an action name.
const char* kLogin = "api/pub/login.ashx";

// Base of the account tests. It keeps one navigation stack, the driver that shows it, and a record
// of the refresh notifications, which tests read as the sign that a sign-in was announced.
class AccountScreensTest : public AppTest {
  protected:
    // The base fixture is set up first and torn down last. The user and unread managers are shared
    // by the whole process, so both are reset here as well as in TearDown, and no test starts with
    // a sign-in or a count left by another.
    void SetUp() override {
        AppTest::SetUp();
        useBundledData();
        User::resetSharedForTesting();
        VKUnreadMessagesManager::resetSharedForTesting();
        registerAccountAndPickerScenes();
        // Keeps the isRefresh text of each notification in order. Comparing the vector with a
        // single "YES" therefore checks the value and also that it was posted exactly once.
        refreshes_ = NotificationCenter::defaultCenter().addObserver(
            notification::kRequestMainVCRefreshData,
            [this](const Notification& n) { refreshed.push_back(n.text("isRefresh")); });
    }
    void TearDown() override {
        // A test that opened no screen has no driver. Otherwise the clock runs on five seconds
        // while the window still exists, so short timers and animations begun by the test can
        // finish before the driver goes.
        if (ui) {
            ui->advance(5);
            ui.reset();
        }
        // The observer's callback captures this fixture, so its token is released before the
        // fixture's members are destroyed.
        refreshes_.reset();
        // Undoes the scene registration of SetUp. Both registries are static and would otherwise
        // carry their entries into later tests.
        Storyboard::removeAll();
        ClassRegistry::removeAll();
        User::resetSharedForTesting();
        VKUnreadMessagesManager::resetSharedForTesting();
        AppTest::TearDown();
    }

    // A navigation stack of `below` screens with `screen` pushed on top, in a 320 × 568 window.
    template <class Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen,
                                 std::vector<std::shared_ptr<ViewControllerBase>> below = {}) {
        // With no stack given, one plain screen lies below, so the screen under test has somewhere
        // to go back to.
        if (below.empty()) below.push_back(ViewControllerBase::create<ViewControllerBase>());
        nav = ViewControllerBase::create<NavigationController>(below.front());
        // The window starts with the bottom screen alone, and the full stack is then set in one go
        // with the same object at its root. The new driver is built before the assignment releases
        // the old one, so tests that open a screen per table row call ui.reset() at the end of
        // each row; otherwise two drivers would exist for a moment.
        ui = std::make_unique<Driver>(Driver::launch(nav, {320, 568}));
        below.push_back(screen);
        nav->setViewControllers(below);
        ui->runUntilIdle();
        return screen;
    }
    std::shared_ptr<ViewControllerBase> top() { return nav->topViewController(); }
    size_t requestsTo(const std::string& action) { return server().requestsTo(kLogin, action).size(); }
    // Reads the parameter from the latest matching request. When nothing was sent the result is
    // nullopt, so a comparison with "" passes for a field that was sent empty and fails for a
    // request that never went out.
    std::optional<std::string> sent(const std::string& path, const std::string& action,
                                    const std::string& name) {
        auto requests = server().requestsTo(path, action);
        if (requests.empty()) return std::nullopt;
        return requests.back().param(name);
    }
    // The refusal stands in the JSON body, as a code the screens have to read. Tests of a missing
    // answer set a Reply with HTTP status 500 instead, and the screens are expected to word the
    // two differently.
    void refuse(const std::string& action, const std::string& body = R"({"code":"500","datas":""})") {
        server().setReply(kLogin, action, body);
    }
    bool toastShows(const std::string& text) { return ui->exists(Query::text(text)); }

    // Declared before the driver, so the driver is destroyed first if both are still set when the
    // fixture goes.
    std::shared_ptr<NavigationController> nav;
    std::unique_ptr<Driver> ui;
    std::vector<std::string> refreshed;
    ObserverToken refreshes_;
};

// --- login ---

TEST_F(AccountScreensTest, TheAccountScreensAreMadeByClassName) {
    EXPECT_TRUE(
        std::dynamic_pointer_cast<LoginViewController>(ClassRegistry::instantiate("LoginViewController")));
    // The title chooses the road. With "注册" the class is the registration screen and reports type
    // "reg"; titled "重设密码", the same class serves the password reset and reports "find".
    auto screen = std::dynamic_pointer_cast<RegisterViewController>(
        ClassRegistry::instantiate("RegisterViewController", Json{{"title", "注册"}}));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isRegistration());
    EXPECT_EQ(screen->serverType(), "reg");
}

TEST_F(AccountScreensTest, OpeningLoginStoresAutoLoginAndTheTickBoxKeepsItsState) {
    // Stored as false beforehand, so the true read after opening can come only from the screen
    // itself and not from a default or an earlier test.
    UserDefaults::standard().setBool_forKey(false, "isAutoLogin");
    auto login = open(ViewControllerBase::create<LoginViewController>());
    EXPECT_TRUE(UserDefaults::standard().boolForKey("isAutoLogin"));
    EXPECT_TRUE(login->isAutomicLogin()->isChecked());
    EXPECT_TRUE(login->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(login->title(), "登录");
    EXPECT_TRUE(ui->exists(Query::text("下次自动登录")));
    EXPECT_TRUE(ui->exists(Query::text("忘记密码？")));

    // The first tap clears the tick and the second sets it again. Each state is read back from the
    // defaults, which shows that the box writes at once and not when the user signs in.
    ui->tap(login->isAutomicLogin());
    EXPECT_FALSE(UserDefaults::standard().boolForKey("isAutoLogin"));
    ui->tap(login->isAutomicLogin());
    EXPECT_TRUE(UserDefaults::standard().boolForKey("isAutoLogin"));
}

TEST_F(AccountScreensTest, LoginButtonTurnsGreenWithBothFieldsButActsEitherWay) {
    auto login = open(ViewControllerBase::create<LoginViewController>());
    EXPECT_EQ(login->loginButton()->backgroundColor(), WnsUtils::colorWithHexString("d6d6d6"));
    // One filled field leaves the button grey; the colour changes when the second field gets its
    // first character, whatever the length.
    ui->type(Query::text("请输入手机号码"), "13800000000");
    EXPECT_EQ(login->loginButton()->backgroundColor(), WnsUtils::colorWithHexString("d6d6d6"));
    ui->type(Query::text("请输入密码"), "a");
    EXPECT_EQ(login->loginButton()->backgroundColor(), WnsUtils::colorWithHexString("#46bc62"));

    refuse("login");
    // The colour is a hint and no gate: with both fields emptied the tap still sends a request,
    // and the phone number in it is the empty string.
    login->phoneTextField()->setText("");
    login->passwordTextField()->setText("");
    ui->tap(login->loginButton());
    ASSERT_TRUE(server().waitForRequests(1));
    EXPECT_EQ(sent(kLogin, "login", "tel"), "");
}

TEST_F(AccountScreensTest, AFailedLoginAlertsAndItsButtonEmptiesOnlyThePassword) {
    refuse("login");
    auto login = open(ViewControllerBase::create<LoginViewController>());
    ui->type(Query::text("请输入手机号码"), "13800000000");
    ui->type(Query::text("请输入密码"), " pass word ");
    // Eleven bullets stand for eleven characters: two words of four letters and three spaces. A
    // field that dropped the outer spaces would show nine.
    EXPECT_EQ(login->passwordTextField()->displayedText(), "•••••••••••");
    ui->tap(login->loginButton());
    // The alert appears after the server's refusal has come back, so the loop is run until
    // something is presented on the navigation controller.
    ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }));
    ui->runUntilIdle();
    // The password went exactly as typed.
    EXPECT_EQ(sent(kLogin, "login", "pwd"), " pass word ");
    auto alert = std::dynamic_pointer_cast<AlertController>(nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请输入正确的用户名密码");
    ui->pressAlertAction("确定");
    // Dismissing the alert clears the password and leaves the number, so the user has one field to
    // type again. No refresh is posted, since nobody was signed in.
    EXPECT_EQ(login->passwordTextField()->text(), "");
    EXPECT_EQ(login->phoneTextField()->text(), "13800000000");
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(top(), login);
}

TEST_F(AccountScreensTest, ALoginWhoseProfileFailsSaysSoAndKeepsThePassword) {
    // The login itself is accepted here and the profile request that follows it is refused. That
    // separates this case from a wrong password.
    server().setReply("api/pub/user/userinfo.ashx", "getinfo", R"({"code":"500"})");
    auto login = open(ViewControllerBase::create<LoginViewController>());
    ui->type(Query::text("请输入手机号码"), "13800000000");
    ui->type(Query::text("请输入密码"), "secret1");
    ui->tap(login->loginButton());
    ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }));
    ui->runUntilIdle();
    auto alert = std::dynamic_pointer_cast<AlertController>(nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "获取用户信息失败，请重新登录");
    ui->pressAlertAction("确定");
    // The password was right, so it stays in the field for another try, unlike after a refused
    // login. The key must not stay set either: a uid without a profile would count as signed in.
    EXPECT_EQ(login->passwordTextField()->text(), "secret1");
    EXPECT_EQ(login->phoneTextField()->text(), "13800000000");
    EXPECT_TRUE(refreshed.empty());
    EXPECT_FALSE(RequestManager::shareWithMessagesManager()->uid()) << "no sign-in without the profile";
    EXPECT_EQ(top(), login);
}

TEST_F(AccountScreensTest, ASignInWithoutAReplySaysWhyAndTheButtonTakesTheNextTap) {
    const struct {
        const char* name;
        bool offline;
        const char* toast;
    } cases[] = {{"offline", true, "网络异常！"}, {"HTTP 500", false, "网络失去连接"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 500 reply is set in both rows, but the offline row must show its own text, so the
        // two toasts prove that the screen tells a missing network from a broken answer.
        server().setReply(kLogin, "login", Reply{500, "oops"});
        // Built only for the offline row and destroyed at the end of the iteration, so the next
        // row runs with the network back.
        std::optional<testsupport::ScopedOffline> offline;
        if (c.offline) offline.emplace();
        auto login = open(ViewControllerBase::create<LoginViewController>());
        ui->type(Query::text("请输入手机号码"), "13800000000");
        ui->type(Query::text("请输入密码"), "secret1");
        ui->tap(login->loginButton());
        EXPECT_TRUE(runUntil([&] { return toastShows(c.toast); }));
        EXPECT_FALSE(nav->presentedViewController()) << "no alert about a wrong password";
        // A button left busy would swallow the next tap, so it has to be free again after a
        // failure, with the typed password still in place.
        EXPECT_FALSE(platform::isBusy(*login->loginButton()));
        EXPECT_EQ(login->passwordTextField()->text(), "secret1");
        EXPECT_EQ(top(), login);
        EXPECT_TRUE(refreshed.empty());
        ui->advance(2);
        ui.reset();
    }
}

TEST_F(AccountScreensTest, ASignInThatCompletesAfterTheScreenWasLeftStillSignsIn) {
    // The same account signs in again with the key it had: the count kept for it stays and shows.
    RequestManager::shareWithMessagesManager()->setUid(std::string("sample-login-key-10001"));
    // The key saved here equals the one the sample server hands out, so the sign-in below counts
    // as the same account returning.
    RequestManager::shareWithMessagesManager()->saveUid();
    auto login = open(ViewControllerBase::create<LoginViewController>());
    ui->type(Query::text("请输入手机号码"), "13800000000");
    ui->type(Query::text("请输入密码"), "secret1");
    // Holding replies fixes the order of events: the request is out, the screen is left, and the
    // answer comes after that.
    server().holdReplies(true);
    ui->tap(login->loginButton());
    ASSERT_TRUE(server().waitForHeld(1));
    // The user goes back before the reply; the screen is gone.
    nav->popViewControllerAnimated(false);
    ui->runUntilIdle();
    // The weak pointer shows that neither the request in flight nor the popped stack keeps the
    // screen alive. If something still held it, the rest of the test would not cover a sign-in
    // that outlives its screen.
    std::weak_ptr<LoginViewController> gone = login;
    login.reset();
    ASSERT_FALSE(gone.lock());
    auto unread = VKUnreadMessagesManager::shareUnreadMessageManager();
    showTheIconBadge();
    // The kept count is 4 while the icon is put back to 0. A 4 on the icon at the end therefore
    // has to come from the work that follows the sign-in.
    unread->setUnReadMessageCount(4);
    Application::shared().setApplicationIconBadgeNumber(0);
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"chat":4}})");
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return !refreshed.empty(); }));
    EXPECT_EQ(refreshed, std::vector<std::string>{"YES"});
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->uid(), "sample-login-key-10001");
    // A finished sign-in goes on to ask for the user's rights and the unread messages. Both
    // requests must go out although the screen that began the sign-in no longer exists.
    ASSERT_TRUE(runUntil([&] { return sent("ashx/bbs/bbs_right.ashx", "userright", "CropID").has_value(); }));
    ASSERT_TRUE(runUntil([&] { return sent("ashx/sys/sys_message.ashx", "message", "key").has_value(); }));
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 4);
    // The user already left the login screen, so the late sign-in must not pop anything more: the
    // one plain screen remains.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A sign-in whose key the full disk cannot take is said, never shown done and then undone: the key
// is written once there is room, so a kill after that keeps the user signed in.
TEST_F(AccountScreensTest, ASignInWhoseKeyTheDiskCannotTakeIsSaidAndKeptOnceThereIsRoom) {
    auto login = open(ViewControllerBase::create<LoginViewController>());
    ui->type(Query::text("请输入手机号码"), "13800000000");
    ui->type(Query::text("请输入密码"), "secret1");
    // An optional, so the disk can be full from just before the tap and have room again in the
    // middle of the test.
    std::optional<platform::FullDiskScope> full;
    full.emplace();
    ui->tap(login->loginButton());
    // The refresh is posted even though the key could not be written: the user is signed in for
    // this process, and the toast says that it was not kept.
    ASSERT_TRUE(runUntil([&] { return !refreshed.empty(); }));
    EXPECT_TRUE(toastShows(accountform::kSignInNotKept));
    const auto key = RequestManager::shareWithMessagesManager()->uid();
    ASSERT_TRUE(key);
    // Checked while the disk is still full. Without it, the key found in the file later would not
    // prove that a retry wrote it.
    EXPECT_FALSE(platform::readFile(platform::UserDefaults::secretFilePath()));
    full.reset();
    // Nothing is tapped again. Moving the clock on by one retry interval is enough for the waiting
    // write to be made.
    ui->advance(platform::WritesAwaitingRoom::kRetryInterval);
    const auto secret = platform::readFile(platform::UserDefaults::secretFilePath()).value_or("");
    // Looks for the key anywhere in the file, so the test does not depend on how the file is laid
    // out.
    EXPECT_NE(secret.find(*key), std::string::npos);
}

// One stack shape and the place where a sign-in must leave the user.
struct LeaveCase {
    const char* name;
    std::vector<std::string> below;  // "root", "page", "reset"
    size_t landsOn;                  // index into the stack below the login screen
    // Lets GoogleTest name the case in its messages; without it the struct would be printed as raw
    // bytes.
    friend void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }
};

class LoginLeaveTest : public AccountScreensTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LoginLeaveTest, SignInPostsTheRefreshAndLeavesAsTheStackSays) {
    std::vector<std::shared_ptr<ViewControllerBase>> below;
    for (const auto& kind : GetParam().below) {
        // A real reset screen is needed here, because the way out depends on one being in the
        // stack. The names "root" and "page" both give a plain screen and differ only for the
        // reader of the table.
        if (kind == "reset")
            below.push_back(ViewControllerBase::create<FindPassWordVC>());
        else
            below.push_back(ViewControllerBase::create<ViewControllerBase>());
    }
    auto login = open(ViewControllerBase::create<LoginViewController>(), below);
    ui->type(Query::text("请输入手机号码"), "13800000000");
    ui->type(Query::text("请输入密码"), "secret1");
    ui->tap(login->loginButton());
    ASSERT_TRUE(runUntil([&] { return !refreshed.empty(); }));
    // Gives the pop a second on the clock to finish before the stack is looked at.
    ui->advance(1);
    EXPECT_EQ(refreshed, std::vector<std::string>{"YES"});
    // Compares objects and not classes, since several screens in these stacks are of the same
    // plain class.
    EXPECT_EQ(top(), below[GetParam().landsOn]);
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->uid(), "sample-login-key-10001");
    ASSERT_TRUE(runUntil([&] { return sent("ashx/bbs/bbs_right.ashx", "userright", "CropID").has_value(); }));
    EXPECT_EQ(sent("ashx/bbs/bbs_right.ashx", "userright", "CropID"), "0");
}

// The login screen sits at the index equal to the number of screens below it. At index 1 it goes
// one back to 0; at index 2 it goes two back to 0; at index 3 two back is 1. With a reset screen
// in the stack, login at index 4 goes to the root and not to 2, which is that reset screen.
INSTANTIATE_TEST_SUITE_P(Stacks, LoginLeaveTest,
                         ::testing::Values(LeaveCase{"TabPage", {"root"}, 0},
                                           LeaveCase{"TabRootAndLoginPage", {"root", "page"}, 0},
                                           LeaveCase{"DeeperStack", {"root", "page", "page"}, 1},
                                           LeaveCase{"AfterReset", {"root", "page", "reset", "page"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountScreensTest, ForgottenPasswordOpensTheResetRoad) {
    open(ViewControllerBase::create<LoginViewController>());
    ui->tap(Query::text("忘记密码？"));
    ui->advance(1);
    // The reset road opens with the same class as registration, so the title and the "find" type
    // are what tell the two apart.
    auto reset = std::dynamic_pointer_cast<RegisterViewController>(top());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->title(), "重设密码");
    EXPECT_EQ(reset->serverType(), "find");
    EXPECT_TRUE(reset->hidesBottomBarWhenPushed());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), WnsUtils::colorWithHexString("#212121"));
}

// --- first registration screen ---

TEST_F(AccountScreensTest, PhoneNumbersMatchTheMobileRanges) {
    struct Case {
        const char* number;
        bool valid;
    };
    // Each refused number breaks one thing: ten digits, a 128 prefix, twelve digits, a letter in
    // the last place, and no text at all. The accepted ones cover the prefixes 138, 150, 188 and
    // 134.
    for (const Case& c : {Case{"13812345678", true}, Case{"15012345678", true}, Case{"18812345678", true},
                          Case{"13491234567", true}, Case{"1341234567", false}, Case{"12812345678", false},
                          Case{"138123456789", false}, Case{"1381234567a", false}, Case{"", false}})
        EXPECT_EQ(RegisterViewController::validatePhone(c.number), c.valid) << c.number;
}

TEST_F(AccountScreensTest, ABadNumberAlertsAndSendsNothing) {
    auto screen = ViewControllerBase::create<RegisterViewController>();
    screen->setTitle("注册");
    open(screen);
    // The hint on this screen begins with a space, unlike the one on the login screen, and the
    // query has to carry it. The number has eleven digits, so its prefix alone makes it bad.
    ui->type(Query::text(" 请输入手机号码"), "12812345678");
    ui->tap(Query::text("获取短信验证码"));
    // Read straight after the tap, with no waiting for the loop: the number is checked on the
    // device before any request is made.
    auto alert = std::dynamic_pointer_cast<AlertController>(nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请输入正确的手机号");
    ui->pressAlertAction("确定");
    EXPECT_EQ(requestsTo("getcode"), 0u);
}

TEST_F(AccountScreensTest, TheCodeButtonCountsDownOnTheLoopClockAndComesBack) {
    auto screen = ViewControllerBase::create<RegisterViewController>();
    screen->setTitle("注册");
    open(screen);
    // Spaces around the number do not make it invalid; it is trimmed before the check and goes to
    // the server as eleven digits.
    ui->type(Query::text(" 请输入手机号码"), "  13812345678 ");
    ui->tap(Query::text("获取短信验证码"));
    auto button = screen->getSecurityCodeButton();
    // The countdown begins at 59 once the server has answered, so the loop runs until that title
    // appears. From there on the clock is moved by hand.
    ASSERT_TRUE(runUntil([&] { return button->currentTitle() == "59秒"; }));
    EXPECT_EQ(sent(kLogin, "getcode", "tel"), "13812345678");
    EXPECT_EQ(sent(kLogin, "getcode", "type"), "reg");
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_EQ(button->backgroundColor(), WnsUtils::colorWithHexString("d6d6d6"));
    ui->advance(1);
    EXPECT_EQ(button->currentTitle(), "58秒");
    // From 58, another 57 seconds leave 1, shown with two digits as "01". The next second shows no
    // "00" but brings the button back, so it is blocked for 59 seconds in total.
    ui->advance(57);
    EXPECT_EQ(button->currentTitle(), "01秒");
    EXPECT_FALSE(button->isUserInteractionEnabled());
    ui->advance(1);
    EXPECT_EQ(button->currentTitle(), "获取短信验证码");
    EXPECT_EQ(button->backgroundColor(), WnsUtils::colorWithHexString("#46bc62"));
    EXPECT_TRUE(button->isUserInteractionEnabled());
    // Five more seconds show that the timer has stopped. One that went on firing would change the
    // title again.
    ui->advance(5);
    EXPECT_EQ(button->currentTitle(), "获取短信验证码");
}

TEST_F(AccountScreensTest, TheCodeButtonTappedAgainWhileTheCodeIsAskedForSendsNothing) {
    auto screen = ViewControllerBase::create<RegisterViewController>();
    screen->setTitle("注册");
    open(screen);
    ui->type(Query::text(" 请输入手机号码"), "13812345678");
    auto button = screen->getSecurityCodeButton();
    server().holdReplies(true);
    // Counted before the tap, so the wait below is for one request more than were already held.
    const size_t held = server().heldCount();
    ui->tap(button);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    EXPECT_EQ(button->currentTitle(), "获取短信验证码") << "no countdown before the code is sent";
    // At this point no countdown blocks the button, so what turns the second tap away is the
    // request still being out.
    ui->tap(button);
    ui->runUntilIdle();
    EXPECT_EQ(requestsTo("getcode"), 1u) << "a second tap while the first is out";
    server().holdReplies(false);
    // Answered: the countdown takes the button over.
    ASSERT_TRUE(runUntil([&] { return button->currentTitle() == "59秒"; }));
    // The busy mark ends with the answer, and from then on the countdown blocks the button. The
    // request count stays at one through both.
    EXPECT_FALSE(platform::isBusy(*button));
    EXPECT_EQ(requestsTo("getcode"), 1u);
}

TEST_F(AccountScreensTest, ARefusedCodeRequestSaysWhy) {
    // The server's reason is told, in either spelling it sends; without one, registering means the
    // number is taken, and resetting gets a short text.
    const struct {
        // The rows cover a reason under "messge", a reason under "message", and replies with no
        // usable reason. Blank text and a number in place of text count as no reason, so they fall
        // back to the road's own message.
        const char* title;
        const char* reply;
        const char* toast;
    } cases[] = {
        {"注册", R"({"code":"500","datas":""})", "该手机号码已经注册"},
        {"注册", R"({"code":"500","messge":"短信发送失败，请稍后再试"})", "短信发送失败，请稍后再试"},
        {"注册", R"({"code":"500","message":"今日验证码次数已用完"})", "今日验证码次数已用完"},
        {"注册", R"({"code":"500","messge":"  "})", "该手机号码已经注册"},
        {"注册", R"({"code":"500","messge":5})", "该手机号码已经注册"},
        {"重设密码", R"({"code":"500","datas":""})", "获取验证码失败"},
        {"重设密码", R"({"code":"500","message":"该手机号码未注册"})", "该手机号码未注册"},
        {"重设密码", R"({"code":"500","messge":"该手机号码未注册"})", "该手机号码未注册"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.reply);
        refuse("getcode", c.reply);
        auto screen = ViewControllerBase::create<RegisterViewController>();
        screen->setTitle(c.title);
        open(screen);
        ui->type(Query::text(" 请输入手机号码"), "13812345678");
        ui->tap(Query::text("获取短信验证码"));
        EXPECT_TRUE(runUntil([&] { return toastShows(c.toast); }));
        // A refused request starts no countdown, so the user can ask again at once.
        EXPECT_EQ(screen->getSecurityCodeButton()->currentTitle(), "获取短信验证码");
        EXPECT_FALSE(platform::isBusy(*screen->getSecurityCodeButton()));
        ui->advance(2);
        ui.reset();
    }
}

TEST_F(AccountScreensTest, NextWithoutACodeShakesAndAsksNothing) {
    auto screen = ViewControllerBase::create<RegisterViewController>();
    screen->setTitle("注册");
    open(screen);
    // Kept to show that the shake ends with the button exactly where it stood; a shake that
    // drifted would move it a little with each refusal.
    const double x = screen->registerButton()->centerX();
    ui->type(Query::text(" 请输入手机号码"), "13812345678");
    ui->tap(Query::text("下一步"));
    EXPECT_EQ(screen->registerButton()->centerX(), x);
    // A second on the clock gives a late request time to show up before the count is read.
    ui->advance(1);
    EXPECT_EQ(requestsTo("ckcd"), 0u);
}

TEST_F(AccountScreensTest, ARefusedCodeShakesThenSaysTheNumberIsUnknown) {
    // The code is a number here and a string in the default refusal, so both forms are read as a
    // refusal.
    refuse("ckcd", R"({"code":500})");
    auto screen = ViewControllerBase::create<RegisterViewController>();
    screen->setTitle("注册");
    open(screen);
    ui->type(Query::text(" 请输入手机号码"), "13812345678");
    ui->type(Query::text(" 填写短信验证码"), "1234");
    EXPECT_EQ(screen->registerButton()->backgroundColor(), WnsUtils::colorWithHexString("#46bc62"));
    ui->tap(Query::text("下一步"));
    // The reply comes, the shake starts; the message waits for the shake's end.
    ui->runUntilIdle();
    // The one request is the code check, since this test never asks for a code by message. The
    // toast is still missing although the answer has arrived.
    ASSERT_EQ(server().requestCount(), 1u);
    EXPECT_FALSE(toastShows("手机号码不存在"));
    // The shake lasts 0.4 seconds, and the message comes when it is over.
    ui->advance(0.4);
    EXPECT_TRUE(toastShows("手机号码不存在"));
    EXPECT_EQ(top(), screen);
}

// A code check without an answer is said as the code request says it, on both roads; the button
// takes the next tap, and the screen stays.
TEST_F(AccountScreensTest, ACodeCheckOfflineOrWithoutAnAnswerSaysWhy) {
    const struct {
        const char* title;
        bool offline;
        const char* toast;
    } cases[] = {{"注册", true, "网络异常！"},
                 {"重设密码", true, "网络异常！"},
                 {"注册", false, "网络失去连接"},
                 {"重设密码", false, "网络失去连接"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.offline ? " offline" : " no answer"));
        // The offline rows come first and need no reply set. For the other rows the server answers
        // with a body that is no JSON and status 500, which counts as no answer and not as a wrong
        // code.
        if (!c.offline) server().setReply(kLogin, "ckcd", Reply{500, "oops"});
        std::optional<testsupport::ScopedOffline> offline;
        if (c.offline) offline.emplace();
        auto screen = ViewControllerBase::create<RegisterViewController>();
        screen->setTitle(c.title);
        open(screen);
        ui->type(Query::text(" 请输入手机号码"), "13812345678");
        ui->type(Query::text(" 填写短信验证码"), "1234");
        ui->tap(Query::text("下一步"));
        EXPECT_TRUE(runUntil([&] { return toastShows(c.toast); }));
        EXPECT_EQ(top(), screen);
        // Freed after a failure, so "下一步" can be tapped again with the number and the code still
        // typed in.
        EXPECT_FALSE(platform::isBusy(*screen->registerButton()));
        ui->advance(2);
        ui.reset();
    }
}

TEST_F(AccountScreensTest, ACheckedCodeLeadsOnWithTheTrimmedNumberAndCode) {
    struct Case {
        const char* title;
        bool registration;
    };
    for (const Case& c : {Case{"注册", true}, Case{"重设密码", false}}) {
        auto screen = ViewControllerBase::create<RegisterViewController>();
        screen->setTitle(c.title);
        open(screen);
        // The second road sends the same action to the same path, so the record is emptied to keep
        // the first road's requests out of its checks.
        server().clearRequests();
        ui->type(Query::text(" 请输入手机号码"), " 13812345678 ");
        ui->type(Query::text(" 填写短信验证码"), "  ");  // only spaces: passes, handed on empty
        ui->tap(Query::text("下一步"));
        ASSERT_TRUE(runUntil([&] { return top() != screen; }));
        ui->advance(1);
        // The code is checked as typed but handed on trimmed: two spaces go to the server, and the
        // next screen gets an empty code. The number arrives there as its eleven digits.
        EXPECT_EQ(sent(kLogin, "ckcd", "code"), "  ");
        EXPECT_EQ(sent(kLogin, "ckcd", "type"), c.registration ? "reg" : "find");
        if (c.registration) {
            auto next = std::dynamic_pointer_cast<RegisterSecondVC>(top());
            ASSERT_TRUE(next);
            EXPECT_EQ(next->telephoneNumber(), "13812345678");
            EXPECT_EQ(next->telCode(), "");
        } else {
            // The reset road skips the name and the profile and goes straight to the screen for
            // the new password.
            auto next = std::dynamic_pointer_cast<FindPassWordVC>(top());
            ASSERT_TRUE(next);
            EXPECT_EQ(next->telephoneNumber(), "13812345678");
            EXPECT_EQ(next->telCode(), "");
        }
        ui.reset();
    }
}

// --- second registration screen ---

TEST_F(AccountScreensTest, NameAndPasswordAreCheckedAsTyped) {
    // The toast column has three meanings, so a silent refusal can be told from an accepted form.
    struct Case {
        const char* name;
        const char* password;
        const char* toast;  // nullptr: accepted; "" refused without a toast
    };
    // The name is measured trimmed: spaces alone are no name, and spaces around six characters do not
    // make it too long.
    for (const Case& c :
         {Case{"张三李四王五赵", "123456", "用户名不能长于6位"}, Case{"张三", "12345", "请输入6-16位密码"},
          Case{"张三", "12345678901234567", "请输入6-16位密码"}, Case{"", "123456", ""},
          Case{"   ", "123456", ""}, Case{" 　 ", "123456", ""}, Case{" 张三李四王五 ", "123456", nullptr},
          Case{"张三李四王五", "1234567890123456", nullptr}}) {
        // The first name has seven characters and is refused; six are accepted, although they take
        // eighteen bytes in UTF-8, so the limit counts characters and not bytes. Passwords of 5
        // and 17 are refused, 6 and 16 accepted. The wide space of Chinese keyboards is trimmed
        // like a plain one.
        auto screen = ViewControllerBase::create<RegisterSecondVC>();
        screen->setTelephoneNumber("13812345678");
        screen->setTelCode("1234");
        open(screen);
        ui->type(screen->userName(), c.name);
        ui->type(screen->passWord(), c.password);
        const double buttonX = screen->registerBtn()->centerX();
        // Empties the log just before the tap, so a spring found afterwards belongs to this tap.
        AnimationLog::clear();
        ui->tap(Query::text("下一步"));
        // A refusal shakes the button: 30 points to the left, sprung back in 0.4 s with damping 0.2.
        std::optional<AnimationRecord> spring;
        for (const auto& record : AnimationLog::records())
            if (record.kind == AnimationKind::Spring) spring = record;
        // Every refusal shakes, also the one for a missing name, which shows no toast. An accepted
        // form must not shake.
        EXPECT_EQ(spring.has_value(), c.toast != nullptr) << c.name;
        if (spring) {
            EXPECT_DOUBLE_EQ(spring->duration, 0.4);
            EXPECT_DOUBLE_EQ(spring->damping, 0.2);
        }
        EXPECT_DOUBLE_EQ(screen->registerBtn()->centerX(), buttonX) << "back in place";
        if (!c.toast) {
            ui->advance(1);
            auto next = std::dynamic_pointer_cast<RegisterThreeVC>(top());
            ASSERT_TRUE(next) << c.name;
            EXPECT_EQ(next->userName(), platform::trim(c.name));
            EXPECT_EQ(next->password(), c.password);
        } else {
            // Both texts are looked for in each refused case, so a wrong message fails the test as
            // well as a missing one. For the empty string neither may be shown.
            for (const char* toast : {"用户名不能长于6位", "请输入6-16位密码"})
                EXPECT_EQ(toastShows(toast), std::string(c.toast) == toast) << c.name << " " << toast;
            // Nothing is pushed once the animations are over.
            ui->advance(1);
            EXPECT_EQ(top(), screen) << c.name;
        }
        // Ends this row's window before the next row opens its own.
        ui.reset();
    }
}

TEST_F(AccountScreensTest, APasswordWithSpacesIsHandedOnUntrimmedAndMasked) {
    auto screen = ViewControllerBase::create<RegisterSecondVC>();
    open(screen);
    EXPECT_TRUE(screen->passWord()->isSecureTextEntry());
    ui->type(screen->userName(), " 张三 ");
    ui->type(screen->passWord(), " abc12 ");
    // The password has seven characters with its spaces and five without them. Passing the minimum
    // of six shows that the spaces are counted; the name, by contrast, loses its own.
    ui->tap(Query::text("下一步"));
    ui->advance(1);
    auto next = std::dynamic_pointer_cast<RegisterThreeVC>(top());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->userName(), "张三");
    EXPECT_EQ(next->password(), " abc12 ");
}

// --- password reset ---

TEST_F(AccountScreensTest, ResetChecksBothPasswordsAndSendsThemAsTyped) {
    auto screen = ViewControllerBase::create<FindPassWordVC>();
    screen->setTelephoneNumber("13812345678");
    screen->setTelCode("4321");
    open(screen);
    EXPECT_TRUE(screen->passWord()->isSecureTextEntry());
    EXPECT_TRUE(screen->passWordTo()->isSecureTextEntry());

    // Both entries are long enough and differ in the last letter, so the mismatch is the one thing
    // wrong with them.
    ui->type(screen->passWord(), "abcdef");
    ui->type(screen->passWordTo(), "abcdeg");
    ui->tap(Query::text("确认重设"));
    // As on the code screen, the message waits for the 0.4 seconds of the shake, so right after
    // the tap it is not there yet.
    EXPECT_FALSE(toastShows("密码输入不一致"));
    ui->advance(0.4);
    EXPECT_TRUE(toastShows("密码输入不一致"));
    ui->advance(2);

    // Equal entries of five characters: now the length is the fault. Half a second is past the end
    // of the shake, so a mismatch message would be showing by then, and no request may have gone
    // out for either refusal.
    screen->passWord()->setText("abcde");
    screen->passWordTo()->setText("abcde");
    ui->tap(Query::text("确认重设"));
    ui->advance(0.5);
    EXPECT_FALSE(toastShows("密码输入不一致"));
    EXPECT_EQ(requestsTo("findpwd"), 0u);

    // Seven characters with the spaces, long enough because they count. Both fields must reach the
    // server with the spaces intact, or the user could not sign in later with what was typed.
    screen->passWord()->setText(" abc12 ");
    screen->passWordTo()->setText(" abc12 ");
    ui->tap(Query::text("确认重设"));
    ASSERT_TRUE(runUntil([&] { return top() != screen; }));
    ui->advance(1);
    // After a reset the user is led to the login screen and is not signed in with the new
    // password.
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top()));
    EXPECT_EQ(sent(kLogin, "findpwd", "pwd"), " abc12 ");
    EXPECT_EQ(sent(kLogin, "findpwd", "pwdto"), " abc12 ");
    EXPECT_EQ(sent(kLogin, "findpwd", "tel"), "13812345678");
    EXPECT_EQ(sent(kLogin, "findpwd", "code"), "4321");
}

TEST_F(AccountScreensTest, AResetThatFailsSaysWhyAndKeepsThePasswords) {
    const struct {
        const char* name;
        // Empty for the offline row, where no answer is expected to arrive and none is set.
        std::optional<Reply> reply;
        bool offline;
        const char* toast;
    } cases[] = {
        {"refused", Reply{200, R"({"code":-1})"}, false, "重设密码失败"},
        {"refused with a reason", Reply{200, R"({"code":-1,"message":"验证码已过期"})"}, false,
         "验证码已过期"},
        {"HTTP 500", Reply{500, "oops"}, false, "网络失去连接"},
        {"offline", std::nullopt, true, "网络异常！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) server().setReply(kLogin, "findpwd", *c.reply);
        std::optional<testsupport::ScopedOffline> offline;
        if (c.offline) offline.emplace();
        auto screen = ViewControllerBase::create<FindPassWordVC>();
        screen->setTelephoneNumber("13812345678");
        screen->setTelCode("4321");
        open(screen);
        ui->type(screen->passWord(), "abc123");
        ui->type(screen->passWordTo(), "abc123");
        ui->tap(Query::text("确认重设"));
        EXPECT_TRUE(runUntil([&] { return toastShows(c.toast); }));
        EXPECT_EQ(top(), screen);
        // Both fields had passed their checks, so the text is kept and the user can send it again
        // with one tap.
        EXPECT_EQ(screen->passWord()->text(), "abc123");
        EXPECT_FALSE(platform::isBusy(*screen->resetBtn()));
        ui->advance(2);
        ui.reset();
    }
}

// The user went back while the reset was out: what the server did is said over the window all the
// same, and no login screen is pushed on a stack the user left.
TEST_F(AccountScreensTest, AResetAnsweredAfterItsScreenWasLeftIsSaid) {
    // Success needs a text of its own here. Normally the login screen appearing tells the user
    // that the reset worked, and in this case it must not appear.
    const struct {
        const char* name;
        Reply reply;
        const char* toast;
    } cases[] = {{"done", Reply{200, R"({"code":200})"}, "密码已重设，请用新密码登录"},
                 {"refused", Reply{200, R"({"code":-1,"message":"验证码已过期"})"}, "验证码已过期"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kLogin, "findpwd", c.reply);
        auto screen = ViewControllerBase::create<FindPassWordVC>();
        screen->setTelephoneNumber("13812345678");
        screen->setTelCode("4321");
        // Made by the test so the final check can compare with this very object and not just with
        // a plain screen.
        auto below = ViewControllerBase::create<ViewControllerBase>();
        open(screen, {below});
        ui->type(screen->passWord(), "abc123");
        ui->type(screen->passWordTo(), "abc123");
        server().holdReplies(true);
        // Waiting for one more than the current number held makes sure the reset is out before the
        // screen is left.
        const size_t held = server().heldCount();
        ui->tap(Query::text("确认重设"));
        ASSERT_TRUE(server().waitForHeld(held + 1));
        nav->popViewControllerAnimated(false);
        // Drops the test's own hold on the screen, so the answer meets a screen that nothing here
        // keeps alive.
        screen.reset();
        ui->runUntilIdle();
        server().holdReplies(false);
        EXPECT_TRUE(runUntil([&] { return toastShows(c.toast); }));
        // Holds for both rows: the stack stays as the user left it, also when the reset succeeded.
        EXPECT_EQ(top(), below);
        ui->advance(3);
        ui.reset();
    }
}

// --- profile completion ---

class ProfileCompletionTest : public AccountScreensTest {
  protected:
    // Opens the last registration step with the values that the earlier steps would have handed
    // on. The number of screens below it matters, since finishing the registration leaves several
    // of them at once.
    std::shared_ptr<RegisterThreeVC> openThree(size_t screensBelow) {
        std::vector<std::shared_ptr<ViewControllerBase>> below;
        for (size_t i = 0; i < screensBelow; ++i)
            below.push_back(ViewControllerBase::create<ViewControllerBase>());
        auto three = ViewControllerBase::create<RegisterThreeVC>();
        three->setTelephoneNumber("13812345678");
        three->setTelCode("1234");
        three->setUserName("张三");
        three->setPassword(" abc12 ");
        open(three, below);
        return three;
    }
    void choosePicture(RegisterThreeVC& three) {
        // Hands the picture to the screen directly, with no picker involved. The one flat colour
        // makes the written file easy to check.
        three.savaImage(Image::filled(20, 20, Rgba{200, 10, 10, 255}));
    }
};

TEST_F(ProfileCompletionTest, NoPictureNoRequest) {
    auto three = openThree(3);
    ui->tap(Query::text("完成注册"));
    // The missing picture is noticed before anything is sent, so no account is made for a profile
    // that is not complete.
    EXPECT_TRUE(toastShows("请选择头像"));
    ui->advance(1);
    EXPECT_EQ(server().requestCount(), 0u);
    // The identity has a value before any radio button is touched, so a user who skips the choice
    // registers with "0".
    EXPECT_EQ(three->ident(), "0");
    EXPECT_EQ(three->identityLab()->text(), "从事农业种植及管理者");
}

TEST_F(ProfileCompletionTest, TheIdentityFollowsTheRadioButtons) {
    auto three = openThree(3);
    struct Case {
        const char* title;
        const char* code;
        const char* text;
    };
    // The starting choice comes last in the table, so its "0" is seen to come back after a tap and
    // is not just the initial value.
    for (const Case& c :
         {Case{"商家", "1", "从事农资生产及经营者"}, Case{"专家", "2", "从事农业技术及推广者"},
          Case{"其他", "3", "其它人员"}, Case{"地主", "0", "从事农业种植及管理者"}}) {
        ui->tap(Query::text(c.title));
        EXPECT_EQ(three->ident(), c.code);
        EXPECT_EQ(three->identityLab()->text(), c.text);
    }
    ui->tap(Query::text("其他"));
    choosePicture(*three);
    ui->tap(Query::text("完成注册"));
    // Checks that the code of the last button tapped is what goes to the server, after the choice
    // has been changed several times.
    ASSERT_TRUE(runUntil([&] { return requestsTo("register") == 1; }));
    EXPECT_EQ(sent(kLogin, "register", "ident"), "3");
}

TEST_F(ProfileCompletionTest, ThePictureIsShownAndWrittenForTheUpload) {
    auto three = openThree(3);
    EXPECT_EQ(three->registerBtn()->backgroundColor(), WnsUtils::colorWithHexString("d6d6d6"));
    choosePicture(*three);
    EXPECT_TRUE(three->isSelectImage());
    EXPECT_EQ(three->registerBtn()->backgroundColor(), WnsUtils::colorWithHexString("#46bc62"));
    // The name is fixed, so each registration writes to the same file and a picture from an
    // earlier one may still lie there.
    EXPECT_EQ(three->imagePath(), (AppFolders::documents() / "yztTempImage.png").string());
    auto written = Image::readFile(three->imagePath());
    ASSERT_TRUE(written);
    // Reads the colour back from the file and not from the view, because the upload is made from
    // the file.
    EXPECT_EQ(written->pixelAt(5, 5), (Rgba{200, 10, 10, 255}));
}

TEST_F(ProfileCompletionTest, APictureTheDiskCannotTakeIsSaidAndNoEarlierPictureGoesUp) {
    // A picture picked before (an earlier registration's) is still in the file.
    ASSERT_TRUE(writeFileAtomically(AppFolders::documents() / "yztTempImage.png", "earlier picture"));
    auto three = openThree(3);
    {
        // The braces end the full disk right after the pick, so the later pick in this test finds
        // room.
        FullDiskScope full;
        choosePicture(*three);
    }
    EXPECT_TRUE(toastShows("手机存储空间不足，头像未能保存，请清理后再选"));
    EXPECT_FALSE(three->isSelectImage());
    // The earlier picture has to go although the new one could not be written. If it stayed, the
    // fixed name would make it look like the user's choice and it could be uploaded.
    EXPECT_FALSE(std::filesystem::exists(AppFolders::documents() / "yztTempImage.png"));
    ui->advance(1);
    // A failed pick counts as no picture, so the step answers with the same text as if none had
    // ever been chosen.
    ui->tap(Query::text("完成注册"));
    EXPECT_TRUE(toastShows("请选择头像"));
    ui->advance(1);
    EXPECT_EQ(server().requestCount(), 0u);

    // With room the same pick is written and goes.
    choosePicture(*three);
    EXPECT_TRUE(three->isSelectImage());
    ui->tap(Query::text("完成注册"));
    ASSERT_TRUE(
        runUntil([&] { return server().requestsTo("api/pub/user/userinfo.ashx", "headpic").size() == 1; }));
    const auto uploads = server().requestsTo("api/pub/user/userinfo.ashx", "headpic");
    const auto picture = uploads[0].file("imgFile");
    ASSERT_TRUE(picture);
    // Compares what was received with the earlier content, which shows that the upload took the
    // newly written picture.
    EXPECT_NE(picture->bytes, "earlier picture");
}

TEST_F(ProfileCompletionTest, RegistrationSendsEverythingUploadsAndLeavesFourScreensToTheRoot) {
    auto root = ViewControllerBase::create<ViewControllerBase>();
    auto three = openThree(3);
    choosePicture(*three);
    // Held, so the waiting toast is seen before a quick server finishes the whole flow.
    server().holdReplies(true);
    ui->tap(Query::text("完成注册"));
    EXPECT_TRUE(toastShows("正在注册"));
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return top() != three; }));
    ui->advance(1);
    // Four screens were on the stack, three plain ones and this step; the root alone is left.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(refreshed, std::vector<std::string>{"YES"});
    EXPECT_EQ(sent(kLogin, "register", "pwd"), " abc12 ");
    EXPECT_EQ(sent(kLogin, "register", "pwdto"), " abc12 ");
    EXPECT_EQ(sent(kLogin, "register", "tel"), "13812345678");
    EXPECT_EQ(sent(kLogin, "register", "telcode"), "1234");
    EXPECT_EQ(sent(kLogin, "register", "uname"), "张三");
    EXPECT_EQ(sent(kLogin, "register", "ident"), "0");
    // The picture goes in a request of its own, to the profile path and not with the registration.
    auto uploads = server().requestsTo("api/pub/user/userinfo.ashx", "headpic");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].file("imgFile"));
    // A new user is signed in by the registration itself and needs no separate login.
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->uid(), "sample-login-key-10001");
}

TEST_F(ProfileCompletionTest, WhileTheRegistrationRunsTheUserStaysOnTheStep) {
    auto three = openThree(3);
    choosePicture(*three);
    auto back = ui->find(Query::text("返回"));
    // Measured before the overlay is up, so the touch below is aimed at the place where the user
    // sees the back button.
    const Point backAt = ui->visibleRect(*back).center();
    server().holdReplies(true);
    ui->tap(Query::text("完成注册"));
    ASSERT_TRUE(server().waitForHeld(1));
    // The waiting overlay covers the bar: a finger on "返回" lands on it, and a back swipe does
    // nothing.
    auto hit = nav->view()->window()->hitTest(backAt);
    bool onOverlay = false;
    // The touch may land on a child of the overlay, so the chain of superviews is followed up from
    // the view that was hit.
    for (auto v = hit; v; v = v->superview())
        if (std::dynamic_pointer_cast<ProgressOverlay>(v)) onOverlay = true;
    EXPECT_TRUE(onOverlay) << (hit ? hit->className() : "nothing");
    // A drag from the left edge across most of the width, which on a free screen could start a
    // back swipe.
    ui->pan(Point(5, 300), Point(300, 300), 8, 0.2);
    ui->advance(1);
    EXPECT_EQ(top(), three);

    // The registration runs its course: the account, the picture, and the registration screens go.
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return top() != three; }));
    ui->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Neither the touch nor the swipe may disturb the flow: one registration and one upload go
    // out, and the step then leaves as usual.
    EXPECT_EQ(requestsTo("register"), 1u);
    EXPECT_EQ(server().requestsTo("api/pub/user/userinfo.ashx", "headpic").size(), 1u);
}

TEST_F(ProfileCompletionTest, ARefusedRegistrationGivesTheStepBack) {
    refuse("register", R"({"code":500})");
    auto three = openThree(3);
    choosePicture(*three);
    ui->tap(Query::text("完成注册"));
    ASSERT_TRUE(runUntil([&] { return toastShows("注册失败"); }));
    ui->advance(2);
    auto back = ui->find(Query::text("返回"));
    auto hit = nav->view()->window()->hitTest(ui->visibleRect(*back).center());
    // The same walk as in the test before, with the opposite expectation: after a refusal nothing
    // of the overlay may lie over the back button.
    for (auto v = hit; v; v = v->superview()) EXPECT_FALSE(std::dynamic_pointer_cast<ProgressOverlay>(v));
    EXPECT_EQ(top(), three);
}

TEST_F(ProfileCompletionTest, FiveScreensLeaveToTheTabRoot) {
    auto three = openThree(4);
    // With four screens below there are five on the stack. The root is kept to check that one more
    // screen does not leave the user stranded on a page above it.
    auto tabRoot = nav->viewControllers()[0];
    choosePicture(*three);
    ui->tap(Query::text("完成注册"));
    ASSERT_TRUE(runUntil([&] { return top() != three; }));
    ui->advance(1);
    EXPECT_EQ(top(), tabRoot);
}

TEST_F(ProfileCompletionTest, ARefusedRegistrationStaysForAnotherTry) {
    refuse("register", R"({"code":500})");
    auto three = openThree(3);
    ui->tap(Query::text("专家"));
    choosePicture(*three);
    ui->tap(Query::text("完成注册"));
    ASSERT_TRUE(runUntil([&] { return toastShows("注册失败"); }));
    ui->advance(2);
    // The waiting text must be taken down on a refusal, or the user would think the registration
    // was still running.
    EXPECT_FALSE(toastShows("正在注册"));
    EXPECT_EQ(top(), three);
    // The choices survive the refusal, so another try needs one tap and no new picture.
    EXPECT_EQ(three->ident(), "2");
    EXPECT_TRUE(three->isSelectImage());
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(ProfileCompletionTest, ARefusedUploadHidesTheWaitSaysSoAndLeaves) {
    // The registration is accepted and the upload alone is refused. At that point the account
    // exists, so staying on the step would invite a second registration of the same number.
    server().setReply("api/pub/user/userinfo.ashx", "headpic", R"({"code":"500"})");
    auto three = openThree(3);
    choosePicture(*three);
    ui->tap(Query::text("完成注册"));
    ASSERT_TRUE(runUntil([&] { return top() != three; }));
    // The step has already left the stack, yet the text must still be visible on the screen the
    // user has come back to.
    EXPECT_TRUE(toastShows("头像上传失败"));
    ui->advance(1);
    EXPECT_FALSE(toastShows("正在注册"));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(refreshed, std::vector<std::string>{"YES"});
    // Registered and signed in all the same.
    EXPECT_EQ(RequestManager::shareWithMessagesManager()->uid(), "sample-login-key-10001");
}

}  // namespace
