#pragma once

#include "core/platform/settingsstore.h"
#include "core/platform/translation.h"

namespace lumarind::settingstexts {

// The texts the settings records show, in one place so that a program can pass them through
// its translation.

constexpr char kContext[] = "lumarind::settingstexts";

/// The one entry of an empty recent-files menu (shown disabled).
constexpr std::string_view kNoRecentFiles = LUMARIND_TEXT("lumarind::settingstexts", "(empty)");

/// When the settings store refused a write (a full disk, a read-only configuration folder).
constexpr std::string_view kSettingsNotSaved =
    LUMARIND_TEXT("lumarind::settingstexts", "The settings could not be saved.");

/// The message of a settings write that failed.
constexpr std::string_view describe(SettingsError error)
{
    switch (error) {
    case SettingsError::WriteFailed:
        break;
    }
    return kSettingsNotSaved;
}

/// A text of this table through the program's translation.
inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

} // namespace lumarind::settingstexts
