#pragma once

#include <functional>

class QWidget;

namespace lumarind {

/// The "About" box: program icon, the program's caption, its version and what it is for.
/// fit adjusts the box to the program before it shows (the handheld's finger-sized buttons).
void showAboutDialog(QWidget *parent, const std::function<void(QWidget &)> &fit = {});

} // namespace lumarind
