#pragma once

#include "core/model/notedocument.h"
#include "core/model/noteitem.h"
#include "core/platform/text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind {

/// What an item becomes in the calendar: a task (VTODO) or an appointment (VEVENT).
enum class CalendarEntryKind { Task, Appointment };

/// The media type of a rich note attached to an entry: the note's ink note stream as it is.
constexpr std::string_view kInkNoteMediaType = "application/x-lumarind-ink-note";

/// The iCalendar text of one entry made from an item: a calendar with one task or
/// appointment whose UID is uid and whose DTSTAMP is the current time. It carries the item's
/// name as SUMMARY; its task/due date, when it has one, as DUE (task) or DTSTART
/// (appointment) in floating local time; its category, when not empty, as CATEGORIES; a
/// plain note as DESCRIPTION; a rich note as its text in DESCRIPTION and its stream bytes as
/// a base64 ATTACH of kInkNoteMediaType. Nothing else of the item is passed. Line ends of a
/// note become the calendar's single line feed. Empty only when libical could not make the text.
std::string calendarEntryText(const NoteItem &item, NoteKind noteKind, CalendarEntryKind kind,
                              const std::string &uid);

/// The CATEGORIES of every component of an iCalendar text, in the order they appear, each
/// name once; nullopt when the text is no calendar libical can parse, or nests components
/// deeper than any calendar does (a hundred levels).
std::optional<std::vector<Text>> calendarTextCategories(std::string_view text);

/// A new random UID (a version 4 UUID in lower-case hex), safe as a file name.
std::string newCalendarUid();

} // namespace lumarind
