#include "core/lifecycle/programtexts.h"

#include <cstdio>

namespace lumarind {

Text desktopTitleText(const std::string &path)
{
    Text name = u"[Untitled]";
    if (!path.empty()) {
        const size_t slash = path.rfind('/');
        name = fromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    return name + u" - Desktop Lumarind";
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
