// Replies the server did not take: each send keeps its own text for its writer and item.

#include "common/unsent_replies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/text.h"
#include "platform/foundation/writes_awaiting_room.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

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

TEST(UnsentRepliesTest, AKeptReplyOutlivesAKillForItsWriterAloneAndIsTakenOnce) {
    // Each instance on the same file is one launch of the app: the process before it was killed.
    testsupport::TempDir home;
    const auto file = home / "UnsentReplies.json";
    const UnsentReplies::FileOf fileOf = [file] { return file; };
    {
        UnsentReplies killed(fileOf);
        killed.keep(To::question, "30112", std::string("1101"), killed.newSend(),
                    {"用几倍液？", "40001", "王工"});
        killed.keep(To::remark, "30112", std::string("601"), killed.newSend(), {"按方法打了药", {}, {}});
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the writer's words are the app's alone to read";
    {
        UnsentReplies next(fileOf);
        EXPECT_FALSE(next.take(To::question, "20002", std::string("1101"))) << "another account";
        EXPECT_FALSE(next.take(To::question, "", std::string("1101"))) << "nobody";
        const auto reply = next.take(To::question, "30112", std::string("1101"));
        EXPECT_EQ(textOf(reply), "用几倍液？");
        if (reply) {
            EXPECT_EQ(reply->toUserName, "王工");
        }
    }
    UnsentReplies after(fileOf);
    EXPECT_FALSE(after.take(To::question, "30112", std::string("1101"))) << "taken once, across a kill too";
    EXPECT_EQ(textOf(after.take(To::remark, "30112", std::string("601"))), "按方法打了药");
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing kept, no file";
}

TEST(UnsentRepliesTest, WhatTheUserTypedIsKeptWhateverItsBytes) {
    // A lone surrogate (text another app cut mid-emoji, as the phone's text holds it), a byte that
    // is no UTF-8, control characters and the object character: keeping it throws nothing, the bar
    // that sent it takes its text back as typed, and what the kill leaves is the words with only the
    // bytes that are no text replaced.
    testsupport::TempDir home;
    const auto file = home / "UnsentReplies.json";
    const UnsentReplies::FileOf fileOf = [file] { return file; };
    const std::string typed = "用药\xED\xA0\xBD后\xFF\x01\t\xEF\xBF\xBC还黄";
    {
        UnsentReplies killed(fileOf);
        const auto send = killed.newSend();
        EXPECT_NO_THROW(killed.keep(To::question, "30112", std::string("1101"), send, {typed, {}, {}}));
        EXPECT_NO_THROW(
            killed.keep(To::reprint, "30112", std::string("1208"), killed.newSend(), {typed, {}, {}}));
        EXPECT_EQ(textOf(killed.takeSent(send, "30112")), typed);
        EXPECT_NO_THROW(
            killed.keep(To::question, "30112", std::string("1101"), killed.newSend(), {typed, {}, {}}));
    }
    UnsentReplies next(fileOf);
    const std::string back = textOf(next.take(To::question, "30112", std::string("1101")));
    EXPECT_TRUE(back.starts_with("用药\xEF\xBF\xBD")) << back;
    EXPECT_TRUE(back.ends_with("后\xEF\xBF\xBD\x01\t\xEF\xBF\xBC还黄")) << back;
    EXPECT_TRUE(platform::isValidUtf8(back));
    EXPECT_NE(textOf(next.take(To::reprint, "30112", std::string("1208"))), "(none)");
}

class UnsentRepliesOnAFullDiskTest : public testsupport::LoopTest {
  protected:
    void TearDown() override {
        platform::setDiskFull(false);
        platform::WritesAwaitingRoom::shared().forgetForNextLaunch();
        LoopTest::TearDown();
    }
};

// Two replies kept for a writer; one is taken back into the bar and sent while the disk is full. The
// list without it is written as soon as there is room, with no later keep or take: after a kill the
// reply already sent is not in the bar again, ready to be posted twice.
TEST_F(UnsentRepliesOnAFullDiskTest, AListChangedOnAFullDiskIsWrittenOnceThereIsRoom) {
    testsupport::TempDir home;
    const auto file = home / "UnsentReplies.json";
    const UnsentReplies::FileOf fileOf = [file] { return file; };
    {
        UnsentReplies killed(fileOf);
        const auto first = killed.newSend();
        killed.keep(To::question, "30112", std::string("1101"), first, {"用几倍液？", {}, {}});
        killed.keep(To::question, "30112", std::string("1101"), killed.newSend(), {"隔几天再打？", {}, {}});
        platform::setDiskFull(true);
        EXPECT_EQ(textOf(killed.takeSent(first, "30112")), "用几倍液？");
        settle();
        platform::setDiskFull(false);
        advance(platform::WritesAwaitingRoom::kRetryInterval);
    }
    UnsentReplies next(fileOf);
    EXPECT_EQ(textOf(next.take(To::question, "30112", std::string("1101"))), "隔几天再打？");
    EXPECT_FALSE(next.take(To::question, "30112", std::string("1101"))) << "the reply sent is not kept";
}

TEST(UnsentRepliesTest, TheAppsRepliesAreReadAgainAtTheNextLaunchFromItsHome) {
    testsupport::TempDir home;
    platform::AppFolders::setHome(home.path());
    auto& shared = UnsentReplies::shared();
    shared.clear();
    shared.keep(To::article, "30112", std::string("1208"), shared.newSend(), {"谢谢王工", {}, {}});
    shared.forgetForNextLaunch();
    EXPECT_EQ(textOf(shared.take(To::article, "30112", std::string("1208"))), "谢谢王工");
    shared.clear();
    platform::AppFolders::resetHome();
}

}  // namespace
