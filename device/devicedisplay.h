#pragma once

#include "core/platform/settingsstore.h"
#include "core/settings/devicesettings.h"

#include <QFont>
#include <QSize>
#include <QString>

namespace lumarind {

/// What the handheld derives from the screen and its settings at start-up: the scale of the
/// screen, the height of its bars, the size of its window and its fonts.
struct DeviceDisplay {
    /// Logical size of the smallest handheld screen, before scaling.
    static constexpr QSize kBaseScreen{240, 320};
    /// The window's size on a screen with room to spare (a desktop screen).
    static constexpr QSize kRoomyScreen{480, 640};
    static constexpr int kBaseBarHeight = 26;

    int scaleX = 1;
    int scaleY = 1;
    /// Two or more pixels of width per 96 dots per inch.
    bool highResolution = false;
    /// Height of the menu bar, the quick entry bar and the title row.
    int barHeight = kBaseBarHeight;

    /// The integer quotients of the dots per inch by 96 (at least 1); compact mode keeps
    /// both at 1. The bar height follows the vertical scale of the screen itself.
    static DeviceDisplay from(double dpiX, double dpiY, bool compact);
    /// The window: the handheld screen scaled, at least the roomy size when the available
    /// area holds it, never beyond the available area.
    QSize windowSize(const QSize &available) const;
    /// Width and height of item and status icons.
    int iconSize() const { return 16 * scaleY; }
    /// The least height of a tree row: as high as a bar, so that a finger hits one row.
    int treeRowHeight() const { return barHeight; }
    /// Menu entries a little taller than a tree row: the longest menu still fits the screen.
    int menuItemHeight() const { return barHeight + barHeight / 4; }
};

/// The tree's and the note pane's font: Tahoma (or the system's sans-serif family) at
/// FontSize tenths of a point, bold when the option says so.
QFont deviceTextFont(const DeviceSettings &settings);

/// The folder whose note files the file list shows: LUMARIND_DOCUMENTS when set, else the
/// "DocumentsFolder" setting, else the user's documents folder.
QString documentsFolder(const SettingsStore &store);

} // namespace lumarind
