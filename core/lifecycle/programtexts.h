#pragma once

#include "core/platform/text.h"

#include <optional>
#include <string>

namespace lumarind {

/// Title bar of the desktop main frame: the file name of path (the text after the last
/// "/", or the whole path), or "[Untitled]" for an empty path, then " - Desktop Lumarind".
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
