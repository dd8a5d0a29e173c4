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
