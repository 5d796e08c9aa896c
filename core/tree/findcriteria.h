#pragma once

#include "core/platform/calendartime.h"
#include "core/platform/text.h"

#include <cstdint>

namespace lumarind {

/// What Find looks for. Only the criteria whose flag is set take part; with no flag set
/// every item matches.
struct FindCriteria {
    enum Flag : uint32_t {
        ByName = 1,
        ByPriority = 2,
        ByCategory = 4,
        ByDueDate = 8,
        ByPhrase = 16,
        ByCompleted = 32,
        ByColour = 64,
    };
    enum DateComparison : uint8_t { LessThan = 0, EqualTo = 1, GreaterThan = 2 };

    uint32_t flags = 0;
    bool caseInsensitive = false;
    Text name;              ///< substring of the item's name (at most 95 characters)
    uint16_t priority = 10; ///< 1-20
    Text category;          ///< always compared without regard to letter case
    uint8_t dateComparison = EqualTo;
    CalendarTime date;        ///< compared by the day only
    Text phrase;              ///< substring of the note's plain text
    uint16_t completed = 100; ///< 100 (completed) or 0 (not started)
    uint16_t colour = 0;      ///< colour index, 0 = automatic

    bool has(Flag flag) const { return (flags & flag) != 0; }
    void set(Flag flag, bool on = true) { flags = on ? (flags | flag) : (flags & ~uint32_t(flag)); }
    bool operator==(const FindCriteria &) const = default;
};

} // namespace lumarind
