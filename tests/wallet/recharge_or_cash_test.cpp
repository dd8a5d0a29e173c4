// Recharge and withdrawal on the sample server: amounts read exactly into fen, the recharge's order
// and chat-app payment, the withdrawal's checks in their order, the payment-password sheet and what
// each answer shows.

#include <gtest/gtest.h>

#include <variant>

#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "service/chat_app_requests.h"
#include "service/order_reply.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/vk_re_charge_or_cash_view_controller.h"
#include "wallet/vk_set_pass_word_view_controller.h"
#include "wallet/wallet_support.h"

using namespace platform;
using platform::testing::Query;
using platform::testing::TypeMode;

namespace {

class RechargeOrCashTest : public WalletScreenTest {
  protected:
    std::shared_ptr<VKReChargeOrCashViewController> openMode(bool recharge) {
        wallet().setReChargeOrCash(recharge);
        return open<VKReChargeOrCashViewController>("ReChargeOrCash");
    }
    // A withdrawal that passes the password and binding checks, against ￥12.34.
    std::shared_ptr<VKReChargeOrCashViewController> openWithdrawal() {
        wallet().setIsSetPWD(true);
        wallet().setIsBindWX(true);
        wallet().setWalletMoney(std::string("￥12.34"));
        return openMode(false);
    }
    void typeAmount(const std::string& amount) { ui().type(Query::accessibilityId("moneyTextView"), amount); }
    void press(const std::shared_ptr<VKReChargeOrCashViewController>& screen) {
        ui().tap(screen->reCahargeOrCashButton());
        settle();
    }
    size_t orderRequests() {
        return server().requestsTo(kOrder, "usercz").size() + sent(kOrder, "usertx").size();
    }
    bool waiting() { return ui().exists(Query::text("正在提现请稍后！")); }
};

}  // namespace

// --- the amount ---

TEST_F(RechargeOrCashTest, TheAmountFieldTakesDigitsAndPointsUpToSixCharactersByTyping) {
    auto screen = openMode(true);
    auto field = screen->moneyTextView();
    typeAmount("12a.5-");
    EXPECT_EQ(field->text(), "12.5");
    typeAmount("6789");
    EXPECT_EQ(field->text(), "12.567") << "a seventh character is refused";
    field->deleteBackward();
    EXPECT_EQ(field->text(), "12.56");

    // A paste at the end counts only the length before it.
    field->setText("1");
    EXPECT_TRUE(field->insertText("234567"));
    EXPECT_EQ(field->text(), "1234567");
    EXPECT_FALSE(field->insertText("8"));
    // Changes inside the text are not filtered.
    EXPECT_TRUE(field->replaceText(TextRange{0, 1}, "x"));
}

TEST_F(RechargeOrCashTest, AmountsThatAreNoneOrZeroAreRefusedInBothModes) {
    for (bool recharge : {true, false}) {
        for (const char* amount : {"", "0", ".", "1.2.3", "0.00", "1.234"}) {
            wallet().setIsSetPWD(true);
            wallet().setIsBindWX(true);
            wallet().setWalletMoney(std::string("￥100.00"));
            auto screen = openMode(recharge);
            screen->moneyTextView()->setText(amount);
            press(screen);
            EXPECT_TRUE(shows("请输入正确金额！")) << amount << (recharge ? " recharge" : " withdrawal");
            EXPECT_FALSE(sheet()) << amount;
            ui().advance(1);
        }
    }
    EXPECT_EQ(orderRequests(), 0u);
    EXPECT_TRUE(ChatApp::sentRequests().empty());
}

// --- recharge ---

TEST_F(RechargeOrCashTest, ARechargeSendsExactFenKeepsTheOrderAndPaysItThroughTheChatApp) {
    const struct {
        const char* typed;
        const char* money;
    } cases[] = {{"19.99", "1999"}, {"12.5", "1250"}, {"0.5", "50"}, {"1.", "100"}};
    for (const auto& c : cases) {
        server().clearRequests();
        ChatApp::clearSentRequests();
        UserDefaults::standard().removeObjectForKey("paySN");
        auto screen = openMode(true);
        typeAmount(c.typed);
        press(screen);
        EXPECT_TRUE(shows("正在启动微信，请稍后！")) << c.typed;
        auto orders = sent(kOrder, "usercz");
        ASSERT_EQ(orders.size(), 1u) << c.typed;
        EXPECT_EQ(orders[0].param("money"), c.money) << c.typed;
        EXPECT_EQ(orders[0].param("key"), kKey);
        EXPECT_EQ(UserDefaults::standard().stringForKey("paySN"), "CZ201605120001");
        EXPECT_EQ(lastParam(kOrder, "pay", "paysn"), "CZ201605120001") << c.typed;
        ASSERT_EQ(ChatApp::sentRequests().size(), 1u) << c.typed;
        EXPECT_TRUE(std::holds_alternative<ChatPayRequest>(ChatApp::sentRequests()[0]));
        EXPECT_TRUE(screen->reCahargeOrCashButton()->isEnabled());
        ui().advance(1);
    }
}

TEST_F(RechargeOrCashTest, WithoutTheChatAppTheInstallPageOpensAndNoOrderIsMade) {
    Settings::shared().set("wechatInstalled", "0");
    auto screen = openMode(true);
    typeAmount("50");
    press(screen);
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{ChatApp::installPageURL()});
    EXPECT_EQ(orderRequests(), 0u);
}

TEST_F(RechargeOrCashTest, AnOrderOrPayParametersThatFailShowAnError) {
    const struct {
        const char* action;
        sampleserver::Reply reply;
    } cases[] = {
        {"usercz", {200, R"({"code":"500","message":"下单失败"})"}},
        {"usercz", {200, R"({"code":200,"datas":{"Money":5000}})"}},
        {"usercz", {502, ""}},
        {"pay", {200, R"({"code":"-1","datas":""})"}},
        {"pay", {500, ""}},
    };
    for (const auto& c : cases) {
        server().clearReplies();
        server().setReply(kOrder, c.action, c.reply);
        ChatApp::clearSentRequests();
        auto screen = openMode(true);
        typeAmount("10");
        press(screen);
        EXPECT_EQ(toastIcon("微信支付启动失败！"), "error.png") << c.action << " " << c.reply.body;
        EXPECT_TRUE(ChatApp::sentRequests().empty());
        EXPECT_TRUE(screen->reCahargeOrCashButton()->isEnabled());
        ui().advance(1);
    }
}

// A recharge of 10.00: an order reply or pay parameters for another amount, order or account are said
// in our words, and nothing goes to the chat app.
TEST_F(RechargeOrCashTest, AnOrderOtherThanTheOneChosenIsSaidAndNothingIsPaid) {
    manager().setUID(std::string("10001"));
    const struct {
        const char* action;
        const char* reply;
    } cases[] = {
        {"usercz", R"({"code":200,"datas":{"PaySN":"CZ9","Money":100000,"PayTitle":"岚禾钱包充值"}})"},
        {"usercz", R"({"code":200,"datas":{"PaySN":"CZ9"}})"},
        {"usercz", R"({"code":200,"datas":{"PaySN":"CZ9","Money":1000,"UserID":20002}})"},
        {"pay", R"({"code":200,"datas":{"PaySN":"CZ9","Partnerid":"1","Prepayid":"wx1","Timestamp":"1"}})"},
        {"pay",
         R"({"code":200,"datas":{"Money":"100000","Partnerid":"1","Prepayid":"wx1","Timestamp":"1"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server().clearReplies();
        server().clearRequests();
        server().setReply(kOrder, c.action, c.reply);
        ChatApp::clearSentRequests();
        auto screen = openMode(true);
        typeAmount("10");
        press(screen);
        EXPECT_EQ(toastIcon(kNotTheOrderChosen), "error.png");
        EXPECT_FALSE(shows("微信支付启动失败！"));
        EXPECT_EQ(sent(kOrder, "pay").size(), std::string(c.action) == "pay" ? 1u : 0u);
        EXPECT_TRUE(ChatApp::sentRequests().empty());
        EXPECT_NE(UserDefaults::standard().stringForKey("paySN"), "CZ9");
        EXPECT_TRUE(screen->reCahargeOrCashButton()->isEnabled());
        ui().advance(1);
    }
}

TEST_F(RechargeOrCashTest, PayParametersAnsweredAfterTheUserLeftStartNoPayment) {
    // The order comes while the screen is shown; the pay parameters come after the user went back,
    // or after another screen came over the recharge.
    for (bool popped : {true, false}) {
        SCOPED_TRACE(popped ? "popped" : "covered");
        server().clearRequests();
        ChatApp::clearSentRequests();
        auto screen = openMode(true);
        typeAmount("50");
        server().holdReplies(true);
        const size_t held = server().heldCount();
        ui().tap(screen->reCahargeOrCashButton());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        server().release(held);
        ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 2; })) << "no pay parameters asked";
        if (popped)
            nav_->popViewControllerAnimated(false);
        else
            nav_->pushViewController(ViewControllerBase::create<ViewControllerBase>(), false);
        server().holdReplies(false);
        settle();
        EXPECT_EQ(sent(kOrder, "pay").size(), 1u);
        EXPECT_TRUE(ChatApp::sentRequests().empty()) << "the chat app opened to pay";
        EXPECT_FALSE(chatrequests::takePayResult(manager().signedInAccount())) << "a payment waits";
        EXPECT_FALSE(shows("微信支付启动失败！"));
        ui().advance(1);
    }
}

// --- withdrawal ---

TEST_F(RechargeOrCashTest, WithoutATradePasswordTheWithdrawalOpensTheTradePasswordScreen) {
    wallet().setIsSetPWD(false);
    wallet().setIsBindWX(false);
    auto screen = openMode(false);
    press(screen);
    auto setPass = std::dynamic_pointer_cast<VKSetPassWordViewController>(top());
    ASSERT_TRUE(setPass) << "even with the amount empty";
    EXPECT_TRUE(setPass->hidesBottomBarWhenPushed());
    EXPECT_EQ(orderRequests(), 0u);
}

// The wallet could not be read (no wallet information came since the launch): that says nothing of
// a trade password. The withdrawal says so and offers to read the wallet again; only a read that
// says "no password" opens the trade-password screen, one that says a password is set goes on.
TEST_F(RechargeOrCashTest, WithTheWalletUnreadTheWithdrawalSaysSoAndReadsItAgainOnRequest) {
    const struct {
        const char* needPwd;
        bool opensSetPass;
    } cases[] = {{"0", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needPwd);
        wallet().forgetAccount();
        ASSERT_FALSE(wallet().walletStateKnown());
        auto screen = openMode(false);
        typeAmount("1");
        press(screen);
        EXPECT_FALSE(std::dynamic_pointer_cast<VKSetPassWordViewController>(top())) << "not asked to set one";
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(
            screen->presentedViewController() ? screen->presentedViewController()
                                              : nav_->presentedViewController());
        ASSERT_TRUE(alert) << "the wallet's state is said";
        EXPECT_EQ(alert->message(), std::optional<std::string>(wallet::kWalletStateUnknown));
        EXPECT_FALSE(shows("未能核对钱包余额，请返回钱包刷新后再试！"));
        server().clearRequests();
        server().setReply(kWallet, "info",
                          std::string(R"({"code":200,"NeedPwd":")") + c.needPwd +
                              R"(","datas":{"MyFee":1234,"IsBindWx":"1"}})");
        ui().pressAlertAction(wallet::kReadWalletAgain);
        settle();
        EXPECT_EQ(sent(kWallet, "info").size(), 1u);
        EXPECT_TRUE(wallet().walletStateKnown());
        press(screen);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<VKSetPassWordViewController>(top())),
                  c.opensSetPass);
        if (!c.opensSetPass) {
            EXPECT_TRUE(sheet()) << "the password sheet of the withdrawal";
        }
        ui().advance(2);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The wallet's information still on its way (the wallet screen's read, slow) when 提现 is pressed: the
// user is told it is being read and the withdrawal waits for it, then goes on as the wallet says. No
// "could not be read" is said and no second read is asked.
TEST_F(RechargeOrCashTest, AWithdrawalWhileTheWalletIsStillBeingReadWaitsForTheRead) {
    wallet().forgetAccount();
    auto screen = openMode(false);
    typeAmount("1");
    server().setReply(kWallet, "info", R"({"code":200,"NeedPwd":"0","datas":{"MyFee":1234,"IsBindWx":"1"}})");
    server().clearRequests();
    const size_t held = server().heldCount();
    server().holdReplies(true);
    wallet::loadWalletInfo([](const std::optional<wallet::WalletInfo>& info) {
        if (!info) return;
        VKWalletManager::shareWalletManager()->setIsSetPWD(info->isSetPWD);
        VKWalletManager::shareWalletManager()->setIsBindWX(info->isBindWX);
    });
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(screen->reCahargeOrCashButton());
    ui().runUntilIdle();
    EXPECT_FALSE(screen->presentedViewController() || nav_->presentedViewController());
    EXPECT_TRUE(shows(wallet::kWalletBeingRead));
    EXPECT_FALSE(screen->reCahargeOrCashButton()->isEnabled());
    server().holdReplies(false);
    settle();
    EXPECT_EQ(sent(kWallet, "info").size(), 1u);
    EXPECT_FALSE(std::dynamic_pointer_cast<VKSetPassWordViewController>(top()));
    EXPECT_TRUE(sheet()) << "the withdrawal went on to its password";
}

TEST_F(RechargeOrCashTest, AnUnboundWalletAsksToBindBeforeAnyAmountCheck) {
    wallet().setIsSetPWD(true);
    wallet().setIsBindWX(false);
    auto screen = openMode(false);
    press(screen);
    auto alerts = ui().findAll(Query::type<AlertView>("AlertView"));
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = std::dynamic_pointer_cast<AlertView>(alerts[0]);
    EXPECT_EQ(alert->title(), "请先绑定微信");
    EXPECT_EQ(alert->message(), "使用微信绑定岚禾钱包进行充值和提现   ");
    EXPECT_FALSE(shows("请输入正确金额！"));

    ui().pressAlertAction("取消");
    EXPECT_TRUE(ChatApp::sentRequests().empty());
    press(screen);
    ui().pressAlertAction("绑定");
    ASSERT_EQ(ChatApp::sentRequests().size(), 1u);
    auto auth = std::get_if<ChatAuthRequest>(&ChatApp::sentRequests()[0]);
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->scope, "snsapi_userinfo");
    EXPECT_EQ(auth->state.size(), 32u) << "a fresh random state the result must bring back";
    EXPECT_EQ(orderRequests(), 0u);
}

// 绑定 without the chat app: nothing could answer the request, so its install page opens, as a
// recharge's does; nothing is handed to a chat app that is not there.
TEST_F(RechargeOrCashTest, BindingWithoutTheChatAppOpensItsInstallPage) {
    Settings::shared().set("wechatInstalled", "0");
    wallet().setIsSetPWD(true);
    wallet().setIsBindWX(false);
    auto screen = openMode(false);
    press(screen);
    ui().pressAlertAction("绑定");
    settle();
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{ChatApp::installPageURL()});
    EXPECT_TRUE(ChatApp::sentRequests().empty());
    EXPECT_EQ(orderRequests(), 0u);
}

// The key check at the front ends the sign-in while the password sheet is up: the sheet goes with
// it, and nothing is sent for the ended sign-in.
TEST_F(RechargeOrCashTest, ThePasswordSheetClosesWithItsSignIn) {
    manager().saveUid();  // the fixture's sign-in, kept as a sign-in is
    auto screen = openWithdrawal();
    typeAmount("0.5");
    press(screen);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    ui().tap(shown->keyButton("1"));
    manager().setUid(std::nullopt);
    manager().saveUid();
    ui().runUntilIdle();
    EXPECT_FALSE(sheet()) << "the sheet went with its sign-in";
    // Six digits that still reach the closed sheet send nothing.
    for (char d : std::string("135790")) shown->typeDigit(d);
    settle();
    EXPECT_TRUE(sent(kOrder, "usertx").empty());
    EXPECT_FALSE(waiting());
}

TEST_F(RechargeOrCashTest, TheWithdrawalStaysWithinTheBalanceInExactFen) {
    auto screen = openWithdrawal();
    typeAmount("12.35");
    press(screen);
    EXPECT_TRUE(shows("岚禾钱包余额不足！"));
    EXPECT_FALSE(sheet());
    ui().advance(1);

    screen->moneyTextView()->setText("12.34");
    press(screen);
    EXPECT_FALSE(shows("岚禾钱包余额不足！"));
    ASSERT_TRUE(sheet()) << "the whole balance may go";
    sheet()->cancel();
    settle();
    EXPECT_EQ(orderRequests(), 0u) << "a cancelled sheet sends nothing";
}

TEST_F(RechargeOrCashTest, TheSheetsDigitsGoWithTheAmountAndASuccessPopsWithTheServersMessage) {
    auto screen = openWithdrawal();
    typeAmount("0.5");
    press(screen);
    enterOnSheet("135790");
    settle();
    auto withdrawals = sent(kOrder, "usertx");
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals[0].param("money"), "50");
    EXPECT_EQ(withdrawals[0].param("zfpwd"), "135790");
    EXPECT_EQ(withdrawals[0].param("key"), kKey);
    EXPECT_FALSE(sheet());
    EXPECT_EQ(top(), root_) << "back to the screen below";
    EXPECT_EQ(toastIcon("提现申请已提交，预计1-3个工作日到账"), "success.png");
    EXPECT_FALSE(waiting());
}

TEST_F(RechargeOrCashTest, ARefusalOrNoReplyHidesTheIndicatorAndShowsAnError) {
    const struct {
        sampleserver::Reply reply;
        const char* shown;
    } cases[] = {
        {{200, R"({"code":"-3","message":"交易密码错误"})"}, "交易密码错误"},
        {{200, R"({"code":"-3"})"}, "提现失败！"},
        // It went out and no answer came: the money may have left, so it is not said failed.
        {{503, ""}, wallet::kWithdrawOutcomeUnknown},
        // A reply that is neither a success nor a refusal says no more than none: not failed.
        {{200, R"({})"}, wallet::kWithdrawOutcomeUnknown},
        {{200, R"({"code":"behind","message":"提现失败"})"}, wallet::kWithdrawOutcomeUnknown},
    };
    for (const auto& c : cases) {
        server().setReply(kOrder, "usertx", c.reply);
        auto screen = openWithdrawal();
        typeAmount("10");
        press(screen);
        enterOnSheet("000000");
        settle();
        EXPECT_EQ(toastIcon(c.shown), "error.png") << c.shown;
        EXPECT_FALSE(waiting()) << c.shown;
        EXPECT_EQ(top(), screen) << c.shown;
        ui().advance(1);
    }
}

TEST_F(RechargeOrCashTest, WithNoBalanceKnownTheScreensShowDashesAndAWithdrawalIsNotCalledTooLarge) {
    // No wallet information came (offline, refused, or signed out since): no balance is known.
    wallet().setIsSetPWD(true);
    wallet().setIsBindWX(true);
    wallet().setWalletMoney(std::nullopt);
    for (bool recharge : {true, false}) {
        auto screen = openMode(recharge);
        EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 --") << recharge;
    }
    auto screen = openMode(false);
    for (const char* amount : {"0.01", "99999"}) {
        screen->moneyTextView()->setText(amount);
        press(screen);
        EXPECT_FALSE(shows("岚禾钱包余额不足！")) << amount;
        EXPECT_EQ(toastIcon("未能核对钱包余额，请返回钱包刷新后再试！"), "error.png") << amount;
        EXPECT_FALSE(sheet()) << "no withdrawal against an unknown balance";
        ui().advance(1);
    }
    EXPECT_EQ(orderRequests(), 0u);

    // Once a balance is known, the screen shows it and checks against it.
    wallet().setWalletMoney(std::string("￥12.34"));
    screen = openMode(false);
    EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 ￥12.34");
    screen->moneyTextView()->setText("12.34");
    press(screen);
    EXPECT_TRUE(sheet());
}

TEST_F(RechargeOrCashTest, AConfirmedPaymentReadsTheBalanceLineAgain) {
    // A recharge the server confirmed: the line the user looks at reads the new balance, in both
    // modes; a refresh without a readable balance leaves it as it was.
    for (bool recharge : {true, false}) {
        SCOPED_TRACE(recharge);
        wallet().setWalletMoney(std::string("￥12.34"));
        auto screen = openMode(recharge);
        ASSERT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 ￥12.34");
        server().setReply(kWallet, "info", R"({"code":200,"datas":{"MyFee":"abc"}})");
        NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
        settle();
        EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 ￥12.34");
        server().setReply(kWallet, "info",
                          R"({"code":200,"NeedPwd":"0","datas":{"MyFee":6234,"IsBindWx":"1"}})");
        NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
        settle();
        EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 ￥62.34");
        EXPECT_EQ(wallet().walletMoney(), "￥62.34");
    }
}
