#pragma once

#include "core/calendar/calendarfolder.h"
#include "core/platform/translation.h"

#include <span>

namespace lumarind::calendartexts {

// The texts of the calendar commands, in one place so that a program can pass them through
// its translation.

constexpr char kContext[] = "lumarind::calendartexts";

/// The question before Create Task and Create Appointment on an item with children.
constexpr std::string_view kTaskForEachChild = LUMARIND_TEXT(
    "lumarind::calendartexts",
    "Do you want to create a task item for each direct child? Tap Yes to create a task for each child. Tap "
    "No to create a task for the selected item only.");
constexpr std::string_view kAppointmentForEachChild = LUMARIND_TEXT(
    "lumarind::calendartexts",
    "Do you want to create an appointment item for each direct child? Tap Yes to create an appointment for "
    "each child. Tap No to create an appointment for the selected item only.");

/// Some entries could not be written; "%s" stands for the names of those items, one per line.
constexpr std::string_view kTasksNotCreated =
    LUMARIND_TEXT("lumarind::calendartexts", "No task could be created for these items:\n%s");
constexpr std::string_view kAppointmentsNotCreated =
    LUMARIND_TEXT("lumarind::calendartexts", "No appointment could be created for these items:\n%s");

/// The marker of the value in the texts above.
constexpr TextView kValueMarker = u"%s";

/// A text of this table through the program's translation.
inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

/// The message of an entry that could not be written, for the kind of entry; "%s" stands for
/// the names of the items. An unusable folder and a failed write read alike: either way the
/// user learns which items got no entry.
constexpr std::string_view describe(CalendarError error, CalendarEntryKind kind)
{
    switch (error) {
    case CalendarError::FolderUnusable:
    case CalendarError::WriteFailed:
        break;
    }
    return kind == CalendarEntryKind::Task ? kTasksNotCreated : kAppointmentsNotCreated;
}

/// The one message of the failures of a Create Task or Create Appointment, through the
/// program's translation: describe() of the first failure with the names of all the items
/// that got no entry, one per line.
Text describe(std::span<const CalendarFailure> failures, CalendarEntryKind kind);

} // namespace lumarind::calendartexts
