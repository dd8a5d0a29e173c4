// The app's bundled sample replies for the wallet, share and earning-article routes: each one
// answers, and answers in a shape the operations accept.

#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/image/image.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/vk_packed_list_model.h"
#include "tests/service/wallet_fixture.h"

namespace {

// Runs wallet manager requests against the bundled replies and checks both the callbacks and what
// the requests leave behind. The fixture extends the wallet fixture and only switches the data
// source, so each test starts its requests at once. In the first three tests a WalletCalls object
// per request records what its callbacks deliver, and waitFor runs before the records are read.
// Results that do not come through callbacks are read from user defaults, the chat app's list of
// sent requests or the object store. Picture addresses found in rows are fetched and decoded as
// images.
class WalletSampleDataTest : public WalletServiceTest {
  protected:
    void SetUp() override {
        WalletServiceTest::SetUp();
        // The override replaces the base SetUp, so that one is called explicitly first and the
        // switch to bundled data is made on a fixture that is already set up.
        useBundledData();
    }
};

}  // namespace

TEST_F(WalletSampleDataTest, WalletAndOrderRoutesAnswerWithSuccess) {
    WalletCalls info, recharge, pay, check, code, pwd, bind, heart, wallet, cash, cancel;
    manager().requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(info.payload(), info.flag());
    manager().requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
        5000, recharge.payload(), recharge.flag());
    manager().requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess("13800138000", code.flag());
    manager().requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess("135790", "135790",
                                                                                     "4321", pwd.flag());
    manager().requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess("auth", bind.flag());
    manager()
        .requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
            "30012", 580, std::nullopt, "9001", "7001", heart.payload(), heart.flag());
    manager().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess("HB201605120007", "135790",
                                                                      wallet.flag());
    manager().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
        1250, "135790", cash.flag(), cash.message());
    // All eight requests are started before the first wait. Comparing with a one-element vector
    // demands a single true answer: a false, or a second callback recorded by then, fails.
    for (auto* calls : {&info, &recharge, &code, &pwd, &bind, &heart, &wallet, &cash}) {
        waitFor(*calls);
        EXPECT_EQ(calls->flags, std::vector<bool>{true});
    }
    EXPECT_EQ(platform::intMember((*info.payloads[0])["datas"], "MyFee"), 12850);
    EXPECT_FALSE(cash.messages.at(0).empty());

    // The recharge's order goes on to the chat app, is checked and can be cancelled.
    ASSERT_EQ(platform::UserDefaults::standard().stringForKey("paySN"), "CZ201605120001");
    // The literal order number matches the one the recharge above left in user defaults. The
    // assertion before this stops the test if that number is missing or different, since the
    // payment steps would then concern another order.
    manager().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        "CZ201605120001", std::nullopt, pay.flag(), pay.failure(), chatrequests::PaymentKind::recharge);
    // Unlike the payment request, the check and the cancellation take no order number as an
    // argument.
    manager().validateWxPayResultWithBlockHandelSuccess_failure(check.flag(), check.failure());
    manager().requestCancelWxPayOrderWithBlockHandelSuccess_failure(cancel.flag(), cancel.failure());
    for (auto* calls : {&pay, &check, &cancel}) {
        waitFor(*calls);
        EXPECT_EQ(calls->flags, std::vector<bool>{true});
    }
    // Fatal on a mismatch, because the next line indexes element 0.
    ASSERT_EQ(platform::ChatApp::sentRequests().size(), 1u);
    // std::get throws if the request holds another alternative, so this line also checks that a
    // payment request was sent.
    EXPECT_EQ(std::get<platform::ChatPayRequest>(platform::ChatApp::sentRequests()[0]).timeStamp, 1463019753);
}

TEST_F(WalletSampleDataTest, HistoryPagesHaveRowsOfEveryKind) {
    std::set<std::string> kinds;
    std::vector<std::shared_ptr<VKPackedLIstModel>> all;
    // One collector serves all four lists. Rows are appended in whatever order the replies arrive,
    // which is harmless because later checks look at single rows or at a set.
    auto keep = [&](const VKPackedLIstModels& rows) { all.insert(all.end(), rows.begin(), rows.end()); };
    WalletCalls in, out, recharges, withdrawals;
    manager().requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
        "20", "1", keep, in.flag());
    manager().requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess("20", "1", keep,
                                                                                             out.flag());
    manager().requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
        "2", "20", "1", keep, recharges.flag());
    manager().requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
        "3", "20", "1", keep, withdrawals.flag());
    for (auto* calls : {&in, &out, &recharges, &withdrawals}) {
        waitFor(*calls);
        EXPECT_EQ(calls->flags, std::vector<bool>{true});
    }
    for (const auto& row : all) {
        // A row without a type adds an empty string, which makes the exact set comparison at the
        // end fail.
        kinds.insert(row->modelType().value_or(""));
        EXPECT_NE(row->moneyCount().value_or("").find("元"), std::string::npos);
        EXPECT_TRUE(row->payTime());
        // Only these two kinds must carry a user name and an icon; "in" and "out" rows skip the
        // picture check.
        if (row->modelType() == "recive" || row->modelType() == "pay") {
            EXPECT_TRUE(row->userName());
            ASSERT_TRUE(row->userIconStr());
            // Two flags keep the end of the wait apart from success: a transport error sets only
            // done, so the wait ends and the loaded check reports the address.
            bool loaded = false, done = false;
            platform::HttpClient::shared().get(
                *row->userIconStr(), {},
                [&](const platform::HttpResponse& r) {
                    loaded = platform::Image::decode(r.body) != nullptr;
                    done = true;
                },
                [&](const platform::Error&) { done = true; });
            ASSERT_TRUE(runUntil([&] { return done; }));
            EXPECT_TRUE(loaded) << *row->userIconStr();
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"recive", "pay", "in", "out"}));
}

TEST_F(WalletSampleDataTest, EarningArticlesStatisticsAndApplication) {
    WalletCalls list, stats, state, apply;
    // No list callback is passed; the articles are read back from the store further down, using
    // the same crop ID "0".
    manager().requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
        std::string("0"), std::string("1"), nullptr, list.flag());
    manager().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(stats.payload(),
                                                                                stats.flag());
    manager().requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(state.payload(),
                                                                                      state.flag());
    manager().requestToBecomeBossBlockHandelSuccess(apply.flag());
    for (auto* calls : {&list, &stats, &state, &apply}) {
        waitFor(*calls);
        EXPECT_EQ(calls->flags, std::vector<bool>{true});
    }
    // Only the presence of the key is checked, not its value.
    EXPECT_TRUE(stats.payloads.at(0)->contains("shouru"));
    EXPECT_EQ(platform::storedText(*state.payloads.at(0), "datas"), "-1");

    // This read has to follow the waits above, since the rows come from the store and not from a
    // callback.
    auto rows = context_->executeFetchRequest(StoreReads::earningArticles("0"));
    ASSERT_TRUE(rows);
    std::set<std::string> kinds;
    for (const auto& row : platform::objectsAs<BringMoneyArticleModel>(*rows)) {
        kinds.insert(row->articleType().value_or(""));
        // Every cover is the complete address of a picture the sample server serves.
        for (const auto& path : platform::split(row->photoStr().value_or(""), "*")) {
            // A missing photoStr becomes an empty string, so an article without pictures passes
            // here while its type still counts. With "a*b", both "a" and "b" are checked.
            if (path.empty()) continue;
            // A relative path such as "/static/a.png" fails, as the prefix must include the
            // server's base address.
            ASSERT_TRUE(path.starts_with(baseUrl() + "/static/")) << path;
            bool loaded = false, done = false;
            platform::HttpClient::shared().get(
                path, {},
                [&](const platform::HttpResponse& r) {
                    loaded = platform::Image::decode(r.body) != nullptr;
                    done = true;
                },
                [&](const platform::Error&) { done = true; });
            ASSERT_TRUE(runUntil([&] { return done; }));
            EXPECT_TRUE(loaded) << path;
        }
    }
    // Set equality works both ways: a missing type fails, and so does an unexpected one.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"BringMoneyText", "bringMoneyOne", "bringMoneyTwo", "bringMoneyThree"}));
}

TEST_F(WalletSampleDataTest, ShareWithoutPictureUsesTheBundledDefault) {
    manager().requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        std::string("黄瓜霜霉病用药指南"), std::nullopt, std::nullopt,
        url("/pages/share/article.html?id=602"), 11);
    // The share call is given no callback, so the test polls the chat app's sent list until it is
    // no longer empty.
    ASSERT_TRUE(runUntil([] { return !platform::ChatApp::sentRequests().empty(); }));
    const auto& sent = std::get<platform::ChatSendMessageRequest>(platform::ChatApp::sentRequests()[0]);
    EXPECT_TRUE(platform::Image::decode(sent.message.thumbData));
}
