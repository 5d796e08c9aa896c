// deviceinstall: hands the installation of the handheld program to the application manager,
// passing its own command line on as the manager's argument list. It has no window of its
// own; a failure is shown in a message box, or on standard error without a display. The exit
// status is always 0.
#include "deviceinstall/launcher.h"
#include "widgets/platform/qttranslation.h"

#include <QApplication>
#include <QStringList>
#include <memory>

using namespace lumarind;
using namespace lumarind::deviceinstall;

int main(int argc, char *argv[])
{
    // The arguments as they came: QApplication takes its own options (-style, -platform, ...)
    // out of argv, and the manager must see every argument.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Without a display no window system is asked for at all.
    const bool display = displayAvailable();
    std::unique_ptr<QCoreApplication> app =
        display ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lumarind"));
    QCoreApplication::setApplicationName(QStringLiteral("DeviceInstall"));
    loadTranslations(*app, QLocale(), programTranslationFolders());
    installCoreTranslation();

    const std::unique_ptr<SettingsStore> settings = openSettings();
    const Status<LaunchFailure> launched = launchManager(*settings, arguments);
    if (!launched)
        reportFailure(launched.error(), display);
    return 0;
}
