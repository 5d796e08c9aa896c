#pragma once

#include "core/platform/translation.h"

namespace lumarind::launchertexts {

// The installation launcher's messages, passed through the program's translation.

constexpr char kContext[] = "lumarind::launchertexts";

/// Caption of the launcher's message box.
constexpr std::string_view kCaption = LUMARIND_TEXT("lumarind::launchertexts", "Setup");
/// The application manager is not configured, or its file is not there.
constexpr std::string_view kManagerMissing =
    LUMARIND_TEXT("lumarind::launchertexts",
                  "Application Manager is missing.  Please make sure Microsoft ActiveSync is installed.");
/// The application manager is there but could not be started.
constexpr std::string_view kCannotStart =
    LUMARIND_TEXT("lumarind::launchertexts", "Unable to execute Application Manager.");

inline Text translated(std::string_view source)
{
    return lumarind::translated(kContext, source);
}

} // namespace lumarind::launchertexts
