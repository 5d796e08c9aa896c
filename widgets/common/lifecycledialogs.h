#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <QMessageBox>
#include <QStyle>
#include <optional>

class QHBoxLayout;
class QWidget;

namespace lumarind {

/// A message box with a caption, the icon's standard picture and the buttons given; the
/// button chosen.
QMessageBox::StandardButton runMessageBox(QWidget *parent, const QString &caption, const QString &text,
                                          MessageIcon icon, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton);
/// A dialog's top row, its standard picture at the left; the caller adds the text.
QHBoxLayout *pictureRow(QWidget *dialog, QStyle::StandardPixmap picture);

/// "Note Type...": plain or rich notes for a new file, opened with preset chosen; nullopt
/// when cancelled.
std::optional<NoteKind> runNoteTypeDialog(NoteKind preset, QWidget *parent);
/// "Password...": verify a file's password, or set, change or remove it. An OK that the
/// setup's rules refuse shows their message (under the program's caption) and leaves the
/// dialog open with what was typed; nullopt for Cancel.
std::optional<PasswordEntry> runPasswordDialog(const PasswordDialogSetup &setup, QWidget *parent);

} // namespace lumarind
