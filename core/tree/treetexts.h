#pragma once

#include "core/platform/text.h"

namespace lumarind::treetexts {

// The texts the tree module shows, in one place so that a program can pass them through its
// translation.

/// Headings of the grouped views for items without a category and without a due or task date.
constexpr TextView kNoCategory = u"[No Category]";
constexpr TextView kNoDate = u"[No Due/Task Date]";
/// Heading of the items of one priority: this text, then the number.
constexpr TextView kPriorityHeading = u"Priority ";
/// Find could not read an item's note: the first text, the item's name, the second text.
constexpr TextView kUnsearchableNoteBefore = u"Lumarind is unable to search the note of '";
constexpr TextView kUnsearchableNoteAfter = u"'. This item will be skipped.";

} // namespace lumarind::treetexts
