#pragma once

#include <QIcon>

namespace lumarind {

/// The program's own icon (window icon, About box), at the sizes drawn for it.
QIcon applicationIcon();

/// Toolbar and menu-bar pictures come from the desktop's icon theme; without a desktop
/// session (a bare X server, the offscreen platform) Qt knows neither the theme nor where
/// themes live, so the shared icon folders and a common theme are named.
void useIconTheme();

} // namespace lumarind
