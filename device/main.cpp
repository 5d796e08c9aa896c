#include "core/lifecycle/handoff.h"
#include "core/settings/devicesettings.h"
#include "device/devicedialogs.h"
#include "device/devicedisplay.h"
#include "device/documentwindow.h"
#include "device/filelistwindow.h"
#include "device/forms/formframe.h"
#include "device/touchstyle.h"
#include "widgets/common/applicationicon.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programcaption.h"
#include "widgets/platform/qsettingsstore.h"
#include "widgets/platform/qttranslation.h"
#include "widgets/shell/singleinstance.h"
#include "widgets/tree/itemtreeview.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

using namespace lumarind;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QLatin1String(QSettingsStore::kOrganisation));
    QApplication::setApplicationName(QStringLiteral("Lumarind"));
    QApplication::setApplicationVersion(QStringLiteral(LUMARIND_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lumarind-device"));
    useIconTheme();
    QApplication::setWindowIcon(applicationIcon());
    loadTranslations(app, QLocale(), programTranslationFolders());
    installCoreTranslation();
    setProgramCaption(QString::fromLatin1(kDeviceCaption));

    // 1. One instance per user: a later start hands its file to the first one. The socket is
    // named after the handheld's own settings file, so the desktop program never answers.
    std::unique_ptr<QSettingsStore> store = QSettingsStore::forDevice();
    const QStringList arguments = QApplication::arguments();
    const std::string path =
        arguments.size() > 1 ? arguments.mid(1).join(QLatin1Char(' ')).toStdString() : std::string();
    const QString name = SingleInstance::serverName(store->fileName());
    if (SingleInstance::handToRunning(name, HandOff{fromUtf8(path), QDir::currentPath().toStdString()}))
        return 0;
    SingleInstance instance;
    if (!instance.listen(name))
        std::fprintf(stderr, "lumarind-device: running without the single-instance rule: %s\n",
                     qPrintable(instance.errorString()));

    // 2. Settings, and what the screen and they make of the display.
    DeviceSettings settings;
    settings.load(*store);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const DeviceDisplay display =
        DeviceDisplay::from(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY(), settings.dispMode);
    QApplication::setStyle(new TouchStyle(display.menuItemHeight(), kTapHeight));

    // 3. The item icons beside the program.
    QString iconError;
    const IconBundle icons = IconBundle::load(QCoreApplication::applicationDirPath(), &iconError);
    if (!iconError.isEmpty())
        std::fprintf(stderr, "lumarind-device: %s\n", qPrintable(iconError));

    // 4. The file list, sized like a handheld screen, then the first document.
    FileListWindow window(settings, *store, documentsFolder(*store), display);
    window.setItemIcons(&icons);
    window.resize(display.windowSize(screen->availableGeometry().size()));
    QObject::connect(&instance, &SingleInstance::handedOff, &window,
                     [&window](const HandOff &handOff) { window.takeHandOff(handOff.absoluteTarget()); });
    window.show();
    window.startUp(path.empty() ? std::string() : HandOff{fromUtf8(path), {}}.absoluteTarget());

    // Start-up measurements end as soon as the tree is on screen.
    if (qEnvironmentVariableIsSet("LUMARIND_QUIT_WHEN_SHOWN"))
        if (DocumentWindow *document = window.documentWindow())
            QObject::connect(
                &document->treeView(), &ItemTreeView::painted, &app, [] { std::_Exit(0); },
                Qt::QueuedConnection);

    return app.exec();
}
