#pragma once

class QWidget;

namespace lumarind {

/// The "About" box: program icon, "Desktop Lumarind", its version and what it is for.
void showAboutDialog(QWidget *parent);

} // namespace lumarind
