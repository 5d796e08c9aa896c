#pragma once

#include <QIcon>
#include <QString>

namespace lumarind {

/// The one-colour ("symbolic") picture that the icon theme keeps for a name, drawn in the
/// text colour of the application palette of the moment: the enabled button as dark (or, on
/// a dark palette, as light) as its text, the disabled one as dim as disabled text. A null
/// icon when the theme has no such picture.
QIcon toolbarIcon(const QString &themeName);

} // namespace lumarind
