/*
 * Builds the program's icon from bundled PNG resources at four sizes.
 */
#include "widgets/applicationicon.h"

namespace lumarind {

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/lumarind/lumarind-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace lumarind
