// The wallet history on the sample server: what each tab asks for, how each kind of row reads its
// record, paging with pull-down and pull-up, and replies that arrive for a tab already left.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/vk_wallet_detils_view_controller.h"
#include "wallet/vk_wallet_packet_view_cell.h"
#include "wallet/vk_wallet_pay_view_cell.h"
#include "wallet/vk_wallets_view_controller.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Runs the wallet history against replies set on the sample server and checks the requests sent,
// the rows kept and the text each cell shows. Opening the screen with a login key loads page 1 of
// the received red packets; tapping a tab, pulling down or pulling up sends further requests.
// Tests about order hold the replies and release them one by one by their index, taking the held
// count before each request. Without a reply set by the test, the sample data answers: four
// received packets, two paid sent ones and three recharges. Amounts in the replies are whole fen
// and are shown in yuan.
constexpr const char* kEmptyPage = R"({"code":200,"message":"成功","datas":[]})";

class WalletHistoryTest : public WalletScreenTest {
  protected:
    std::shared_ptr<VKWalletDetilsViewController> openHistory() {
        return open<VKWalletDetilsViewController>("bnbn");
    }
    // Scrolls the row into view first, so that its cell exists, then casts it. The result is null
    // when the row has another kind of cell, so callers assert it before use, and the cast doubles
    // as a check of the tab's cell kind.
    template <class Cell>
    std::shared_ptr<Cell> cellAt(VKWalletDetilsViewController& screen, size_t row) {
        return std::dynamic_pointer_cast<Cell>(ui().scrollToRow(screen.tableView(), IndexPath{0, row}));
    }
    // Starts the load through the footer as a pull would, but does not wait for the answer.
    // Callers follow with settle(), or with waitForHeld() when the replies are held.
    void pullUp(VKWalletDetilsViewController& screen) {
        refreshFooter(*screen.tableView())->beginRefreshing();
        ui().runUntilIdle();
    }
    // Turns colour parts from 0 to 1 into "#RRGGBB" for readable failures. Adding 0.5 rounds to
    // the nearest whole number, since a part stored as 20/255 may come back as 19.99 and would
    // otherwise be cut to 19. The eight characters hold the sign, six digits and the closing null.
    static std::string colorOf(const Color& c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", int(c.r * 255 + 0.5), int(c.g * 255 + 0.5),
                      int(c.b * 255 + 0.5));
        return hex;
    }
};

}  // namespace

TEST_F(WalletHistoryTest, AppearingWithAKeyShowsTheReceivedRedPackets) {
    // Set before the screen opens, because appearing already sends the request that this answers.
    server().setReply(kOrder, "heartin",
                      R"({"code":200,"datas":[{"NickName":"张德明","FUserID":20031,"Identities":0,)"
                      R"("HeadImage":"upload/head/a.jpg","PayTitle":"谢谢","TotelMoney":280,)"
                      R"("SubTime":"2016-05-03T12:34:56"}]})");
    auto screen = openHistory();
    EXPECT_EQ(screen->title(), "钱包明细");
    auto asked = sent(kOrder, "heartin");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("key"), kKey);
    EXPECT_EQ(asked[0].param("psize"), "20");
    EXPECT_EQ(asked[0].param("pidx"), "1");
    EXPECT_TRUE(screen->reciveMoneyButton()->isSelected());
    EXPECT_EQ(screen->reciveLine()->frame().midX(), screen->reciveMoneyButton()->frame().midX());

    ASSERT_EQ(screen->dateSource().size(), 1u);
    auto cell = cellAt<VKWalletPacketViewCell>(*screen, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->packetInfo()->text(), "收到答谢红包");
    // 280 fen are 2.80 yuan.
    EXPECT_EQ(cell->moneyCount()->text(), "2.80元");
    EXPECT_EQ(colorOf(cell->moneyCount()->textColor()), "#14CEA1");
    EXPECT_EQ(cell->moneyInfo()->text(), "已存入钱包");
    EXPECT_EQ(cell->packetFrom()->text(), "来自张德明");
    // The name, not the prefix, is green.
    auto from = cell->packetFrom()->attributedText();
    ASSERT_TRUE(from);
    // The prefix 来自 takes positions 0 and 1, so position 2 is the first character of the name.
    // Positions count characters, not bytes.
    EXPECT_FALSE(from->attributesAt(0).foregroundColor);
    ASSERT_TRUE(from->attributesAt(2).foregroundColor);
    EXPECT_EQ(colorOf(*from->attributesAt(2).foregroundColor), "#14CEA1");
    EXPECT_EQ(cell->time()->text(), "05月03日");
    // The record's relative path is put behind the server's static folder, and a size suffix is
    // added to it.
    EXPECT_EQ(cell->icon()->imageURL(), server().baseUrl() + "/static/upload/head/a.jpg@1e_1c_100w_100h");
}

// A red packet the server lists without its amount shows no sum and says nothing of where the money
// went: never "0.00元 … 已存入钱包" for money it did not report. The next row, with its amount, says it.
TEST_F(WalletHistoryTest, APacketWithoutItsAmountShowsNoSum) {
    // Covers an amount that is missing, one that is null, and one of 5 fen as the control. The
    // same page serves both tabs, so a difference between them comes from the tab alone.
    const char* page =
        R"({"code":200,"datas":[{"NickName":"张德明","FUserID":20031,"PayTitle":"谢谢",)"
        R"("SubTime":"2016-05-03T12:34:56"},{"NickName":"李秀英","FUserID":20032,)"
        R"("TotelMoney":null,"SubTime":"2016-05-04T12:34:56"},{"NickName":"王","TotelMoney":5,)"
        R"("SubTime":"2016-05-05T12:34:56"}]})";
    server().setReply(kOrder, "heartin", page);
    server().setReply(kOrder, "heartout", page);
    auto screen = openHistory();
    // The first pass reads the tab that is open from the start; only the second has to switch.
    for (const bool received : {true, false}) {
        SCOPED_TRACE(received ? "received" : "sent");
        if (!received) {
            ui().tap(screen->sendMoneyButton());
            settle();
        }
        ASSERT_EQ(screen->dateSource().size(), 3u);
        for (size_t row : {0u, 1u}) {
            auto cell = cellAt<VKWalletPacketViewCell>(*screen, row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->moneyCount()->text(), "");
            EXPECT_EQ(cell->moneyInfo()->text(), "");
        }
        auto paid = cellAt<VKWalletPacketViewCell>(*screen, 2);
        ASSERT_TRUE(paid);
        // 5 fen fill up to two decimals, "0.05", and the sent tab puts the minus in front.
        EXPECT_EQ(paid->moneyCount()->text(), received ? "0.05元" : "-0.05元");
        EXPECT_EQ(paid->moneyInfo()->text(), received ? "已存入钱包" : "已接收");
    }
}

TEST_F(WalletHistoryTest, APacketFromSomeoneWithoutAHeadPictureAsksForNoPicture) {
    // The first record has an empty picture path, the second has none at all; both must count as
    // no picture.
    server().setReply(kOrder, "heartin",
                      R"({"code":200,"datas":[{"NickName":"李桂兰","FUserID":20032,"Identities":0,)"
                      R"("HeadImage":"","PayTitle":"谢谢","TotelMoney":100,"SubTime":"2016-05-04T09:00:00"},)"
                      R"({"NickName":"赵春生","FUserID":20033,"Identities":0,)"
                      R"("PayTitle":"谢谢","TotelMoney":100,"SubTime":"2016-05-04T09:00:00"}]})");
    auto screen = openHistory();
    ASSERT_EQ(screen->dateSource().size(), 2u);
    for (size_t row = 0; row < 2; ++row) {
        auto cell = cellAt<VKWalletPacketViewCell>(*screen, row);
        ASSERT_TRUE(cell);
        // An empty URL shows that the static folder's address was not asked for with nothing
        // behind it. The cell keeps its placeholder picture.
        EXPECT_EQ(cell->icon()->imageURL(), "");
        EXPECT_EQ(cell->icon()->imageName(), "loading.png");
    }
}

TEST_F(WalletHistoryTest, WithoutALoginKeyNothingIsAskedFor) {
    // SetUp has already signed in, so the key is taken away before the screen appears and would
    // load.
    manager().setUid(std::nullopt);
    auto screen = openHistory();
    EXPECT_TRUE(sent(kOrder, "heartin").empty());
    EXPECT_TRUE(screen->dateSource().empty());
}

TEST_F(WalletHistoryTest, SentRedPacketsLeaveOutUnpaidOrders) {
    auto screen = openHistory();
    ui().tap(screen->sendMoneyButton());
    settle();
    EXPECT_TRUE(screen->sendMoneyButton()->isSelected());
    EXPECT_FALSE(screen->reciveMoneyButton()->isSelected());
    EXPECT_EQ(screen->reciveLine()->frame().midX(), screen->sendMoneyButton()->frame().midX());
    EXPECT_EQ(lastParam(kOrder, "heartout", "pidx"), "1");
    // The sample's middle order was never paid (PayStatus 0).
    ASSERT_EQ(screen->dateSource().size(), 2u);
    auto wx = cellAt<VKWalletPacketViewCell>(*screen, 0);
    ASSERT_TRUE(wx);
    // Only the packet paid through WeChat carries the addition in brackets; the other row, paid
    // from the wallet, reads 发出红包 alone.
    EXPECT_EQ(wx->packetInfo()->text(), "发出红包(微信付)");
    EXPECT_EQ(wx->moneyCount()->text(), "-5.80元");
    EXPECT_EQ(colorOf(wx->moneyCount()->textColor()), "#FF0000");
    EXPECT_EQ(wx->moneyInfo()->text(), "已接收");
    EXPECT_EQ(wx->packetFrom()->text(), "感谢王建国");
    auto wallet = cellAt<VKWalletPacketViewCell>(*screen, 1);
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->packetInfo()->text(), "发出红包");
    EXPECT_EQ(wallet->moneyCount()->text(), "-10.00元");
}

TEST_F(WalletHistoryTest, RechargeAndWithdrawalRowsShowTheirResultAndTime) {
    server().setReply(kOrder, "orderlist",
                      R"({"code":200,"datas":[)"
                      R"({"TotelMoney":1000,"IsSuccess":1,"SubTime":"2016-05-03T12:34:56.123"},)"
                      R"({"TotelMoney":250,"IsSuccess":0,"SubTime":"2016-05-03"}]})");
    auto screen = openHistory();
    ui().tap(screen->reChargeButton());
    settle();
    // Recharges and withdrawals share one action and differ in this parameter: 2 for the first, 3
    // for the second.
    EXPECT_EQ(lastParam(kOrder, "orderlist", "odtype"), "2");
    EXPECT_EQ(screen->cellID(), "pay");
    auto done = cellAt<VKWalletPayViewCell>(*screen, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->payInfo()->text(), "充值成功");
    EXPECT_EQ(done->moneyCount()->text(), "+10.00元");
    // The fraction ".123" is cut off and the T becomes a space. The second record has a date
    // alone, which is shown unchanged.
    EXPECT_EQ(done->time()->text(), "2016-05-03 12:34:56");
    auto failed = cellAt<VKWalletPayViewCell>(*screen, 1);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->payInfo()->text(), "充值失败");
    EXPECT_EQ(failed->time()->text(), "2016-05-03");

    // Removes the two recharges set above, so the withdrawals come from the sample data.
    server().clearReplies();
    ui().tap(screen->cashButton());
    settle();
    EXPECT_EQ(lastParam(kOrder, "orderlist", "odtype"), "3");
    // The sample's withdrawals: one went through, one did not.
    auto ok = cellAt<VKWalletPayViewCell>(*screen, 0);
    auto refused = cellAt<VKWalletPayViewCell>(*screen, 1);
    ASSERT_TRUE(ok && refused);
    EXPECT_EQ(ok->payInfo()->text(), "提现成功");
    EXPECT_EQ(ok->moneyCount()->text(), "-30.00元");
    EXPECT_EQ(refused->payInfo()->text(), "提现失败");
}

TEST_F(WalletHistoryTest, OddValuesShowNoPlaceholdersOneSignAndNoUnreadableTimes) {
    // A null time, a time that is no time, negative amounts, a name that is an object.
    server().setReply(
        kOrder, "orderlist",
        R"({"code":200,"datas":[)"
        R"({"TotelMoney":-100,"IsSuccess":1,"SubTime":null},)"
        R"({"TotelMoney":250,"IsSuccess":1,"SubTime":"昨天下午"},)"
        R"({"TotelMoney":18446744073709551615,"IsSuccess":1,"SubTime":"2016-05-03T08:00:00"}]})");
    // A name that is an object counts as no name and leaves the prefix 来自 alone. The 16-character
    // text that is no date must not be cut up into a month and a day.
    server().setReply(kOrder, "heartin",
                      R"({"code":200,"datas":[{"NickName":{"x":[1,2]},"FUserID":1,"TotelMoney":-50,)"
                      R"("SubTime":"abcdefghijklmnop"}]})");
    // A negative amount on the sent tab, where the sign is turned: -120 becomes "+1.20元", not a
    // minus in front of another minus.
    server().setReply(kOrder, "heartout",
                      R"({"code":200,"datas":[{"NickName":"王建国","FUserID":1,"TotelMoney":-120,"PType":1,)"
                      R"("SubTime":null}]})");
    auto screen = openHistory();
    auto received = cellAt<VKWalletPacketViewCell>(*screen, 0);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->moneyCount()->text(), "-0.50元");
    EXPECT_EQ(received->packetFrom()->text(), "来自");
    EXPECT_EQ(received->time()->text(), "");

    ui().tap(screen->sendMoneyButton());
    settle();
    // This local hides the fixture's sent() for the rest of the test, so requests could not be
    // looked up by that name below.
    auto sent = cellAt<VKWalletPacketViewCell>(*screen, 0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->moneyCount()->text(), "+1.20元");
    EXPECT_EQ(sent->time()->text(), "");

    ui().tap(screen->reChargeButton());
    settle();
    ASSERT_EQ(screen->dateSource().size(), 3u);
    auto negative = cellAt<VKWalletPayViewCell>(*screen, 0);
    auto unreadable = cellAt<VKWalletPayViewCell>(*screen, 1);
    auto huge = cellAt<VKWalletPayViewCell>(*screen, 2);
    ASSERT_TRUE(negative && unreadable && huge);
    // The recharge tab puts a plus before positive amounts; for -100 the minus stands alone, not
    // "+-1.00".
    EXPECT_EQ(negative->moneyCount()->text(), "-1.00元");
    EXPECT_EQ(negative->time()->text(), "");
    EXPECT_EQ(unreadable->moneyCount()->text(), "+2.50元");
    EXPECT_EQ(unreadable->time()->text(), "");
    // An amount no fen count can hold is no amount: no sum, never one the server did not send.
    EXPECT_EQ(huge->moneyCount()->text(), "");
    // An amount that cannot be used leaves the rest of the row as it is: the time still shows.
    EXPECT_EQ(huge->time()->text(), "2016-05-03 08:00:00");
}

TEST_F(WalletHistoryTest, PayTimesAreCutToTheSecondAndShortOnesShowAsTheyAre) {
    // The limit is 19 characters, the length of "2016-05-03 12:34:56". "2016-05-03T12:34:5" has
    // 18, so it even keeps its T. An empty text stays empty.
    const struct {
        const char* in;
        const char* shown;
    } cases[] = {
        {"2016-05-03T12:34:56.123", "2016-05-03 12:34:56"},
        {"2016-05-03T12:34:56", "2016-05-03 12:34:56"},
        {"2016-05-03 12:34:56", "2016-05-03 12:34:56"},
        // Shorter than 19 characters: as it is.
        {"2016-05-03T12:34", "2016-05-03T12:34"},
        {"2016-05-03T12:34:5", "2016-05-03T12:34:5"},
        {"2016-05-03", "2016-05-03"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VKWalletPayViewCell::payTimeText(c.in), c.shown) << c.in;
}

TEST_F(WalletHistoryTest, PullingUpAsksForTheNextPageOnlyAfterTheLastArrived) {
    auto screen = openHistory();
    ASSERT_EQ(screen->dateSource().size(), 4u);
    EXPECT_EQ(screen->pagesShown(), 1);
    // An empty page shows nothing and moves nothing: the next pull asks for the same page again.
    server().setReplyWhen(kOrder, "heartin", "pidx", "2", {200, kEmptyPage});
    // The reply was set for pidx 2 only, so page 1 is still answered from the sample data.
    pullUp(*screen);
    settle();
    EXPECT_EQ(lastParam(kOrder, "heartin", "pidx"), "2");
    EXPECT_EQ(screen->pagesShown(), 1);
    EXPECT_EQ(screen->dateSource().size(), 4u);

    // So does a refused page.
    server().setReplyWhen(kOrder, "heartin", "pidx", "2", {200, R"({"code":"500"})"});
    pullUp(*screen);
    settle();
    EXPECT_EQ(lastParam(kOrder, "heartin", "pidx"), "2");
    EXPECT_EQ(screen->pagesShown(), 1);
    EXPECT_EQ(screen->dateSource().size(), 4u);

    // Takes the refusal away before a real second page is set; the cleared request log then makes
    // the count below that of this one pull.
    server().clearReplies();
    server().setReplyWhen(kOrder, "heartin", "pidx", "2",
                          {200, R"({"code":200,"datas":[{"NickName":"周红","TotelMoney":100,)"
                                R"("SubTime":"2016-04-01T08:00:00"}]})"});
    server().clearRequests();
    pullUp(*screen);
    settle();
    auto asked = sent(kOrder, "heartin");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("pidx"), "2");
    EXPECT_EQ(screen->pagesShown(), 2);
    // The four rows of page 1 plus the one new row, which is added at the end and so has index 4.
    ASSERT_EQ(screen->dateSource().size(), 5u);
    EXPECT_EQ(screen->dateSource()[4]->userName(), "周红");
    EXPECT_FALSE(refreshFooter(*screen->tableView())->isRefreshing());

    // Pulling down starts again at page 1 and replaces the rows.
    refreshHeader(*screen->tableView())->beginRefreshing();
    settle();
    EXPECT_EQ(lastParam(kOrder, "heartin", "pidx"), "1");
    EXPECT_EQ(screen->pagesShown(), 1);
    // Back to the four rows of page 1: the row of page 2 is gone, and page 1 is not added a second
    // time.
    EXPECT_EQ(screen->dateSource().size(), 4u);
}

namespace {

// A page of received red packets named "<page>-<row>".
std::string packetPage(int page, int rows) {
    std::string json = R"({"code":200,"datas":[)";
    for (int r = 1; r <= rows; ++r) {
        // The comma goes before every row but the first, so the list stays valid JSON for any
        // number of rows, none included.
        if (r > 1) json += ',';
        // Row 1 of page 2 is named "2-1". No two rows of different pages share a name, so a name
        // seen twice means a row was listed twice.
        json += R"({"NickName":")" + std::to_string(page) + '-' + std::to_string(r) +
                R"(","TotelMoney":100,"SubTime":"2016-05-01T08:00:00"})";
    }
    return json + "]}";
}

}  // namespace

TEST_F(WalletHistoryTest, ARefreshAndANextPageEndingInAnyOrderLeaveTheNextPullAfterTheRowsShown) {
    // A refresh (page 1) out, with or without a next page out before it; they end in either order,
    // the refresh landing or failing. Whatever the order, no row is listed twice and the next pull
    // asks the page after the rows shown.
    const struct {
        const char* what;
        int pagesBefore;    // pages shown when the refresh is pulled
        bool nextPageOut;   // a pull past the end is out before the refresh
        bool refreshFails;  // the refresh's reply is a server error
        bool refreshFirst;  // the refresh ends before the next page
        int rowsAfter;      // rows shown once both have ended
        // The page the closing pull must ask for. With two rows to a page it is rowsAfter / 2 + 1:
        // four rows give "3", two rows give "2".
        const char* nextAsked;
    } cases[] = {
        {"pages 1-2 shown, the refresh fails", 2, false, true, true, 4, "3"},
        {"pages 1-2 shown, the refresh lands", 2, false, false, true, 2, "2"},
        {"page 2 out, the refresh fails first", 1, true, true, true, 4, "3"},
        {"page 2 out, the refresh fails last", 1, true, true, false, 2, "2"},
        {"page 2 out, the refresh lands first", 1, true, false, true, 2, "2"},
        {"page 2 out, the refresh lands last", 1, true, false, false, 2, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearReplies();
        server().setReplyWhen(kOrder, "heartin", "pidx", "1", {200, packetPage(1, 2)});
        server().setReplyWhen(kOrder, "heartin", "pidx", "2", {200, packetPage(2, 2)});
        server().setReplyWhen(kOrder, "heartin", "pidx", "3", {200, packetPage(3, 2)});
        auto screen = openHistory();
        ASSERT_EQ(screen->dateSource().size(), 2u);
        // The second page is loaded by a real pull, so the screen's own page count moves along
        // with the rows.
        if (c.pagesBefore == 2) {
            pullUp(*screen);
            settle();
            ASSERT_EQ(screen->dateSource().size(), 4u);
        }
        // Replaced only now, after page 1 has loaded well once, so it is the refresh that meets
        // the error. Clearing drops every page's reply, so pages 2 and 3 are set again for the
        // pulls still to come.
        if (c.refreshFails) {
            server().clearReplies();
            server().setReplyWhen(kOrder, "heartin", "pidx", "1", {500, kEmptyPage});
            server().setReplyWhen(kOrder, "heartin", "pidx", "2", {200, packetPage(2, 2)});
            server().setReplyWhen(kOrder, "heartin", "pidx", "3", {200, packetPage(3, 2)});
        }

        server().holdReplies(true);
        // The index the next held request will get; later requests follow in the order they
        // arrive.
        const size_t first = server().heldCount();
        size_t out = 0;
        if (c.nextPageOut) {
            pullUp(*screen);
            // The pre-increment counts this request before the wait, so the wait is for first + 1
            // held replies. Page 2 has to be at the server before the refresh starts, or the
            // indexes below would be swapped.
            ASSERT_TRUE(server().waitForHeld(first + ++out));
        }
        screen->reFreshTableView();
        ASSERT_TRUE(server().waitForHeld(first + ++out));
        // The refresh is the last request out: index first when it is alone (out is 1), first + 1
        // when page 2 went before it (out is 2).
        const size_t refresh = first + out - 1;
        if (c.nextPageOut) {
            const size_t nextPage = first;
            // When page 2 ends first, it arrives while the refresh is still out and its rows are
            // not kept, which is why that case expects two rows even though the refresh then
            // fails. When the refresh fails first, page 2 is added after it and four rows stand.
            for (size_t held : c.refreshFirst ? std::vector<size_t>{refresh, nextPage}
                                              : std::vector<size_t>{nextPage, refresh}) {
                // A drop in the number of requests in flight shows that the first answer has been
                // taken in before the second is released. Releasing both at once would leave their
                // order to chance.
                const size_t before = manager().requestsInFlight();
                server().release(held);
                waitUntil([&] { return manager().requestsInFlight() < before; });
                ui().runUntilIdle();
            }
        }
        // With no next page out, this is what lets the refresh's answer go; otherwise both answers
        // are already through and only the holding ends.
        server().holdReplies(false);
        settle();
        // Gives timed work, such as the scroll to the top that follows a first page, time to run
        // before the next pull.
        ui().advance(2);

        std::set<std::string> names;
        for (const auto& row : screen->dateSource()) {
            // insert() reports false for a name already in the set. A missing name is taken as "",
            // so two rows without names would fail here too.
            EXPECT_TRUE(names.insert(row->userName().value_or("")).second)
                << row->userName().value_or("") << " listed twice";
        }
        EXPECT_EQ(screen->dateSource().size(), static_cast<size_t>(c.rowsAfter));

        // Forgets the requests of the setup, so that exactly one may follow and its page number is
        // beyond doubt.
        server().clearRequests();
        pullUp(*screen);
        settle();
        auto asked = sent(kOrder, "heartin");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].param("pidx"), c.nextAsked);
        names.clear();
        for (const auto& row : screen->dateSource()) {
            EXPECT_TRUE(names.insert(row->userName().value_or("")).second)
                << row->userName().value_or("") << " listed twice";
        }
        // The page just asked for brings two more rows. Comparing the count as well catches a page
        // that was asked for and then dropped, which the check for doubles would miss.
        EXPECT_EQ(screen->dateSource().size(), static_cast<size_t>(c.rowsAfter + 2));
        ui().advance(2);
    }
}

TEST_F(WalletHistoryTest, APullUpWhileTheListLoadsAsksForNothing) {
    auto screen = openHistory();
    server().clearRequests();
    server().holdReplies(true);
    pullUp(*screen);
    ASSERT_TRUE(server().waitForHeld(1));
    // Tries both ways into a second load while page 2 is out: once through the footer and once by
    // calling the load directly.
    pullUp(*screen);
    screen->loadMoreData();
    server().holdReplies(false);
    settle();
    auto asked = sent(kOrder, "heartin");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("pidx"), "2");
    // The pulls that were turned down must not leave the footer spinning after the one answer has
    // arrived.
    EXPECT_FALSE(refreshFooter(*screen->tableView())->isRefreshing());
}

TEST_F(WalletHistoryTest, APageDroppedWithItsSignInEndsTheLoading) {
    // The key check signs the user out while page 2 is out: its answer is the ended sign-in's and is
    // dropped unheard, and the history no longer counts as loading: signed in again, the next
    // pull-up asks for page 2 again.
    auto screen = openHistory();
    // The request for page 1 is forgotten here, so the two counted at the end are the dropped page
    // 2 and its repeat.
    server().clearRequests();
    server().holdReplies(true);
    const size_t before = server().heldCount();
    pullUp(*screen);
    ASSERT_TRUE(server().waitForHeld(before + 1));
    EXPECT_TRUE(screen->isLoading());
    // The sign-in ends while the answer is still held, so the answer comes back to a user who is
    // no longer signed in.
    manager().setUid(std::nullopt);
    server().holdReplies(false);
    settle();
    // If the dropped answer left the loading state on, later pulls would be turned down as ones
    // made during a load, and the list could not grow again.
    EXPECT_FALSE(screen->isLoading());
    manager().setUid(std::string(kKey));
    pullUp(*screen);
    settle();
    auto asked = sent(kOrder, "heartin");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].param("pidx"), "2");
    EXPECT_EQ(asked[1].param("key"), kKey);
}

TEST_F(WalletHistoryTest, ALateReplyOfATabLeftBehindIsDropped) {
    auto screen = openHistory();
    ASSERT_EQ(screen->dateSource().size(), 4u);
    server().holdReplies(true);
    // Index of the sent packets' request. The recharges, asked for second, get before + 1.
    const size_t before = server().heldCount();
    ui().tap(screen->sendMoneyButton());
    ASSERT_TRUE(server().waitForHeld(before + 1));
    // The chosen tab's cell kind changes at once, and the received red packets leave the list.
    EXPECT_EQ(screen->cellID(), "packet");
    // Empty while the answer is still held: the rows go when the tab is chosen, not when its page
    // arrives. The table has to agree with the list.
    EXPECT_TRUE(screen->dateSource().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u);
    ui().tap(screen->reChargeButton());
    ASSERT_TRUE(server().waitForHeld(before + 2));
    EXPECT_EQ(screen->cellID(), "pay");

    // The recharges arrive first, the sent red packets after them.
    server().release(before + 1);
    // Waits until the recharges are on the list, so that the older reply released next is truly
    // the late one.
    waitUntil([&] { return screen->dateSource().size() == 3u; });
    server().release(before);
    server().holdReplies(false);
    settle();
    ASSERT_EQ(screen->dateSource().size(), 3u);
    for (const auto& row : screen->dateSource()) EXPECT_EQ(row->modelType(), "in");
    // The cast inside cellAt() fails for a red packet cell, so this checks the cells on screen and
    // not just the records behind them.
    for (size_t r = 0; r < 3; ++r) EXPECT_TRUE(cellAt<VKWalletPayViewCell>(*screen, r)) << r;
}

TEST_F(WalletHistoryTest, SwitchingTabsAsksForEachFirstPageAgain) {
    auto screen = openHistory();
    ui().tap(screen->reChargeButton());
    settle();
    ui().tap(screen->reciveMoneyButton());
    settle();
    ui().tap(screen->reChargeButton());
    settle();
    // One request from opening the screen and one from coming back to the tab: rows loaded earlier
    // are not reused.
    EXPECT_EQ(sent(kOrder, "heartin").size(), 2u);
    auto recharges = sent(kOrder, "orderlist");
    ASSERT_EQ(recharges.size(), 2u);
    for (const auto& r : recharges) EXPECT_EQ(r.param("pidx"), "1");

    // An empty first page empties the list.
    server().setReply(kOrder, "orderlist", kEmptyPage);
    // The recharge tab is already chosen; tapping it again still loads its first page.
    ui().tap(screen->reChargeButton());
    settle();
    EXPECT_TRUE(screen->dateSource().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u);
}

TEST_F(WalletHistoryTest, ATabWhoseFirstPageDoesNotComeShowsNoOtherTabsRows) {
    auto screen = openHistory();
    ASSERT_EQ(screen->dateSource().size(), 4u);
    // Refused, then failed on the network: the withdrawals tab stays empty, never the red packets.
    server().setReply(kOrder, "orderlist", R"({"code":"500","message":"失败"})");
    ui().tap(screen->cashButton());
    settle();
    EXPECT_TRUE(screen->cashButton()->isSelected());
    EXPECT_TRUE(screen->dateSource().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u);

    // Back to the sample data, so that there are recharges on screen which could wrongly stay
    // under the next tab.
    server().clearReplies();
    ui().tap(screen->reChargeButton());
    settle();
    ASSERT_EQ(screen->dateSource().size(), 3u);
    // Takes only the HTTP client offline. The fixture's setOffline() would force the reachability
    // status as well.
    HttpClient::shared().setOffline(true);
    ui().tap(screen->cashButton());
    settle();
    HttpClient::shared().setOffline(false);
    EXPECT_TRUE(screen->dateSource().empty()) << "no recharges under the withdrawals tab";

    // A failed refresh of the same tab keeps that tab's own rows.
    ui().tap(screen->reChargeButton());
    settle();
    ASSERT_EQ(screen->dateSource().size(), 3u);
    server().setReply(kOrder, "orderlist", R"({"code":"500"})");
    // A refresh of the same tab, unlike a tap on a tab, does not empty the list first, so a
    // failure has rows to leave standing.
    screen->reFreshTableView();
    settle();
    EXPECT_EQ(screen->dateSource().size(), 3u);
    for (const auto& row : screen->dateSource()) EXPECT_EQ(row->modelType(), "in");
}

TEST_F(WalletHistoryTest, APageThatDoesNotComeIsSaidAndAnEmptyListOffersToTryAgain) {
    // A first page that fails never looks like an empty history: the failure's text as a toast and,
    // over the empty list, with "点击重试", whose tap asks for the page again.
    const struct {
        const char* what;
        sampleserver::Reply reply;
        // Cuts the network for the tap on the tab; the reply of that case is then never used.
        bool offline;
        // The text expected both in the toast and over the empty list. A 200 without a usable list
        // reads like a lost connection, and a refusal without a message gets a general text.
        const char* said;
    } cases[] = {
        {"HTTP 500", {500, kEmptyPage}, false, "网络失去连接"},
        {"offline", {200, kEmptyPage}, true, "网络异常！"},
        {"refused with a message", {200, R"({"code":"-1","message":"账户异常"})"}, false, "账户异常"},
        {"refused without one", {200, R"({"code":"500"})"}, false, "加载失败"},
        {"a 200 without its list", {200, R"({"code":200,"datas":null})"}, false, "网络失去连接"},
        {"a 200 whose list is a text", {200, R"({"code":"200","datas":"无数据"})"}, false, "网络失去连接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for the withdrawals' action only, so the screen still opens with the four red
        // packets and the failure begins with the tap.
        server().setReply(kOrder, "orderlist", c.reply);
        auto screen = openHistory();
        ASSERT_EQ(screen->dateSource().size(), 4u);
        // Applied after the first page has loaded and undone before the retry, so only the
        // withdrawals' request fails.
        setOffline(c.offline);
        ui().tap(screen->cashButton());
        settle();
        setOffline(false);
        EXPECT_TRUE(screen->dateSource().empty());
        EXPECT_EQ(toastIcon(c.said), "error.png");
        EXPECT_TRUE(shows(c.said));
        ASSERT_TRUE(shows("点击重试"));

        // The retry has to find a good page, or it would just fail again in the same way.
        server().setReply(kOrder, "orderlist",
                          R"({"code":200,"datas":[{"TotelMoney":500,"IsSuccess":1,)"
                          R"("SubTime":"2016-05-01T08:00:00"}]})");
        server().clearRequests();
        ui().tap(Query::text("点击重试"));
        settle();
        auto asked = sent(kOrder, "orderlist");
        ASSERT_EQ(asked.size(), 1u);
        // The retry asks for the withdrawals again, page 1, and does not fall back to the tab the
        // screen opened with.
        EXPECT_EQ(asked[0].param("odtype"), "3");
        EXPECT_EQ(asked[0].param("pidx"), "1");
        ASSERT_EQ(screen->dateSource().size(), 1u);
        EXPECT_FALSE(shows("点击重试"));
        EXPECT_TRUE(shows("提现成功"));
        ui().advance(2);
        // Without this, the good page set for the retry would stay behind for the withdrawals.
        server().clearReplies();
    }
}

TEST_F(WalletHistoryTest, APageThatFailsOverRowsKeepsThemAndOnlySaysSo) {
    auto screen = openHistory();
    ASSERT_EQ(screen->dateSource().size(), 4u);
    // Both passes use one screen: first a failed next page, then a failed refresh over the same
    // four rows.
    for (const bool nextPage : {true, false}) {
        SCOPED_TRACE(nextPage);
        server().setReply(kOrder, "heartin", {500, kEmptyPage});
        if (nextPage)
            pullUp(*screen);
        else
            screen->reFreshTableView();
        settle();
        EXPECT_EQ(screen->dateSource().size(), 4u);
        EXPECT_EQ(toastIcon("网络失去连接"), "error.png");
        EXPECT_FALSE(shows("点击重试"));
        // Neither failure moves the page count, so the next pull would ask for page 2 in both
        // cases.
        EXPECT_EQ(screen->pagesShown(), 1);
        // Time for the toast to go; one left up from the first pass would satisfy the check of the
        // second.
        ui().advance(2);
    }
}

TEST_F(WalletHistoryTest, AFirstPageScrollsTheListBackToItsTopAfterAMoment) {
    // A page long enough to be scrolled down.
    std::string page = R"({"code":200,"datas":[)";
    // Twenty rows, a full page as the screen asks for it, make the list taller than the window.
    for (int i = 0; i < 20; ++i)
        page += std::string(i ? "," : "") + R"({"NickName":"张德明","FUserID":20031,"Identities":0,)" +
                R"("PayTitle":"谢谢","TotelMoney":280,"SubTime":"2016-05-03T12:34:56"})";
    page += "]}";
    server().setReply(kOrder, "heartin", page);
    auto screen = openHistory();
    auto table = screen->tableView();
    // Guards the test itself: the list must be able to scroll past 40 points, or the offset set
    // next would not be a real scroll position.
    ASSERT_GT(table->maximumContentOffset().y, 40);
    table->setContentOffset(Point(0, 40));
    // This tab is already chosen, so the tap only loads its first page again.
    ui().tap(screen->reciveMoneyButton());
    settle();
    // The new page is in, yet the list has not moved: the scroll comes from a timer and not from
    // the answer itself.
    EXPECT_EQ(table->contentOffset().y, 40);
    // The delay fits within 0.31 seconds, so this step just carries the clock past it. Changing
    // the delay in the screen means changing this number.
    ui().advance(0.31);
    EXPECT_EQ(table->contentOffset().y, 0);
    // No room reserved by the refresh header or footer may remain, or the first row would not sit
    // at the top edge.
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentInset().bottom, 0);
}

TEST_F(WalletHistoryTest, MingXiOnTheWalletOpensTheHistory) {
    open<VKWalletsViewController>("wallets");
    ui().tap(Query::text("明细"));
    settle();
    // The cast is null if the tap opened another screen or none, so it is asserted before use.
    auto history = std::dynamic_pointer_cast<VKWalletDetilsViewController>(top());
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->hidesBottomBarWhenPushed());
    // The four received packets of the sample data show that the history loads itself when it is
    // reached through the wallet, as it does when opened directly.
    EXPECT_EQ(history->dateSource().size(), 4u);
}
