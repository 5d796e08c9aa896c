#pragma once

#include <QIcon>

namespace lumarind {

/// The program's own icon (window icon, About box), at the sizes drawn for it.
QIcon applicationIcon();

} // namespace lumarind
