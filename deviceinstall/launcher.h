#pragma once

#include "core/platform/result.h"
#include "core/platform/settingsstore.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace lumarind::deviceinstall {

/// Why the application manager was not started.
enum class LaunchFailure {
    ManagerMissing, ///< no path is configured, or no file is at it
    CannotStart,    ///< the file is there but could not be run
};

/// Where the manager's path is kept: the value "Path" under the key "ApplicationManager" of
/// the launcher's system-wide settings, which an administrator or the package sets.
constexpr const char *kManagerKey = "ApplicationManager";
constexpr const char *kManagerPathName = "Path";
/// Environment variable naming another settings file in place of the system-wide one.
constexpr const char *kSettingsEnvironment = "LUMARIND_DEVICEINSTALL_SETTINGS";

/// The system-wide settings file (INI), as Qt's system scope places it for the organisation
/// "Lumarind" and the application "DeviceInstall" (/etc/xdg/Lumarind/DeviceInstall.ini).
QString systemSettingsFile();
/// The settings the launcher reads: the file the environment names, else the system file.
std::unique_ptr<SettingsStore> openSettings();

/// Starts the configured application manager with arguments as its argument list, exactly as
/// given (no shell sees them), without waiting for it. The path must be absolute.
Status<LaunchFailure> launchManager(const SettingsStore &settings, const QStringList &arguments);

/// The message that tells the user about a failure (through the program's translation).
QString failureMessage(LaunchFailure failure);
/// The caption of the launcher's message box.
QString messageCaption();

/// Tells the user about a failure: in a message box captioned "Setup" with the stop icon when
/// a window can be shown (a QApplication runs), otherwise on standard error.
void reportFailure(LaunchFailure failure, bool window);

/// True when a window can be shown: a display server is named, and Qt is not told to draw
/// off screen.
bool displayAvailable();

} // namespace lumarind::deviceinstall
