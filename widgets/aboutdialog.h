#pragma once

class QWidget;

namespace lumarind {

/// The "About" box: program icon, the program's caption, its version and what it is for.
void showAboutDialog(QWidget *parent);

} // namespace lumarind
