#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <QString>

class QWidget;

namespace lumarind {

/// Caption of every message box of the desktop program.
inline constexpr const char *kDesktopCaption = "Desktop Lumarind";

/// A message box with the program's caption and the icon's standard picture.
void showDesktopMessage(QWidget *parent, const QString &text, MessageIcon icon);
/// A Yes/No question box with the program's caption; true = Yes.
bool askDesktopYesNo(QWidget *parent, const QString &text, MessageIcon icon);

/// The filter of the note file dialogs and their default extension.
inline constexpr const char *kNoteFileFilter = "Lumarind Files (*.lrx)";
inline constexpr const char *kNoteFileSuffix = "lrx";

/// The lifecycle's questions answered with the desktop's dialogs: message boxes, the note
/// file dialogs, "Note Type...", the password dialog and the external-change dialog.
class DesktopLifecycleUi final : public LifecycleUi {
public:
    explicit DesktopLifecycleUi(QWidget *parent) : m_parent(parent) {}

    bool askYesNo(const Text &message, MessageIcon icon) override;
    bool askYesNoDefaultNo(const Text &message, MessageIcon icon) override;
    bool askOkCancel(const Text &message, MessageIcon icon) override;
    void showMessage(const Text &message, MessageIcon icon) override;
    std::optional<std::string> chooseSavePath() override;
    std::optional<std::string> chooseOpenPath() override;
    std::optional<NoteKind> chooseNoteKind(NoteKind preset) override;
    ExternalChangeChoice askExternalChange() override;
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &setup) override;
    void setWaitCursor(bool on) override;

private:
    QWidget *m_parent;
};

} // namespace lumarind
