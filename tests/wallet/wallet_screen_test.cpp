// The wallet screen on the sample server: what it asks for, how it reads the wallet information into
// the balance and the flags (money as integer fen), the refresh after a confirmed payment, the
// recharge and withdraw buttons, and the rules panel.

#include <gtest/gtest.h>

#include <functional>

#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http_client.h"
#include "platform/ui/screen.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/vk_re_charge_or_cash_view_controller.h"
#include "wallet/vk_wallets_view_controller.h"
#include "wallet/wallet_support.h"

using namespace platform;
using platform::testing::Query;

namespace {

class WalletsTest : public WalletScreenTest {};

}  // namespace

TEST_F(WalletsTest, AppearingAsksForTheWalletWithTheKeyAndShowsTheBalance) {
    auto screen = open<VKWalletsViewController>("wallets");
    auto asked = sent(kWallet, "info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("key"), kKey);
    EXPECT_EQ(screen->title(), "我的钱包");
    EXPECT_EQ(screen->moneyLabel()->text(), "￥128.50");
    EXPECT_EQ(wallet().walletMoney(), "￥128.50");
    EXPECT_TRUE(wallet().isSetPWD());
    EXPECT_TRUE(wallet().isBindWX());
    EXPECT_TRUE(shows("明细"));
    EXPECT_TRUE(screen->ruleBackView()->isHidden());
}

TEST_F(WalletsTest, TheReplyIsReadAsTextsAndTheBalanceAsIntegerFen) {
    const struct {
        const char* reply;
        bool isSetPWD;
        bool isBindWX;
        const char* shown;
    } cases[] = {
        {R"({"code":200,"NeedPwd":"1","datas":{"MyFee":1234,"IsBindWx":"1"}})", false, true, "￥12.34"},
        {R"({"code":200,"NeedPwd":1,"datas":{"MyFee":"1","IsBindWx":1}})", false, true, "￥0.01"},
        // NeedPwd counts only at the top level.
        {R"({"code":200,"datas":{"NeedPwd":"1","MyFee":0,"IsBindWx":"0"}})", true, false, "￥0.00"},
        // Above 167,772.16 yuan a single-precision number loses fen; integer fen do not.
        {R"({"code":200,"NeedPwd":"0","datas":{"MyFee":16777217,"IsBindWx":0}})", true, false, "￥167772.17"},
        {R"({"code":200,"NeedPwd":"0","datas":{"MyFee":"900719925474099312"}})", true, false,
         "￥9007199254740993.12"},
        // Fen written with a fraction of zeros are those fen: the wallet opens on them.
        {R"({"code":200,"NeedPwd":"0","datas":{"MyFee":"12850.00","IsBindWx":"1"}})", true, true, "￥128.50"},
    };
    for (const auto& c : cases) {
        server().setReply(kWallet, "info", c.reply);
        wallet().setIsSetPWD(!c.isSetPWD);
        wallet().setIsBindWX(!c.isBindWX);
        auto screen = open<VKWalletsViewController>("wallets");
        EXPECT_EQ(screen->moneyLabel()->text(), c.shown) << c.reply;
        EXPECT_EQ(wallet().walletMoney(), c.shown) << c.reply;
        EXPECT_EQ(wallet().isSetPWD(), c.isSetPWD) << c.reply;
        EXPECT_EQ(wallet().isBindWX(), c.isBindWX) << c.reply;
    }
}

TEST_F(WalletsTest, ABalanceThatDoesNotComeShowsNoAmountAndSaysSo) {
    // A refusal and the network down alike: the failure is said, and the label shows no amount nobody
    // read (an empty wallet would read as money gone): "--", or the balance an earlier read of this
    // sign-in brought, as every other screen shows it. The wallet's flags and kept balance stay.
    // Signed out (as every sign-out of the app goes, through saveUid, which forgets both) there is no
    // balance to read: nothing is asked and nothing said (a withdrawal accepted after the key check
    // went back to a signed-out wallet).
    manager().saveUid();  // the fixture's key, kept as a sign-in
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        bool signsOut;
    } cases[] = {
        {"refused",
         [this] {
             server().setReply(kWallet, "info", R"({"code":"500","NeedPwd":"1","datas":{"MyFee":99}})");
         },
         [this] { server().clearReplies(); }, false},
        {"offline", [] { HttpClient::shared().setOffline(true); },
         [] { HttpClient::shared().setOffline(false); }, false},
        {"signed out",
         [this] {
             manager().setUid(std::nullopt);
             manager().saveUid();
         },
         [this] {
             manager().setUid(std::string(kKey));
             manager().saveUid();
         },
         true},
    };
    for (const auto& c : cases) {
        for (const std::optional<std::string>& known :
             {std::optional<std::string>(), std::optional<std::string>("￥5.00")}) {
            SCOPED_TRACE(std::string(c.what) + " / " + known.value_or("none known"));
            wallet().setWalletMoney(known);
            wallet().setIsSetPWD(false);
            wallet().setIsBindWX(true);
            c.arrange();
            const size_t asked = sent(kWallet, "info").size();
            auto screen = open<VKWalletsViewController>("wallets");
            EXPECT_EQ(screen->moneyLabel()->text(), c.signsOut ? "--" : wallet::shownBalance(known));
            EXPECT_FALSE(shows("￥0.00"));
            EXPECT_FALSE(shows("￥0.99"));
            EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), c.signsOut ? "" : "error.png");
            if (c.signsOut) {
                EXPECT_EQ(sent(kWallet, "info").size(), asked) << "nothing is asked signed out";
            }
            EXPECT_EQ(wallet().walletMoney(), c.signsOut ? std::nullopt : known);
            EXPECT_EQ(wallet().isSetPWD(), false);
            EXPECT_EQ(wallet().isBindWX(), !c.signsOut);
            c.undo();
            ui().advance(2);
        }
    }
}

TEST_F(WalletsTest, AReplyWithoutAReadableBalanceIsNoBalanceOnAnyScreen) {
    // The server answered 200 but sent no balance that can be read: nobody may read it as an empty
    // wallet. The wallet shows "--" and says the balance did not come, the flags stay, recharge reads
    // "--", and a withdrawal is not refused as too large for it.
    const char* const replies[] = {
        R"({"code":200,"NeedPwd":"1","datas":{"IsBindWx":"0"}})",
        R"({"code":200,"NeedPwd":"1","datas":{"MyFee":null,"IsBindWx":"0"}})",
        R"({"code":200,"NeedPwd":"1","datas":{"MyFee":"abc","IsBindWx":"0"}})",
        R"({"code":200,"NeedPwd":"1","datas":{"MyFee":1e30,"IsBindWx":"0"}})",
        R"({"code":200,"NeedPwd":"1","datas":{"MyFee":[1234],"IsBindWx":"0"}})",
        R"({"code":200,"NeedPwd":"1","datas":"MyFee=1234"})",
        R"({"code":200,"NeedPwd":"1","datas":[{"MyFee":1234}]})",
        R"({"code":200,"NeedPwd":"1"})",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        server().setReply(kWallet, "info", reply);
        wallet().setWalletMoney(std::nullopt);
        wallet().setIsSetPWD(true);
        wallet().setIsBindWX(true);
        auto screen = open<VKWalletsViewController>("wallets");
        ASSERT_EQ(sent(kWallet, "info").size(), 1u);
        EXPECT_EQ(screen->moneyLabel()->text(), "--");
        EXPECT_FALSE(shows("￥0.00"));
        EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), "error.png");
        EXPECT_FALSE(wallet().walletMoney());
        EXPECT_TRUE(wallet().isSetPWD()) << "a reply without a balance sets no flag";
        EXPECT_TRUE(wallet().isBindWX());

        ui().tap(Query::text("充值"));
        settle();
        auto recharge = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
        ASSERT_TRUE(recharge);
        EXPECT_EQ(recharge->walletLabel()->text(), "岚禾钱包余额 --");
        nav_->popViewControllerAnimated(false);
        settle();
        ui().advance(2);

        ui().tap(Query::text("提现"));
        settle();
        auto withdraw = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
        ASSERT_TRUE(withdraw);
        EXPECT_EQ(withdraw->walletLabel()->text(), "岚禾钱包余额 --");
        withdraw->moneyTextView()->setText("50");
        ui().tap(withdraw->reCahargeOrCashButton());
        EXPECT_EQ(toastIcon("岚禾钱包余额不足！"), "");
        EXPECT_EQ(toastIcon("未能核对钱包余额，请返回钱包刷新后再试！"), "error.png");
        EXPECT_FALSE(sheet());
        ui().advance(2);
        server().clearRequests();
    }
}

TEST_F(WalletsTest, ARefreshWithoutAReadableBalanceKeepsTheBalanceShown) {
    auto screen = open<VKWalletsViewController>("wallets");
    ASSERT_EQ(screen->moneyLabel()->text(), "￥128.50");
    for (const char* reply : {R"({"code":200,"datas":{"MyFee":"abc"}})", R"({"code":200,"datas":"x"})"}) {
        server().setReply(kWallet, "info", reply);
        NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
        settle();
        EXPECT_EQ(screen->moneyLabel()->text(), "￥128.50") << reply;
        EXPECT_EQ(wallet().walletMoney(), "￥128.50") << reply;
    }
}

TEST_F(WalletsTest, AFailedReloadKeepsTheBalanceThatCameAndSaysSo) {
    auto screen = open<VKWalletsViewController>("wallets");
    ASSERT_EQ(screen->moneyLabel()->text(), "￥128.50");
    server().setReply(kWallet, "info", R"({"code":"500"})");
    screen->viewWillAppear(false);
    settle();
    EXPECT_EQ(screen->moneyLabel()->text(), "￥128.50");
    EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), "error.png");
}

// After a confirmed recharge the read again is slow; the wallet's own read brings the balance; the slow
// read is then refused. The balance stands: nothing is said and no read is owed. When both reads are
// refused, the one unreadable balance is said once.
TEST_F(WalletsTest, ARefusedReadIsSaidOnlyWhenNoOtherReadAnsweredForTheBalanceMeanwhile) {
    const char* const kRefused = R"({"code":"500"})";
    for (const bool ownReadBringsIt : {true, false}) {
        SCOPED_TRACE(ownReadBringsIt ? "the wallet's own read brings the balance" : "both refused");
        server().setReply(kWallet, "info",
                          R"({"code":200,"NeedPwd":"1","datas":{"MyFee":12850,"IsBindWx":"1"}})");
        auto screen = open<VKWalletsViewController>("wallets");
        ASSERT_EQ(screen->moneyLabel()->text(), "￥128.50");
        ui().advance(2);

        server().holdReplies(true);
        const size_t held = server().heldCount();
        server().setNextReply(kWallet, "info", sampleserver::Reply{200, kRefused});
        wallet::readBalanceAfterPaymentConfirmed();  // the read again, slow and then refused
        ASSERT_TRUE(server().waitForHeld(held + 1));
        server().setReply(kWallet, "info",
                          ownReadBringsIt
                              ? R"({"code":200,"NeedPwd":"1","datas":{"MyFee":15850,"IsBindWx":"1"}})"
                              : kRefused);
        screen->viewWillAppear(false);  // the wallet's own read
        ASSERT_TRUE(server().waitForHeld(held + 2));
        server().release(held + 1);
        if (ownReadBringsIt) waitUntil([&] { return wallet().walletMoney() == "￥158.50"; });
        server().holdReplies(false);
        settle();

        EXPECT_EQ(screen->moneyLabel()->text(), ownReadBringsIt ? "￥158.50" : "--");
        EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), ownReadBringsIt ? "" : "error.png");
        EXPECT_EQ(wallet().balanceReadOwed(), !ownReadBringsIt);
        ui().advance(1);  // the first toast's time is over: a second would show now
        EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), "");
        ui().advance(2);
        server().clearRequests();
    }
}

TEST_F(WalletsTest, AConfirmedPaymentRefreshesOnlyTheBalanceAlsoUnderAnotherScreen) {
    auto screen = open<VKWalletsViewController>("wallets");
    ui().tap(Query::text("充值"));
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top()));

    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"1","datas":{"MyFee":17850,"IsBindWx":"0"}})");
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
    settle();
    EXPECT_EQ(screen->moneyLabel()->text(), "￥178.50");
    EXPECT_EQ(wallet().walletMoney(), "￥178.50");
    EXPECT_TRUE(wallet().isSetPWD()) << "the refresh leaves the flags";
    EXPECT_TRUE(wallet().isBindWX());
}

TEST_F(WalletsTest, ABalanceReadAfterTheScreensOwnReadsFailedIsShownThere) {
    // The wallet's first read fails offline, and so does the read on coming back from the recharge
    // screen. When the network is back the refresh reads the balance: the wallet shows it, as the
    // withdrawal screen one tap away does.
    setOffline(true);
    auto screen = open<VKWalletsViewController>("wallets");
    ASSERT_EQ(screen->moneyLabel()->text(), "--");
    ui().advance(2);
    ui().tap(Query::text("充值"));
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top()));
    nav_->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(top(), screen);
    EXPECT_EQ(screen->moneyLabel()->text(), "--");
    EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), "error.png");
    ui().advance(2);

    setOffline(false);
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
    settle();
    ASSERT_EQ(sent(kWallet, "info").size(), 1u);
    EXPECT_EQ(wallet().walletMoney(), "￥128.50");
    EXPECT_EQ(screen->moneyLabel()->text(), "￥128.50");
    ui().tap(Query::text("提现"));
    settle();
    auto withdraw = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(withdraw->walletLabel()->text(), "岚禾钱包余额 ￥128.50");
    EXPECT_EQ(screen->moneyLabel()->text(), "￥128.50");
}

TEST_F(WalletsTest, EveryLabelOfTheBalanceFollowsWhatTheWalletKnows) {
    // The wallet under the recharge screen, both showing "--" after a read that failed offline. A
    // balance read by any screen, money that leaves the wallet, a read sent before that, and a
    // sign-out reach both labels at once, not only the screen whose read it was.
    manager().saveUid();  // the fixture's key, kept as a sign-in
    setOffline(true);
    auto screen = open<VKWalletsViewController>("wallets");
    ui().advance(2);
    ui().tap(Query::text("充值"));
    settle();
    auto recharge = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
    ASSERT_TRUE(recharge);
    setOffline(false);
    const auto shown = [&] {
        return std::make_pair(screen->moneyLabel()->text(), recharge->walletLabel()->text());
    };
    ASSERT_EQ(shown(), std::make_pair(std::string("--"), std::string("岚禾钱包余额 --")));

    // Read as the red-packet screen reads it.
    wallet::loadWalletInfo(nullptr);
    settle();
    EXPECT_EQ(shown(), std::make_pair(std::string("￥128.50"), std::string("岚禾钱包余额 ￥128.50")));

    // A read on its way when money leaves does not bring back the balance from before.
    server().holdReplies(true);
    const size_t held = server().heldCount();
    wallet::loadWalletInfo(nullptr);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    wallet().moneyLeft();
    EXPECT_EQ(shown(), std::make_pair(std::string("--"), std::string("岚禾钱包余额 --")));
    server().holdReplies(false);
    settle();
    EXPECT_EQ(shown(), std::make_pair(std::string("--"), std::string("岚禾钱包余额 --")));

    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"0","datas":{"MyFee":11870,"IsBindWx":"1"}})");
    wallet::loadWalletInfo(nullptr);
    settle();
    EXPECT_EQ(shown(), std::make_pair(std::string("￥118.70"), std::string("岚禾钱包余额 ￥118.70")));

    // The sign-out forgets the account's balance.
    manager().setUid(std::nullopt);
    manager().saveUid();
    EXPECT_EQ(shown(), std::make_pair(std::string("--"), std::string("岚禾钱包余额 --")));
}

TEST_F(WalletsTest, AGoneScreenIsNotRefreshed) {
    std::weak_ptr<VKWalletsViewController> gone = open<VKWalletsViewController>("wallets");
    nav_->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(gone.expired());
    server().clearRequests();
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
    settle();
    EXPECT_TRUE(sent(kWallet, "info").empty());
}

TEST_F(WalletsTest, RechargeAndWithdrawSetTheModeAndOpenTheirScreen) {
    open<VKWalletsViewController>("wallets");
    ui().tap(Query::text("充值"));
    settle();
    EXPECT_TRUE(wallet().ReChargeOrCash());
    auto recharge = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
    ASSERT_TRUE(recharge);
    EXPECT_TRUE(recharge->hidesBottomBarWhenPushed());
    EXPECT_EQ(recharge->title(), "微信充值");
    EXPECT_EQ(recharge->moneyLabel()->text(), "充值金额");
    EXPECT_EQ(recharge->walletLabel()->text(), "岚禾钱包余额 ￥128.50");

    nav_->popViewControllerAnimated(false);
    settle();
    ui().tap(Query::text("提现"));
    settle();
    EXPECT_FALSE(wallet().ReChargeOrCash());
    auto withdraw = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(withdraw->title(), "微信提现");
    EXPECT_EQ(withdraw->moneyLabel()->text(), "提现金额");
    EXPECT_EQ(withdraw->reCahargeOrCashButton()->currentTitle(), "提现");
}

TEST_F(WalletsTest, AfterMoneyLeftTheOldBalanceIsNeitherShownNorCheckedUntilItIsRead) {
    // The whole ￥128.50 is withdrawn (or the withdrawal gets no answer, so it may have gone), and
    // the balance cannot be read again: no screen shows ￥128.50 any more, and a second withdrawal
    // of 100 is not let through to the password sheet on the strength of it.
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "withdrawn" : "no answer");
        server().clearReplies();
        server().clearRequests();
        if (!answered) server().setReply(kOrder, "usertx", sampleserver::Reply{500, ""});
        auto screen = open<VKWalletsViewController>("wallets");
        ASSERT_EQ(screen->moneyLabel()->text(), "￥128.50");
        ui().tap(Query::text("提现"));
        settle();
        auto withdraw = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
        ASSERT_TRUE(withdraw);
        withdraw->moneyTextView()->setText("128.50");
        server().setReply(kWallet, "info", R"({"code":"500","message":"失败"})");
        ui().tap(withdraw->reCahargeOrCashButton());
        enterOnSheet("135790");
        settle();
        ASSERT_EQ(sent(kOrder, "usertx").size(), 1u);
        EXPECT_FALSE(wallet().walletMoney());
        if (answered) {
            ASSERT_EQ(top(), screen) << "back on the wallet";
            EXPECT_EQ(screen->moneyLabel()->text(), "--");
            // Said once the withdrawal's message has had its time, not over it.
            EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), "");
            ui().advance(1);
            EXPECT_EQ(toastIcon("余额获取失败，请稍后再试"), "error.png");
            ui().advance(2);
            ui().tap(Query::text("提现"));
            settle();
            withdraw = std::dynamic_pointer_cast<VKReChargeOrCashViewController>(top());
            ASSERT_TRUE(withdraw);
        }
        EXPECT_EQ(withdraw->walletLabel()->text(), "岚禾钱包余额 --");
        ui().advance(2);
        withdraw->moneyTextView()->setText("100");
        ui().tap(withdraw->reCahargeOrCashButton());
        EXPECT_EQ(toastIcon("未能核对钱包余额，请返回钱包刷新后再试！"), "error.png");
        EXPECT_FALSE(sheet());
        EXPECT_EQ(sent(kOrder, "usertx").size(), 1u);
        ui().advance(2);
    }
}

TEST_F(WalletsTest, ABalanceReadSentBeforeMoneyLeftIsNotKept) {
    // The balance request is on its way when a payment from the wallet goes through; its answer
    // tells the balance from before the payment and is not kept. A read sent afterwards is.
    wallet().setWalletMoney(std::string("￥128.50"));
    server().holdReplies(true);
    const size_t held = server().heldCount();
    std::vector<std::optional<wallet::WalletInfo>> reads;
    wallet::loadWalletInfo(
        [&reads](const std::optional<wallet::WalletInfo>& info) { reads.push_back(info); });
    ASSERT_TRUE(server().waitForHeld(held + 1));
    std::vector<bool> paid;
    manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(
        std::string("HB201605120007"), "135790", [&paid](bool ok) { paid.push_back(ok); });
    ASSERT_TRUE(server().waitForHeld(held + 2));
    server().release(held + 1);
    waitUntil([&] { return !paid.empty(); });
    EXPECT_EQ(paid, std::vector<bool>{true});
    EXPECT_FALSE(wallet().walletMoney());
    server().holdReplies(false);
    waitUntil([&] { return !reads.empty(); });
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads[0]) << "the information came";
    EXPECT_FALSE(wallet().walletMoney()) << "the balance from before the payment is not kept";

    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"0","datas":{"MyFee":12270,"IsBindWx":"1"}})");
    wallet::loadWalletInfo(
        [&reads](const std::optional<wallet::WalletInfo>& info) { reads.push_back(info); });
    waitUntil([&] { return reads.size() == 2; });
    EXPECT_EQ(wallet().walletMoney(), "￥122.70");
}

TEST_F(WalletsTest, TheRulesPanelSlidesInAndOutOnATouch) {
    auto screen = open<VKWalletsViewController>("wallets");
    const double W = Screen::width(), H = Screen::height();
    screen->touchesBegan(Touch{});
    EXPECT_TRUE(screen->ruleBackView()->isHidden()) << "a touch while hidden does nothing";

    ui().tap(Query::text("钱包规则"));
    EXPECT_FALSE(screen->ruleBackView()->isHidden());
    EXPECT_EQ(screen->ruleBackView()->frame(), Rect(0, 0, W, H - 44));
    EXPECT_TRUE(shows("岚禾钱包规则"));

    screen->touchesBegan(Touch{});
    EXPECT_EQ(screen->ruleBackView()->frame(), Rect(-W, 44 - H, W, H - 44));
    ui().advance(0.5);
    EXPECT_FALSE(screen->ruleBackView()->isHidden());
    ui().advance(0.1);
    EXPECT_TRUE(screen->ruleBackView()->isHidden());
}

TEST_F(WalletsTest, TheEarningRulesPageBringsItsContentWithTheScene) {
    auto rules = open<VKGuiZeViewController>("guize");
    ASSERT_TRUE(rules);
    EXPECT_EQ(top(), rules);
    EXPECT_TRUE(shows("赚钱宝规则"));
    EXPECT_TRUE(shows("返回"));
    EXPECT_TRUE(sent(kWallet, "info").empty()) << "the rules page loads nothing";
}
