#pragma once

#include <compare>
#include <cstdint>

namespace lumarind {

/// Calendar time as stored in note files: eight 16-bit fields. A date is "set" when its
/// month is not 0; all zero means "no date".
struct CalendarTime {
    uint16_t year = 0;
    uint16_t month = 0;     ///< 1-12, 0 = not set
    uint16_t dayOfWeek = 0; ///< 0 = Sunday
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t millisecond = 0;

    bool isSet() const { return month != 0; }
    bool operator==(const CalendarTime &) const = default;

    /// The local time now.
    static CalendarTime localNow();
    /// A date at midnight with the day of week filled in.
    static CalendarTime fromDate(int year, int month, int day);

    /// 100-nanosecond units since 1601-01-01 (the note files' "file time" scale); the time
    /// is taken as is, without a time-zone shift. Returns 0 for an unset time.
    uint64_t toFileTime() const;
    static CalendarTime fromFileTime(uint64_t fileTime);

    /// Orders by year, month, day, hour, minute, second, millisecond (day of week ignored).
    std::strong_ordering compareMoment(const CalendarTime &other) const;
    /// Orders by year, month and day only.
    std::strong_ordering compareDay(const CalendarTime &other) const;
};

} // namespace lumarind
