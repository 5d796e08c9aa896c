#pragma once

#include "core/platform/text.h"

namespace lumarind::richnotetexts {

// The texts the rich note module shows, in one place so that a program can pass them through
// its translation.

/// The handheld's message when a plain note file cannot be loaded.
constexpr TextView kPlainNoteLoadFailed = u"Unable to load file. Please try again with a smaller file.";

} // namespace lumarind::richnotetexts
