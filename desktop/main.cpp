#include "core/lifecycle/handoff.h"
#include "core/settings/appsettings.h"
#include "desktop/mainframe.h"
#include "widgets/common/applicationicon.h"
#include "widgets/common/iconbundle.h"
#include "widgets/platform/qsettingsstore.h"
#include "widgets/platform/qttranslation.h"
#include "widgets/shell/singleinstance.h"
#include "widgets/tree/itemtreeview.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace lumarind;

namespace {

/// The desktop takes its whole command line as one path.
std::string commandLinePath(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' ')).toStdString();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QLatin1String(QSettingsStore::kOrganisation));
    QApplication::setApplicationName(QStringLiteral("Desktop Lumarind"));
    QApplication::setApplicationVersion(QStringLiteral(LUMARIND_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lumarind-desktop"));
    useIconTheme();
    // The user's language for the program's texts, the core's and Qt's standard dialogs;
    // before any other thread starts (the core's hook is read from the export threads).
    loadTranslations(app, QLocale(), programTranslationFolders());
    installCoreTranslation();

    // 1. Settings.
    std::unique_ptr<QSettingsStore> store = QSettingsStore::forDesktop();
    AppSettings settings;
    settings.load(*store);

    // 2. One instance per user when asked: a later start hands its command line over.
    const std::string path = commandLinePath(QApplication::arguments());
    SingleInstance instance;
    if (settings.inst1) {
        const QString name = SingleInstance::serverName(store->fileName());
        HandOff handOff{fromUtf8(path), QDir::currentPath().toStdString()};
        if (SingleInstance::handToRunning(name, handOff))
            return 0;
        // No running instance took the file: this one opens it, alone if it cannot listen.
        if (!instance.listen(name))
            std::fprintf(stderr, "lumarind-desktop: running without the single-instance rule: %s\n",
                         qPrintable(instance.errorString()));
    }

    // 3. The item icons beside the program.
    QString iconError;
    const IconBundle icons = IconBundle::load(QCoreApplication::applicationDirPath(), &iconError);
    if (!iconError.isEmpty())
        std::fprintf(stderr, "lumarind-desktop: %s\n", qPrintable(iconError));

    // 4. The main frame, then the first document.
    MainFrame frame(settings, *store);
    frame.setItemIcons(icons);
    QObject::connect(&instance, &SingleInstance::handedOff, &frame,
                     [&frame](const HandOff &handOff) { frame.takeHandOff(handOff.absoluteTarget()); });
    // The window's picture for the task bar and the window list decodes four images: it
    // follows the first paint instead of delaying it (windows shown before take it then).
    QObject::connect(
        &frame.treeView(), &ItemTreeView::painted, &app,
        [] { QApplication::setWindowIcon(applicationIcon()); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    frame.show();
    frame.startUp(path);

    // Start-up measurements end once the tree is on screen and the program has nothing left
    // to do (the event loop is about to wait), without the close flow (Qt's quit closes the
    // window, which saves the document).
    if (qEnvironmentVariableIsSet("LUMARIND_QUIT_WHEN_SHOWN"))
        QObject::connect(
            &frame.treeView(), &ItemTreeView::painted, &app,
            [] {
                QObject::connect(QAbstractEventDispatcher::instance(),
                                 &QAbstractEventDispatcher::aboutToBlock, [] { std::_Exit(0); });
            },
            Qt::SingleShotConnection);

    return app.exec();
}
