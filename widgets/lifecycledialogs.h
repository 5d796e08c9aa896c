#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <optional>

class QWidget;

namespace lumarind {

/// "Note Type...": plain or rich notes for a new file, opened with preset chosen; nullopt
/// when cancelled.
std::optional<NoteKind> runNoteTypeDialog(NoteKind preset, QWidget *parent);
/// "Password...": verify a file's password, or set, change or remove it. An OK that the
/// setup's rules refuse shows their message (under the program's caption) and leaves the
/// dialog open with what was typed; nullopt for Cancel.
std::optional<PasswordEntry> runPasswordDialog(const PasswordDialogSetup &setup, QWidget *parent);

} // namespace lumarind
