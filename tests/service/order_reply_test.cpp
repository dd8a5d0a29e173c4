// The one check of an order's replies: a record is taken only for the order the user chose.

#include "service/order_reply.h"

#include <gtest/gtest.h>

namespace {

// A red packet of 9.80 to expert 30012, with a message, asked by account 10001.
const OrderChosen kRedPacket{980, "10001", "30012", "黄瓜霜霉病好了，谢谢专家", ""};
// A recharge of 50.00 by account 10001, whose number is known (pay parameters).
const OrderChosen kRecharge{5000, "10001", "", "", "CZ201605120001"};

struct RecordCase {
    const char* what;
    const char* record;
    bool taken;
};

void expectVerdicts(const RecordCase* begin, const RecordCase* end, const OrderChosen& chosen,
                    bool (*check)(const platform::Json*, const OrderChosen&)) {
    for (const RecordCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        const auto record = platform::parseJson(c->record);
        ASSERT_TRUE(record) << c->record;
        EXPECT_EQ(check(&*record, chosen), c->taken) << c->record;
    }
}

}  // namespace

TEST(OrderReplyTest, ARedPacketOrderIsTakenOnlyForTheAmountReceiverTitleAndAccountChosen) {
    const RecordCase cases[] = {
        {"the order chosen", R"({"PaySN":"HB1","Money":980})", true},
        {"the amount as a text", R"({"PaySN":"HB1","Money":"980"})", true},
        {"every field named and chosen",
         R"({"PaySN":"HB1","Money":980,"FUserID":30012,"UserID":"10001","PayTitle":"黄瓜霜霉病好了，谢谢专家"})",
         true},
        {"a title that holds the message", R"({"PaySN":"HB1","Money":980,"PayTitle":"红包：黄瓜霜霉病好了，谢谢专家"})",
         true},
        {"fields naming nobody", R"({"PaySN":"HB1","Money":980,"FUserID":"","UserID":0,"PayTitle":null})", true},
        {"another amount (980.00 yuan)", R"({"PaySN":"HB1","Money":98000})", false},
        {"the amount in yuan", R"({"PaySN":"HB1","Money":"9.8"})", false},
        {"no amount", R"({"PaySN":"HB1"})", false},
        {"an amount that cannot be read", R"({"PaySN":"HB1","Money":"abc"})", false},
        {"a null amount", R"({"PaySN":"HB1","Money":null})", false},
        {"another receiver", R"({"PaySN":"HB1","Money":980,"FUserID":"30020"})", false},
        {"another account's order", R"({"PaySN":"HB1","Money":980,"UserID":20002})", false},
        {"another red packet's title", R"({"PaySN":"HB1","Money":980,"PayTitle":"感谢张雅琴解答玉米蚜虫"})", false},
    };
    expectVerdicts(std::begin(cases), std::end(cases), kRedPacket, isOrderChosen);

    // Without a message the server words the title itself: any title goes.
    OrderChosen noMessage = kRedPacket;
    noMessage.title = "  ";
    const auto titled = platform::parseJson(R"({"PaySN":"HB1","Money":980,"PayTitle":"感谢解答黄瓜霜霉病"})");
    EXPECT_TRUE(isOrderChosen(&*titled, noMessage));
    // A record that is no object names no amount.
    const auto text = platform::parseJson(R"("HB1")");
    EXPECT_FALSE(isOrderChosen(&*text, kRedPacket));
    EXPECT_FALSE(isOrderChosen(nullptr, kRedPacket));
}

TEST(OrderReplyTest, PayParametersMustNotNameAnotherOrder) {
    const RecordCase cases[] = {
        {"naming nothing", R"({"Prepayid":"wx1","Timestamp":"1463019753"})", true},
        {"the order paid", R"({"PaySN":"CZ201605120001","Money":5000,"UserID":10001})", true},
        {"a null amount names none", R"({"PaySN":"CZ201605120001","Money":null})", true},
        {"another order", R"({"PaySN":"CZ201605120009","Prepayid":"wx1"})", false},
        {"another amount", R"({"Money":"500000","Prepayid":"wx1"})", false},
        {"an amount that cannot be read", R"({"Money":"五十元","Prepayid":"wx1"})", false},
        {"another account", R"({"UserID":"20002","Prepayid":"wx1"})", false},
    };
    expectVerdicts(std::begin(cases), std::end(cases), kRecharge, arePayParametersOf);
}

TEST(OrderReplyTest, OnlyTwoAccountIdsThatDifferNameAnotherAccount) {
    const struct {
        const char* named;
        const char* account;
        bool another;
    } cases[] = {
        {R"("20002")", "10001", true},      {"20002", "10001", true},   {R"("10001")", "10001", false},
        {"10001", "10001", false},          {R"("")", "10001", false},  {"0", "10001", false},
        {"null", "10001", false},           {R"("20002")", "", false},  {R"({"id":20002})", "10001", false},
        {R"("(null)")", "10001", false},
    };
    for (const auto& c : cases) {
        const auto named = platform::parseJson(c.named);
        ASSERT_TRUE(named) << c.named;
        EXPECT_EQ(namesAnotherAccount(&*named, c.account), c.another) << c.named << " / " << c.account;
    }
    EXPECT_FALSE(namesAnotherAccount(nullptr, "10001"));
}
