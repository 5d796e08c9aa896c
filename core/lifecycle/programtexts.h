#pragma once

#include "core/platform/translation.h"

#include <optional>
#include <string>

namespace lumarind {

namespace programtexts {
/// The translation context of the programs' own texts below.
constexpr char kContext[] = "lumarind::programtexts";
/// The title bar's texts; "%s" stands for the file name.
constexpr std::string_view kUntitled = LUMARIND_TEXT("lumarind::programtexts", "[Untitled]");
constexpr std::string_view kDesktopTitle = LUMARIND_TEXT("lumarind::programtexts", "%s - Desktop Lumarind");
constexpr TextView kNameMarker = u"%s";
} // namespace programtexts

/// Title bar of the desktop main frame: the file name of path (the text after the last
/// "/", or the whole path), or "[Untitled]" for an empty path, then " - Desktop Lumarind"
/// (through the program's translation).
Text desktopTitleText(const std::string &path);

/// Major, minor and build number of a program file's version.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
};

/// The About box's version: "%d.%02d.%04d" of the version ("6.10.0256"), "6.1" when the
/// version cannot be read.
Text versionText(const std::optional<ProgramVersion> &version);

} // namespace lumarind
