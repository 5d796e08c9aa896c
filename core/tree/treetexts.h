#pragma once

#include "core/platform/translation.h"

namespace lumarind::treetexts {

// The texts the tree module shows, in one place so that a program can pass them through its
// translation.

constexpr char kContext[] = "lumarind::treetexts";

/// Headings of the grouped views for items without a category and without a due or task date.
constexpr std::string_view kNoCategory = LUMARIND_TEXT("lumarind::treetexts", "[No Category]");
constexpr std::string_view kNoDate = LUMARIND_TEXT("lumarind::treetexts", "[No Due/Task Date]");
/// Heading of the items of one priority; "%s" stands for the number.
constexpr std::string_view kPriorityHeading = LUMARIND_TEXT("lumarind::treetexts", "Priority %s");
/// Find could not read an item's note; "%s" stands for the item's name.
constexpr std::string_view kUnsearchableNote = LUMARIND_TEXT(
    "lumarind::treetexts", "Lumarind is unable to search the note of '%s'. This item will be skipped.");

/// The problems of the link check.
constexpr std::string_view kMissingFile = LUMARIND_TEXT("lumarind::treetexts", "The file does not exist");
constexpr std::string_view kMissingItem =
    LUMARIND_TEXT("lumarind::treetexts", "The linked item does not exist");
constexpr std::string_view kMalformedUrl =
    LUMARIND_TEXT("lumarind::treetexts", "The address is not a valid URL");
constexpr std::string_view kUnreachableUrl =
    LUMARIND_TEXT("lumarind::treetexts", "The address does not answer");

/// The marker of the value in the texts above.
constexpr TextView kValueMarker = u"%s";

/// A text of this table through the program's translation.
inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

} // namespace lumarind::treetexts
