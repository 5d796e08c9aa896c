/*
 * Converts between the calendar fields stored in note files, a day count from 1970, and
 * 100-nanosecond ticks since 1601. The two helpers are exact inverses over the proleptic Gregorian
 * calendar, working in 400-year eras of 146097 days. fromDate, toFileTime and fromFileTime build
 * on them, while the comparisons look only at the stored fields.
 */
#include "core/platform/calendartime.h"

#include <chrono>
#include <ctime>
#include <tuple>

namespace lumarind {

namespace {
// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day at the year's end, so day-of-year needs no leap
    // test; January and February count as part of the year before.
    y -= m <= 2;
    // Floor division, so year -1 falls in era -1 and not in era 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr uint64_t kTicksPerDay = 864000000000ULL;
} // namespace

CalendarTime CalendarTime::localNow()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    CalendarTime t;
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    t.second = static_cast<uint16_t>(local.tm_sec);
    // The milliseconds come from the same instant as the seconds, and time zones shift only by
    // whole seconds, so the two agree.
    t.millisecond = static_cast<uint16_t>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

CalendarTime CalendarTime::fromDate(int year, int month, int day)
{
    CalendarTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // days % 7 is negative for dates before 1970, and adding 11 keeps the result positive:
    // 1970-01-04 is day 3, giving 14 % 7 = 0, Sunday.
    t.dayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    return t;
}

uint64_t CalendarTime::toFileTime() const
{
    if (!isSet())
        return 0;
    // A date with no day counts as the first of its month; a date before 1601 gives 0, the same
    // value as an unset time.
    int64_t days = daysFromCivil(year, month, day ? day : 1) + kDaysFrom1601To1970;
    if (days < 0)
        return 0;
    uint64_t ms = ((uint64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    // Each millisecond is 10000 ticks, so 1601-01-02 00:00:00.005 gives 864000000000 + 50000.
    return uint64_t(days) * kTicksPerDay + ms * 10000;
}

CalendarTime CalendarTime::fromFileTime(uint64_t fileTime)
{
    // 0 is what toFileTime writes for an unset time, so it reads back as all-zero fields.
    if (fileTime == 0)
        return {};
    int64_t days = static_cast<int64_t>(fileTime / kTicksPerDay);
    uint64_t rest = (fileTime % kTicksPerDay) / 10000; // milliseconds in the day
    int64_t y;
    unsigned m, d;
    civilFromDays(days - kDaysFrom1601To1970, y, m, d);
    // fromDate fills in the day of week; the time fields are then taken in turn from the
    // milliseconds of the day.
    CalendarTime t = fromDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    t.millisecond = static_cast<uint16_t>(rest % 1000);
    rest /= 1000;
    t.second = static_cast<uint16_t>(rest % 60);
    rest /= 60;
    t.minute = static_cast<uint16_t>(rest % 60);
    t.hour = static_cast<uint16_t>(rest / 60);
    return t;
}

std::strong_ordering CalendarTime::compareMoment(const CalendarTime &o) const
{
    return std::tie(year, month, day, hour, minute, second, millisecond) <=>
           std::tie(o.year, o.month, o.day, o.hour, o.minute, o.second, o.millisecond);
}

std::strong_ordering CalendarTime::compareDay(const CalendarTime &o) const
{
    return std::tie(year, month, day) <=> std::tie(o.year, o.month, o.day);
}

} // namespace lumarind
