/*
 * Works out the handheld window's geometry and fonts from the screen's dots per inch and from
 * stored settings. DeviceDisplay::from turns the dots per inch into whole scale factors and a bar
 * height. windowSize combines the scaled base screen with the roomy size and the screen's
 * available area. Two free functions build the text font from DeviceSettings and find the
 * documents folder from the environment, the settings store or the system default.
 */
#include "device/devicedisplay.h"

#include "core/settings/settingsvalues.h"
#include "widgets/platform/qtext.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace lumarind {

DeviceDisplay DeviceDisplay::from(double dpiX, double dpiY, bool compact)
{
    DeviceDisplay display;
    // Integer division by 96, with a minimum of 1. For example 192 dpi gives 2, 144 dpi gives 1,
    // and 72 dpi gives 0, which becomes 1.
    const int screenX = std::max(1, int(dpiX) / 96);
    const int screenY = std::max(1, int(dpiY) / 96);
    // This depends only on the horizontal dpi, so compact mode still reports a high-resolution
    // screen.
    display.highResolution = screenX >= 2;
    display.scaleX = compact ? 1 : screenX;
    display.scaleY = compact ? 1 : screenY;
    // The bar height uses screenY rather than scaleY, so compact mode still gets taller bars. At
    // 192 dpi the height is 26 × 2 = 52.
    display.barHeight = kBaseBarHeight * screenY;
    return display;
}

QSize DeviceDisplay::windowSize(const QSize &available) const
{
    // At scale 1 the window is 240×320, which expandedTo raises to 480×640. At scale 2 it is
    // already 480×640, and boundedTo then cuts it down to fit the available area.
    const QSize scaled(kBaseScreen.width() * scaleX, kBaseScreen.height() * scaleY);
    QSize size = scaled.expandedTo(kRoomyScreen);
    if (!available.isEmpty())
        size = size.boundedTo(available);
    return size;
}

QFont deviceTextFont(const DeviceSettings &settings)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    // FontSize is stored in tenths of a point, so 90 gives 9.0 pt and 85 gives 8.5 pt.
    font.setPointSizeF(settings.fontSize / 10.0);
    font.setBold(settings.hasFlag(DeviceSettings::FlagBold));
    return font;
}

QString documentsFolder(const SettingsStore &store)
{
    // The environment variable is checked first. If it is set but empty, it counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("LUMARIND_DOCUMENTS");
    QString folder = fromEnvironment;
    // A missing setting reads as an empty Text, so the search falls through to the system
    // documents folder.
    if (folder.isEmpty())
        folder = qText(store.readString(settingsvalues::kRootKey, "DocumentsFolder").value_or(Text()));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // cleanPath removes trailing slashes and "." or ".." parts, so the same folder always gives
    // the same string.
    return QDir::cleanPath(folder);
}

} // namespace lumarind
