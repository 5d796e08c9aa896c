/*
 * Checks that CalendarTime converts to and from a count of 100-nanosecond units since 1601, fills
 * in the weekday, and compares by moment or by day.
 */
#include "core/platform/calendartime.h"

#include <gtest/gtest.h>

using namespace lumarind;

TEST(CalendarTime, FileTimeRoundTripAndKnownValues)
{
    // 1970-01-01 is 116444736000000000 in 100-ns units since 1601.
    EXPECT_EQ(CalendarTime::fromDate(1970, 1, 1).toFileTime(), 116444736000000000ULL);
    CalendarTime t = CalendarTime::fromDate(2024, 2, 29);
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    t.millisecond = 999;
    EXPECT_EQ(t.dayOfWeek, 4); // a Thursday
    EXPECT_EQ(CalendarTime::fromFileTime(t.toFileTime()), t);
    // Zero means no time in both directions: an empty value gives 0, and 0 gives an unset value.
    EXPECT_EQ(CalendarTime{}.toFileTime(), 0u);
    EXPECT_FALSE(CalendarTime::fromFileTime(0).isSet());
}

TEST(CalendarTime, ComparesMomentsAndDays)
{
    // Evening is a copy with only the hour changed: same day, later moment.
    CalendarTime morning = CalendarTime::fromDate(2026, 5, 1), evening = morning;
    evening.hour = 20;
    EXPECT_TRUE(morning.compareMoment(evening) < 0);
    EXPECT_TRUE(morning.compareDay(evening) == 0);
    EXPECT_TRUE(CalendarTime::localNow().isSet());
}
