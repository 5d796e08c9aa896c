/*
 * Supplies the program's own icon at four sizes from its resources. When no usable desktop theme
 * is set, it also points Qt at the shared icon folders and a common theme.
 */
#include "widgets/common/applicationicon.h"

#include <QStandardPaths>

namespace lumarind {

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/lumarind/lumarind-%1.png").arg(size), QSize(size, size));
    return icon;
}

void useIconTheme()
{
    // A theme that is already set is kept, unless it is only the hicolor fallback.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList shared = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &path : shared)
        if (!paths.contains(path))
            paths.append(path);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace lumarind
