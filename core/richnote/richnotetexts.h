#pragma once

#include "core/platform/translation.h"

namespace lumarind::richnotetexts {

// The texts the rich note module shows, in one place so that a program can pass them through
// its translation.

constexpr char kContext[] = "lumarind::richnotetexts";

/// The handheld's message when a plain note file cannot be loaded.
constexpr std::string_view kPlainNoteLoadFailed =
    LUMARIND_TEXT("lumarind::richnotetexts", "Unable to load file. Please try again with a smaller file.");

/// A text of this table through the program's translation.
inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

} // namespace lumarind::richnotetexts
