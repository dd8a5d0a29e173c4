/*
 * Checks date formatting, parsing and calendar arithmetic against one fixed instant, given in
 * seconds since 1970. The fixture pins the process time zone for the length of a test, so local
 * results lie eight hours ahead of UTC. One test also ties the current time to the loop's
 * controllable clock.
 */
#include "platform/foundation/date_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/loop_fixture.h"

using namespace platform;

// Runs in a fixed zone eight hours east of UTC (no daylight saving), whatever the machine's zone.
class DateFormatTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        LoopTest::TearDown();
    }
    // Has no value when TZ was unset, which TearDown must tell apart from a TZ set to an empty
    // text.
    std::optional<std::string> saved_;
    static constexpr double kNewYearUtc = 1767225600.0;  // 2026-01-01 00:00:00 UTC, a Thursday
};

TEST_F(DateFormatTest, FormatsInTheLocalZone) {
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2026-01-01 08:00:00"},
        {"yyyy-MM-dd", "2026-01-01"},
        {"MM月dd日", "01月01日"},
        {"M月d日 H:mm", "1月1日 8:00"},
        {"yyyy-MM-dd'T'HH:mm:ss", "2026-01-01T08:00:00"},
        {"''yy''", "'26'"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(formatDate(kNewYearUtc, pattern), expected) << pattern;
    // 0.75 is exact in binary, so the milliseconds come out as 750 with no rounding doubt.
    EXPECT_EQ(formatDate(kNewYearUtc + 0.75, "ss.SSS"), "00.750");
}

TEST_F(DateFormatTest, ParseRoundTripsAndRejectsBadText) {
    // 45 days and 1:02:03 after 08:00 local time: 15 February, 09:02:03.
    const double date = kNewYearUtc + 86400 * 45 + 3723;  // some time in February
    for (const char* pattern :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss", "yyyy年MM月dd日HH时mm分ss秒"}) {
        auto back = parseDate(formatDate(date, pattern), pattern);
        ASSERT_TRUE(back) << pattern;
        EXPECT_EQ(*back, date) << pattern;
    }
    // Local midnight comes eight hours before midnight UTC.
    EXPECT_EQ(parseDate("2026-01-01", "yyyy-MM-dd"), kNewYearUtc - 8 * 3600);
    // Single digits are accepted where the pattern has two letters: four days, nine hours and five
    // minutes after local midnight on the 1st.
    EXPECT_EQ(parseDate("2026-1-5 9:05:00", "yyyy-MM-dd HH:mm:ss"),
              kNewYearUtc - 8 * 3600 + 4 * 86400 + 9 * 3600 + 300);

    for (const char* bad :
         {"", "2026-01-01", "2026-01-01T08:00:00", "2026-02-30 00:00:00", "2026-13-01 00:00:00",
          "2026-01-01 24:00:00", "2026-01-01 08:00:00.123", "(null)", "abcd-ef-gh ij:kl:mn"})
        EXPECT_EQ(parseDate(bad, "yyyy-MM-dd HH:mm:ss"), std::nullopt) << bad;
    EXPECT_TRUE(parseDate("2024-02-29", "yyyy-MM-dd"));  // leap day
    EXPECT_FALSE(parseDate("2025-02-29", "yyyy-MM-dd"));
}

TEST_F(DateFormatTest, CalendarComponentsAndStartOfDay) {
    // 08:00 local time plus three hours and 61 seconds is 11:01:01.
    DateComponents c = dateComponents(kNewYearUtc + 3 * 3600 + 61);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 11);
    EXPECT_EQ(c.minute, 1);
    EXPECT_EQ(c.second, 1);
    EXPECT_EQ(c.weekday, 5);  // Thursday; Sunday is 1
    EXPECT_EQ(startOfDay(kNewYearUtc + 3 * 3600), kNewYearUtc - 8 * 3600);
    EXPECT_EQ(dateFromComponents({2026, 1, 1, 8, 0, 0, 0}), kNewYearUtc);
}

TEST_F(DateFormatTest, NowIsTheMainLoopClock) {
    EXPECT_EQ(now(), clock_->now());
    // The fixture's clock starts at 08:00:00 local time, so 90 seconds later it reads 08:01:30.
    advance(90);
    EXPECT_EQ(formatDate(now(), "HH:mm:ss"), "08:01:30");
}
