// Replies the server did not take: each send keeps its own text for its writer and item.

#include "common/unsent_replies.h"

#include <gtest/gtest.h>

namespace {

using To = UnsentReplies::To;

std::string textOf(const std::optional<UnsentReplies::Reply>& reply) {
    return reply ? reply->text : "(none)";
}

TEST(UnsentRepliesTest, EachSendTakesBackItsOwnTextAndLeavesTheOthersKept) {
    UnsentReplies kept;
    const auto first = kept.newSend(), second = kept.newSend();
    ASSERT_NE(first, second);
    kept.keep(To::remark, "30112", std::string("601"), first, {"第一条", {}, {}});
    kept.keep(To::remark, "30112", std::string("601"), second, {"第二条", {}, {}});
    // The second send's bar takes its own text, not the one kept first.
    EXPECT_EQ(textOf(kept.takeSent(second, "30112")), "第二条");
    EXPECT_EQ(textOf(kept.takeSent(second, "30112")), "(none)") << "taken once";
    // The first waits for the writer's next bar of the item.
    EXPECT_EQ(textOf(kept.take(To::remark, "30112", std::string("601"))), "第一条");
    EXPECT_EQ(textOf(kept.take(To::remark, "30112", std::string("601"))), "(none)");
}

TEST(UnsentRepliesTest, OnlyItsWriterTakesAKeptText) {
    // One reply kept by writer "30112" for question "1101"; who asks for it, and what they get.
    const struct {
        const char* name;
        std::string writer;
        To to;
        const char* item;
        bool bySend;
        const char* got;
    } cases[] = {
        {"its writer, by item", "30112", To::question, "1101", false, "用几倍液？"},
        {"its writer, by its send", "30112", To::question, "1101", true, "用几倍液？"},
        {"nobody (signed out), by item", "", To::question, "1101", false, "(none)"},
        {"nobody, by its send", "", To::question, "1101", true, "(none)"},
        {"another account, by item", "20002", To::question, "1101", false, "(none)"},
        {"another account, by its send", "20002", To::question, "1101", true, "(none)"},
        {"its writer, another question", "30112", To::question, "1102", false, "(none)"},
        {"its writer, an article of the same id", "30112", To::article, "1101", false, "(none)"},
    };
    for (const auto& c : cases) {
        UnsentReplies kept;
        const auto send = kept.newSend();
        kept.keep(To::question, "30112", std::string("1101"), send, {"用几倍液？", "40001", "王工"});
        const auto got =
            c.bySend ? kept.takeSent(send, c.writer) : kept.take(c.to, c.writer, std::string(c.item));
        EXPECT_EQ(textOf(got), c.got) << c.name;
        if (got) {
            EXPECT_EQ(got->toUserID, "40001") << c.name;
            EXPECT_EQ(got->toUserName, "王工") << c.name;
            continue;
        }
        // What another asked for stays with its writer.
        EXPECT_EQ(textOf(kept.takeSent(send, "30112")), "用几倍液？") << c.name;
    }
}

TEST(UnsentRepliesTest, NothingIsKeptForNoWriter) {
    // A send whose sign-in named no account: a signed-out bar (writer "") must never show it.
    UnsentReplies kept;
    const auto send = kept.newSend();
    kept.keep(To::question, "", std::string("1101"), send, {"无主的回复", {}, {}});
    EXPECT_FALSE(kept.take(To::question, "", std::string("1101")));
    EXPECT_FALSE(kept.takeSent(send, ""));
}

}  // namespace
