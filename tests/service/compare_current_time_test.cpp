/*
 * Checks how a moment becomes an age text in whole minutes, hours, days, months or years, and how
 * the server's time strings become the dates such a text is made from. Ages are measured from the
 * loop's clock, which a test can move on or set, so the cases can state exact ages. The two halves
 * are tested apart first, and the last test chains them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/date_format.h"
#include "service/request_manager.h"
#include "service/server_time.h"
#include "tests/support/loop_fixture.h"

using CompareCurrentTimeTest = testsupport::LoopTest;

TEST_F(CompareCurrentTimeTest, StepsByAge) {
    const double now = loop().now();
    // Ages on both sides of each change of unit, cut down and not rounded: 59.9 s is still 0
    // minutes. A month counts 30 days (43200 minutes) and a year 360 days (518400 minutes), so
    // 1036800 minutes are 2 years. A date an hour ahead reads as 0 minutes.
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
    // No date read shows no age, never "just now".
    EXPECT_EQ(RequestManager::compareCurrentTime(std::nullopt), "");
    // Dates no calendar holds (a hostile reply) still give a text, with no undefined conversion.
    EXPECT_EQ(RequestManager::compareCurrentTime(std::nan("")), "");
    // 1e300 lies ahead of the clock and so reads as -3600 does above; the far past gets a capped
    // count of years.
    EXPECT_EQ(RequestManager::compareCurrentTime(1e300), "0分钟前");
    EXPECT_EQ(RequestManager::compareCurrentTime(-1e300), "1929012345年前");
}

TEST_F(CompareCurrentTimeTest, FollowsTheLoopClock) {
    const double posted = loop().now();
    EXPECT_EQ(RequestManager::compareCurrentTime(posted), "0分钟前");
    advance(2 * 3600 + 30);
    EXPECT_EQ(RequestManager::compareCurrentTime(posted), "2小时前");
}

TEST_F(CompareCurrentTimeTest, ServerTimesReadWithAndWithoutFractionsOfASecond) {
    const auto plain = platform::parseDate("2016-05-12 07:20:11", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(plain);
    struct Case {
        const char* text;
        std::optional<double> offset;  // from 07:20:11; none: not a server time
    } cases[] = {
        {"2016-05-12T07:20:11", 0},
        {"2016-05-12 07:20:11", 0},      // stored with a space
        {"2016-05-12T07:20:11.357", 0},  // to the second
        {"2016-05-12T07:20:11.5", 0},
        {"2016-05-12T07:20:11.3570000", 0},
        {"2016-05-12T07:20:11.", std::nullopt},
        {"2016-05-12T07:20:11Z", std::nullopt},
        {"2016-05-12T07:20", std::nullopt},
        {"2016-05-12", std::nullopt},
        {"", std::nullopt},
        {"2016-13-12T07:20:11", std::nullopt},
        {"二〇一六年五月十二日07:20:11", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = serverTimeDate(c.text);
        // Stops at the first mismatch, so *c.offset is not read for a text that should give no
        // date.
        ASSERT_EQ(date.has_value(), c.offset.has_value());
        if (date) {
            EXPECT_NEAR(*date - *plain, *c.offset, 1e-6);
        }
    }
    EXPECT_EQ(serverTimeWithoutFraction("2016-05-12T07:20:11.357"), "2016-05-12T07:20:11");
    EXPECT_EQ(serverTimeWithoutFraction("2016-05-12T07:20:11"), "2016-05-12T07:20:11");
    // A text that is not a server time comes back unchanged.
    EXPECT_EQ(serverTimeWithoutFraction("刚刚"), "刚刚");
    EXPECT_EQ(serverTimeWithoutFraction("2016-05-12T07:20:11Z"), "2016-05-12T07:20:11Z");
}

TEST_F(CompareCurrentTimeTest, AServerTimeWithAFractionIsAsOldAsItsSecondsSay) {
    // The clock at 10:00:00 local; the row was written 2 h 40 min earlier.
    const auto now = platform::parseDate("2016-05-12 10:00:00", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(now);
    clock_->set(*now);
    EXPECT_EQ(RequestManager::compareCurrentTime(serverTimeDate("2016-05-12T07:20:11.357")), "2小时前");
    // 90 seconds, less the fraction, are 1 whole minute.
    EXPECT_EQ(RequestManager::compareCurrentTime(serverTimeDate("2016-05-12T09:58:30.9")), "1分钟前");
}
