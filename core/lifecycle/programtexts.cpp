/*
 * Builds the desktop title bar text and the About box version text. The title takes only the part
 * of the path after the last forward slash, so a path with backslashes only is shown whole. Both
 * results are UTF-16 Text.
 */
#include "core/lifecycle/programtexts.h"

#include <cstdio>

namespace lumarind {

Text desktopTitleText(const std::string &path)
{
    using namespace programtexts;
    Text name;
    if (path.empty()) {
        name = translated(kContext, kUntitled);
    } else {
        const size_t slash = path.rfind('/');
        name = fromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    return fillIn(translatedPattern(kContext, kDesktopTitle, kNameMarker), kNameMarker, name);
}

Text versionText(const std::optional<ProgramVersion> &version)
{
    if (!version)
        return u"6.1";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d.%02d.%04d", version->major, version->minor, version->build);
    return asciiText(buffer);
}

} // namespace lumarind
