// The red packet and its payment on the sample server: the preset amounts, the sizes by screen
// width, the receiver's head picture, the wallet information, the order with its fields, one order
// a press, and the two ways of paying it.

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "common/acts_under_way.h"
#include "common/item_screens.h"
#include "platform/foundation/user_defaults.h"
#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/busy.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/storyboard.h"
#include "service/chat_app_requests.h"
#include "service/order_reply.h"
#include "service/store_entities.h"
#include "service/user.h"
#include "service/wns_utils.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/payments_under_way.h"
#include "wallet/vk_choose_pay_way_view_controller.h"
#include "wallet/vk_send_red_packet_view_controller.h"
#include "wallet/vk_set_pass_word_view_controller.h"
#include "wallet/wallet_support.h"

using namespace platform;
using platform::testing::Query;

namespace {

class RedPacketTest : public WalletScreenTest {
  protected:
    void SetUp() override {
        WalletScreenTest::SetUp();
        // What the answer cell and the question detail hand over.
        wallet().setToUserID(std::string("20417"));
        wallet().setToUserName(std::string("王建国"));
        wallet().setToUserIconUrlStr(baseUrl() + "/static/head/none.png");
        wallet().setReplyID(std::string("88123"));
        auto question = context_->insertNewObject<ListModel>();
        question->setQuestionID(std::string("5521"));
        manager().setModel(question);
    }
    std::shared_ptr<VKSendRedPacketViewController> openPacket(Size size = {375, 667}) {
        return open<VKSendRedPacketViewController>("redPacket", size);
    }
    std::shared_ptr<VKChoosePayWayViewController> openPayWay(const char* fen = "580") {
        wallet().setMoneyCount(std::string(fen));
        return open<VKChoosePayWayViewController>("payWay");
    }
    // A payment of 5.80 from a wallet holding ￥128.50 whose password is set: the wallet chosen and
    // sent, the password sheet up, and the requests so far forgotten.
    void sendWalletPaymentUpToThePassword(std::shared_ptr<VKChoosePayWayViewController>& screen) {
        wallet().setIsSetPWD(true);
        wallet().setWalletMoney(std::string("￥128.50"));
        screen = openPayWay("580");
        ASSERT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 ￥128.50");
        ui().tap(screen->chooseWalletButton());
        ui().tap(screen->send());
        settle();
        server().clearRequests();
    }
    std::vector<int> selectedTags(const std::shared_ptr<VKSendRedPacketViewController>& screen) {
        std::vector<int> tags;
        for (auto& b : {screen->firstPacketButton(), screen->secondPacketButton(),
                        screen->thirdPacketButton(), screen->fourthPacketButton()})
            if (b->isSelected()) tags.push_back(b->tag());
        return tags;
    }
};

}  // namespace

// --- the red packet ---

TEST_F(RedPacketTest, TheAmountStartsAt280AndEachPresetSetsItsFen) {
    auto screen = openPacket();
    EXPECT_EQ(wallet().moneyCount(), "280");
    EXPECT_EQ(selectedTags(screen), std::vector<int>{1000});
    EXPECT_EQ(screen->expertName()->text(), "王建国");
    EXPECT_EQ(screen->title(), "送红包");
    const struct {
        std::shared_ptr<Button> button;
        const char* fen;
    } cases[] = {{screen->thirdPacketButton(), "980"},
                 {screen->thirdPacketButton(), "980"},
                 {screen->secondPacketButton(), "580"},
                 {screen->fourthPacketButton(), "1800"}};
    for (const auto& c : cases) {
        ui().tap(c.button);
        EXPECT_EQ(wallet().moneyCount(), c.fen);
        EXPECT_EQ(selectedTags(screen), std::vector<int>{c.button->tag()});
        EXPECT_EQ(c.button->backgroundColor(), WnsUtils::colorWithHexString("3AAF57"));
    }
    EXPECT_EQ(screen->firstPacketButton()->backgroundColor(), Color::white());
}

TEST_F(RedPacketTest, GapsAndTheHeadPictureFollowTheScreenWidth) {
    const struct {
        double width;
        double gap;
        double icon;
    } cases[] = {{320, 20, 50}, {375, 30, 56}, {414, 40, 60}};
    for (const auto& c : cases) {
        auto screen = openPacket({c.width, 667});
        EXPECT_EQ(screen->buttonToButtonDisTance(), c.gap) << c.width;
        EXPECT_EQ(screen->iconWidth(), c.icon) << c.width;
        EXPECT_EQ(screen->expertIcon()->frame().width(), c.icon) << c.width;
        EXPECT_EQ(screen->expertIcon()->cornerRadius(), c.icon / 2) << c.width;
        EXPECT_EQ(screen->secondPacketButton()->frame().minX() - screen->firstPacketButton()->frame().maxX(),
                  c.gap);
        EXPECT_EQ(screen->firstPacketButton()->cornerRadius(),
                  screen->firstPacketButton()->frame().width() / 2);
    }
}

TEST_F(RedPacketTest, AHeadPictureFromTheCellIsShownWithoutLoading) {
    auto picture = Image::filled(10, 10, Rgba{200, 40, 40, 255});
    wallet().setToUserIcon(picture);
    auto screen = openPacket();
    EXPECT_EQ(screen->expertIcon()->image(), picture);
    EXPECT_EQ(screen->expertIcon()->imageURL(), "");
}

TEST_F(RedPacketTest, AHeadPictureLoadedByAddressIsKeptForTheNextScreen) {
    wallet().setToUserIconUrlStr(baseUrl() + "/static/resource/default.png");
    auto screen = openPacket();
    waitUntil([&] { return screen->expertIcon()->image() != nullptr; });
    EXPECT_EQ(wallet().toUserIcon(), screen->expertIcon()->image());

    // An address that gives no picture leaves both empty.
    wallet().setToUserIcon(nullptr);
    const std::string missing = baseUrl() + "/static/resource/none.png";
    wallet().setToUserIconUrlStr(missing);
    screen = openPacket();
    waitUntil([&] { return ImageLoader::shared().hasFailed(missing); });
    ui().runUntilIdle();
    EXPECT_FALSE(screen->expertIcon()->image());
    EXPECT_FALSE(wallet().toUserIcon());
}

TEST_F(RedPacketTest, TheKeyboardLiftsTheViewByHalfOfWhatItCoversAndGivesItBack) {
    auto screen = openPacket();
    ui().tap(screen->toExpertText());
    const double lift = screen->view()->transform().ty;
    EXPECT_EQ(lift, -Keyboard::heightForWidth(375) / 2);
    screen->touchesEnded(Touch{});
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(screen->view()->transform().ty, 0);
}

TEST_F(RedPacketTest, AppearingReadsTheWalletInformationForThePayment) {
    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"1","datas":{"MyFee":"2345","IsBindWx":"0"}})");
    wallet().setIsSetPWD(true);
    openPacket();
    EXPECT_EQ(lastParam(kWallet, "info", "key"), kKey);
    EXPECT_FALSE(wallet().isSetPWD());
    EXPECT_EQ(wallet().walletMoney(), "￥23.45");
    EXPECT_FALSE(wallet().isBindWX());
}

// The red packet's read of the wallet leaves before the trade password is set and answers after
// "密码设置成功": it knew the wallet from before, so it says nothing of the password (the set stays, and
// the next 确认支付 asks for no new one); what it says of the binding still counts. A read sent after
// the set says what the server holds then.
TEST_F(RedPacketTest, AWalletReadSentBeforeThePasswordWasSetSaysNothingOfIt) {
    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"1","datas":{"MyFee":"2345","IsBindWx":"1"}})");
    User::shareUserInfo()->setUserCode(std::string("13812345678"));
    auto packet = openPacket();
    ASSERT_FALSE(wallet().isSetPWD());
    wallet().setIsBindWX(false);
    // The older read's balance shows when it has been handled.
    wallet().setWalletMoney(std::string("￥1.00"));

    server().holdReplies(true);
    const size_t held = server().heldCount();
    packet->viewWillAppear(false);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    const auto heldOf = [&](const char* action) -> std::optional<size_t> {
        const auto asked = sent(kWallet, action);
        return asked.empty() ? std::nullopt : asked.back().heldIndex;
    };
    const auto read = heldOf("info");
    ASSERT_TRUE(read);
    auto setPass = std::dynamic_pointer_cast<VKSetPassWordViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("setPass"));
    ASSERT_TRUE(setPass);
    nav_->pushViewController(setPass, false);
    ui().runUntilIdle();
    ui().type(setPass->codeTF(), "48291");
    ui().type(setPass->firstPWTF(), "135790");
    ui().type(setPass->secondPWTF(), "135790");
    ui().tap(setPass->nextStateButton());
    waitUntil([&] { return heldOf("paypwd").has_value(); });
    server().release(*heldOf("paypwd"));
    waitUntil([&] { return wallet().isSetPWD(); });
    // The screen's read again as it comes back on top (sent after the set) stays held for now.
    server().release(*read);
    waitUntil([&] { return wallet().walletMoney() == "￥23.45"; });
    EXPECT_TRUE(wallet().isSetPWD()) << "the older read says nothing of the password set since";
    EXPECT_TRUE(wallet().walletStateKnown());
    EXPECT_TRUE(wallet().isBindWX()) << "nothing newer is known of the binding";

    server().holdReplies(false);
    settle();
    packet->viewWillAppear(false);
    settle();
    EXPECT_FALSE(wallet().isSetPWD()) << "a read sent after the set is the server's word";
    ui().advance(60);
}

TEST_F(RedPacketTest, GoingOnKeepsTheMessageEvenEmptyAndOpensThePayment) {
    auto screen = openPacket();
    ui().tap(screen->pressButton());
    settle();
    EXPECT_EQ(wallet().toExpertText(), "");
    auto payWay = std::dynamic_pointer_cast<VKChoosePayWayViewController>(top());
    ASSERT_TRUE(payWay);
    EXPECT_TRUE(payWay->hidesBottomBarWhenPushed());
}

TEST_F(RedPacketTest, TheAnswerCellsOpenerPushesTheRedPacketScene) {
    open<VKChoosePayWayViewController>("payWay");
    VKSendRedPacketViewController::openRedPacket(*top());
    settle();
    auto packet = std::dynamic_pointer_cast<VKSendRedPacketViewController>(top());
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->hidesBottomBarWhenPushed());
}

// --- the payment ---

TEST_F(RedPacketTest, ThePaymentShowsTheReceiverTheAmountAndStartsWithWeChat) {
    wallet().setWalletMoney(std::string("￥128.50"));
    auto screen = openPayWay("1800");
    EXPECT_EQ(screen->toExpert()->text(), "送红包 - 王建国专家");
    EXPECT_EQ(screen->moneyCount()->text(), "18.00元");
    EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 ￥128.50");
    EXPECT_TRUE(screen->chooseWeixinButton()->isSelected());
    EXPECT_FALSE(screen->chooseWalletButton()->isSelected());
    ui().tap(screen->chooseWalletButton());
    EXPECT_TRUE(screen->chooseWalletButton()->isSelected());
    EXPECT_FALSE(screen->chooseWeixinButton()->isSelected());
}

TEST_F(RedPacketTest, AWeChatPaymentCreatesTheOrderWithItsFieldsAndPaysIt) {
    wallet().setToExpertText(std::string("谢谢专家，黄瓜霜霉病好了"));
    auto screen = openPayWay("580");
    ui().tap(screen->send());
    settle();
    auto orders = sent(kOrder, "heart");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].param("tuid"), "20417");
    EXPECT_EQ(orders[0].param("money"), "580");
    EXPECT_EQ(orders[0].param("msg"), "谢谢专家，黄瓜霜霉病好了");
    EXPECT_EQ(orders[0].param("fuid"), "5521");
    EXPECT_EQ(orders[0].param("replyid"), "88123");
    EXPECT_EQ(orders[0].param("key"), kKey);
    EXPECT_EQ(UserDefaults::standard().stringForKey("paySN"), "HB201605120007");
    EXPECT_EQ(lastParam(kOrder, "pay", "paysn"), "HB201605120007");
    EXPECT_TRUE(shows("正在启动微信！"));
    ASSERT_EQ(ChatApp::sentRequests().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ChatPayRequest>(ChatApp::sentRequests()[0]));
    // Handed to the chat app, the payment's outcome is not known: 确认支付 stays off until a check of
    // its order answers.
    EXPECT_FALSE(screen->send()->isEnabled());
    payments::checkAll();
    settle();
    EXPECT_EQ(lastParam(kOrder, "ckcc", "paySN"), "HB201605120007");
    EXPECT_TRUE(screen->send()->isEnabled()) << "its check said paid";
}

TEST_F(RedPacketTest, ASecondPressWhileTheOrderRunsSendsNothing) {
    auto screen = openPayWay();
    server().holdReplies(true);
    ui().tap(screen->send());
    ASSERT_TRUE(server().waitForHeld(1));
    EXPECT_FALSE(screen->send()->isEnabled());
    screen->sendPacket();
    ui().tap(screen->send());
    server().holdReplies(false);
    settle();
    EXPECT_EQ(sent(kOrder, "heart").size(), 1u);
    EXPECT_EQ(ChatApp::sentRequests().size(), 1u);
    EXPECT_FALSE(screen->send()->isEnabled()) << "handed to the chat app: its outcome is not known";
}

TEST_F(RedPacketTest, ARefusedOrderSaysWhyInTheServersWordsAndNothingIsPaid) {
    const struct {
        sampleserver::Reply reply;
        const char* shown;
    } cases[] = {
        {{200, R"({"code":"-1","message":"余额不足","datas":""})"}, "余额不足"},
        // A refusal that says nothing gets the screen's own words.
        {{200, R"({"code":"500"})"}, "订单提交失败！"},
        {{200, R"({"code":"500","message":null})"}, "订单提交失败！"},
    };
    for (const auto& c : cases) {
        server().setReply(kOrder, "heart", c.reply);
        for (bool walletChosen : {false, true}) {
            wallet().setIsSetPWD(true);
            auto screen = openPayWay();
            if (walletChosen) ui().tap(screen->chooseWalletButton());
            ui().tap(screen->send());
            settle();
            EXPECT_EQ(toastIcon(c.shown), "error.png") << c.shown << " " << walletChosen;
            EXPECT_FALSE(sheet()) << "no order, no payment";
            EXPECT_TRUE(ChatApp::sentRequests().empty());
            EXPECT_TRUE(sent(kOrder, "qbpay").empty());
            EXPECT_TRUE(screen->send()->isEnabled()) << "the user may try again";
            ui().advance(1);
        }
    }
}

TEST_F(RedPacketTest, AnOrderThatIsNotMadeIsSaidAndNothingIsPaid) {
    // Offline, an HTTP error, or a reply that brings no order number: the press is not silent.
    const struct {
        const char* what;
        std::optional<sampleserver::Reply> reply;  // none: offline
        const char* shown;
    } cases[] = {
        {"offline", std::nullopt, "网络异常！"},
        {"HTTP 500", sampleserver::Reply{500, ""}, "网络失去连接"},
        {"no order number",
         sampleserver::Reply{200, R"({"code":200,"message":"成功","datas":{"Money":580}})"},
         "订单提交失败！"},
        {"no datas", sampleserver::Reply{200, R"({"code":"200"})"}, "订单提交失败！"},
        // A number that is no order's: blank, or a number whose digits were lost past 64 bits.
        {"a blank order number",
         sampleserver::Reply{200, R"({"code":200,"message":"成功","datas":{"Money":580,"PaySN":""}})"},
         "订单提交失败！"},
        {"an order number past 64 bits",
         sampleserver::Reply{
             200, R"({"code":200,"message":"成功","datas":{"Money":580,"PaySN":20160512102233000001}})"},
         "订单提交失败！"},
    };
    for (const auto& c : cases) {
        for (bool walletChosen : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (walletChosen ? " / wallet" : " / WeChat"));
            if (c.reply) server().setReply(kOrder, "heart", *c.reply);
            wallet().setIsSetPWD(true);
            auto screen = openPayWay();
            if (walletChosen) ui().tap(screen->chooseWalletButton());
            setOffline(!c.reply);
            ui().tap(screen->send());
            settle();
            setOffline(false);
            EXPECT_EQ(toastIcon(c.shown), "error.png");
            EXPECT_FALSE(sheet()) << "no order, no payment";
            EXPECT_TRUE(ChatApp::sentRequests().empty());
            EXPECT_TRUE(sent(kOrder, "qbpay").empty());
            EXPECT_TRUE(sent(kOrder, "pay").empty());
            EXPECT_TRUE(screen->send()->isEnabled()) << "the user may try again";
            ui().advance(1);
        }
    }
}

// The user chose 9.80 for 王建国 (20417): an order reply for another amount, receiver or message is
// another order. It is said in our words and nothing is paid: no password sheet, no wallet payment,
// no pay parameters asked, nothing handed to the chat app; the user may press again.
TEST_F(RedPacketTest, AnOrderOtherThanTheOneChosenIsSaidAndNothingIsPaid) {
    const struct {
        const char* what;
        const char* datas;
    } cases[] = {
        {"980.00 for another expert", R"({"PaySN":"HB9","Money":98000,"PayTitle":"感谢张雅琴解答玉米蚜虫"})"},
        {"no amount", R"({"PaySN":"HB9"})"},
        {"another receiver", R"({"PaySN":"HB9","Money":"980","FUserID":30020})"},
        {"another message", R"({"PaySN":"HB9","Money":980,"PayTitle":"玉米蚜虫用药很管用"})"},
    };
    wallet().setToExpertText(std::string("谢谢专家"));
    for (const auto& c : cases) {
        server().setReply(kOrder, "heart",
                          std::string(R"({"code":200,"message":"成功","datas":)") + c.datas + "}");
        for (bool walletChosen : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (walletChosen ? " / wallet" : " / WeChat"));
            wallet().setIsSetPWD(true);
            auto screen = openPayWay("980");
            if (walletChosen) ui().tap(screen->chooseWalletButton());
            ui().tap(screen->send());
            settle();
            EXPECT_EQ(toastIcon(kNotTheOrderChosen), "error.png");
            EXPECT_FALSE(sheet()) << "a password sheet for another order";
            EXPECT_TRUE(sent(kOrder, "qbpay").empty());
            EXPECT_TRUE(sent(kOrder, "pay").empty());
            EXPECT_TRUE(ChatApp::sentRequests().empty());
            EXPECT_NE(UserDefaults::standard().stringForKey("paySN"), "HB9");
            EXPECT_TRUE(screen->send()->isEnabled()) << "the user may try again";
            ui().advance(1);
        }
    }
}

// Pay parameters that name another order than the red packet's are not handed to the chat app.
TEST_F(RedPacketTest, PayParametersOfAnotherOrderAreNotHandedToTheChatApp) {
    for (const char* named : {R"("PaySN":"HB9",)", R"("Money":98000,)"}) {
        SCOPED_TRACE(named);
        server().setReply(kOrder, "pay",
                          std::string(R"({"code":200,"datas":{)") + named +
                              R"("Partnerid":"1","Prepayid":"wx1","Noncestr":"n","Timestamp":"1",)"
                              R"("Package":"Sign=WXPay","Sign":"S"}})");
        auto screen = openPayWay("980");
        ui().tap(screen->send());
        settle();
        EXPECT_EQ(lastParam(kOrder, "pay", "paysn"), "HB201605120007");
        EXPECT_EQ(toastIcon(kNotTheOrderChosen), "error.png");
        EXPECT_TRUE(ChatApp::sentRequests().empty());
        EXPECT_TRUE(screen->send()->isEnabled()) << "nothing is under way";
        ui().advance(1);
    }
}

TEST_F(RedPacketTest, AMethodThatCannotPayOpensItsRemedyBeforeAnyOrder) {
    wallet().setIsSetPWD(false);
    auto screen = openPayWay();
    ui().tap(screen->chooseWalletButton());
    ui().tap(screen->send());
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<VKSetPassWordViewController>(top()));
    EXPECT_TRUE(sent(kOrder, "heart").empty());

    Settings::shared().set("wechatInstalled", "0");
    screen = openPayWay();
    ui().tap(screen->send());
    settle();
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{ChatApp::installPageURL()});
    EXPECT_TRUE(sent(kOrder, "heart").empty());
}

// The wallet could not be read: a wallet payment says so (not "set a trade password") and makes no
// order; once a read says a password is set, the next tap pays.
TEST_F(RedPacketTest, WithTheWalletUnreadAWalletPaymentSaysSoAndMakesNoOrder) {
    wallet().forgetAccount();
    auto screen = openPayWay();
    ui().tap(screen->chooseWalletButton());
    ui().tap(screen->send());
    settle();
    EXPECT_FALSE(std::dynamic_pointer_cast<VKSetPassWordViewController>(top()));
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController()
                                                                          ? screen->presentedViewController()
                                                                          : nav_->presentedViewController());
    ASSERT_TRUE(alert) << "the wallet's state is said";
    EXPECT_EQ(alert->message(), std::optional<std::string>(wallet::kWalletStateUnknown));
    EXPECT_TRUE(sent(kOrder, "heart").empty());
    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"0","datas":{"MyFee":12850,"IsBindWx":"1"}})");
    ui().pressAlertAction(wallet::kReadWalletAgain);
    settle();
    ui().tap(screen->send());
    settle();
    EXPECT_EQ(sent(kOrder, "heart").size(), 1u);
    EXPECT_TRUE(sheet());
}

// The wallet's information is still on its way when 确认支付 is pressed (the red packet screen's read,
// slow): that is no "could not be read". The user is told it is being read, the button waits, and
// the payment goes on as the wallet says once the read has come; no second read is asked.
TEST_F(RedPacketTest, AWalletPaymentWhileTheWalletIsStillBeingReadWaitsForTheRead) {
    wallet().forgetAccount();
    auto screen = openPayWay();
    ui().tap(screen->chooseWalletButton());
    server().setReply(kWallet, "info",
                      R"({"code":200,"NeedPwd":"0","datas":{"MyFee":12850,"IsBindWx":"1"}})");
    server().clearRequests();
    const size_t held = server().heldCount();
    server().holdReplies(true);
    // What the red packet screen asks as it appears, its flags kept by it.
    wallet::loadWalletInfo([](const std::optional<wallet::WalletInfo>& info) {
        if (!info) return;
        VKWalletManager::shareWalletManager()->setIsSetPWD(info->isSetPWD);
        VKWalletManager::shareWalletManager()->setIsBindWX(info->isBindWX);
    });
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(screen->send());
    ui().runUntilIdle();
    EXPECT_FALSE(screen->presentedViewController() || nav_->presentedViewController())
        << "no \"could not be read\" while the read is out";
    EXPECT_TRUE(shows(wallet::kWalletBeingRead));
    EXPECT_FALSE(screen->send()->isEnabled()) << "确认支付 waits for the read";
    EXPECT_TRUE(sent(kOrder, "heart").empty());
    server().holdReplies(false);
    settle();
    EXPECT_EQ(sent(kWallet, "info").size(), 1u) << "no second read";
    EXPECT_FALSE(shows(wallet::kWalletBeingRead));
    EXPECT_EQ(sent(kOrder, "heart").size(), 1u) << "the payment went on as the wallet says";
    EXPECT_TRUE(sheet());
}

// --- the question of the red packet deleted ---

// The question's delete taken: the red packet and its payment, opened for one of its answers, leave
// with the question's own screens, wherever they stand; another question's delete takes none.
TEST_F(RedPacketTest, AQuestionDeletedTakesItsRedPacketAndPaymentScreensWithIt) {
    auto packet = openPacket();
    ui().tap(packet->pressButton());
    settle();
    auto payWay = std::dynamic_pointer_cast<VKChoosePayWayViewController>(top());
    ASSERT_TRUE(payWay);
    manager().actConfirmed(ItemAct::questionDelete("5520"));
    ui().advance(1);
    EXPECT_EQ(top(), payWay) << "another question's delete";
    manager().actConfirmed(ItemAct::questionDelete("5521"));
    ui().advance(1);
    EXPECT_EQ(top(), root_);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

// While the question's delete is out, and once it is taken, no order and no payment go for it: 确认支付
// says why, and a password entered on a sheet opened before pays nothing.
TEST_F(RedPacketTest, NoOrderOrPaymentGoesForAQuestionWhoseDeleteIsOutOrTaken) {
    auto screen = openPayWay();
    {
        auto deleting = ActsUnderWay::shared().take(ItemAct::Kind::questionDelete, "5521");
        ASSERT_TRUE(deleting);
        ui().tap(screen->send());
        settle();
        EXPECT_TRUE(sent(kOrder, "heart").empty());
        EXPECT_TRUE(shows(itemscreens::kQuestionBeingDeleted));
        deleting->release();
    }
    ui().advance(2);
    ASSERT_NO_FATAL_FAILURE(sendWalletPaymentUpToThePassword(screen));
    ASSERT_TRUE(sheet());
    manager().actConfirmed(ItemAct::questionDelete("5521"));
    ui().advance(1);
    EXPECT_EQ(top(), root_) << "the payment left with its question";
    enterOnSheet("246801");
    settle();
    EXPECT_TRUE(sent(kOrder, "qbpay").empty()) << "nothing paid for the deleted question";
    EXPECT_FALSE(shows(payments::kPaid));
}

TEST_F(RedPacketTest, AWalletPaymentGoesThroughTheSheetAndTellsTheOutcome) {
    const struct {
        sampleserver::Reply reply;
        const char* shown;
        const char* icon;
    } cases[] = {
        {{200, R"({"code":200,"message":"支付成功","datas":""})"}, "支付成功！", "success.png"},
        // A refusal is said in the server's words: a wrong password is told from an empty wallet.
        {{200, R"({"code":"-2","message":"交易密码错误"})"}, "交易密码错误", "error.png"},
        {{200, R"({"code":"-3","message":"余额不足"})"}, "余额不足", "error.png"},
        {{200, R"({"code":"-2"})"}, "支付失败！", "error.png"},
        // It went out and no answer came: it may have been paid, so it is not said failed.
        {{500, ""}, wallet::kWalletPayOutcomeUnknown, "error.png"},
    };
    for (const auto& c : cases) {
        server().setReply(kOrder, "qbpay", c.reply);
        wallet().setIsSetPWD(true);
        auto screen = openPayWay();
        ui().tap(screen->chooseWalletButton());
        ui().tap(screen->send());
        settle();
        enterOnSheet("246801");
        settle();
        auto paid = sent(kOrder, "qbpay");
        ASSERT_FALSE(paid.empty());
        EXPECT_EQ(paid.back().param("paysn"), "HB201605120007");
        EXPECT_EQ(paid.back().param("zfpwd"), "246801");
        EXPECT_EQ(toastIcon(c.shown), c.icon) << c.shown;
        EXPECT_FALSE(sheet());
        EXPECT_TRUE(ChatApp::sentRequests().empty());
        ui().advance(1);
    }
}

TEST_F(RedPacketTest, AfterAWalletPaymentTheBalanceShownIsReadAgain) {
    // Paid: the balance is asked for once more and shown, also when the user has left the screen
    // while the payment was on its way (then it is only kept). Refused: the balance known may be one
    // another phone has spent since ("余额不足"), so it is read again too.
    const struct {
        const char* what;
        const char* qbpay;
        bool leaves;
        bool readAgain;
    } cases[] = {
        {"paid", R"({"code":200,"message":"支付成功","datas":""})", false, true},
        {"paid, screen left", R"({"code":200,"message":"支付成功","datas":""})", true, true},
        {"refused", R"({"code":"-3","message":"余额不足"})", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().setReply(kWallet, "info",
                          R"({"code":200,"NeedPwd":"0","datas":{"MyFee":12850,"IsBindWx":"1"}})");
        server().setReply(kOrder, "qbpay", c.qbpay);
        std::shared_ptr<VKChoosePayWayViewController> screen;
        ASSERT_NO_FATAL_FAILURE(sendWalletPaymentUpToThePassword(screen));
        server().setReply(kWallet, "info",
                          R"({"code":200,"NeedPwd":"0","datas":{"MyFee":12270,"IsBindWx":"1"}})");
        std::weak_ptr<VKChoosePayWayViewController> weak = screen;
        if (c.leaves) {
            // The user leaves while the payment is on its way.
            const size_t held = server().heldCount();
            server().holdReplies(true);
            enterOnSheet("246801");
            ASSERT_TRUE(server().waitForHeld(held + 1));
            screen.reset();
            nav_->popViewControllerAnimated(false);
            server().holdReplies(false);
        } else {
            enterOnSheet("246801");
        }
        settle();
        EXPECT_EQ(sent(kWallet, "info").size(), c.readAgain ? 1u : 0u);
        EXPECT_EQ(wallet().walletMoney(), c.readAgain ? "￥122.70" : "￥128.50");
        if (auto shown = weak.lock()) {
            EXPECT_EQ(shown->walletLabel()->text(),
                      c.readAgain ? "岚禾钱包余额 ￥122.70" : "岚禾钱包余额 ￥128.50");
        } else {
            EXPECT_TRUE(c.leaves);
        }
        ui().advance(2);
    }
}

TEST_F(RedPacketTest, AfterAWalletPaymentTheOldBalanceIsNoLongerShownWhenItCannotBeReadAgain) {
    // The payment went through (or got no answer, so it may have), and the balance cannot be read
    // again: the line reads "--", not the balance from before the payment, and none is kept.
    const struct {
        const char* what;
        sampleserver::Reply qbpay;
        const char* said;
    } cases[] = {
        {"paid", {200, R"({"code":200,"message":"支付成功","datas":""})"}, "支付成功！"},
        {"no answer", {500, ""}, wallet::kWalletPayOutcomeUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().setReply(kOrder, "qbpay", c.qbpay);
        std::shared_ptr<VKChoosePayWayViewController> screen;
        ASSERT_NO_FATAL_FAILURE(sendWalletPaymentUpToThePassword(screen));
        server().setReply(kWallet, "info", R"({"code":"500","message":"失败"})");
        enterOnSheet("246801");
        settle();
        EXPECT_TRUE(shows(c.said));
        EXPECT_GE(sent(kWallet, "info").size(), 1u) << "the balance is asked for again";
        EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 --");
        EXPECT_FALSE(wallet().walletMoney());
        ui().advance(2);
    }
}

// The key check at the front ends the sign-in while the wallet payment's sheet is up: the sheet goes
// with it as a 取消 does (确认支付 is free again), and the digits typed after send no payment.
TEST_F(RedPacketTest, TheWalletPaymentsSheetClosesWithItsSignIn) {
    manager().saveUid();  // the fixture's sign-in, kept as a sign-in is
    std::shared_ptr<VKChoosePayWayViewController> screen;
    ASSERT_NO_FATAL_FAILURE(sendWalletPaymentUpToThePassword(screen));
    auto shown = sheet();
    ASSERT_TRUE(shown);
    ui().tap(shown->keyButton("2"));
    EXPECT_TRUE(platform::isBusy(*screen->send()) || !screen->send()->isEnabled());
    manager().setUid(std::nullopt);
    manager().saveUid();
    ui().runUntilIdle();
    EXPECT_FALSE(sheet()) << "the sheet went with its sign-in";
    for (char d : std::string("246801")) shown->typeDigit(d);
    settle();
    EXPECT_TRUE(sent(kOrder, "qbpay").empty());
    EXPECT_TRUE(screen->send()->isEnabled());
    EXPECT_FALSE(platform::isBusy(*screen->send()));
}

TEST_F(RedPacketTest, AnOrderAnsweredAfterTheUserLeftOpensNoSheetAndPaysNothing) {
    // The user leaves by the back button, or another screen comes over the payment, while the order
    // is on its way: its late answer must not act on the screen the user now sees.
    const struct {
        const char* what;
        bool walletChosen;
        bool popped;
        sampleserver::Reply heart;
    } cases[] = {
        {"wallet, popped", true, true, {200, ""}},
        {"wallet, covered", true, false, {200, ""}},
        {"WeChat, popped", false, true, {200, ""}},
        {"WeChat, covered", false, false, {200, ""}},
        {"refused, popped", true, true, {200, R"({"code":"-1","message":"余额不足"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.heart.body.empty()) server().setNextReply(kOrder, "heart", c.heart);
        UserDefaults::standard().setObject_forKey(std::string("CZ201605110009"), "paySN");
        wallet().setIsSetPWD(true);
        auto screen = openPayWay();
        if (c.walletChosen) ui().tap(screen->chooseWalletButton());
        server().holdReplies(true);
        ui().tap(screen->send());
        ASSERT_TRUE(server().waitForHeld(1));
        auto cover = ViewControllerBase::create<ViewControllerBase>();
        if (c.popped)
            nav_->popViewControllerAnimated(false);
        else
            nav_->pushViewController(cover, false);
        server().holdReplies(false);
        settle();
        EXPECT_EQ(sent(kOrder, "heart").size(), 1u);
        EXPECT_FALSE(sheet());
        EXPECT_TRUE(ChatApp::sentRequests().empty());
        EXPECT_TRUE(sent(kOrder, "pay").empty());
        EXPECT_TRUE(sent(kOrder, "qbpay").empty());
        EXPECT_EQ(UserDefaults::standard().stringForKey("paySN"), "CZ201605110009")
            << "the order the chat app may still answer for stays the one kept";
        EXPECT_FALSE(shows("正在启动微信！"));
        EXPECT_FALSE(shows("余额不足"));
        EXPECT_TRUE(screen->send()->isEnabled()) << "back on the screen, the user may send again";
        server().clearRequests();
        ChatApp::clearSentRequests();
        ui().advance(1);
    }
}

TEST_F(RedPacketTest, PayParametersAnsweredAfterTheUserLeftStartNoPayment) {
    // The order comes while the payment screen is shown; the pay parameters come after the user
    // went back, or after another screen came over the payment.
    for (bool popped : {true, false}) {
        SCOPED_TRACE(popped ? "popped" : "covered");
        server().clearRequests();
        ChatApp::clearSentRequests();
        auto screen = openPayWay("280");
        server().holdReplies(true);
        const size_t held = server().heldCount();
        ui().tap(screen->send());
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
        EXPECT_TRUE(ChatApp::sentRequests().empty()) << "the chat app opened to pay 2.80";
        EXPECT_FALSE(chatrequests::takePayResult(manager().signedInAccount())) << "a payment waits";
        EXPECT_FALSE(shows("微信支付启动失败！"));
        ui().advance(1);
    }
}

TEST_F(RedPacketTest, PayingStaysDisabledUntilItsLastRequestEndsADroppedOneIncluded) {
    // 确认支付 stays disabled through the order and the pay parameters asked with its number. The
    // key check signs the payer out while one of them is out: its answer is the ended sign-in's and
    // is dropped unheard, and the button comes back with it; nothing is paid or said.
    for (bool orderOut : {true, false}) {
        SCOPED_TRACE(orderOut ? "the order dropped" : "the pay parameters dropped");
        manager().setUid(std::string(kKey));
        server().clearRequests();
        ChatApp::clearSentRequests();
        auto screen = openPayWay("280");
        server().holdReplies(true);
        const size_t held = server().heldCount();
        ui().tap(screen->send());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        EXPECT_FALSE(screen->send()->isEnabled());
        if (!orderOut) {
            server().release(held);
            ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 2; }))
                << "no pay parameters asked";
            ui().runUntilIdle();
            EXPECT_FALSE(screen->send()->isEnabled()) << "one payment a tap, through its pay parameters";
        }
        manager().setUid(std::nullopt);
        server().holdReplies(false);
        settle();
        EXPECT_TRUE(screen->send()->isEnabled());
        EXPECT_TRUE(ChatApp::sentRequests().empty());
        EXPECT_FALSE(shows("微信支付启动失败！"));
        nav_->popViewControllerAnimated(false);
        ui().advance(1);
    }
}

// A red packet paid from the wallet is under way from 确认支付 until the wallet's answer: the button
// stays disabled while the password sheet waits and while the payment is out, so a second tap makes no
// second order and pays nothing twice; a cancelled sheet ends the payment and frees the button.
TEST_F(RedPacketTest, AWalletPaymentKeepsPayingDisabledUntilTheWalletAnswersOrTheSheetIsCancelled) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "the sheet cancelled" : "the password typed");
        server().clearRequests();
        server().setReply(kOrder, "qbpay", {200, R"({"code":200,"message":"支付成功","datas":""})"});
        wallet().setIsSetPWD(true);
        wallet().setWalletMoney(std::string("￥128.50"));
        auto screen = openPayWay("980");
        ui().tap(screen->chooseWalletButton());
        ui().tap(screen->send());
        settle();
        ASSERT_TRUE(sheet());
        EXPECT_FALSE(screen->send()->isEnabled()) << "the order answered; the payment waits for its password";
        if (cancelled) {
            sheet()->cancel();
            ui().runUntilIdle();
            EXPECT_TRUE(screen->send()->isEnabled());
            EXPECT_TRUE(sent(kOrder, "qbpay").empty());
            nav_->popViewControllerAnimated(false);
            ui().advance(3);
            continue;
        }
        const size_t held = holdFromHere();
        enterOnSheet("246801");
        ASSERT_TRUE(server().waitForHeld(held + 1)) << "the wallet payment";
        ui().runUntilIdle();
        EXPECT_FALSE(screen->send()->isEnabled()) << "the payment is out";
        screen->sendPacket();  // as a second tap would, were the button live
        ui().runUntilIdle();
        EXPECT_EQ(sent(kOrder, "heart").size(), 1u) << "no second order";
        server().holdReplies(false);
        settle();
        EXPECT_EQ(sent(kOrder, "qbpay").size(), 1u);
        EXPECT_TRUE(screen->send()->isEnabled()) << "the payment ended";
        EXPECT_EQ(toastIcon("支付成功！"), "success.png");
        nav_->popViewControllerAnimated(false);
        ui().advance(3);
    }
}

TEST_F(RedPacketTest, ThePaymentShowsDashesWhileNoBalanceIsKnown) {
    wallet().setWalletMoney(std::nullopt);
    auto screen = openPayWay("1800");
    EXPECT_EQ(screen->walletLabel()->text(), "岚禾钱包余额 --");
}

// --- the red packet the payment was opened for ---

// Between choosing the red packet and paying it, the shared slots come to name another question and
// another red packet: a second question opened over the payment (its own red packet started there)
// and left, or a question's late reply (a notice tapped in another tab) that makes its row current.
struct SlotsChangedMeanwhile {
    const char* name;
    std::function<void(RedPacketTest&)> change;
};

class RedPacketKept : public RedPacketTest, public ::testing::WithParamInterface<SlotsChangedMeanwhile> {
  public:
    void openAnotherQuestionOverThePayment() {
        auto other = context_->insertNewObject<ListModel>();
        other->setQuestionID(std::string("5530"));
        manager().setModel(other);
        manager().setCropID(std::string("7"));
        wallet().setToUserID(std::string("30001"));
        wallet().setToUserName(std::string("李植保"));
        wallet().setReplyID(std::string("99001"));
        wallet().setMoneyCount(std::string("1800"));
        wallet().setToExpertText(std::string("另一个红包"));
        nav_->pushViewController(platform::ViewControllerBase::create<platform::ViewControllerBase>(), false);
        settle();
        nav_->popViewControllerAnimated(false);
        settle();
    }
    void aLateQuestionReply() {
        bool answered = false;
        manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(std::string("1090"),
                                                                      [&](bool) { answered = true; });
        ASSERT_TRUE(runUntil([&] { return answered; }));
        ASSERT_TRUE(manager().model());
        ASSERT_EQ(manager().model()->questionID(), "1090");
    }
};

TEST_P(RedPacketKept, TheOrderNamesTheQuestionAndAnswerTheRedPacketWasOpenedFor) {
    auto packet = openPacket();
    ui().tap(packet->thirdPacketButton());
    ui().type(packet->toExpertText(), "谢谢专家");
    ui().tap(packet->pressButton());
    settle();
    auto payWay = std::dynamic_pointer_cast<VKChoosePayWayViewController>(top());
    ASSERT_TRUE(payWay);
    GetParam().change(*this);
    ASSERT_EQ(top(), payWay);
    EXPECT_EQ(payWay->toExpert()->text(), "送红包 - 王建国专家");
    EXPECT_EQ(payWay->moneyCount()->text(), "9.80元");
    server().clearRequests();
    ui().tap(payWay->send());
    settle();
    auto orders = sent(kOrder, "heart");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].param("fuid"), "5521");
    EXPECT_EQ(orders[0].param("replyid"), "88123");
    EXPECT_EQ(orders[0].param("tuid"), "20417");
    EXPECT_EQ(orders[0].param("money"), "980");
    EXPECT_EQ(orders[0].param("msg"), "谢谢专家");
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, RedPacketKept,
    ::testing::Values(
        SlotsChangedMeanwhile{
            "AnotherQuestionOverThePayment",
            [](RedPacketTest& t) { static_cast<RedPacketKept&>(t).openAnotherQuestionOverThePayment(); }},
        SlotsChangedMeanwhile{"ALateQuestionReply",
                              [](RedPacketTest& t) { static_cast<RedPacketKept&>(t).aLateQuestionReply(); }}),
    [](const ::testing::TestParamInfo<SlotsChangedMeanwhile>& info) { return std::string(info.param.name); });
