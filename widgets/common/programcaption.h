#pragma once

#include <QString>

namespace lumarind {

/// The caption of the program's message boxes and progress windows. Each program sets its
/// own once as it starts (the desktop program "Desktop Lumarind"); the shared widgets show
/// whatever the program set and never name a program themselves.
void setProgramCaption(const QString &caption);
QString programCaption();

} // namespace lumarind
