// The wallet history lists: rows built from the server's pages, over real HTTP, and the row rules
// on their own.

#include <gtest/gtest.h>

#include "service/vk_packed_list_model.h"
#include "tests/service/wallet_fixture.h"

namespace {

const char* const kOrder = "/api/pub/user/order.ashx";

// Adds to the wallet fixture a way to load one page and get its rows back as a value, so each test
// can check rows and block calls side by side.
class WalletHistoryTest : public WalletServiceTest {
  protected:
    // Loads one page through `load` and returns the rows handed to the list block.
    template <class Load>
    VKPackedLIstModels page(Load load, WalletCalls& calls) {
        // Stays empty both when the list is empty and when the list block never runs; the 'l' in
        // `calls.order` tells the two apart.
        VKPackedLIstModels rows;
        load([&](const VKPackedLIstModels& list) {
            rows = list;
            // Joins the letters that the recorder adds itself, so "lf" means the rows came before
            // the flag.
            calls.order += 'l';
        });
        // If this times out, the assertion ends only `waitFor`. The rows gathered so far are still
        // returned, and the caller's check of their number then stops the test.
        waitFor(calls);
        return rows;
    }
};

platform::Json json(const char* text) {
    return platform::parseJson(text).value();
}

}  // namespace

TEST_F(WalletHistoryTest, ReceivedRedPacketsBecomeRowsWithAmountDateAndSender) {
    // The first row has its IDs and amount as numbers and the second as texts, since both forms
    // must give the same kind of row. The second also lacks a picture and has a date one character
    // short.
    server().setReply(kOrder, "heartin", R"({"code":"200","datas":[
        {"NickName":"王建国","FUserID":2001,"Identities":2,"HeadImage":"upload/head/wangjianguo.jpg",
         "PayTitle":"感谢解答黄瓜霜霉病","TotelMoney":12345,"SubTime":"2016-05-12T10:22:33"},
        {"NickName":"李秀英","FUserID":"2002","Identities":"0","PayTitle":"红包","TotelMoney":"250",
         "SubTime":"2016-05-1"}]})");
    WalletCalls calls;
    auto rows = page(
        [&](auto list) {
            manager().requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                "20", "1", list, calls.flag());
        },
        calls);
    EXPECT_EQ(calls.order, "lf");
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->userName(), "王建国");
    EXPECT_EQ(rows[0]->userID(), "2001");
    EXPECT_EQ(rows[0]->userIdentitiesID(), "2");
    // The server sends a relative path, and the row holds the full address under the static
    // folder.
    EXPECT_EQ(rows[0]->userIconStr(), baseUrl() + "/static/upload/head/wangjianguo.jpg");
    EXPECT_EQ(rows[0]->payTittle(), "感谢解答黄瓜霜霉病");
    // Amounts arrive in fen, so 12345 is shown as 123.45 yuan. A received packet carries no sign.
    EXPECT_EQ(rows[0]->moneyCount(), "123.45元");
    EXPECT_EQ(rows[0]->payTime(), "05月12日");
    EXPECT_EQ(rows[0]->modelType(), "recive");
    // These two belong to the other kinds of row and stay absent here.
    EXPECT_FALSE(rows[0]->isPayFromWX());
    EXPECT_FALSE(rows[0]->payStatus());
    // No picture path, no address; a date too short to cut, no date.
    EXPECT_FALSE(rows[1]->userIconStr());
    EXPECT_FALSE(rows[1]->payTime());
    EXPECT_EQ(rows[1]->moneyCount(), "2.50元");

    auto sent = server().requestsTo(kOrder, "heartin");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // The whole query is compared, so an extra parameter would fail as well. The key is the one
    // the fixture gave the manager.
    EXPECT_EQ(sent[0].query,
              (platform::Parameters{{"action", "heartin"}, {"key", kKey}, {"psize", "20"}, {"pidx", "1"}}));
}

TEST_F(WalletHistoryTest, SentRedPacketsSkipUnpaidOrders) {
    // Of the four orders only the one with status 0 is dropped. A status of "1" as text and no
    // status at all both keep the row, so the third order becomes rows[1] and the fourth rows[2].
    server().setReply(kOrder, "heartout", R"({"code":200,"datas":[
        {"NickName":"张专家","FUserID":3001,"PayTitle":"玉米蚜虫","TotelMoney":12345,"PayStatus":1,"PType":1,
         "SubTime":"2016-06-01T08:00:00"},
        {"NickName":"未付款","FUserID":3002,"TotelMoney":100,"PayStatus":0,"SubTime":"2016-06-02T08:00:00"},
        {"NickName":"赵老师","FUserID":3003,"TotelMoney":5,"PayStatus":"1","PType":0,"SubTime":"2016-06-03T08:00:00"},
        {"NickName":"钱站长","FUserID":3004,"TotelMoney":100,"SubTime":"2016-06-04T08:00:00"}]})");
    WalletCalls calls;
    auto rows = page(
        [&](auto list) {
            manager().requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                "20", "2", list, calls.flag());
        },
        calls);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->userName(), "张专家");
    EXPECT_EQ(rows[0]->moneyCount(), "-123.45元");
    // Taken from the order's PType of 1 and held as a text.
    EXPECT_EQ(rows[0]->isPayFromWX(), "1");
    EXPECT_EQ(rows[0]->modelType(), "pay");
    EXPECT_EQ(rows[0]->payTime(), "06月01日");
    EXPECT_EQ(rows[1]->userName(), "赵老师");
    // 5 fen needs a zero in front of the 5, giving 0.05 and not 0.5.
    EXPECT_EQ(rows[1]->moneyCount(), "-0.05元");
    EXPECT_EQ(rows[2]->userName(), "钱站长");
    EXPECT_EQ(rows[2]->moneyCount(), "-1.00元");
    EXPECT_EQ(server().requestsTo(kOrder, "heartout").at(0).param("pidx"), "2");
}

TEST_F(WalletHistoryTest, OrderListSignAndKindFollowTheListType) {
    server().setReply(kOrder, "orderlist", R"({"code":"200","datas":[
        {"TotelMoney":12345,"IsSuccess":1,"SubTime":"2016-05-12T10:22:33","NickName":"不读"}]})");
    // Both cases get the same reply, so the sign and the kind can come only from the type passed
    // in: "2" is money in and "3" is money out.
    const struct {
        const char* type;
        const char* money;
        const char* kind;
    } cases[] = {{"2", "+123.45元", "in"}, {"3", "-123.45元", "out"}};
    for (const auto& c : cases) {
        // Each pass expects exactly one request, so the one from the pass before has to be
        // cleared.
        server().clearRequests();
        WalletCalls calls;
        auto rows = page(
            [&](auto list) {
                manager()
                    .requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
                        c.type, "20", "1", list, calls.flag());
            },
            calls);
        ASSERT_EQ(rows.size(), 1u) << c.type;
        EXPECT_EQ(rows[0]->moneyCount(), c.money);
        EXPECT_EQ(rows[0]->modelType(), c.kind);
        // Filled from IsSuccess in this list, where the number 1 becomes the text "1".
        EXPECT_EQ(rows[0]->payStatus(), "1");
        EXPECT_EQ(rows[0]->payTime(), "2016-05-12T10:22:33");  // unchanged
        // The reply does contain a NickName, which shows that these rows leave it out on purpose.
        EXPECT_FALSE(rows[0]->userName());
        EXPECT_FALSE(rows[0]->payTittle());
        auto sent = server().requestsTo(kOrder, "orderlist");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("odtype"), c.type);
    }
}

// An empty list is an empty page; a "200" without its list is a page that did not come, never an
// empty history: no rows are handed over, and the failure is told (as no reply: it says nothing of
// why) to the failure block, or as NO without one. On each of the three history routes.
TEST_F(WalletHistoryTest, AnEmptyPageIsEmptyAndAPageWithoutItsListFails) {
    // Gives the three history calls one signature, so that every body can be tried on each of them
    // although the order list takes an extra type.
    struct Route {
        const char* action;
        std::function<void(RequestManager&, RequestManager::BlockHandleModelLIst,
                           RequestManager::BlockHandleIsSuccess, BlockHandleFailure)>
            load;
    };
    const Route routes[] = {
        {"heartin",
         [](RequestManager& m, auto list, auto block, auto failed) {
             m.requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                 "20", "1", list, block, failed);
         }},
        {"heartout",
         [](RequestManager& m, auto list, auto block, auto failed) {
             m.requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess("20", "1", list,
                                                                                              block, failed);
         }},
        {"orderlist",
         [](RequestManager& m, auto list, auto block, auto failed) {
             m.requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
                 "3", "20", "1", list, block, failed);
         }},
    };
    // Only an array counts as a list. Null, a text, a single object and a missing member all fail,
    // even though each of these replies has a passing code.
    const struct {
        const char* body;
        bool listed;
    } bodies[] = {
        {R"({"code":200,"datas":[]})", true},
        {R"({"code":"200","datas":[]})", true},
        {R"({"code":200,"datas":null})", false},
        {R"({"code":200,"datas":"无数据"})", false},
        {R"({"code":200})", false},
        {R"({"code":200,"datas":{"TotelMoney":100}})", false},
    };
    for (const auto& route : routes) {
        for (const auto& b : bodies) {
            SCOPED_TRACE(std::string(route.action) + " " + b.body);
            for (const bool withFailureBlock : {false, true}) {
                server().setReply(kOrder, route.action, b.body);
                WalletCalls calls;
                // Optional, because an empty list handed over and a list block that never ran must
                // be told apart here.
                std::optional<VKPackedLIstModels> rows;
                std::vector<RequestFailure> failures;
                // Left unassigned on the first pass, which is how a caller without a failure block
                // is tried.
                BlockHandleFailure failed;
                if (withFailureBlock)
                    failed = [&](const RequestFailure& f) {
                        failures.push_back(f);
                        calls.order += 'x';
                    };
                route.load(
                    manager(), [&](const VKPackedLIstModels& list) { rows = list; }, calls.flag(), failed);
                // `waitFor` would not do here, as it knows nothing of the failure block. The order
                // gets an 'f' or an 'x' whichever way the call ends, and the list block adds no
                // letter in this test.
                ASSERT_TRUE(runUntil([&] { return !calls.order.empty(); }));
                if (b.listed) {
                    ASSERT_TRUE(rows);
                    EXPECT_TRUE(rows->empty());
                    EXPECT_EQ(calls.flags, std::vector<bool>{true});
                } else {
                    EXPECT_FALSE(rows);
                    // A failure goes to one block only: with a failure block the flag stays
                    // silent, and without one the flag gets false.
                    if (withFailureBlock) {
                        ASSERT_EQ(failures.size(), 1u);
                        EXPECT_FALSE(failures[0].isRefusal());
                        EXPECT_TRUE(calls.flags.empty());
                    } else {
                        EXPECT_EQ(calls.flags, std::vector<bool>{false});
                    }
                }
            }
        }
    }
}

// Calls the row builder directly, with no server, to cover forms of the status that the page tests
// do not send.
TEST(WalletHistoryRowsTest, AnUnpaidRedPacketIsLeftOutWhetherItsStatusIsANumberOrAText) {
    // A row is dropped only when its status amounts to zero or false. Null, an empty text, an
    // array and a missing status say nothing about payment, so the row stays.
    const struct {
        const char* payStatus;  // JSON, or none for no `PayStatus`
        bool listed;
    } cases[] = {
        {"0", false}, {"\"0\"", false}, {"0.0", false}, {"false", false}, {"1", true},     {"\"1\"", true},
        {"2", true},  {"null", true},   {"\"\"", true}, {"[0]", true},    {nullptr, true},
    };
    for (const auto& c : cases) {
        // The member brings its own comma, so the JSON stays valid when the status is left out.
        const std::string member = c.payStatus ? std::string(R"("PayStatus":)") + c.payStatus + "," : "";
        auto datas = json((R"([{)" + member + R"("NickName":"李","TotelMoney":280,"PType":"1"}])").c_str());
        auto rows = sentPacketRows(&datas);
        EXPECT_EQ(rows.size(), c.listed ? 1u : 0u) << (c.payStatus ? c.payStatus : "none");
    }
}

TEST(WalletHistoryRowsTest, RedPacketDateIsMonthAndDay) {
    // Something must follow the day: "2016-05-12T" has 11 characters and gives a date, while
    // "2016-05-12" has 10 and gives none. The separator may be a T or a space, and what comes
    // after it does not matter.
    const struct {
        const char* subTime;
        std::optional<std::string> date;
    } cases[] = {
        {"2016-05-12T10:22:33", "05月12日"},
        {"2016-05-12 10:22:33", "05月12日"},
        {"2016-05-12T", "05月12日"},
        {"2016-05-12", std::nullopt},
        {"", std::nullopt},
        {"(null)", std::nullopt},
        {"2016-12-03T08:15:30.123", "12月03日"},
    };
    for (const auto& c : cases) EXPECT_EQ(redPacketDateText(c.subTime), c.date) << c.subTime;
}

TEST(WalletHistoryRowsTest, AmountsInEveryKindOfRow) {
    // One amount is run through all four kinds of row, which differ only in sign. The sign is put
    // in front even of zero, hence -0.00, and 500000000000 fen does not fit in 32 bits. "880.50"
    // gives no sum because half a fen is not rounded.
    const struct {
        const char* money;
        const char* received;
        const char* sent;
        const char* recharge;
        const char* withdrawal;
    } cases[] = {
        {"12345", "123.45元", "-123.45元", "+123.45元", "-123.45元"},
        {"5", "0.05元", "-0.05元", "+0.05元", "-0.05元"},
        {"100", "1.00元", "-1.00元", "+1.00元", "-1.00元"},
        {"\"250\"", "2.50元", "-2.50元", "+2.50元", "-2.50元"},
        // Fen written with a fraction of zeros are those fen.
        {"\"880.00\"", "8.80元", "-8.80元", "+8.80元", "-8.80元"},
        {"0", "0.00元", "-0.00元", "+0.00元", "-0.00元"},
        {"500000000000", "5000000000.00元", "-5000000000.00元", "+5000000000.00元", "-5000000000.00元"},
        // No amount sent, no sum shown: never 0.00元 for money the server did not report.
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"null", nullptr, nullptr, nullptr, nullptr},
        {"\"\"", nullptr, nullptr, nullptr, nullptr},
        {"\"十元\"", nullptr, nullptr, nullptr, nullptr},
        {"\"880.50\"", nullptr, nullptr, nullptr, nullptr},
        {"[100]", nullptr, nullptr, nullptr, nullptr},
    };
    // Turns a null pointer into an absent value, so those cases expect no amount at all and not an
    // empty text.
    auto shown = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    for (const auto& c : cases) {
        const std::string member = c.money ? std::string(R"("TotelMoney":)") + c.money : "";
        auto datas = json((R"([{)" + member + "}]").c_str());
        const char* name = c.money ? c.money : "absent";
        // Taking row 0 also checks that a row without a readable amount is still listed, with just
        // its sum left out.
        EXPECT_EQ(receivedPacketRows(&datas).at(0)->moneyCount(), shown(c.received)) << name;
        EXPECT_EQ(sentPacketRows(&datas).at(0)->moneyCount(), shown(c.sent)) << name;
        // The list types "2" and "3" stand for the recharge and withdrawal columns of the table.
        EXPECT_EQ(orderRows(&datas, "2").at(0)->moneyCount(), shown(c.recharge)) << name;
        EXPECT_EQ(orderRows(&datas, "3").at(0)->moneyCount(), shown(c.withdrawal)) << name;
    }
}
