/*
 * Finds the application manager's path in a settings store, starts it detached, and turns the two
 * ways this can fail into a translated message. The settings come from the file an environment
 * variable names, or else from Qt's system-scope INI file for the organisation and the
 * "DeviceInstall" application. The message goes to a message box when a window can be shown and to
 * standard error otherwise, and displayAvailable is what decides between the two.
 */
#include "deviceinstall/launcher.h"

#include "deviceinstall/launchertexts.h"
#include "widgets/platform/qsettingsstore.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <cstdio>

namespace lumarind::deviceinstall {

QString systemSettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope,
                     QString::fromLatin1(QSettingsStore::kOrganisation), QStringLiteral("DeviceInstall"))
        .fileName();
}

std::unique_ptr<SettingsStore> openSettings()
{
    // An unset variable and an empty one both fall back to the system file.
    const QString override = qEnvironmentVariable(kSettingsEnvironment);
    return std::make_unique<QSettingsStore>(override.isEmpty() ? systemSettingsFile() : override);
}

Status<LaunchFailure> launchManager(const SettingsStore &settings, const QStringList &arguments)
{
    // A missing key gives an empty path, which the check below reports as ManagerMissing.
    const QString path = QString::fromStdU16String(
        settings.readString(kManagerKey, kManagerPathName).value_or(std::u16string()));
    // A relative path would depend on the folder the installation happens to run in.
    const QFileInfo manager(path);
    if (path.isEmpty() || manager.isRelative() || !manager.exists())
        return Failure(LaunchFailure::ManagerMissing);
    // A directory is absolute and exists, so it passes the check above, but it is reported as
    // CannotStart rather than as missing.
    if (manager.isDir() || !QProcess::startDetached(path, arguments))
        return Failure(LaunchFailure::CannotStart);
    return {};
}

QString failureMessage(LaunchFailure failure)
{
    return QString::fromStdU16String(launchertexts::translated(failure == LaunchFailure::ManagerMissing
                                                                   ? launchertexts::kManagerMissing
                                                                   : launchertexts::kCannotStart));
}

QString messageCaption()
{
    return QString::fromStdU16String(launchertexts::translated(launchertexts::kCaption));
}

void reportFailure(LaunchFailure failure, bool window)
{
    const QString message = failureMessage(failure);
    if (window)
        QMessageBox::critical(nullptr, messageCaption(), message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool displayAvailable()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Qt's offscreen and minimal platforms show nothing, so they rule out a box even when a
    // display is named.
    if (platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal")))
        return false;
    // Any other explicitly named platform counts as a display, even with neither DISPLAY nor
    // WAYLAND_DISPLAY set.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !platform.isEmpty();
}

} // namespace lumarind::deviceinstall
