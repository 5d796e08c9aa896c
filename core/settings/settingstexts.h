#pragma once

#include "core/platform/text.h"

namespace lumarind::settingstexts {

// The texts the settings records show, in one place so that a program can pass them through
// its translation.

/// The one entry of an empty recent-files menu (shown disabled).
constexpr TextView kNoRecentFiles = u"(empty)";

/// When the settings store refused a write (a full disk, a read-only configuration folder).
constexpr TextView kSettingsNotSaved = u"The settings could not be saved.";

} // namespace lumarind::settingstexts
