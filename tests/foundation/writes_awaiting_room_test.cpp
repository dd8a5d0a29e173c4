#include "platform/foundation/writes_awaiting_room.h"

#include <functional>
#include <string>

#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/user_defaults.h"
#include "tests/support/own_home_fixture.h"

using namespace platform;

namespace {

class WritesAwaitingRoomTest : public testsupport::OwnHomeTest {
  protected:
    void TearDown() override {
        setDiskFull(false);
        WritesAwaitingRoom::shared().forgetForNextLaunch();
        OwnHomeTest::TearDown();
    }

  public:
    using OwnHomeTest::advance;
    using OwnHomeTest::settle;
    WritesAwaitingRoom& queue() { return WritesAwaitingRoom::shared(); }
    std::filesystem::path file(const std::string& name) const { return temp_.path() / name; }

    // A writer of one file that keeps what the disk could not take waiting for room.
    struct Writer {
        std::filesystem::path path;
        std::string data;
        int tries = 0;
        bool write() {
            ++tries;
            return writeFileAtomically(path, data, 0600);
        }
        void save(WritesAwaitingRoom& queue) {
            if (write())
                queue.drop(this);
            else
                queue.wait(this, [this] { return write(); });
        }
    };
};

// Whatever brings the first chance after room came back, the write that waited is made then, with
// no call of its owner's.
TEST_F(WritesAwaitingRoomTest, AWriteThatWaitedIsMadeAtTheFirstChanceAfterRoomCameBack) {
    struct Chance {
        const char* name;
        std::function<void(WritesAwaitingRoomTest&)> give;
    };
    const Chance chances[] = {
        {"another write went through",
         [](WritesAwaitingRoomTest& t) {
             ASSERT_TRUE(writeFileAtomically(t.file("other.json"), "{}"));
             t.settle();
         }},
        {"the app came to the front", [](WritesAwaitingRoomTest& t) { t.queue().retry(); }},
        {"the retry timer", [](WritesAwaitingRoomTest& t) { t.advance(WritesAwaitingRoom::kRetryInterval); }},
    };
    for (const auto& chance : chances) {
        SCOPED_TRACE(chance.name);
        Writer writer{file(std::string("kept-") + chance.name), "words"};
        setDiskFull(true);
        writer.save(queue());
        ASSERT_TRUE(queue().isWaiting(&writer));
        setDiskFull(false);
        settle();
        EXPECT_FALSE(readFile(writer.path)) << "nothing is tried before a chance comes";

        chance.give(*this);
        EXPECT_EQ(readFile(writer.path).value_or(""), "words");
        EXPECT_FALSE(queue().isWaiting(&writer));
        EXPECT_TRUE(queue().empty());
        settle();  // what the write made queues finds nothing waiting
    }
}

// On a disk that stays full the retry comes again and again, one timer apart: no busy loop, and
// nothing is dropped.
TEST_F(WritesAwaitingRoomTest, OnADiskThatStaysFullTheWriteKeepsWaitingOneRetryApart) {
    Writer writer{file("kept.json"), "words"};
    setDiskFull(true);
    writer.save(queue());
    settle();
    EXPECT_EQ(writer.tries, 1);
    advance(WritesAwaitingRoom::kRetryInterval);
    advance(WritesAwaitingRoom::kRetryInterval);
    EXPECT_EQ(writer.tries, 3);
    EXPECT_TRUE(queue().isWaiting(&writer));

    // An owner that goes takes its write with it.
    queue().drop(&writer);
    advance(WritesAwaitingRoom::kRetryInterval);
    EXPECT_EQ(writer.tries, 3);
}

// A write of two files on a disk with room for the first only (a draft's first picture goes, its
// second finds no room and the draft takes the first back): the first file that went through is the
// queue's own write, not room come back. It brings no retry of its own at the next turn, which would
// write the picture again and again with nothing else happening; the write waits for the next chance.
TEST_F(WritesAwaitingRoomTest, AWriteMadeOnlyInPartBringsNoRetryOfItsOwn) {
    struct TwoFiles {
        std::filesystem::path first, second;
        int tries = 0;
        bool write() {
            ++tries;
            setDiskFull(false);
            const bool firstWent = writeFileAtomically(first, "picture");
            setDiskFull(true);  // no room left for the second
            const bool secondWent = writeFileAtomically(second, "draft");
            std::filesystem::remove(first);  // no file of it stays without the other
            return firstWent && secondWent;
        }
    } writer{file("picture.png"), file("draft.json")};
    setDiskFull(true);
    queue().wait(&writer, [&writer] { return writer.write(); });

    queue().retry();  // the app came to the front
    EXPECT_EQ(writer.tries, 1);
    for (int turn = 0; turn < 5; ++turn) loop().runOnce();
    ASSERT_EQ(writer.tries, 1) << "the write's own first file brought a retry at each turn";
    EXPECT_TRUE(queue().isWaiting(&writer));

    // A chance from outside still comes: another write that went through, and the timer.
    setDiskFull(false);
    ASSERT_TRUE(writeFileAtomically(file("other.json"), "{}"));
    for (int turn = 0; turn < 5; ++turn) loop().runOnce();
    EXPECT_EQ(writer.tries, 2);
    advance(WritesAwaitingRoom::kRetryInterval);
    EXPECT_EQ(writer.tries, 3);
    EXPECT_TRUE(queue().isWaiting(&writer));
    queue().drop(&writer);
}

// A sign-in's key the disk had no room for is written once there is room, with no later change of
// the defaults: a kill after that keeps the user signed in.
TEST_F(WritesAwaitingRoomTest, ASignInsKeyTheDiskHadNoRoomForIsWrittenOnceThereIsRoom) {
    auto& defaults = UserDefaults::standard();
    setDiskFull(true);
    defaults.setObject_forKey("key-5e1d", "uid");
    defaults.setObject_forKey("30112", "UID");
    EXPECT_FALSE(defaults.synchronize());
    settle();  // the turn's own write finds no room either
    setDiskFull(false);
    settle();
    EXPECT_FALSE(readFile(UserDefaults::secretFilePath()));

    advance(WritesAwaitingRoom::kRetryInterval);
    const auto secret = readFile(UserDefaults::secretFilePath()).value_or("");
    EXPECT_NE(secret.find("key-5e1d"), std::string::npos);
    defaults.reload();  // what a launch after a kill reads
    EXPECT_EQ(defaults.stringForKey("uid"), "key-5e1d");
    EXPECT_EQ(defaults.stringForKey("UID"), "30112");
}

}  // namespace
