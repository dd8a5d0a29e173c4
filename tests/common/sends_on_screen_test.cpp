// A screen's sends still out show for their writer alone: another account in front has each withdrawn
// once; nobody in front, or the writer again, has none withdrawn.

#include "common/sends_on_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "service/sign_in_change.h"

namespace {

TEST(SendsOnScreenTest, AnotherAccountInFrontWithdrawsEachOfTheWritersSendsOnce) {
    std::string inFront = "501";
    SendsOnScreen sends([&] { return inFront; });
    std::vector<std::string> withdrawn;
    sends.out(1, "501", [&] { withdrawn.push_back("first"); });
    sends.out(2, "501", [&] { withdrawn.push_back("second"); });
    sends.out(3, "501", [&] { withdrawn.push_back("third"); });
    EXPECT_TRUE(sends.ended(2)) << "its end came while it still showed";
    EXPECT_FALSE(sends.ended(2)) << "once";

    // Signed out: the writer may sign in again; the same writer again withdraws nothing either.
    inFront = "";
    announceSignInChange();
    inFront = "501";
    announceSignInChange();
    EXPECT_TRUE(withdrawn.empty());
    EXPECT_TRUE(sends.shows(1));

    // Another account: every send of the writer still showing goes, oldest first, and once.
    inFront = "777";
    announceSignInChange();
    EXPECT_EQ(withdrawn, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(sends.shows(1));
    EXPECT_FALSE(sends.ended(1)) << "a withdrawn send's end shows nothing here";
    // The account in front keeps its own sends through a change back to it.
    sends.out(4, "777", [&] { withdrawn.push_back("fourth"); });
    inFront = "";
    announceSignInChange();
    inFront = "777";
    announceSignInChange();
    EXPECT_TRUE(sends.shows(4));
    inFront = "888";
    announceSignInChange();
    EXPECT_EQ(withdrawn, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST(SendsOnScreenTest, WordsTypedAndNeverSentAreHandedToTheirWriterOnceAnotherAccountIsInFront) {
    // Each row: the accounts in front in turn after the screen opened, and the writers whose words
    // are handed off, in order.
    struct Case {
        const char* name;
        std::string openedFor;
        std::vector<std::string> changes;
        std::vector<std::string> handedOff;
    };
    const std::vector<Case> cases = {
        {"signed out and back", "501", {"", "501"}, {}},
        {"another account", "501", {"777"}, {"501"}},
        {"signed out, then another account", "501", {"", "777"}, {"501"}},
        {"then a third", "501", {"777", "", "888"}, {"501", "777"}},
        {"opened signed out", "", {"501"}, {}},
        {"the same account again", "501", {"501", "501"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string inFront = c.openedFor;
        SendsOnScreen screen([&] { return inFront; });
        std::vector<std::string> handedOff;
        screen.typedIn([&](const std::string& writer) { handedOff.push_back(writer); });
        for (const auto& next : c.changes) {
            inFront = next;
            announceSignInChange();
        }
        EXPECT_EQ(handedOff, c.handedOff);
    }
}

TEST(SendsOnScreenTest, ASendIsWithdrawnBeforeTheWordsTypedSinceAreHandedOff) {
    std::string inFront = "501";
    SendsOnScreen screen([&] { return inFront; });
    std::vector<std::string> steps;
    screen.out(1, "501", [&] { steps.push_back("withdraw"); });
    screen.typedIn([&](const std::string& writer) { steps.push_back("hand off " + writer); });
    inFront = "777";
    announceSignInChange();
    EXPECT_EQ(steps, (std::vector<std::string>{"withdraw", "hand off 501"}));
}

TEST(SendsOnScreenTest, AScreenGoneWithdrawsNothing) {
    int withdrawn = 0;
    std::string inFront = "501";
    {
        SendsOnScreen sends([&] { return inFront; });
        sends.out(1, "501", [&] { ++withdrawn; });
    }
    inFront = "777";
    announceSignInChange();
    EXPECT_EQ(withdrawn, 0);
}

}  // namespace
