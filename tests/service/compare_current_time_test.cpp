#include <gtest/gtest.h>

#include <cmath>

#include "service/request_manager.h"
#include "tests/support/loop_fixture.h"

using CompareCurrentTimeTest = testsupport::LoopTest;

TEST_F(CompareCurrentTimeTest, StepsByAge) {
    const double now = loop().now();
    struct Case {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {-3600, "0分钟前"},        {0, "0分钟前"},
        {59.9, "0分钟前"},         {60, "1分钟前"},
        {3599, "59分钟前"},        {3600, "1小时前"},
        {86399, "23小时前"},       {86400, "1天前"},
        {43199 * 60.0, "29天前"},  {43200 * 60.0, "1月前"},
        {518399 * 60.0, "11月前"}, {518400 * 60.0, "1年前"},
        {1036800 * 60.0, "2年前"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestManager::compareCurrentTime(now - c.secondsAgo), c.text) << c.secondsAgo;
    EXPECT_EQ(RequestManager::compareCurrentTime(std::nullopt), "0分钟前");
    // Dates no calendar holds (a hostile reply) still give a text, with no undefined conversion.
    EXPECT_EQ(RequestManager::compareCurrentTime(std::nan("")), "0分钟前");
    EXPECT_EQ(RequestManager::compareCurrentTime(1e300), "0分钟前");
    EXPECT_EQ(RequestManager::compareCurrentTime(-1e300), "1929012345年前");
}

TEST_F(CompareCurrentTimeTest, FollowsTheLoopClock) {
    const double posted = loop().now();
    EXPECT_EQ(RequestManager::compareCurrentTime(posted), "0分钟前");
    advance(2 * 3600 + 30);
    EXPECT_EQ(RequestManager::compareCurrentTime(posted), "2小时前");
}
