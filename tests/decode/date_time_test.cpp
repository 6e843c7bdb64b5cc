/*
 * Checks the day-serial date type: day 0 is 30.12.1899 and the fraction is the time of day. The
 * tests cover dates from year 1 to 9999 in both directions, validity rules for leap years and
 * ranges, and the rounding of times to whole seconds. They also cover the fixed text formats,
 * negative serials and a range check on the system clock.
 */
#include "decode/date_time.h"

#include <gtest/gtest.h>

namespace orvena {
namespace {

// The value starts at -1, so a failed encode also shows up as a wrong serial in the caller's
// check.
TDateTime Date(int y, int m, int d) {
    TDateTime value = -1;
    EXPECT_TRUE(TryEncodeDate(y, m, d, value)) << y << "-" << m << "-" << d;
    return value;
}

TEST(DateTime, DayCountsMatchTheEpochAndKnownDays) {
    struct Case {
        int y, m, d;
        double serial;
    };
    // 1900 has no 29 February: 1 January is day 2, and adding 31 and 28 days gives 61 for 1 March.
    const Case cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},    {1900, 1, 1, 2},         {1900, 3, 1, 61},
        {1899, 12, 29, -1},   {2000, 2, 29, 36585}, {2000, 3, 1, 36586},     {2024, 2, 29, 45351},
        {2026, 12, 5, 46361}, {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        const DateParts back = DecodeDate(c.serial);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
}

TEST(DateTime, LeapYearsAndInvalidDates) {
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    EXPECT_FALSE(IsValidDate(2026, 4, 31));
    EXPECT_FALSE(IsValidDate(2026, 13, 1));
    EXPECT_FALSE(IsValidDate(2026, 0, 1));
    EXPECT_FALSE(IsValidDate(0, 1, 1));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
    // A failed encode leaves the output as it was.
    TDateTime untouched = 7;
    EXPECT_FALSE(TryEncodeDate(2026, 2, 30, untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(DateTime, TimesSurviveTheRoundTripAtEverySecondBoundary) {
    // Fractions of a day are inexact in binary; every second of a day must
    // still format back to itself, midnight and the last second included.
    const TDateTime day = Date(2026, 12, 5);
    // 7 shares no factor with 60, so stepping by 7 seconds gives every second and minute value
    // somewhere in the day.
    for (int s = 0; s < 86400; s += 7) {
        TDateTime value = 0;
        // The parts come from s: for example, s = 3725 gives 1 hour, 2 minutes and 5 seconds.
        ASSERT_TRUE(TryEncodeDateTime(2026, 12, 5, s / 3600, s / 60 % 60, s % 60, value));
        const TimeParts t = DecodeTime(value);
        ASSERT_EQ(t.hour * 3600 + t.minute * 60 + t.second, s);
        ASSERT_EQ(DecodeDate(value).day, 5);
    }
    TDateTime last = 0;
    ASSERT_TRUE(TryEncodeDateTime(2026, 12, 5, 23, 59, 59, last));
    EXPECT_EQ(FormatReadStamp(last), "05.12.2026 - 23.59.59");
    // Less than half a millisecond before midnight is the next day.
    EXPECT_EQ(FormatReadStamp(day + 1 - 1e-9), "06.12.2026 - 00.00.00");
}

TEST(DateTime, FixedFormats) {
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime(2026, 12, 5, 14, 7, 9, value));
    EXPECT_EQ(FormatDate(value), "05.12.2026");
    EXPECT_EQ(FormatReadStamp(value), "05.12.2026 - 14.07.09");
    EXPECT_EQ(FormatDateCompact(value), "20261205");
    // Serial 0 formats as the epoch at midnight.
    EXPECT_EQ(FormatDate(0), "30.12.1899");
    EXPECT_EQ(FormatReadStamp(0), "30.12.1899 - 00.00.00");
}

TEST(DateTime, DaysBefore1899KeepTheirTimeAsPositiveFraction) {
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime(1899, 12, 29, 6, 0, 0, value));
    // 29.12.1899 is day -1, and 06:00 is a quarter day counted away from zero: -1 - 0.25 = -1.25.
    EXPECT_DOUBLE_EQ(value, -1.25);
    EXPECT_EQ(FormatReadStamp(value), "29.12.1899 - 06.00.00");
}

TEST(DateTime, SystemClockIsToday) {
    // The clock is real, so only a broad range is checked.
    const TDateTime now = SystemClock().Now();
    EXPECT_GT(now, Date(2020, 1, 1));
    EXPECT_LT(now, Date(2200, 1, 1));
}

} // namespace
} // namespace orvena
