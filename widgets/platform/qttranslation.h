#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace lumarind {

/// Passes the core's table texts through QCoreApplication::translate, each table being one
/// translation context ("lumarind::treetexts"). Call once at start-up, before any thread
/// starts; the translators installed later are asked as they come.
void installCoreTranslation();

/// The folders holding the program's translations ("lumarind_de.qm"): the installed
/// share/lumarind/translations of the program's own prefix first, then the same folder under
/// the system's data folders.
QStringList programTranslationFolders();

/// What loadTranslations found.
struct LoadedTranslations {
    QString program; ///< the program's translation file, empty when none matched
    QString qt;      ///< Qt's own ("qtbase_de.qm") for the standard dialogs, empty when none
};

/// Installs the translators for the locale into app: the program's own from the first of
/// folders that has one, and Qt's from its translations folder. Missing files leave the
/// program in English.
LoadedTranslations loadTranslations(QCoreApplication &app, const QLocale &locale, const QStringList &folders);

} // namespace lumarind
