#pragma once

#include "core/platform/calendartime.h"

#include <cstdint>
#include <string_view>

namespace lumarind::opml {

// The names Lumarind's OPML files use, shared by the writer and the reader. Everything of
// Lumarind's own goes into attributes of its namespace (prefix "lm"), so that other outliners
// see an ordinary outline and ignore the rest.

constexpr std::string_view kNamespace = "urn:lumarind:outline:1";
constexpr std::string_view kPrefix = "lm";

// <body>: the document.
constexpr std::string_view kNoteKind = "noteKind"; ///< "rich" or "plain"
constexpr std::string_view kViewMode = "viewMode";
constexpr std::string_view kViewOrder = "viewOrder";
constexpr std::string_view kViewAscending = "viewAscending";
constexpr std::string_view kHideCompleted = "hideCompleted";
constexpr std::string_view kNoteWindow = "noteWindow";
constexpr std::string_view kShowDueDate = "showDueDate";
constexpr std::string_view kShowStatistics = "showStatistics";
constexpr std::string_view kHideStatus = "hideStatus";
constexpr std::string_view kCurrent = "current"; ///< the id of the item selected when saved
constexpr std::string_view kTitle = "title";     ///< the list title (beside <head><title>)
constexpr std::string_view kTitleDepth = "titleDepth";

// <body> (for the list title) and <outline>.
constexpr std::string_view kIcon = "icon";
constexpr std::string_view kExpanded = "expanded";
constexpr std::string_view kAscending = "ascending";
constexpr std::string_view kChildOrder = "childOrder";

// <outline>: an item.
constexpr std::string_view kId = "id"; ///< the number item links and "current" refer to
constexpr std::string_view kPriority = "priority";
constexpr std::string_view kCategory = "category";
constexpr std::string_view kStatusType = "statusType";
constexpr std::string_view kPercent = "percent";
constexpr std::string_view kAutoUpdate = "autoUpdate";
constexpr std::string_view kDue = "due";
constexpr std::string_view kDueWeekday = "dueWeekday";
constexpr std::string_view kDuration = "duration";
constexpr std::string_view kDurationUnit = "durationUnit";
constexpr std::string_view kColour = "colour";
constexpr std::string_view kShowIcon = "showIcon";
constexpr std::string_view kItalic = "italic";
constexpr std::string_view kCreated = "created";
constexpr std::string_view kCreatedWeekday = "createdWeekday";
constexpr std::string_view kNoteBytes = "noteBytes"; ///< base64 of the note as stored
constexpr std::string_view kName = "name";           ///< the name, when "text" cannot hold it

// <lm:link>: one link of an item, in stored order.
constexpr std::string_view kLink = "link";
constexpr std::string_view kHref = "href"; ///< a file link or a URL
constexpr std::string_view kItem = "item"; ///< an item link: the target's id, 0 for none

/// A text that XML cannot carry (control characters, lone surrogates) is written with its
/// characters replaced and, beside it, an attribute of this suffix with the UTF-16LE units
/// in base64.
constexpr std::string_view kUtf16Suffix = "-utf16";

/// The day of week a date written as ISO 8601 reads back with: that of the date when it
/// is one, 0 otherwise. Only a differing day is written (see kDueWeekday).
inline uint16_t weekdayOf(const CalendarTime &time)
{
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.year < 1601)
        return 0;
    return CalendarTime::fromDate(time.year, time.month, time.day).dayOfWeek;
}

} // namespace lumarind::opml
