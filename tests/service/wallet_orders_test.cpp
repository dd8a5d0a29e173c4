// Wallet and order operations over real HTTP against the sample server, payments through the
// chat-app stand-in.

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "platform/foundation/date_format.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/json.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/wechat/chat_app.h"
#include "service/money_amount.h"
#include "service/order_reply.h"
#include "service/payment_outcome.h"
#include "service/request_failure.h"
#include "service/service_reply.h"
#include "service/vk_wallet_manager.h"
#include "tests/service/wallet_fixture.h"

namespace {

const char* const kWalletOrder = "/api/pub/user/order.ashx";
const char* const kWallet = "/api/pub/user/myqb.ashx";

sampleserver::Reply status(int code) {
    sampleserver::Reply reply;
    reply.status = code;
    reply.body = "{}";
    return reply;
}

class WalletOrdersTest : public WalletServiceTest {
  protected:
    std::optional<std::string> storedPaySN() {
        return platform::UserDefaults::standard().stringForKey("paySN");
    }
    void storePaySN(const std::string& paySN) {
        platform::UserDefaults::standard().setObject_forKey(paySN, "paySN");
    }
    // Hands a recharge to the chat app, as the wallet's pay request does.
    void handOver(const char* paySN) {
        server().setReply(kWalletOrder, "pay",
                          R"({"code":200,"datas":{"Partnerid":"1","Prepayid":"wx1","Noncestr":"n",)"
                          R"("Timestamp":"1","Package":"Sign=WXPay","Sign":"S"}})");
        WalletCalls calls;
        manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            paySN, std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge);
        waitFor(calls);
        ASSERT_EQ(calls.flags, std::vector<bool>{true});
    }
    // What a fresh launch finds: only what is on disk.
    static void killed() {
        platform::UserDefaults::standard().reload();
        chatrequests::forgetForTesting();
    }
    // The order numbers of the payments of `account` that owe their check, oldest first.
    static std::vector<std::string> owingCheck(const std::string& account) {
        std::vector<std::string> paySNs;
        for (const auto& payment : chatrequests::paymentsOwingCheck(account)) paySNs.push_back(payment.paySN);
        return paySNs;
    }
};

}  // namespace

TEST_F(WalletOrdersTest, WalletInfoHandsOverTheWholeReplyThenYes) {
    server().setReply(kWallet, "info", R"({"code":200,"NeedPwd":"1","datas":{"MyFee":1234,"IsBindWx":"1"}})");
    WalletCalls calls;
    manager().requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(calls.payload(), calls.flag());
    waitFor(calls);

    EXPECT_EQ(calls.order, "pf");
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    ASSERT_TRUE(calls.payloads[0]);
    EXPECT_EQ(platform::storedText(*calls.payloads[0], "NeedPwd"), "1");
    EXPECT_EQ(platform::intMember((*calls.payloads[0])["datas"], "MyFee"), 1234);
    auto sent = server().requestsTo(kWallet, "info");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("key"), kKey);
}

// A wallet record is the signed-in account's, as its profile is: one naming another account's
// `UserID` is no read of this wallet, whatever balance it carries.
TEST_F(WalletOrdersTest, AWalletRecordOfAnotherAccountIsAFailedRead) {
    manager().setUID(std::string("10001"));
    const struct {
        const char* userID;
        bool read;
    } cases[] = {{R"("10001")", true}, {"10001", true},       {"null", true},  {R"("")", true},
                 {"0", true},          {R"("20002")", false}, {"20002", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userID);
        server().setReply(
            kWallet, "info",
            std::string(R"({"code":200,"NeedPwd":"0","datas":{"MyFee":5000000,"IsBindWx":"1",)") +
                R"("UserID":)" + c.userID + "}}");
        WalletCalls calls;
        manager().requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(calls.payload(), calls.flag());
        waitFor(calls);
        EXPECT_EQ(calls.order, c.read ? "pf" : "f");
        EXPECT_EQ(calls.flags, std::vector<bool>{c.read});
    }
}

TEST_F(WalletOrdersTest, WalletInfoSignedOutFailsAtOnceWithoutARequest) {
    manager().setUid(std::nullopt);
    WalletCalls calls;
    manager().requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(calls.payload(), calls.flag());
    EXPECT_EQ(calls.order, "f");  // before the call returned
    EXPECT_EQ(calls.flags, std::vector<bool>{false});
    settle();
    EXPECT_TRUE(appRequests().empty());
}

// Every wallet and order operation completes exactly once with NO when the server refuses, sends
// something that is not a reply, or cannot be reached, so that no screen waits for ever.
TEST_F(WalletOrdersTest, EveryMoneyOperationCompletesWithNoOnEveryFailure) {
    struct Operation {
        const char* name;
        const char* path;
        const char* action;
        std::function<void(RequestManager&, WalletCalls&)> call;
    };
    const Operation operations[] = {
        {"info", kWallet, "info",
         [](RequestManager& m, WalletCalls& c) {
             m.requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(c.payload(), c.flag());
         }},
        {"zfcode", kWallet, "zfcode",
         [](RequestManager& m, WalletCalls& c) {
             m.requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess("13800138000", c.flag());
         }},
        {"paypwd", kWallet, "paypwd",
         [](RequestManager& m, WalletCalls& c) {
             m.requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess("135790", "135790",
                                                                                      "4321", c.flag());
         }},
        {"bindwx", kWallet, "bindwx",
         [](RequestManager& m, WalletCalls& c) {
             m.requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess("auth-code-1", c.flag());
         }},
        {"heart", kWalletOrder, "heart",
         [](RequestManager& m, WalletCalls& c) {
             m.requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
                 "2001", 280, std::nullopt, "9001", "7001", c.payload(), c.flag());
         }},
        {"usercz", kWalletOrder, "usercz",
         [](RequestManager& m, WalletCalls& c) {
             m.requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
                 1000, c.payload(), c.flag());
         }},
        {"qbpay", kWalletOrder, "qbpay",
         [](RequestManager& m, WalletCalls& c) {
             m.requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess("SN1", "135790", c.flag());
         }},
        {"usertx", kWalletOrder, "usertx",
         [](RequestManager& m, WalletCalls& c) {
             m.requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
                 1250, "135790", c.flag(), c.message());
         }},
        {"heartin", kWalletOrder, "heartin",
         [](RequestManager& m, WalletCalls& c) {
             m.requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                 "20", "1", [&c](const auto&) { c.order += 'l'; }, c.flag());
         }},
        {"heartout", kWalletOrder, "heartout",
         [](RequestManager& m, WalletCalls& c) {
             m.requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                 "20", "1", [&c](const auto&) { c.order += 'l'; }, c.flag());
         }},
        {"orderlist", kWalletOrder, "orderlist",
         [](RequestManager& m, WalletCalls& c) {
             m.requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
                 "2", "20", "1", [&c](const auto&) { c.order += 'l'; }, c.flag());
         }},
    };
    const struct {
        const char* name;
        sampleserver::Reply reply;
    } failures[] = {
        {"refused", {200, R"({"code":"500","message":"余额不足"})"}},
        {"code missing", {200, R"({"datas":{}})"}},
        {"not JSON", {200, "<html>502 Bad Gateway</html>"}},
        {"HTTP 500", status(500)},
    };
    for (const auto& failure : failures) {
        for (const auto& op : operations) {
            server().setReply(op.path, op.action, failure.reply);
            WalletCalls calls;
            op.call(manager(), calls);
            waitFor(calls);
            loop().runUntilIdle();
            // A withdrawal that got a readable reply also hands on the server's message, after the flag.
            const bool withMessage = std::string(op.name) == "usertx" && failure.reply.status == 200 &&
                                     std::string(failure.name) != "not JSON";
            EXPECT_EQ(calls.order, withMessage ? "fm" : "f") << op.name << " / " << failure.name;
            EXPECT_EQ(calls.flags, std::vector<bool>{false}) << op.name << " / " << failure.name;
        }
    }
}

TEST_F(WalletOrdersTest, MoneyThatLeavesTheWalletOrMayHaveLeavesItsBalanceUnknown) {
    // A payment from the wallet or a withdrawal the server took, or that got no answer, makes the
    // balance known so far unknown before the screen hears of it; a refusal leaves it.
    const struct {
        const char* action;
        sampleserver::Reply reply;
        bool forgotten;
    } cases[] = {
        {"qbpay", {200, R"({"code":200,"message":"支付成功","datas":""})"}, true},
        {"qbpay", {200, R"({"code":"-2","message":"交易密码错误"})"}, false},
        {"qbpay", status(500), true},
        {"qbpay", {200, "<html>502 Bad Gateway</html>"}, true},
        {"usertx", {200, R"({"code":"200","message":"提现申请已提交"})"}, true},
        {"usertx", {200, R"({"code":"500","message":"余额不足"})"}, false},
        {"usertx", status(502), true},
    };
    auto& wallet = *VKWalletManager::shareWalletManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.reply.body);
        server().setReply(kWalletOrder, c.action, c.reply);
        wallet.setWalletMoney(std::string("￥128.50"));
        WalletCalls calls;
        std::optional<std::string> balanceWhenTold = std::string("not told");
        auto flag = [&calls, &wallet, &balanceWhenTold](bool ok) {
            balanceWhenTold = wallet.walletMoney();
            calls.flag()(ok);
        };
        if (std::string(c.action) == "qbpay")
            manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(std::string("SN1"), "135790",
                                                                              flag);
        else
            manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
                12850, "135790", flag, calls.message());
        waitFor(calls);
        loop().runUntilIdle();
        const std::optional<std::string> expected =
            c.forgotten ? std::nullopt : std::optional<std::string>("￥128.50");
        EXPECT_EQ(wallet.walletMoney(), expected);
        EXPECT_EQ(balanceWhenTold, expected) << "already when the screen is told";
    }
}

TEST_F(WalletOrdersTest, AnOrderNotMadeTellsWhyWhenAsked) {
    const struct {
        const char* what;
        sampleserver::Reply reply;
        std::optional<RequestFailure::Kind> kind;
        const char* message;
    } cases[] = {
        {"refused",
         {200, R"({"code":"-1","message":"余额不足"})"},
         RequestFailure::Kind::Refused,
         "余额不足"},
        {"refused without a text", {200, R"({"code":"500","message":7})"}, RequestFailure::Kind::Refused, ""},
        {"HTTP 500", status(500), RequestFailure::Kind::NoReply, ""},
        {"made", {200, R"({"code":200,"datas":{"PaySN":"HB1","Money":280}})"}, std::nullopt, ""},
    };
    // A red packet of 2.80 for answer 7001; a failure is told into `failures`.
    auto submitHeart = [this](WalletCalls& calls, std::vector<RequestFailure>& failures) {
        manager()
            .requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
                "2001", 280, std::nullopt, "9001", "7001", calls.payload(), calls.flag(),
                [&failures](const RequestFailure& failure) { failures.push_back(failure); });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().setReply(kWalletOrder, "heart", c.reply);
        WalletCalls calls;
        std::vector<RequestFailure> failures;
        submitHeart(calls, failures);
        waitFor(calls);
        loop().runUntilIdle();
        EXPECT_EQ(calls.flags, std::vector<bool>{!c.kind});
        ASSERT_EQ(failures.size(), c.kind ? 1u : 0u);
        if (c.kind) {
            EXPECT_EQ(failures[0].kind, *c.kind);
            EXPECT_EQ(failures[0].message, c.message);
        }
    }
    // A reply that comes after the sign-in it was sent under has ended tells nobody: neither a
    // failure nor a NO.
    const size_t held = holdFromHere();
    WalletCalls calls;
    std::vector<RequestFailure> failures;
    submitHeart(calls, failures);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    manager().setUid(std::string("another-key"));
    server().holdReplies(false);
    settle();
    EXPECT_TRUE(calls.flags.empty());
    EXPECT_TRUE(failures.empty());
}

// An order reply is taken only for the order chosen: another amount, receiver, title or account is
// another order, refused in our words, with NO first; a recharge keeps no number of it.
TEST_F(WalletOrdersTest, AnOrderReplyForAnotherOrderIsRefusedInOurWords) {
    manager().setUID(std::string("10001"));
    const struct {
        const char* what;
        const char* action;
        const char* datas;
        bool taken;
    } cases[] = {
        {"the red packet chosen", "heart",
         R"({"PaySN":"HB1","Money":980,"FUserID":30012,"UserID":10001,"PayTitle":"谢谢专家"})", true},
        {"a red packet of 980.00", "heart", R"({"PaySN":"HB1","Money":98000,"PayTitle":"感谢李四解答"})",
         false},
        {"a red packet with no amount", "heart", R"({"PaySN":"HB1"})", false},
        {"another expert's red packet", "heart", R"({"PaySN":"HB1","Money":980,"FUserID":"30020"})", false},
        {"another message's red packet", "heart", R"({"PaySN":"HB1","Money":980,"PayTitle":"玉米蚜虫"})",
         false},
        {"another account's red packet", "heart", R"({"PaySN":"HB1","Money":980,"UserID":"20002"})", false},
        {"the recharge chosen", "usercz", R"({"PaySN":"CZ1","Money":"1250","PayTitle":"岚禾钱包充值"})",
         true},
        {"a recharge of another amount", "usercz", R"({"PaySN":"CZ1","Money":125000})", false},
        {"another account's recharge", "usercz", R"({"PaySN":"CZ1","Money":1250,"UserID":20002})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storePaySN("CZ-OLD");
        server().setReply(kWalletOrder, c.action, std::string(R"({"code":200,"datas":)") + c.datas + "}");
        WalletCalls calls;
        std::vector<RequestFailure> failures;
        auto failed = [&failures](const RequestFailure& failure) { failures.push_back(failure); };
        if (std::string(c.action) == "heart")
            manager()
                .requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
                    "30012", 980, std::string("谢谢专家"), "9001", "7001", calls.payload(), calls.flag(),
                    failed);
        else
            manager().requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
                1250, calls.payload(), calls.flag(), failed);
        waitFor(calls);
        loop().runUntilIdle();
        EXPECT_EQ(calls.order, c.taken ? "pf" : "f");
        ASSERT_EQ(failures.size(), c.taken ? 0u : 1u);
        if (!c.taken) {
            EXPECT_TRUE(isNotTheOrderChosen(failures[0]));
            EXPECT_EQ(failures[0].message, kNotTheOrderChosen);
        }
        if (std::string(c.action) == "usercz")
            EXPECT_EQ(storedPaySN(), c.taken ? std::optional<std::string>("CZ1") : std::nullopt);
        else
            EXPECT_EQ(storedPaySN(), "CZ-OLD") << "a red-packet order keeps no number";
    }
}

// Pay parameters that name another order (its number, amount or account) than the one chosen hand
// nothing to the chat app and keep no payment waiting: the failure block says why.
TEST_F(WalletOrdersTest, PayParametersOfAnotherOrderAreNotHandedOver) {
    manager().setUID(std::string("10001"));
    const struct {
        const char* what;
        const char* named;
        bool handedOver;
    } cases[] = {
        // Those refused first: until one is handed over, no payment is kept.
        {"another order's number", R"("PaySN":"CZ8",)", false},
        {"another amount", R"("Money":"125000",)", false},
        {"another account", R"("UserID":20002,)", false},
        {"naming nothing more", "", true},
        {"naming the order paid", R"("PaySN":"CZ7","Money":1250,"UserID":"10001",)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ChatApp::clearSentRequests();
        server().setReply(kWalletOrder, "pay",
                          std::string(R"({"code":200,"datas":{)") + c.named +
                              R"("Partnerid":"1","Prepayid":"wx1","Noncestr":"n","Timestamp":"1",)"
                              R"("Package":"Sign=WXPay","Sign":"S"}})");
        WalletCalls calls;
        manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            "CZ7", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge, {}, {},
            OrderChosen{1250, "10001", "", "", ""});
        waitFor(calls);
        EXPECT_EQ(calls.order, c.handedOver ? "f" : "e");
        EXPECT_EQ(platform::ChatApp::sentRequests().size(), c.handedOver ? 1u : 0u);
        if (!c.handedOver) {
            EXPECT_TRUE(calls.errors.at(0).is(OrderReplyErrorCode::NotTheOrderChosen));
            EXPECT_EQ(calls.errors.at(0).description, kNotTheOrderChosen);
            EXPECT_TRUE(chatrequests::paymentsOutcomeNotKnown("10001").empty()) << "a payment waits";
        }
    }
}

TEST_F(WalletOrdersTest, RechargeSendsFenAndKeepsTheOrderNumberForTheCheckAndTheCancel) {
    server().setReply(kWalletOrder, "usercz",
                      R"({"code":"200","datas":{"PaySN":"CZ201605120001","Money":1250}})");
    WalletCalls recharge;
    manager().requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
        fenFromYuanText("12.5").value(), recharge.payload(), recharge.flag());
    waitFor(recharge);
    EXPECT_EQ(recharge.order, "pf");
    EXPECT_EQ(recharge.flags, std::vector<bool>{true});
    EXPECT_EQ(platform::storedText(*recharge.payloads[0], "PaySN"), "CZ201605120001");
    auto created = server().requestsTo(kWalletOrder, "usercz");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].form, (platform::Parameters{{"money", "1250"}}));
    EXPECT_EQ(created[0].query, (platform::Parameters{{"action", "usercz"}, {"key", kKey}}));
    platform::UserDefaults::standard().reload();  // what the app finds after a restart
    EXPECT_EQ(storedPaySN(), "CZ201605120001");

    server().setReply(kWalletOrder, "cancel", R"({"code":200})");
    WalletCalls cancel;
    manager().requestCancelWxPayOrderWithBlockHandelSuccess_failure(cancel.flag(), cancel.failure());
    waitFor(cancel);
    EXPECT_EQ(cancel.flags, std::vector<bool>{true});
    auto cancels = server().requestsTo(kWalletOrder, "cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].method, "POST");
    EXPECT_EQ(cancels[0].form, (platform::Parameters{{"key", kKey}, {"psn", "CZ201605120001"}}));

    server().setReply(kWalletOrder, "ckcc", R"({"code":200,"datas":1})");
    WalletCalls check;
    manager().validateWxPayResultWithBlockHandelSuccess_failure(check.flag(), check.failure());
    waitFor(check);
    EXPECT_EQ(check.flags, std::vector<bool>{true});
    auto checks = server().requestsTo(kWalletOrder, "ckcc");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].method, "GET");
    EXPECT_EQ(checks[0].param("paySN"), "CZ201605120001");
    EXPECT_EQ(checks[0].param("key"), kKey);
}

TEST_F(WalletOrdersTest, ARechargeWithoutOrderNumberLeavesNoStaleNumber) {
    // No number, or one that is no order's number: a blank text, a number past 64 bits (its digits
    // lost on the way) or one with a fraction.
    for (const char* paySN : {"null", R"("")", R"("  ")", "20160512102233000001", "12.5"}) {
        SCOPED_TRACE(paySN);
        storePaySN("CZ-OLD");
        server().setReply(kWalletOrder, "usercz",
                          std::string(R"({"code":"200","datas":{"Money":100,"PaySN":)") + paySN + "}}");
        WalletCalls recharge;
        manager().requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
            100, recharge.payload(), recharge.flag());
        waitFor(recharge);
        EXPECT_EQ(recharge.flags, std::vector<bool>{true});
        EXPECT_FALSE(storedPaySN());
    }
}

TEST_F(WalletOrdersTest, WithoutAStoredOrderNumberCheckAndCancelSendNothingAndSayNo) {
    WalletCalls cancel, check;
    manager().requestCancelWxPayOrderWithBlockHandelSuccess_failure(cancel.flag(), cancel.failure());
    manager().validateWxPayResultWithBlockHandelSuccess_failure(check.flag(), check.failure());
    EXPECT_EQ(cancel.order, "f");
    EXPECT_EQ(cancel.flags, std::vector<bool>{false});
    EXPECT_EQ(check.order, "f");
    EXPECT_EQ(check.flags, std::vector<bool>{false});
    settle();
    EXPECT_TRUE(appRequests().empty());
}

TEST_F(WalletOrdersTest, PaymentCheckSaysPaidOrNotPaidOnlyForAFlagThatSaysSoAndNothingOtherwise) {
    storePaySN("CZ201605120001");
    // The server sends the paid flag as the number 1 or the text "1" (true too), and not paid as 0,
    // "0" or false. Any other flag, and a refused reply, says nothing about the payment: no block, so
    // no "支付失败" for a check that could not tell, and the order is checked again.
    const struct {
        const char* body;
        std::vector<bool> flags;
    } cases[] = {
        {R"({"code":200,"datas":1})", {true}},
        {R"({"code":"200","datas":1})", {true}},
        {R"({"code":200,"message":"支付成功","datas":"1"})", {true}},
        {R"({"code":"200","datas":1.0})", {true}},
        {R"({"code":200,"datas":true})", {true}},
        {R"({"code":200,"datas":0})", {false}},
        {R"({"code":200,"datas":"0"})", {false}},
        {R"({"code":200,"datas":false})", {false}},
        {R"({"code":200,"datas":""})", {}},
        {R"({"code":200,"datas":"2"})", {}},
        {R"({"code":200,"datas":2})", {}},
        {R"({"code":200,"datas":"true"})", {}},
        {R"({"code":200,"datas":"1.0"})", {}},
        {R"({"code":200,"datas":" 1"})", {}},
        {R"({"code":200,"datas":null})", {}},
        {R"({"code":200,"datas":["1"]})", {}},
        {R"({"code":200,"datas":{"1":1}})", {}},
        {R"({"code":200})", {}},
        {R"({"code":"-100","datas":1})", {}},
        {R"({"code":500,"datas":"1"})", {}},
    };
    for (const auto& c : cases) {
        server().setReply(kWalletOrder, "ckcc", c.body);
        WalletCalls calls;
        manager().validateWxPayResultWithBlockHandelSuccess_failure(calls.flag(), calls.failure());
        settle();
        EXPECT_EQ(calls.order, c.flags.empty() ? "" : "f") << c.body;
        EXPECT_EQ(calls.flags, c.flags) << c.body;
        // The check of an order by its number hands a reply that says neither to `refused`: a "200"
        // as a reply that brought no answer, any other as the refusal it is.
        server().setReply(kWalletOrder, "ckcc", c.body);
        WalletCalls byNumber;
        std::vector<RequestFailure> refused;
        manager().validateWxPayResultWithPaySN_BlockHandelSuccess_failure(
            "CZ201605120001", byNumber.flag(), byNumber.failure(),
            [&refused](const RequestFailure& failure) { refused.push_back(failure); });
        settle();
        EXPECT_EQ(byNumber.flags, c.flags) << c.body;
        ASSERT_EQ(refused.size(), c.flags.empty() ? 1u : 0u) << c.body;
        const bool passes = platform::storedText(*platform::parseJson(c.body), "code") == "200";
        if (!refused.empty()) {
            EXPECT_EQ(refused[0].isRefusal(), !passes) << c.body;
        }
    }
}

TEST_F(WalletOrdersTest, CheckAndCancelHandTransportFailuresToTheFailureBlock) {
    storePaySN("CZ201605120001");
    server().setReply(kWalletOrder, "ckcc", status(502));
    server().setReply(kWalletOrder, "cancel", status(503));
    WalletCalls check, cancel;
    manager().validateWxPayResultWithBlockHandelSuccess_failure(check.flag(), check.failure());
    manager().requestCancelWxPayOrderWithBlockHandelSuccess_failure(cancel.flag(), cancel.failure());
    waitFor(check);
    waitFor(cancel);
    loop().runUntilIdle();
    EXPECT_EQ(check.order, "e");
    EXPECT_EQ(check.errors[0].code, 502);
    EXPECT_EQ(cancel.order, "e");
    EXPECT_EQ(cancel.errors[0].code, 503);

    // A body that is no JSON object is no reply either.
    server().setReply(kWalletOrder, "ckcc", "not json");
    WalletCalls unreadable;
    manager().validateWxPayResultWithBlockHandelSuccess_failure(unreadable.flag(), unreadable.failure());
    waitFor(unreadable);
    loop().runUntilIdle();
    EXPECT_EQ(unreadable.order, "e");
}

TEST_F(WalletOrdersTest, PayInfoBuildsThePayRequestFromDatasAndHandsItToTheChatApp) {
    server().setReply(kWalletOrder, "pay", R"({"code":"200","datas":{
        "Partnerid":"1900000109","Prepayid":"wx201605121022331234","Noncestr":"5K8264ILTKCH16CQ",
        "Timestamp":"1463019753","Package":"Sign=WXPay","Sign":"C380BEC2BFD727A4B6845133519F3AD6"}})");
    WalletCalls calls;
    manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        "CZ201605120001", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge);
    waitFor(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});

    const auto& sent = platform::ChatApp::sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    const auto* pay = std::get_if<platform::ChatPayRequest>(&sent[0]);
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->partnerId, "1900000109");
    EXPECT_EQ(pay->prepayId, "wx201605121022331234");
    EXPECT_EQ(pay->nonceStr, "5K8264ILTKCH16CQ");
    EXPECT_EQ(pay->timeStamp, 1463019753);
    EXPECT_EQ(pay->package, "Sign=WXPay");
    EXPECT_EQ(pay->sign, "C380BEC2BFD727A4B6845133519F3AD6");

    auto asked = server().requestsTo(kWalletOrder, "pay");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(asked[0].query,
              (platform::Parameters{{"action", "pay"}, {"key", kKey}, {"paysn", "CZ201605120001"}}));
}

// The time stamp goes to the chat app as the server sent it: past 2038, or in milliseconds, whole.
TEST_F(WalletOrdersTest, PayInfoTimestampIsReadWhole) {
    const struct {
        const char* sent;
        int64_t read;
    } cases[] = {
        {R"("1463019753")", 1463019753},
        {"1463019753", 1463019753},
        {R"("3000000000")", 3000000000},
        {"4102444800", 4102444800},
        {R"("1463019753000")", 1463019753000},
        {"1463019753000", 1463019753000},
        {"2147483648", 2147483648},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        platform::ChatApp::clearSentRequests();
        server().setReply(
            kWalletOrder, "pay",
            std::string(R"({"code":200,"datas":{"Partnerid":"1","Prepayid":"wx1","Noncestr":"n",)") +
                R"("Timestamp":)" + c.sent + R"(,"Package":"Sign=WXPay","Sign":"S"}})");
        WalletCalls calls;
        manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            "CZ1", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge);
        waitFor(calls);
        ASSERT_EQ(platform::ChatApp::sentRequests().size(), 1u);
        EXPECT_EQ(std::get<platform::ChatPayRequest>(platform::ChatApp::sentRequests()[0]).timeStamp, c.read);
    }
}

TEST_F(WalletOrdersTest, PayInfoNumericTimestampAndPayType) {
    server().setReply(kWalletOrder, "pay",
                      R"({"code":200,"datas":{"Partnerid":"1900000109","Prepayid":"wx2016",
        "Noncestr":"n","Timestamp":1463024553,"Package":"Sign=WXPay","Sign":"S"}})");
    WalletCalls calls;
    manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        "HB201605120007", "2", calls.flag(), calls.failure(), chatrequests::PaymentKind::redPacket);
    waitFor(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    ASSERT_EQ(platform::ChatApp::sentRequests().size(), 1u);
    EXPECT_EQ(std::get<platform::ChatPayRequest>(platform::ChatApp::sentRequests()[0]).timeStamp, 1463024553);
    auto asked = server().requestsTo(kWalletOrder, "pay");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("paysn"), "HB201605120007");
    EXPECT_EQ(asked[0].param("paytype"), "2");
}

TEST_F(WalletOrdersTest, PayInfoThatIsNotAcceptedSendsNothingToTheChatApp) {
    const struct {
        const char* name;
        sampleserver::Reply reply;
        bool installed;
        const char* outcome;  // what the blocks receive: "f" NO, "e" the error
    } cases[] = {
        {"refused", {200, R"({"code":"-100","datas":{"Partnerid":"1900000109"}})"}, true, "f"},
        {"no pay parameters", {200, R"({"code":200,"datas":"订单不存在"})"}, true, "f"},
        {"HTTP 500", status(500), true, "e"},
        {"chat app not installed",
         {200, R"({"code":200,"datas":{"Prepayid":"wx1","Timestamp":1463019753}})"},
         false,
         "f"},
        // A time stamp that is not sent whole is none the server signed: no request, never a stamp of 0.
        {"no time stamp", {200, R"({"code":200,"datas":{"Prepayid":"wx1","Sign":"S"}})"}, true, "f"},
        {"a null time stamp",
         {200, R"({"code":200,"datas":{"Prepayid":"wx1","Timestamp":null}})"},
         true,
         "f"},
        {"a time stamp in words",
         {200, R"({"code":200,"datas":{"Prepayid":"wx1","Timestamp":"刚刚"}})"},
         true,
         "f"},
        {"a blank time stamp", {200, R"({"code":200,"datas":{"Prepayid":"wx1","Timestamp":""}})"}, true, "f"},
        {"a time stamp with a fraction",
         {200, R"({"code":200,"datas":{"Prepayid":"wx1","Timestamp":1463019753.5}})"},
         true,
         "f"},
        {"a time stamp past 64 bits",
         {200, R"({"code":200,"datas":{"Prepayid":"wx1","Timestamp":"99999999999999999999"}})"},
         true,
         "f"},
    };
    for (const auto& c : cases) {
        platform::Settings::shared().set("wechatInstalled", c.installed ? "1" : "0");
        platform::ChatApp::clearSentRequests();
        server().setReply(kWalletOrder, "pay", c.reply);
        WalletCalls calls;
        manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            "CZ1", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge);
        waitFor(calls);
        loop().runUntilIdle();
        EXPECT_EQ(calls.order, c.outcome) << c.name;
        if (!calls.flags.empty()) {
            EXPECT_FALSE(calls.flags[0]) << c.name;
        }
        EXPECT_TRUE(platform::ChatApp::sentRequests().empty()) << c.name;
    }
}

TEST_F(WalletOrdersTest, RedPacketOrderSendsItsFieldsAndHandsOverTheOrder) {
    server().setReply(kWalletOrder, "heart",
                      R"({"code":200,"datas":{"PaySN":"HB201605120007","Money":580}})");
    const struct {
        std::optional<std::string> message;
        const char* msg;
    } cases[] = {{std::nullopt, ""}, {std::string("谢谢专家，黄瓜霜霉病好了"), "谢谢专家，黄瓜霜霉病好了"}};
    for (const auto& c : cases) {
        server().clearRequests();
        WalletCalls calls;
        manager()
            .requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
                "2001", 580, c.message, "9001", "7001", calls.payload(), calls.flag());
        waitFor(calls);
        EXPECT_EQ(calls.order, "pf");
        EXPECT_EQ(platform::storedText(*calls.payloads[0], "PaySN"), "HB201605120007");
        auto sent = server().requestsTo(kWalletOrder, "heart");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(
            sent[0].form,
            (platform::Parameters{
                {"tuid", "2001"}, {"money", "580"}, {"msg", c.msg}, {"fuid", "9001"}, {"replyid", "7001"}}));
    }
    // The red-packet order keeps no order number: the paying screen does.
    EXPECT_FALSE(storedPaySN());
}

TEST_F(WalletOrdersTest, WithdrawalOfTypedYuanSendsExactFenThenTheServerMessage) {
    server().setReply(kWalletOrder, "usertx", R"({"code":200,"message":"提现申请已提交"})");
    auto fen = fenFromYuanText("12.5");
    ASSERT_EQ(fen, 1250);
    EXPECT_FALSE(fenFromYuanText("1.2.3"));  // refused before anything is sent

    WalletCalls calls;
    manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
        *fen, "135790", calls.flag(), calls.message());
    waitFor(calls);
    loop().runUntilIdle();
    EXPECT_EQ(calls.order, "fm");
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(calls.messages, std::vector<std::string>{"提现申请已提交"});
    auto sent = server().requestsTo(kWalletOrder, "usertx");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].form, (platform::Parameters{{"money", "1250"}, {"zfpwd", "135790"}}));
}

TEST_F(WalletOrdersTest, AWithdrawalsMessageIsCutAsEveryServersReasonIs) {
    // The withdrawal hands its screen the server's message whatever the answer: a long one is cut
    // as a refusal's reason is, accepted or refused.
    const std::string reason(1u << 20, 'x');
    for (int code : {200, -1}) {
        server().setReply(kWalletOrder, "usertx",
                          platform::writeJson(platform::Json{{"code", code}, {"message", reason}}, false));
        WalletCalls calls;
        manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
            100, "135790", calls.flag(), calls.message());
        waitFor(calls);
        loop().runUntilIdle();
        EXPECT_EQ(calls.messages, std::vector<std::string>{shownReason(reason)}) << code;
        ASSERT_EQ(calls.messages.size(), 1u);
        EXPECT_LE(calls.messages[0].size(), kMaxShownReasonUnits + 3) << code;
    }
}

// The trade password, text-message codes and authorisation code go only in the form body; the
// login key only as `key`.
TEST_F(WalletOrdersTest, SecretsTravelOnlyAsFormFields) {
    const std::string secrets[] = {"135790", "864213", "4321", "auth-code-1"};
    WalletCalls a, b, c, d, e;
    manager().requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess("135790", "135790",
                                                                                     "4321", a.flag());
    manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess("SN9", "864213", b.flag());
    manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
        100, "864213", c.flag(), c.message());
    manager().requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess("auth-code-1", d.flag());
    manager().requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess("13800138000", e.flag());
    for (auto* calls : {&a, &b, &c, &d, &e}) waitFor(*calls);

    auto sent = appRequests();
    ASSERT_EQ(sent.size(), 5u);
    for (const auto& request : sent) {
        EXPECT_EQ(request.method, "POST") << request.target;
        EXPECT_EQ(request.query, (platform::Parameters{{"action", request.action}, {"key", kKey}}))
            << request.target;
        for (const auto& secret : secrets)
            EXPECT_EQ(request.target.find(secret), std::string::npos) << request.target;
    }
    auto pwd = server().requestsTo(kWallet, "paypwd");
    ASSERT_EQ(pwd.size(), 1u);
    EXPECT_EQ(pwd[0].form,
              (platform::Parameters{{"pwd", "135790"}, {"pwdto", "135790"}, {"telcode", "4321"}}));
    auto bind = server().requestsTo(kWallet, "bindwx");
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].form, (platform::Parameters{{"ckcode", "auth-code-1"}}));
    auto pay = server().requestsTo(kWalletOrder, "qbpay");
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0].form, (platform::Parameters{{"paysn", "SN9"}, {"zfpwd", "864213"}}));
    auto code = server().requestsTo(kWallet, "zfcode");
    ASSERT_EQ(code.size(), 1u);
    EXPECT_EQ(code[0].form, (platform::Parameters{{"tel", "13800138000"}}));
}

TEST_F(WalletOrdersTest, FlagOperationsPassTheCodeTest) {
    const struct {
        const char* body;
        bool ok;
    } cases[] = {{R"({"code":200})", true}, {R"({"code":"200"})", true}, {R"({"code":"201"})", false}};
    for (const auto& c : cases) {
        for (const char* action : {"paypwd", "bindwx", "zfcode"}) server().setReply(kWallet, action, c.body);
        server().setReply(kWalletOrder, "qbpay", c.body);
        server().setReply("/ashx/sys/sys_ApplyShare.ashx", "apply", c.body);
        WalletCalls a, b, d, e, f;
        manager().requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess("1", "1", "2",
                                                                                         a.flag());
        manager().requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess("c", b.flag());
        manager().requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess("13800138000", d.flag());
        manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess("SN", "1", e.flag());
        manager().requestToBecomeBossBlockHandelSuccess(f.flag());
        for (auto* calls : {&a, &b, &d, &e, &f}) {
            waitFor(*calls);
            EXPECT_EQ(calls->flags, std::vector<bool>{c.ok}) << c.body;
        }
    }
}

// --- the payment handed to the chat app ---

TEST_F(WalletOrdersTest, APaymentHandedOverWaitsOnDiskForOneResultOfItsAccount) {
    server().setReply(kWalletOrder, "pay",
                      R"({"code":200,"datas":{"Partnerid":"1900000109","Prepayid":"wx2016","Noncestr":"n",)"
                      R"("Timestamp":"1463024553","Package":"Sign=WXPay","Sign":"S"}})");
    manager().setUID(std::string("10001"));
    const struct {
        const char* what;
        const char* account;  // the account signed in when the result comes
        double later;         // seconds after the hand-over
        bool answers;
    } cases[] = {
        {"its account, at once", "10001", 5, true},
        {"its account, within a day", "10001", chatrequests::kPaymentWaitSeconds - 1, true},
        {"its account, after a day", "10001", chatrequests::kPaymentWaitSeconds + 1, false},
        {"another account", "20002", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WalletCalls calls;
        manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            "HB201605120007", std::nullopt, calls.flag(), calls.failure(),
            chatrequests::PaymentKind::redPacket);
        waitFor(calls);
        ASSERT_EQ(calls.flags, std::vector<bool>{true});
        // What a fresh launch finds: the wait is on disk, not in the process.
        platform::UserDefaults::standard().reload();
        chatrequests::forgetForTesting();
        clock_->set(clock_->now() + c.later);
        const auto payment = chatrequests::takePayResult(c.account);
        ASSERT_EQ(payment.has_value(), c.answers);
        if (payment) {
            EXPECT_EQ(payment->paySN, "HB201605120007");
            EXPECT_EQ(payment->kind, chatrequests::PaymentKind::redPacket);
            EXPECT_EQ(payment->account, "10001");
        }
        // One result ends the wait, whether it counted or not.
        EXPECT_FALSE(chatrequests::takePayResult("10001"));
    }
}

// Within one run a payment's age is elapsed time: the wall clock set on two days or back a year (by
// the network or the user) while the user pays neither ends its wait nor stretches it past its day.
TEST_F(WalletOrdersTest, APaymentsAgeWithinARunIsElapsedTimeWhateverTheWallClockSays) {
    manager().setUID(std::string("10001"));
    constexpr double kDay = chatrequests::kPaymentWaitSeconds;
    for (const double jump : {2 * kDay, -365 * kDay}) {
        SCOPED_TRACE(jump);
        handOver("CZ201605120001");
        clock_->advance(60);
        clock_->set(clock_->now() + jump);
        const auto paid = chatrequests::takePaidResult("10001");
        ASSERT_TRUE(paid) << "the chat app's \"paid\" a minute later is taken";
        EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120001"});
        clock_->advance(kDay);
        EXPECT_TRUE(owingCheck("10001").empty()) << "past its day of elapsed time";
        clock_->set(clock_->now() - jump);
    }
}

// Across launches the wall clock's stamp is all there is. A stamp ahead of the clock (the clock set
// back while the user paid, or stamped while it read a year ahead) tells no age: the payment counts
// as handed over at the launch that reads it, so it is still checked, and for a day from that launch,
// never at every launch for as long as the stamp is ahead.
TEST_F(WalletOrdersTest, APaymentStampedAheadOfTheClockHasADayFromTheLaunchThatReadsIt) {
    const double now = platform::now();
    const struct {
        const char* what;
        double stampedAt;
    } cases[] = {
        {"a minute ago", now - 60},
        {"a minute ahead (the clock set back while the user paid)", now + 60},
        {"a year ahead", now + 365 * 24 * 60 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults::standard().setJson_forKey(
            platform::Json::array({platform::Json{{"paySN", "CZ201605120001"},
                                                  {"kind", "recharge"},
                                                  {"account", "10001"},
                                                  {"handedOverAt", c.stampedAt},
                                                  {"checkOwed", true},
                                                  {"awaitsResult", false},
                                                  {"notPaidAnswered", false}}}),
            "chatPaymentUnderWay");
        platform::UserDefaults::standard().synchronize();
        killed();
        EXPECT_EQ(owingCheck("10001").size(), 1u);
        // Its day runs on elapsed time from this launch's reading on.
        clock_->set(clock_->now() + 365 * 24 * 60 * 60);
        EXPECT_EQ(owingCheck("10001").size(), 1u);
        clock_->set(clock_->now() - 365 * 24 * 60 * 60);
        killed();
        EXPECT_EQ(owingCheck("10001").size(), 1u) << "again at the launch after";
        // A day and a minute after the first launch read it, a launch finds it past its day.
        clock_->set(clock_->now() + 24 * 60 * 60 + 60);
        killed();
        EXPECT_TRUE(owingCheck("10001").empty()) << "past its day";
        clock_->set(clock_->now() - 24 * 60 * 60 - 60);
    }
}

// The end of a sign-in ends every wait for a result of the chat app, but a payment it already called
// paid, and one whose result never came (its outcome not known), stay owed their check, to their
// payer alone, across a kill too.
TEST_F(WalletOrdersTest, APaymentNotKnownStaysOwedToItsPayerWhenItsSignInEnds) {
    manager().setUID(std::string("10001"));
    manager().saveUid();
    handOver("CZ201605120001");
    ASSERT_TRUE(chatrequests::takePaidResult("10001"));
    handOver("CZ201605120002");  // its result still awaited
    manager().setUid(std::nullopt);
    manager().saveUid();
    killed();
    const std::vector<std::string> both{"CZ201605120001", "CZ201605120002"};
    EXPECT_EQ(owingCheck("10001"), both);
    for (const char* other : {"", "20002"}) EXPECT_TRUE(owingCheck(other).empty()) << other;
    // No result is waited for: neither payment is answered, and both stay owed.
    EXPECT_FALSE(chatrequests::takePaidResult("10001"));
    EXPECT_FALSE(chatrequests::takePayResult("10001"));
    killed();
    EXPECT_EQ(owingCheck("10001"), both);
}

TEST_F(WalletOrdersTest, APaymentHandedOverTakesNoResultOnceItsSignInEnds) {
    manager().saveUid();  // the sign-in the payment is made under
    server().setReply(kWalletOrder, "pay",
                      R"({"code":200,"datas":{"Partnerid":"1","Prepayid":"wx1","Noncestr":"n",)"
                      R"("Timestamp":"1","Package":"Sign=WXPay","Sign":"S"}})");
    WalletCalls calls;
    manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        "CZ201605120001", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge);
    waitFor(calls);
    ASSERT_EQ(calls.flags, std::vector<bool>{true});
    manager().setUid(std::nullopt);
    manager().saveUid();
    platform::UserDefaults::standard().reload();
    EXPECT_FALSE(chatrequests::takePayResult(""));
}

TEST_F(WalletOrdersTest, APaidResultKeepsThePaymentUntilTheServersCheckSaysItIsPaid) {
    manager().setUID(std::string("10001"));
    using chatrequests::CheckAnswer;
    handOver("CZ201605120001");
    EXPECT_TRUE(owingCheck("10001").empty()) << "no result yet, nothing to check";

    // "Paid" from the chat app (or any app): checked, and kept until the check answers.
    const auto first = chatrequests::takePaidResult("10001");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->paySN, "CZ201605120001");
    killed();
    EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120001"})
        << "a check cut off by a kill is owed at the next launch";
    EXPECT_TRUE(owingCheck("20002").empty()) << "another account's";
    // No answer (no reply, a refusal) or not paid (yet: the server may hear of it a moment later):
    // still owed, across a kill too.
    for (CheckAnswer answer : {CheckAnswer::none, CheckAnswer::notPaid}) {
        EXPECT_TRUE(chatrequests::paymentCheckAnswered(*first, answer));
        killed();
        EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120001"});
    }
    // The chat app's own result that follows is checked too.
    const auto second = chatrequests::takePaidResult("10001");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->paySN, "CZ201605120001");

    // Paid: the wait ends, said once; any other answer for it is no longer said.
    EXPECT_TRUE(chatrequests::paymentCheckAnswered(*second, CheckAnswer::paid));
    killed();
    EXPECT_TRUE(owingCheck("10001").empty());
    EXPECT_FALSE(chatrequests::takePaidResult("10001"));
    EXPECT_FALSE(chatrequests::paymentCheckAnswered(*first, CheckAnswer::paid));
    EXPECT_FALSE(chatrequests::paymentCheckAnswered(*first, CheckAnswer::none));

    // An owed check lasts the payment's day.
    handOver("CZ201605120002");
    ASSERT_TRUE(chatrequests::takePaidResult("10001"));
    clock_->advance(chatrequests::kPaymentWaitSeconds + 1);
    EXPECT_TRUE(owingCheck("10001").empty());
    EXPECT_FALSE(chatrequests::takePaidResult("10001"));
}

// Every payment the chat app called paid owes its check by its own order number, whatever payment
// is handed over after it and however that one ends.
TEST_F(WalletOrdersTest, AnOwedCheckOutlivesTheNextPaymentHandedOver) {
    manager().setUID(std::string("10001"));
    using chatrequests::CheckAnswer;
    const struct {
        const char* what;
        std::optional<CheckAnswer> before;  // what the first check answered before the next payment
        bool nextCancelled;                 // the next payment's result: cancelled, or paid
    } cases[] = {
        {"a check still out, the next payment cancelled", std::nullopt, true},
        {"a failed check, the next payment cancelled", CheckAnswer::none, true},
        {"not paid yet, the next payment paid", CheckAnswer::notPaid, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chatrequests::endWaits();
        handOver("CZ201605120001");
        const auto first = chatrequests::takePaidResult("10001");
        ASSERT_TRUE(first);
        if (c.before) {
            EXPECT_TRUE(chatrequests::paymentCheckAnswered(*first, *c.before));
        }
        handOver("CZ201605120002");
        killed();
        const auto next =
            c.nextCancelled ? chatrequests::takePayResult("10001") : chatrequests::takePaidResult("10001");
        ASSERT_TRUE(next) << "the result answers the payment handed over last";
        EXPECT_EQ(next->paySN, "CZ201605120002");
        killed();
        const std::vector<std::string> owed =
            c.nextCancelled ? std::vector<std::string>{"CZ201605120001"}
                            : std::vector<std::string>{"CZ201605120001", "CZ201605120002"};
        EXPECT_EQ(owingCheck("10001"), owed);
        // The first payment's check is said when it answers, once.
        EXPECT_TRUE(chatrequests::paymentCheckAnswered(*first, CheckAnswer::paid));
        EXPECT_FALSE(chatrequests::paymentCheckAnswered(*first, CheckAnswer::paid));
        // Its results are no longer waited for: a result answers the payment handed over last only.
        EXPECT_EQ(chatrequests::takePaidResult("10001").has_value(), !c.nextCancelled);
    }
}

// While a "paid" is being checked, a result other than "paid" (from any app) neither ends the
// payment nor answers it; once its checks are over, such a result ends it as before.
TEST_F(WalletOrdersTest, AResultOtherThanPaidWaitsWhileAPaidIsBeingChecked) {
    manager().setUID(std::string("10001"));
    handOver("CZ201605120001");
    const auto paid = chatrequests::takePaidResult("10001");
    ASSERT_TRUE(paid);
    chatrequests::setPaymentCheckUnderWay(*paid, true);
    EXPECT_FALSE(chatrequests::takePayResult("10001"));
    EXPECT_FALSE(chatrequests::takePayResult("10001"));
    EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120001"});
    EXPECT_TRUE(chatrequests::paymentCheckAnswered(*paid, chatrequests::CheckAnswer::notPaid));

    chatrequests::setPaymentCheckUnderWay(*paid, false);
    const auto cancelled = chatrequests::takePayResult("10001");
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->paySN, "CZ201605120001");
    EXPECT_TRUE(owingCheck("10001").empty()) << "cancelled: no check owed";
    EXPECT_FALSE(chatrequests::takePayResult("10001"));

    // A check under way is in memory, but a "paid" that no check has answered stays protected
    // across a kill; once a check hears "not paid", a new launch takes the result.
    handOver("CZ201605120002");
    const auto again = chatrequests::takePaidResult("10001");
    ASSERT_TRUE(again);
    chatrequests::setPaymentCheckUnderWay(*again, true);
    killed();
    EXPECT_FALSE(chatrequests::takePayResult("10001"));
    EXPECT_TRUE(chatrequests::paymentCheckAnswered(*again, chatrequests::CheckAnswer::notPaid));
    killed();
    EXPECT_TRUE(chatrequests::takePayResult("10001"));
}

// Checks that all failed (offline, or refused) say nothing of the payment: the "paid" stays
// protected from a later cancel or failure, and owed its check, until the newest check has reached
// the server and heard "not paid".
TEST_F(WalletOrdersTest, APaidStaysProtectedUntilItsNewestCheckHearsNotPaid) {
    manager().setUID(std::string("10001"));
    using chatrequests::CheckAnswer;
    const CheckAnswer none = CheckAnswer::none, notPaid = CheckAnswer::notPaid;
    const struct {
        const char* what;
        std::vector<CheckAnswer> answers;  // of the checks over the minute, in order
        bool resultTaken;                  // a later cancel or failure ends the payment
    } cases[] = {
        {"no check made yet", {}, false},
        {"every check failed", {none, none, none, none, none}, false},
        {"every check answered not paid", {notPaid, notPaid, notPaid, notPaid, notPaid}, true},
        {"not paid, then the newest failed", {notPaid, notPaid, none}, false},
        {"failed, then the newest answered not paid", {none, none, notPaid}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chatrequests::endWaits();
        handOver("CZ201605120001");
        const auto paid = chatrequests::takePaidResult("10001");
        ASSERT_TRUE(paid);
        chatrequests::setPaymentCheckUnderWay(*paid, true);
        for (CheckAnswer answer : c.answers) EXPECT_TRUE(chatrequests::paymentCheckAnswered(*paid, answer));
        chatrequests::setPaymentCheckUnderWay(*paid, false);
        for (bool afterAKill : {false, true}) {
            if (afterAKill) killed();
            if (c.resultTaken) continue;
            EXPECT_FALSE(chatrequests::takePayResult("10001")) << afterAKill;
            EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120001"}) << afterAKill;
        }
        const auto cancelled = chatrequests::takePayResult("10001");
        ASSERT_EQ(cancelled.has_value(), c.resultTaken);
        if (!c.resultTaken) {
            // The check that finally reaches the server says it is paid, once.
            EXPECT_TRUE(chatrequests::paymentCheckAnswered(*paid, CheckAnswer::paid));
            EXPECT_FALSE(chatrequests::paymentCheckAnswered(*paid, CheckAnswer::paid));
            continue;
        }
        EXPECT_EQ(cancelled->paySN, "CZ201605120001");
        EXPECT_TRUE(owingCheck("10001").empty()) << "cancelled: no check owed";
    }
}

// A defaults file holding one order twice (damaged, or edited by hand) is read as one payment: one
// check owed, one answer, and the next write keeps one entry.
TEST_F(WalletOrdersTest, AnOrderKeptTwiceIsOnePayment) {
    manager().setUID(std::string("10001"));
    const double now = platform::now();
    auto entry = [&](const char* paySN, double ago, bool checkOwed, bool awaitsResult) {
        return platform::Json{{"paySN", paySN},         {"kind", "recharge"},
                              {"account", "10001"},     {"handedOverAt", now - ago},
                              {"checkOwed", checkOwed}, {"awaitsResult", awaitsResult}};
    };
    platform::Json kept = platform::Json::array();
    kept.push_back(entry("CZ201605120001", 600, true, false));
    kept.push_back(entry("CZ201605120002", 300, true, false));
    kept.push_back(entry("CZ201605120001", 60, false, true));
    platform::UserDefaults::standard().setJson_forKey(kept, "chatPaymentUnderWay");
    platform::UserDefaults::standard().synchronize();
    killed();

    const auto owed = chatrequests::paymentsOwingCheck("10001");
    ASSERT_EQ(owed.size(), 2u) << "one entry per order, in its first place";
    EXPECT_EQ(owed[0].paySN, "CZ201605120001");
    EXPECT_EQ(owed[0].handedOverAt, now - 60) << "counted from its later hand-over";
    EXPECT_EQ(owed[1].paySN, "CZ201605120002");
    EXPECT_TRUE(chatrequests::paymentCheckAnswered(owed[0], chatrequests::CheckAnswer::paid));
    EXPECT_FALSE(chatrequests::paymentCheckAnswered(owed[0], chatrequests::CheckAnswer::paid))
        << "answered once, not once per entry";
    killed();
    EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120002"});
    const auto written = platform::UserDefaults::standard().objectForKey("chatPaymentUnderWay");
    ASSERT_TRUE(written && written->is_array());
    EXPECT_EQ(written->size(), 1u);
}

// The previous version kept the one payment waited for as a single object: an upgrade loses neither
// its wait nor its owed check.
TEST_F(WalletOrdersTest, APaymentKeptByThePreviousVersionIsStillAnswered) {
    manager().setUID(std::string("10001"));
    const double handedOverAt = platform::now() - 60;
    auto keptBefore = [&](std::optional<bool> checkOwed) {
        platform::Json kept{{"paySN", "CZ201605120001"},
                            {"kind", "recharge"},
                            {"account", "10001"},
                            {"handedOverAt", handedOverAt}};
        if (checkOwed) {
            kept["checkOwed"] = *checkOwed;
            kept["paidResults"] = 1;
        }
        platform::UserDefaults::standard().setJson_forKey(kept, "chatPaymentUnderWay");
        platform::UserDefaults::standard().synchronize();
        killed();
    };
    keptBefore(true);
    EXPECT_EQ(owingCheck("10001"), std::vector<std::string>{"CZ201605120001"});
    const auto owed = chatrequests::paymentsOwingCheck("10001");
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].kind, chatrequests::PaymentKind::recharge);
    EXPECT_EQ(owed[0].handedOverAt, handedOverAt);
    EXPECT_TRUE(chatrequests::takePaidResult("10001")) << "still waited for";

    for (std::optional<bool> checkOwed : {std::optional<bool>(false), std::optional<bool>()}) {
        keptBefore(checkOwed);
        EXPECT_TRUE(owingCheck("10001").empty());
        const auto answered = chatrequests::takePayResult("10001");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->paySN, "CZ201605120001");
    }
}

TEST_F(WalletOrdersTest, PayParametersOfAPaymentNoLongerWantedHandNothingToTheChatApp) {
    server().setReply(kWalletOrder, "pay",
                      R"({"code":200,"datas":{"Partnerid":"1","Prepayid":"wx1","Noncestr":"n",)"
                      R"("Timestamp":"1","Package":"Sign=WXPay","Sign":"S"}})");
    bool wanted = true;
    WalletCalls calls;
    manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        "CZ201605120001", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge,
        [&wanted] { return wanted; });
    // The user leaves while the parameters are on their way.
    wanted = false;
    waitFor(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{false});
    settle();  // every request the steps started is in before counting
    EXPECT_EQ(server().requestsTo(kWalletOrder, "pay").size(), 1u);
    EXPECT_TRUE(platform::ChatApp::sentRequests().empty());
    EXPECT_FALSE(chatrequests::takePayResult("")) << "no payment waits for a result";
}

TEST_F(WalletOrdersTest, TheCheckOfAGivenOrderHandsARefusalToItsRefusedBlock) {
    storePaySN("CZ-OTHER");
    const struct {
        const char* body;
        const char* order;  // 'f' flag, 'r' refused, 'e' no reply (the failure block)
        std::vector<bool> flags;
        const char* message;
    } cases[] = {
        {R"({"code":200,"datas":1})", "f", {true}, ""},
        {R"({"code":200,"datas":0})", "f", {false}, ""},
        {R"({"code":"-1","message":"订单查询失败"})", "r", {}, "订单查询失败"},
        {R"({"code":500})", "r", {}, ""},
        // A body that is no JSON object is no answer at all, as a reply that never came.
        {"<html>服务器忙</html>", "e", {}, ""},
        {R"({"code":200,"datas":1e999})", "e", {}, ""},
    };
    for (const auto& c : cases) {
        server().clearRequests();
        server().setReply(kWalletOrder, "ckcc", c.body);
        WalletCalls calls;
        std::vector<RequestFailure> refusals;
        manager().validateWxPayResultWithPaySN_BlockHandelSuccess_failure(
            "HB201605120007", calls.flag(), calls.failure(), [&](const RequestFailure& failure) {
                refusals.push_back(failure);
                calls.order += 'r';
            });
        settle();
        EXPECT_EQ(calls.order, c.order) << c.body;
        EXPECT_EQ(calls.flags, c.flags) << c.body;
        if (!refusals.empty()) {
            EXPECT_TRUE(refusals[0].isRefusal());
            EXPECT_EQ(refusals[0].message, c.message) << c.body;
        }
        if (!calls.errors.empty()) {
            EXPECT_EQ(calls.errors[0].domain, RequestManager::kUnreadableReplyErrorDomain) << c.body;
        }
        EXPECT_EQ(server().requestsTo(kWalletOrder, "ckcc").at(0).param("paySN"), "HB201605120007")
            << "the order given, not the one stored";
    }
}

TEST_F(WalletOrdersTest, ARefusedBindingGivesTheServersMessageToItsRefusedBlock) {
    const struct {
        sampleserver::Reply reply;
        const char* order;  // 'f' flag, 'r' refused
        std::vector<bool> flags;
        const char* message;
    } cases[] = {
        {{200, R"({"code":200})"}, "f", {true}, ""},
        {{200, R"({"code":"-1","message":"该微信已绑定其他账号"})"}, "r", {}, "该微信已绑定其他账号"},
        {{200, R"({"code":"-1"})"}, "r", {}, ""},
        {status(502), "f", {false}, ""},
    };
    for (const auto& c : cases) {
        server().setReply(kWallet, "bindwx", c.reply);
        WalletCalls calls;
        std::vector<RequestFailure> refusals;
        manager().requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess("auth-code", calls.flag(),
                                                                          [&](const RequestFailure& failure) {
                                                                              refusals.push_back(failure);
                                                                              calls.order += 'r';
                                                                          });
        settle();
        EXPECT_EQ(calls.order, c.order) << c.reply.body;
        EXPECT_EQ(calls.flags, c.flags) << c.reply.body;
        if (!refusals.empty()) {
            EXPECT_EQ(refusals[0].message, c.message) << c.reply.body;
        }
    }
}

namespace {

// How a wallet payment or withdrawal that got no reply ends, with `outcomeUnknown` given.
struct NoReplyEnd {
    std::vector<bool> flags;
    int unknown = 0;
};

}  // namespace

TEST_F(WalletOrdersTest, AWalletPaymentThatWentOutWithoutAnAnswerHasAnOutcomeNotKnownOneNeverSentFailed) {
    const struct {
        const char* what;
        bool offline;
        bool unknown;
    } cases[] = {
        {"no connection: never left", true, false},
        {"HTTP 500 after it went out", false, true},
    };
    for (const char* action : {"qbpay", "usertx"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(action) + ": " + c.what);
            server().setReply(kWalletOrder, action, status(500));
            platform::HttpClient::shared().setOffline(c.offline);
            auto end = std::make_shared<NoReplyEnd>();
            bool done = false;
            auto flag = [end, &done](bool ok) {
                end->flags.push_back(ok);
                done = true;
            };
            auto unknown = [end, &done] {
                ++end->unknown;
                done = true;
            };
            if (std::string(action) == "qbpay")
                manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(std::string("SN1"),
                                                                                  "135790", flag, unknown);
            else
                manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
                    100, "135790", flag, nullptr, unknown);
            loop().runUntil([&done] { return done; });
            platform::HttpClient::shared().setOffline(false);
            EXPECT_EQ(end->unknown, c.unknown ? 1 : 0);
            EXPECT_EQ(end->flags, c.unknown ? std::vector<bool>{} : std::vector<bool>{false});
            EXPECT_FALSE(VKWalletManager::shareWalletManager()->walletMoney()) << "the balance is read again";
        }
    }
}

// A wallet payment's reply is paid ("200"), refused (a code the server refuses with: negative, or 400
// to 599), or neither: no code, null, a text that is no number, a code the app does not know. That one
// is an outcome not known, as no reply is: never "not paid".
TEST_F(WalletOrdersTest, AWalletPaymentsReplyThatIsNeitherSuccessNorRefusalHasAnOutcomeNotKnown) {
    enum class End { paid, refused, notKnown };
    const struct {
        const char* body;
        End end;
    } cases[] = {
        {R"({"code":200,"message":"支付成功"})", End::paid},
        {R"({"code":"200"})", End::paid},
        {R"({"code":"-1","message":"余额不足"})", End::refused},
        {R"({"code":-100})", End::refused},
        {R"({"code":"500","message":"交易密码错误"})", End::refused},
        {R"({"code":403})", End::refused},
        {R"({})", End::notKnown},
        {R"({"message":"支付失败"})", End::notKnown},
        {R"({"code":null})", End::notKnown},
        {R"({"code":""})", End::notKnown},
        {R"({"code":"behind"})", End::notKnown},
        {R"({"code":"201"})", End::notKnown},
        {R"({"code":300})", End::notKnown},
        {R"({"code":true})", End::notKnown},
        {R"({"code":{"value":500}})", End::notKnown},
        {R"({"code":66666666666666666666})", End::notKnown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server().setReply(kWalletOrder, "qbpay", c.body);
        VKWalletManager::shareWalletManager()->setWalletMoney(std::string("￥128.50"));
        std::vector<bool> flags;
        std::vector<RequestFailure> refused;
        int unknown = 0;
        bool done = false;
        manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(
            std::string("SN1"), "135790",
            [&](bool ok) {
                flags.push_back(ok);
                done = true;
            },
            [&] {
                ++unknown;
                done = true;
            },
            [&](const RequestFailure& failure) { refused.push_back(failure); });
        loop().runUntil([&done] { return done; });
        loop().runUntilIdle();
        EXPECT_EQ(unknown, c.end == End::notKnown ? 1 : 0);
        EXPECT_EQ(flags,
                  c.end == End::notKnown ? std::vector<bool>{} : std::vector<bool>{c.end == End::paid});
        EXPECT_EQ(refused.size(), c.end == End::refused ? 1u : 0u);
        // Money may have left unless the server refused the payment.
        EXPECT_EQ(VKWalletManager::shareWalletManager()->walletMoney().has_value(), c.end == End::refused);
    }
}

// A withdrawal's reply is read as a wallet payment's: one that is neither a success nor a refusal
// (no code, a text that is no number, a code the app does not know) is an outcome not known, never a
// failed withdrawal that lets the user withdraw the same money again.
TEST_F(WalletOrdersTest, AWithdrawalsReplyThatIsNeitherSuccessNorRefusalHasAnOutcomeNotKnown) {
    enum class End { done, refused, notKnown };
    const struct {
        const char* body;
        End end;
    } cases[] = {
        {R"({"code":200,"message":"提现申请已提交"})", End::done},
        {R"({"code":"-3","message":"交易密码错误"})", End::refused},
        {R"({"code":500})", End::refused},
        {R"({})", End::notKnown},
        {R"({"message":"提现失败"})", End::notKnown},
        {R"({"code":null})", End::notKnown},
        {R"({"code":"behind"})", End::notKnown},
        {R"({"code":"201"})", End::notKnown},
        {R"({"code":{"value":500}})", End::notKnown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server().setReply(kWalletOrder, "usertx", c.body);
        VKWalletManager::shareWalletManager()->setWalletMoney(std::string("￥128.50"));
        std::vector<bool> flags;
        std::vector<std::string> messages;
        int unknown = 0;
        bool done = false;
        manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
            100, "135790",
            [&](bool ok) {
                flags.push_back(ok);
                done = true;
            },
            [&](const std::string& message) { messages.push_back(message); },
            [&] {
                ++unknown;
                done = true;
            });
        loop().runUntil([&done] { return done; });
        loop().runUntilIdle();
        EXPECT_EQ(unknown, c.end == End::notKnown ? 1 : 0);
        EXPECT_EQ(flags,
                  c.end == End::notKnown ? std::vector<bool>{} : std::vector<bool>{c.end == End::done});
        EXPECT_EQ(messages.size(), c.end == End::notKnown ? 0u : 1u);
        // Money may have left unless the server refused the withdrawal.
        EXPECT_EQ(VKWalletManager::shareWalletManager()->walletMoney().has_value(), c.end == End::refused);
    }
}

// A full disk cannot keep the payment's record: it is not handed to the chat app (a kill would lose
// its answer and its check), and the failure says why.
TEST_F(WalletOrdersTest, APaymentWhoseRecordCannotBeKeptIsNotHandedOver) {
    server().setReply(kWalletOrder, "pay",
                      R"({"code":200,"datas":{"Partnerid":"1","Prepayid":"wx1","Noncestr":"n",)"
                      R"("Timestamp":"1","Package":"Sign=WXPay","Sign":"S"}})");
    const size_t sentBefore = platform::ChatApp::sentRequests().size();
    WalletCalls calls;
    {
        platform::FullDiskScope full;
        manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            "CZ9", std::nullopt, calls.flag(), calls.failure(), chatrequests::PaymentKind::recharge);
        waitFor(calls);
    }
    ASSERT_EQ(calls.errors.size(), 1u);
    EXPECT_TRUE(calls.errors[0].is(chatrequests::PaymentKeepErrorCode::NotKept));
    EXPECT_TRUE(calls.flags.empty());
    EXPECT_EQ(platform::ChatApp::sentRequests().size(), sentBefore) << "nothing handed over";
    // Nothing waits: a "paid" from anyone answers nothing, now or after a kill.
    killed();
    EXPECT_FALSE(chatrequests::takePaidResult("10001"));
}

// The chat app says "paid" while the disk has no room for the kept payments: the app is killed before
// there is room. The next launch still owes the payment its check (its mark was renamed, which needs no
// room); a payment whose result never came owes none.
TEST_F(WalletOrdersTest, APaidTheDiskHadNoRoomForIsStillCheckedAfterAKill) {
    const std::string account = "10001";
    const chatrequests::Payment paid{"CZ8", chatrequests::PaymentKind::recharge, account, platform::now()};
    ASSERT_TRUE(chatrequests::paymentHandedOver(paid));
    {
        platform::FullDiskScope full;
        ASSERT_TRUE(chatrequests::takePaidResult(account));
        killed();
    }
    EXPECT_EQ(owingCheck(account), std::vector<std::string>{"CZ8"});
    EXPECT_FALSE(chatrequests::takePayResult(account)) << "a cancel does not undo the paid";
    ASSERT_TRUE(chatrequests::paymentCheckAnswered(paid, chatrequests::CheckAnswer::paid));
    killed();
    EXPECT_TRUE(owingCheck(account).empty()) << "checked once";

    // Handed over, no result before the kill: nothing is owed.
    const chatrequests::Payment unanswered{"CZ9", chatrequests::PaymentKind::recharge, account,
                                           platform::now()};
    ASSERT_TRUE(chatrequests::paymentHandedOver(unanswered));
    {
        platform::FullDiskScope full;
        killed();
    }
    EXPECT_TRUE(owingCheck(account).empty());
    EXPECT_TRUE(chatrequests::takePayResult(account)) << "its result still counts";
}

// A payment whose check confirms it on a full disk: the kept list cannot be written, but its record is
// removed all the same (a removal needs no room), so no later launch checks it, or says it, again.
// So for a recharge the chat app called paid and for a red packet paid from the wallet with no answer.
TEST_F(WalletOrdersTest, APaymentConfirmedOnAFullDiskIsNotCheckedAgainByALaterLaunch) {
    const std::string account = "10001";
    struct Case {
        const char* name;
        bool fromWallet;
    };
    for (const Case c : {Case{"a recharge through the chat app", false}, Case{"a wallet payment", true}}) {
        SCOPED_TRACE(c.name);
        chatrequests::Payment payment{
            c.fromWallet ? "HB8" : "CZ8",
            c.fromWallet ? chatrequests::PaymentKind::redPacket : chatrequests::PaymentKind::recharge,
            account, platform::now()};
        if (c.fromWallet) {
            payment.answerID = "1100";
            ASSERT_TRUE(chatrequests::walletPaymentOutcomeUnknown(payment));
        } else {
            ASSERT_TRUE(chatrequests::paymentHandedOver(payment));
            ASSERT_TRUE(chatrequests::takePaidResult(account));
        }
        killed();
        ASSERT_EQ(chatrequests::paymentsOutcomeNotKnown(account).size(), 1u) << "kept through a kill";
        {
            platform::FullDiskScope full;
            ASSERT_TRUE(chatrequests::paymentOutcomeKnown(payment, true));
            killed();
            EXPECT_TRUE(chatrequests::paymentsOutcomeNotKnown(account).empty()) << "launch on the full disk";
            EXPECT_TRUE(owingCheck(account).empty());
            killed();
            EXPECT_TRUE(chatrequests::paymentsOutcomeNotKnown(account).empty()) << "and the launch after";
        }
        killed();
        EXPECT_TRUE(chatrequests::paymentsOutcomeNotKnown(account).empty()) << "once there is room";
    }
}

// A recharge made while the profile's read was refused (the account id not known) is kept under the
// sign-in that made it: after a kill, when the profile names the account, its "paid" is taken and its
// check owed to that account.
TEST_F(WalletOrdersTest, APaymentMadeBeforeTheAccountIdWasKnownStaysTheSignInsOnceItIs) {
    const std::string account = "10001";
    platform::UserDefaults::standard().setObject_forKey(std::string(kKey), "uid");
    // Handed over under the same sign-in, its id not known yet.
    chatrequests::Payment payment{"CZ7", chatrequests::PaymentKind::recharge, "", platform::now()};
    ASSERT_TRUE(chatrequests::paymentHandedOver(payment));
    killed();
    auto paid = chatrequests::takePaidResult(account);
    ASSERT_TRUE(paid) << "its own sign-in's payment";
    EXPECT_EQ(paid->paySN, "CZ7");
    EXPECT_EQ(owingCheck(account), std::vector<std::string>{"CZ7"});
    // Another sign-in (another key) does not get it.
    platform::UserDefaults::standard().setObject_forKey("another-key", "uid");
    EXPECT_TRUE(owingCheck("").empty());
    EXPECT_TRUE(owingCheck("20002").empty());
}

// --- the one check of an order's replies: a record is taken only for the order the user chose ---

namespace {

// A red packet of 9.80 to expert 30012, with a message, asked by account 10001.
const OrderChosen kChosenRedPacket{980, "10001", "30012", "黄瓜霜霉病好了，谢谢专家", ""};
// A recharge of 50.00 by account 10001, whose number is known (pay parameters).
const OrderChosen kChosenRecharge{5000, "10001", "", "", "CZ201605120001"};

struct OrderRecordCase {
    const char* what;
    const char* record;
    bool taken;
};

void expectOrderVerdicts(const OrderRecordCase* begin, const OrderRecordCase* end, const OrderChosen& chosen,
                         bool (*check)(const platform::Json*, const OrderChosen&)) {
    for (const OrderRecordCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        const auto record = platform::parseJson(c->record);
        ASSERT_TRUE(record) << c->record;
        EXPECT_EQ(check(&*record, chosen), c->taken) << c->record;
    }
}

}  // namespace

TEST(OrderReplyTest, ARedPacketOrderIsTakenOnlyForTheAmountReceiverTitleAndAccountChosen) {
    const OrderRecordCase cases[] = {
        {"the order chosen", R"({"PaySN":"HB1","Money":980})", true},
        {"the amount as a text", R"({"PaySN":"HB1","Money":"980"})", true},
        {"every field named and chosen",
         R"({"PaySN":"HB1","Money":980,"FUserID":30012,"UserID":"10001","PayTitle":"黄瓜霜霉病好了，谢谢专家"})",
         true},
        {"a title that holds the message",
         R"({"PaySN":"HB1","Money":980,"PayTitle":"红包：黄瓜霜霉病好了，谢谢专家"})", true},
        {"fields naming nobody", R"({"PaySN":"HB1","Money":980,"FUserID":"","UserID":0,"PayTitle":null})",
         true},
        {"another amount (980.00 yuan)", R"({"PaySN":"HB1","Money":98000})", false},
        {"the amount in yuan", R"({"PaySN":"HB1","Money":"9.8"})", false},
        {"no amount", R"({"PaySN":"HB1"})", false},
        {"an amount that cannot be read", R"({"PaySN":"HB1","Money":"abc"})", false},
        {"a null amount", R"({"PaySN":"HB1","Money":null})", false},
        {"another receiver", R"({"PaySN":"HB1","Money":980,"FUserID":"30020"})", false},
        {"another account's order", R"({"PaySN":"HB1","Money":980,"UserID":20002})", false},
        {"another red packet's title", R"({"PaySN":"HB1","Money":980,"PayTitle":"感谢张雅琴解答玉米蚜虫"})",
         false},
    };
    expectOrderVerdicts(std::begin(cases), std::end(cases), kChosenRedPacket, isOrderChosen);

    // Without a message the server words the title itself: any title goes.
    OrderChosen noMessage = kChosenRedPacket;
    noMessage.title = "  ";
    const auto titled = platform::parseJson(R"({"PaySN":"HB1","Money":980,"PayTitle":"感谢解答黄瓜霜霉病"})");
    EXPECT_TRUE(isOrderChosen(&*titled, noMessage));
    // A record that is no object names no amount.
    const auto text = platform::parseJson(R"("HB1")");
    EXPECT_FALSE(isOrderChosen(&*text, kChosenRedPacket));
    EXPECT_FALSE(isOrderChosen(nullptr, kChosenRedPacket));
}

TEST(OrderReplyTest, PayParametersMustNotNameAnotherOrder) {
    const OrderRecordCase cases[] = {
        {"naming nothing", R"({"Prepayid":"wx1","Timestamp":"1463019753"})", true},
        {"the order paid", R"({"PaySN":"CZ201605120001","Money":5000,"UserID":10001})", true},
        {"a null amount names none", R"({"PaySN":"CZ201605120001","Money":null})", true},
        {"another order", R"({"PaySN":"CZ201605120009","Prepayid":"wx1"})", false},
        {"another amount", R"({"Money":"500000","Prepayid":"wx1"})", false},
        {"an amount that cannot be read", R"({"Money":"五十元","Prepayid":"wx1"})", false},
        {"another account", R"({"UserID":"20002","Prepayid":"wx1"})", false},
    };
    expectOrderVerdicts(std::begin(cases), std::end(cases), kChosenRecharge, arePayParametersOf);
}

TEST(OrderReplyTest, AnOrderNumberIsReadAsIdsAre) {
    const struct {
        const char* record;
        std::optional<std::string> number;
    } cases[] = {
        {R"({"PaySN":"HB201605120007"})", "HB201605120007"},
        {R"({"PaySN":2016051210223300001})", "2016051210223300001"},
        {R"({"PaySN":18446744073709551615})", "18446744073709551615"},
        {R"({})", std::nullopt},
        {R"({"PaySN":null})", std::nullopt},
        {R"({"PaySN":""})", std::nullopt},
        {R"({"PaySN":" "})", std::nullopt},
        {R"({"PaySN":20160512102233000001})", std::nullopt},
        {R"({"PaySN":12.5})", std::nullopt},
        {R"({"PaySN":true})", std::nullopt},
        {R"({"PaySN":["HB1"]})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto record = platform::parseJson(c.record);
        ASSERT_TRUE(record) << c.record;
        EXPECT_EQ(orderNumberOf(&*record), c.number) << c.record;
    }
    EXPECT_EQ(orderNumberOf(nullptr), std::nullopt);
}

TEST(OrderReplyTest, OnlyTwoAccountIdsThatDifferNameAnotherAccount) {
    const struct {
        const char* named;
        const char* account;
        bool another;
    } cases[] = {
        {R"("20002")", "10001", true},     {"20002", "10001", true},  {R"("10001")", "10001", false},
        {"10001", "10001", false},         {R"("")", "10001", false}, {"0", "10001", false},
        {"null", "10001", false},          {R"("20002")", "", false}, {R"({"id":20002})", "10001", false},
        {R"x("(null)")x", "10001", false},
    };
    for (const auto& c : cases) {
        const auto named = platform::parseJson(c.named);
        ASSERT_TRUE(named) << c.named;
        EXPECT_EQ(namesAnotherAccount(&*named, c.account), c.another) << c.named << " / " << c.account;
    }
    EXPECT_FALSE(namesAnotherAccount(nullptr, "10001"));
}
// Every payment whose outcome is not known has one record, kept with its payer, that only a check's
// answer ends: a sign-out, a payment handed over after it, a check's "not paid yet" and a kill keep
// it; a check that says paid, or not paid at its last try, ends it.
TEST_F(WalletOrdersTest, APaymentNotKnownLeavesItsRecordOnlyByACheckThatSaysPaidOrNotPaidAtTheLastTry) {
    const std::string account = "10001";
    auto notKnown = [&account] {
        std::vector<std::string> paySNs;
        for (const auto& kept : chatrequests::paymentsOutcomeNotKnown(account))
            paySNs.push_back(kept.payment.paySN);
        return paySNs;
    };
    auto redPacket = [&account](const char* paySN) {
        chatrequests::Payment payment{paySN, chatrequests::PaymentKind::redPacket, account, platform::now()};
        payment.answerID = "1100";
        return payment;
    };
    const chatrequests::Payment handedOverOnly = redPacket("HB1");
    ASSERT_TRUE(chatrequests::paymentHandedOver(handedOverOnly));

    // The sign-in ends with no result come: kept for its payer, owing its check.
    chatrequests::endWaits();
    EXPECT_EQ(notKnown(), std::vector<std::string>{"HB1"}) << "after the sign-out";
    EXPECT_EQ(owingCheck(account), std::vector<std::string>{"HB1"});
    killed();
    EXPECT_EQ(notKnown(), std::vector<std::string>{"HB1"}) << "and after a kill";

    // A second red packet waits for its result; a recharge handed over after it keeps it.
    const chatrequests::Payment replaced = redPacket("HB2");
    ASSERT_TRUE(chatrequests::paymentHandedOver(replaced));
    ASSERT_TRUE(chatrequests::paymentHandedOver(
        chatrequests::Payment{"CZ3", chatrequests::PaymentKind::recharge, account, platform::now()}));
    killed();
    EXPECT_EQ(notKnown(), (std::vector<std::string>{"HB1", "HB2", "CZ3"}))
        << "a later recharge replaces none";

    // A third the chat app calls paid, and a check finds not paid yet: still not known.
    const chatrequests::Payment calledPaid = redPacket("HB4");
    ASSERT_TRUE(chatrequests::paymentHandedOver(calledPaid));
    ASSERT_TRUE(chatrequests::takePaidResult(account));
    EXPECT_TRUE(chatrequests::paymentCheckAnswered(calledPaid, chatrequests::CheckAnswer::notPaid));
    chatrequests::endWaits();
    killed();
    EXPECT_EQ(notKnown(), (std::vector<std::string>{"HB1", "HB2", "CZ3", "HB4"})) << "not paid yet is no end";

    // Only the answers that end them: paid, and not paid at the last try.
    EXPECT_TRUE(chatrequests::paymentCheckAnswered(handedOverOnly, chatrequests::CheckAnswer::paid));
    EXPECT_TRUE(chatrequests::paymentNotPaidAtLastTry(calledPaid));
    EXPECT_TRUE(chatrequests::paymentNotPaidAtLastTry(replaced));
    killed();
    EXPECT_EQ(notKnown(), std::vector<std::string>{"CZ3"});
    // A "paid" that its last try found not paid holds nothing, but is still checked within its day,
    // so that a late booking is still said.
    const auto owed = owingCheck(account);
    EXPECT_NE(std::find(owed.begin(), owed.end(), "HB4"), owed.end());
}

// The one reader of a payment's outcome: only a plain yes or no decides.
namespace {

TEST(PaymentOutcomeTest, AChatAppResultItDoesNotDefineIsNotKnown) {
    using platform::ChatAppErrorCode;
    const struct {
        int code;
        PaymentOutcome outcome;
    } cases[] = {
        {0, PaymentOutcome::paid},     {-1, PaymentOutcome::notPaid},  {-2, PaymentOutcome::notPaid},
        {-3, PaymentOutcome::notPaid}, {-4, PaymentOutcome::notPaid},  {-5, PaymentOutcome::notPaid},
        {1, PaymentOutcome::notKnown}, {-6, PaymentOutcome::notKnown}, {42, PaymentOutcome::notKnown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paymentoutcome::ofChatAppResult(static_cast<ChatAppErrorCode>(c.code)), c.outcome)
            << c.code;
}

TEST(PaymentOutcomeTest, ACheckWithoutAFlagThatSaysYesOrNoIsNotKnown) {
    const struct {
        const char* body;
        PaymentOutcome outcome;
    } cases[] = {
        {R"({"code":200,"datas":1})", PaymentOutcome::paid},
        {R"({"code":"200","datas":"1"})", PaymentOutcome::paid},
        {R"({"code":200,"datas":true})", PaymentOutcome::paid},
        {R"({"code":200,"datas":0})", PaymentOutcome::notPaid},
        {R"({"code":200,"datas":"0"})", PaymentOutcome::notPaid},
        {R"({"code":200,"datas":false})", PaymentOutcome::notPaid},
        {R"({"code":200})", PaymentOutcome::notKnown},
        {R"({"code":200,"datas":null})", PaymentOutcome::notKnown},
        {R"({"code":200,"datas":""})", PaymentOutcome::notKnown},
        {R"({"code":200,"datas":"true"})", PaymentOutcome::notKnown},
        {R"({"code":200,"datas":"1.0"})", PaymentOutcome::notKnown},
        {R"({"code":200,"datas":{"IsPay":1}})", PaymentOutcome::notKnown},
        {R"({"code":200,"datas":-1})", PaymentOutcome::notKnown},
        {R"({"code":"-1","datas":0})", PaymentOutcome::notKnown},
        {R"({"datas":1})", PaymentOutcome::notKnown},
        {R"("1")", PaymentOutcome::notKnown},
    };
    for (const auto& c : cases) EXPECT_EQ(paymentoutcome::ofCheck(ServiceReply(c.body)), c.outcome) << c.body;
}

}  // namespace
