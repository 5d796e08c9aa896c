/*
 * Connects the program's translations to Qt. installCoreTranslation routes the core's text lookups
 * through QCoreApplication::translate. programTranslationFolders lists where to look for the
 * program's .qm files, and loadTranslations installs the first match found there plus Qt's own
 * translations.
 */
#include "widgets/platform/qttranslation.h"

#include "core/platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace lumarind {

namespace {

// QCoreApplication::translate may be called from any thread (exports run on a worker).
Text qtTranslate(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source).toStdU16String();
}

// A translator owned by app when its file was found; the file name, or empty.
QString installTranslator(QCoreApplication &app, const QLocale &locale, const QString &name,
                          const QString &folder)
{
    // The translator is parented to app so that, once installed, it lives as long as the
    // application.
    auto *translator = new QTranslator(&app);
    // load tries the locale's names from most to least specific, joined to name by "_", inside
    // folder. A translator that failed to load or install is deleted at once.
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return {};
    }
    return translator->filePath();
}

} // namespace

void installCoreTranslation()
{
    installTranslation(qtTranslate);
}

QStringList programTranslationFolders()
{
    const QString relative = QStringLiteral("lumarind/translations");
    QStringList folders;
    // bin/../share/lumarind/translations: where an install under any prefix puts them.
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/") + relative);
    // This folder comes first so that a program's own install wins over a system-wide copy.
    folders.append(QDir::cleanPath(beside));
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir::cleanPath(QDir(data).absoluteFilePath(relative));
        // cleanPath makes equal folders compare equal, so a data folder that is also the program's
        // own share folder is listed once.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

LoadedTranslations loadTranslations(QCoreApplication &app, const QLocale &locale, const QStringList &folders)
{
    LoadedTranslations loaded;
    for (const QString &folder : folders) {
        // Later folders are tried only while nothing has been installed, so at most one program
        // translator is added.
        loaded.program = installTranslator(app, locale, QStringLiteral("lumarind"), folder);
        if (!loaded.program.isEmpty())
            break;
    }
    // Qt's translation is looked up in Qt's own translations folder whether or not a program file
    // was found.
    loaded.qt = installTranslator(app, locale, QStringLiteral("qtbase"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded;
}

} // namespace lumarind
